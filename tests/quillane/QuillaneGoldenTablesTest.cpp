// What hosts and stored files see of Quillane, against the tables in golden/
// (see tests/support/GoldenTables.h; OLV_WRITE_GOLDEN=1 writes them afresh).
// Its one program holds the sixteen factory presets, so its chunks carry them all.
#include "framework/RandomGenerator.h"
#include "quillane/effect/QuillaneStereo.h"
#include "tests/support/GoldenTables.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
std::unique_ptr<MyEffect> MakeGoldenQuillane()
{
    SeedRand (1);
    return std::unique_ptr<MyEffect> (QuillaneStereo::create());
}

const GoldenTables::ProductTables kQuillaneTables { OLV_GOLDEN_TABLES_DIR, "quillane", "Quillane", MakeGoldenQuillane };
} // namespace

TEST (QuillaneGoldenTables, DisplayTextsOfEveryParameterAreAsStored)
{
    kQuillaneTables.expectDisplayTexts();
}

TEST (QuillaneGoldenTables, StateChunksAndProgramFilesOfEveryProgramAreAsStored)
{
    kQuillaneTables.expectStates();
}
} // namespace olv
