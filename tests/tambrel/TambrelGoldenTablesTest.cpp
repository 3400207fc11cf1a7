// What hosts and stored files see of Tambrel, against the tables in golden/
// (see tests/support/GoldenTables.h; OLV_WRITE_GOLDEN=1 writes them afresh).
#include "tests/support/GoldenTables.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
std::unique_ptr<MyEffect> MakeGoldenTambrel()
{
    return TambrelTest::MakeTambrel();
}

const GoldenTables::ProductTables kTambrelTables { OLV_GOLDEN_TABLES_DIR, "tambrel", "Tambrel", MakeGoldenTambrel };
} // namespace

TEST (TambrelGoldenTables, DisplayTextsOfEveryParameterAreAsStored)
{
    kTambrelTables.expectDisplayTexts();
}

TEST (TambrelGoldenTables, StateChunksAndProgramFilesOfEveryProgramAreAsStored)
{
    kTambrelTables.expectStates();
}
} // namespace olv
