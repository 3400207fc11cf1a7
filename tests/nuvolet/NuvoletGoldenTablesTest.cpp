// What hosts and stored files see of Nuvolet, against the tables in golden/
// (see tests/support/GoldenTables.h; OLV_WRITE_GOLDEN=1 writes them afresh).
#include "tests/nuvolet/NuvoletTestRig.h"
#include "tests/support/GoldenTables.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
std::unique_ptr<MyEffect> MakeGoldenNuvolet()
{
    NuvoletRig rig;
    return std::unique_ptr<MyEffect> (rig.effect.release());
}

const GoldenTables::ProductTables kNuvoletTables { OLV_GOLDEN_TABLES_DIR, "nuvolet", "Nuvolet", MakeGoldenNuvolet };
} // namespace

TEST (NuvoletGoldenTables, DisplayTextsOfEveryParameterAreAsStored)
{
    kNuvoletTables.expectDisplayTexts();
}

TEST (NuvoletGoldenTables, StateChunksAndProgramFilesOfEveryProgramAreAsStored)
{
    kNuvoletTables.expectStates();
}
} // namespace olv
