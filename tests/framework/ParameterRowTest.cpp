// The framework's parameter rows: what a table answers, and how MyEffect answers
// the host from the rows a product hands it.
#include "framework/ParameterRow.h"

#include "framework/OlvParameter.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace olv
{
namespace
{
// Builds small constexpr parameter tables and checks what their lookups answer, then gives a
// TestEffect its own rows and checks that the effect and its host parameter objects answer from
// them. A row's position in its array is its parameter index, so each enum must keep the order of
// its rows. kRows serves the shapes and agitation links, kMoreRows the texts, lists and record
// offsets, and kStateRows a unit that changes with a state. Indices outside a table are expected
// to give neutral answers such as null, -1 or false.
constexpr ParameterUnit kPercent { FloatToPerCentStr, PerCentStrToFloat };
constexpr ParameterUnit kPercentUnitForTest = kPerCentUnit;

// These names index kRows and must follow its order. kNumRows also sizes the array and serves as
// the first index outside it.
enum
{
    kPreset,
    kMix,
    kAmpl2,
    kSpeed3,
    kMixAgit,
    kAgitation,
    kOrphanAgit,
    kPlain,
    kNumRows
};

// Mix names kMixAgit as its assignment, while no row names kOrphanAgit. The generator numbers
// count from 0 although the names count from 1: "Agitation 2 Ampl" belongs to generator 1.
constexpr ParameterRow kRows[kNumRows] = {
    SteppedRow ("Preset", 16, kMeta),
    ContinuousRow ("Mix", 1.0f, kPercent, kStat, kMixAgit),
    AgitationAmplitudeRow ("Agitation 2 Ampl", 1, kAgitatorParam),
    AgitationSpeedRow ("Agitation 3 Speed", 2),
    AgitationAssignmentRow ("Mix Agit"),
    AgitationSwitchRow ("Agitation"),
    AgitationAssignmentRow ("Orphan Agit"),
    ContinuousRow ("Plain", 0.25f),
};

constexpr ParameterTable kTable { kRows };

// A record as a product keeps one: floats at fixed offsets.
struct Record
{
    float mix = 0.1f;
    // Keeps the two floats apart, so that plain can't be reached by stepping one float on from
    // mix.
    int other = 7;
    float plain = 0.2f;
};

constexpr const char* kOnOff[] = { "off", "on" };
constexpr const char* kModes[] = { "one", "two", "three" };

// Cuts off the fraction, so 0.25 gives "mix 25". The wording differs from the unit's text on
// purpose of the comparison: a test can tell which of the two was used.
void MixWithUnit (MyEffect&, int, float v, char* text)
{
    std::snprintf (text, (size_t) kDisplayTextSize, "mix %d", (int) (v * 100.0f));
}

// Same rule as above: the order here is the order of kMoreRows.
enum
{
    kSynced,
    kBlended,
    kHalf,
    kAbove,
    kNonZero,
    kMode,
    kShown,
    kNumMoreRows
};

// The three switch rows share their texts and differ only in the rule that picks one. The list
// flags are what the walk over named lists expects further down, so a change here needs the same
// change there. In kShown the first offset is the program's float and the second the preset's.
constexpr ParameterRow kMoreRows[kNumMoreRows] = {
    ContinuousRow ("Synced", 0.0f, kInterSpeedUnit).inLists (kTempoSynced | kProgramSync | kSyncValueText),
    ContinuousRow ("Blended", 0.0f, kPercentUnitForTest).inLists (kTempoSynced | kBlendSync | kRandomised),
    SteppedRow ("Half", 2).withTexts (Texts (kOnOff, SwitchPick::fromHalf)),
    SteppedRow ("Above", 2).withTexts (Texts (kOnOff, SwitchPick::aboveHalf)),
    SteppedRow ("NonZero", 2).withTexts (Texts (kOnOff, SwitchPick::nonZero)).inLists (kRandomised),
    SteppedRow ("Mode", 3).withTexts (Texts (kModes)),
    ContinuousRow ("Shown", 0.0f, kPerCentUnit)
        .withCurrentText (MixWithUnit)
        .storedAt ((int) offsetof (Record, mix), (int) offsetof (Record, plain))
        .inLists (kFirstProductList << 1),
};

constexpr ParameterTable kMoreTable { kMoreRows };

// Drops the result of writeUnitText and returns the buffer, so "untouched" coming back means that
// nothing was written.
std::string UnitText (int i, float v)
{
    char text[kDisplayTextSize] = "untouched";
    kTable.writeUnitText (i, v, text);
    return text;
}
} // namespace

TEST (ParameterTable, RowShapesGiveStepsFlagsAndAgitationRoles)
{
    struct Case
    {
        int index;
        int steps;
        bool discrete;
        unsigned flags;
        AgitationControl control;
        int amplitudeGenerator, speedGenerator;
    };
    // A stepped row keeps the count it was given, a continuous row has 1024 steps, an assignment 8
    // and a switch 2. An amplitude or speed row reports its generator only through the matching
    // lookup; the other one gives -1.
    const Case cases[] = {
        { kPreset, 16, true, kMeta, AgitationControl::none, -1, -1 },
        { kMix, 1024, false, kStat, AgitationControl::none, -1, -1 },
        { kAmpl2, 1024, false, kAgitatorParam, AgitationControl::amplitude, 1, -1 },
        { kSpeed3, 1024, false, 0, AgitationControl::speed, -1, 2 },
        { kMixAgit, 8, true, 0, AgitationControl::assignment, -1, -1 },
        { kAgitation, 2, true, 0, AgitationControl::master, -1, -1 },
        { kPlain, 1024, false, 0, AgitationControl::none, -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (kRows[c.index].name);
        ASSERT_NE (kTable.row (c.index), nullptr);
        EXPECT_EQ (kTable.row (c.index)->steps, c.steps);
        // kDiscrete follows from the row's shape, not from the flags passed in, so it has a column
        // of its own and is not among the flags checked below.
        EXPECT_EQ (kTable.has (c.index, kDiscrete), c.discrete);
        for (unsigned flag : { kMeta, kStat, kAutomatable, kAgitatorParam })
            EXPECT_EQ (kTable.has (c.index, flag), (c.flags & flag) != 0) << "flag " << flag;
        EXPECT_EQ (kTable.agitationControl (c.index), c.control);
        EXPECT_EQ (kTable.amplitudeGenerator (c.index), c.amplitudeGenerator);
        EXPECT_EQ (kTable.speedGenerator (c.index), c.speedGenerator);
    }

    // The cast gives all the values in the braces one type, which the loop needs to deduce its
    // list.
    for (int outside : { -1, (int) kNumRows, 1000 })
    {
        EXPECT_EQ (kTable.row (outside), nullptr);
        EXPECT_FALSE (kTable.has (outside, kDiscrete));
        EXPECT_EQ (kTable.agitationControl (outside), AgitationControl::none);
        EXPECT_EQ (kTable.amplitudeGenerator (outside), -1);
    }
    EXPECT_EQ (ParameterTable().size(), 0);
    // A negative count makes an empty table even though the rows are there.
    EXPECT_EQ (ParameterTable (kRows, -3).size(), 0);
}

TEST (ParameterTable, AnAssignmentAgitatesTheRowThatNamesIt)
{
    // The link is stored in the target, not in the assignment: Mix names kMixAgit, and the lookup
    // goes the other way, from kMixAgit back to Mix.
    EXPECT_EQ (kTable.agitationTarget (kMixAgit), kMix);
    EXPECT_EQ (kTable.agitationTarget (kOrphanAgit), -1) << "no row names it";
    EXPECT_EQ (kTable.agitationTarget (kMix), -1) << "not an assignment";
    EXPECT_EQ (kTable.agitationTarget (-1), -1);
    EXPECT_EQ (kTable.agitationTarget (kNumRows), -1);
}

TEST (ParameterTable, UnitTextsGoThroughTheRowsConvertersOnly)
{
    char expected[kDisplayTextSize];
    FloatToPerCentStr (0.5f, expected);
    EXPECT_EQ (UnitText (kMix, 0.5f), expected);
    FloatToAgitationIDStr (AgitationIDValueFromStateAndID (true, 1), expected, kDisplayTextSize - 1);
    EXPECT_EQ (UnitText (kMixAgit, AgitationIDValueFromStateAndID (true, 1)), expected);
    // The comparison above holds for whatever the converter writes; this one fixes the wording.
    // Generator 1 is shown as "2", counted from 1.
    EXPECT_EQ (UnitText (kMixAgit, AgitationIDValueFromStateAndID (true, 1)), "2 on");

    EXPECT_EQ (UnitText (kPreset, 0.5f), "untouched") << "no unit: the product writes it";
    EXPECT_EQ (UnitText (kNumRows, 0.5f), "untouched");
    // A null buffer is refused with false, even for a row that has a unit.
    EXPECT_FALSE (kTable.writeUnitText (kMix, 0.5f, nullptr));

    // -1 lies outside the values a reading gives here, so it shows whether v was written.
    float v = -1.0f;
    EXPECT_TRUE (kTable.readUnitText (kMix, "25", &v));
    EXPECT_FLOAT_EQ (v, 0.25f);
    v = -1.0f;
    // True means that the row has a reader, not that the text held a number. A caller that needs
    // to know must look at v.
    EXPECT_TRUE (kTable.readUnitText (kMix, "no number", &v));
    EXPECT_EQ (v, -1.0f) << "the unit's reader leaves v without a number";
    // An assignment has a text for its value but no way back from text, so writing works above and
    // reading fails here.
    EXPECT_FALSE (kTable.readUnitText (kMixAgit, "3", &v)) << "assignments are not typed";
    EXPECT_FALSE (kTable.readUnitText (kPreset, "3", &v));
    EXPECT_FALSE (kTable.readUnitText (kMix, nullptr, &v));
    EXPECT_FALSE (kTable.readUnitText (kMix, "3", nullptr));
    EXPECT_EQ (v, -1.0f);
}

TEST (ParameterTable, SwitchTextsPickByTheRowsRule)
{
    struct Case
    {
        int index;
        float v;
        const char* text;
    };
    // 0.5 separates the rules: fromHalf already gives "on" there, aboveHalf still "off". nonZero
    // turns on at 0.01. With three texts 0.5 picks the second, and values outside 0 to 1 go to the
    // nearest end: -5 to "one", 7 to "three".
    const Case cases[] = {
        { kHalf, 0.49f, "off" },   { kHalf, 0.5f, "on" },     { kAbove, 0.5f, "off" },  { kAbove, 0.51f, "on" },
        { kNonZero, 0.0f, "off" }, { kNonZero, 0.01f, "on" }, { kMode, 0.0f, "one" },   { kMode, 0.5f, "two" },
        { kMode, 1.0f, "three" },  { kMode, -5.0f, "one" },   { kMode, 7.0f, "three" },
    };
    for (const auto& c : cases)
    {
        char text[kDisplayTextSize] = "untouched";
        EXPECT_TRUE (kMoreTable.writeSwitchText (c.index, c.v, text));
        EXPECT_STREQ (text, c.text) << kMoreRows[c.index].name << " at " << c.v;
        char value[kDisplayTextSize] = "untouched";
        // A row with switch texts must give the same text through the general call as through the
        // one for switches.
        EXPECT_TRUE (kMoreTable.writeValueText (c.index, c.v, value));
        EXPECT_STREQ (value, c.text);
    }
    char text[kDisplayTextSize] = "untouched";
    EXPECT_FALSE (kMoreTable.writeSwitchText (kSynced, 0.5f, text)) << "no texts";
    EXPECT_FALSE (kMoreTable.writeSwitchText (kNumMoreRows, 0.5f, text));
    EXPECT_STREQ (text, "untouched");
}

TEST (ParameterTable, TheCurrentTextIsTheRowsOwnFormElseAnyValues)
{
    // Needed because a row's own form of the current text takes the effect; MixWithUnit itself
    // ignores it.
    TestEffect effect;
    char text[kDisplayTextSize] = {};
    EXPECT_TRUE (kMoreTable.writeCurrentText (effect, kShown, 0.25f, text));
    EXPECT_STREQ (text, "mix 25");
    EXPECT_TRUE (kMoreTable.writeValueText (kShown, 0.25f, text));
    char expected[kDisplayTextSize];
    FloatToPerCentStr (0.25f, expected);
    EXPECT_STREQ (text, expected) << "any value's text is the unit's";
    // kHalf has no form of its own, so the current text comes from its switch texts.
    EXPECT_TRUE (kMoreTable.writeCurrentText (effect, kHalf, 1.0f, text));
    EXPECT_STREQ (text, "on");
}

TEST (ParameterTable, UnitStepsRewriteTheTextThroughTheRow)
{
    // Both buffers start from the same text; one is stepped through the table, the other by the
    // unit's own function. The test thus holds whatever the size of a step is.
    char up[kDisplayTextSize] = "50 %";
    char expected[kDisplayTextSize] = "50 %";
    // The first flag chooses up or down. The second is handed on to the step function, as the
    // direct calls with false and true show.
    ASSERT_TRUE (kMoreTable.stepUnitText (kShown, up, true, false));
    IncPerCent (expected, false);
    EXPECT_STREQ (up, expected);
    char down[kDisplayTextSize] = "50 %";
    ASSERT_TRUE (kMoreTable.stepUnitText (kShown, down, false, true));
    // The step up has changed expected, so it is set back to the start before the step down. The
    // doubled sign prints as a single one.
    std::snprintf (expected, sizeof (expected), "50 %%");
    DecPerCent (expected, true);
    EXPECT_STREQ (down, expected);
    EXPECT_FALSE (kMoreTable.stepUnitText (kHalf, up, true, false)) << "a switch has no steps";
    // kPercent was given its two converters only, whereas kPerCentUnit also has the step
    // functions.
    EXPECT_FALSE (kTable.stepUnitText (kMix, up, true, false)) << "a unit without steps";
    EXPECT_EQ (kMoreTable.unitOf (kNumMoreRows), nullptr);
}

namespace
{
// A row whose unit follows a state the effect holds: here a flag the test sets.
bool gFollowsPerCent = false;

// Null says that the state has no unit to offer, and the row's fixed unit then applies.
const ParameterUnit* PerCentWhileSet (const MyEffect&, int)
{
    return gFollowsPerCent ? &kPerCentUnit : nullptr;
}

// Both rows carry the same fixed unit, so a difference between their answers can only come from
// withUnitNow.
constexpr ParameterRow kStateRows[] = {
    ContinuousRow ("Following", 0.0f, kInterSpeedUnit).withUnitNow (PerCentWhileSet),
    ContinuousRow ("Fixed", 0.0f, kInterSpeedUnit),
};
constexpr ParameterTable kStateTable { kStateRows };
} // namespace

TEST (ParameterTable, AUnitThatFollowsAStateGivesTextsReadingsAndStepsAsTheEffectStands)
{
    TestEffect effect;
    // Table and row stay the same in both rounds; only the flag changes. A unit remembered from
    // the first round would fail in the second.
    for (const bool set : { false, true })
    {
        SCOPED_TRACE (set);
        gFollowsPerCent = set;
        // Has to be a reference: the next check compares addresses, and a copy would have another
        // one.
        const ParameterUnit& expected = set ? kPerCentUnit : kStateRows[0].unit;
        EXPECT_EQ (kStateTable.unitNow (effect, 0), &expected) << "none from the state: the row's unit";
        EXPECT_EQ (kStateTable.unitNow (effect, 1), &kStateRows[1].unit) << "a row without one keeps its unit";

        char text[kDisplayTextSize] = {};
        char want[kDisplayTextSize] = {};
        ASSERT_TRUE (kStateTable.writeValueText (effect, 0, 0.3f, text));
        expected.toText (0.3f, want);
        EXPECT_STREQ (text, want);
        ASSERT_TRUE (kStateTable.writeCurrentText (effect, 0, 0.3f, text));
        EXPECT_STREQ (text, want) << "the current text falls back to the unit as it stands";

        // Reads back the text written above, once through the table and once by the unit itself.
        // Exact equality is right here because both go through the same converter from the same
        // start value.
        float v = -1.0f, w = -1.0f;
        ASSERT_TRUE (kStateTable.readUnitText (effect, 0, want, &v));
        expected.fromText (want, &w);
        EXPECT_EQ (v, w);
    }
    // The flag is global, so it is put back for whatever test runs next in this process.
    gFollowsPerCent = false;
    // Index 2 is one past the last row: there is no unit, and the text below stays as it was.
    EXPECT_EQ (kStateTable.unitNow (effect, 2), nullptr);
    char text[kDisplayTextSize] = "untouched";
    EXPECT_FALSE (kStateTable.writeValueText (effect, 2, 0.5f, text));
    EXPECT_STREQ (text, "untouched");
}

TEST (ParameterTable, NamedListsAreWalkedInIndexOrder)
{
    struct Case
    {
        unsigned list;
        std::vector<int> rows;
    };
    // Each list holds the rows of kMoreRows that carry its flag. A row may be in several: kBlended
    // is in the tempo, blend and random lists. kSyncText has no rows, so its walk must not call
    // back at all.
    const Case cases[] = {
        { kTempoSynced, { kSynced, kBlended } },
        { kProgramSync, { kSynced } },
        { kBlendSync, { kBlended } },
        { kRandomised, { kBlended, kNonZero } },
        { kSyncText, {} },
        { kSyncValueText, { kSynced } },
        { kFirstProductList << 1, { kShown } }, // a product's own list
        { kFirstProductList, {} },
    };
    for (const auto& c : cases)
    {
        std::vector<int> seen;
        kMoreTable.forEachIn (c.list, [&] (int i) { seen.push_back (i); });
        // Comparing the vectors checks the order as well as the members, and would also show a row
        // visited twice.
        EXPECT_EQ (seen, c.rows) << "list " << c.list;
        EXPECT_EQ (kMoreTable.countIn (c.list), (int) c.rows.size());
        // Goes over the whole table, so rows that must not be in the list are checked too.
        for (int i = 0; i < kNumMoreRows; ++i)
            EXPECT_EQ (kMoreTable.inList (i, c.list), std::find (c.rows.begin(), c.rows.end(), i) != c.rows.end());
    }
    // Keeps countIn usable in constant expressions: this stops compiling if it can no longer run
    // at compile time.
    static_assert (kMoreTable.countIn (kTempoSynced) == 2, "counted at compile time");
    EXPECT_FALSE (kMoreTable.inList (-1, kTempoSynced));
}

TEST (ParameterTable, RecordFloatsAreFoundAtTheRowsOffsets)
{
    Record r;
    // The results are pointers into the record itself, not copies of its values, so the checks
    // compare addresses.
    ASSERT_NE (kMoreTable.programFloat (r, kShown), nullptr);
    EXPECT_EQ (kMoreTable.programFloat (r, kShown), &r.mix);
    EXPECT_EQ (kMoreTable.presetFloat (r, kShown), &r.plain);
    // The same record seen as const: the lookup must accept it and find the same field.
    const Record& c = r;
    EXPECT_EQ (kMoreTable.programFloat (c, kShown), &r.mix);
    // A row without storedAt has no place in the record and gives null, so a caller has to test
    // the pointer before using it.
    EXPECT_EQ (kMoreTable.programFloat (r, kHalf), nullptr) << "no offset";
    EXPECT_EQ (kMoreTable.presetFloat (r, kSynced), nullptr);
    EXPECT_EQ (kMoreTable.programFloat (r, kNumMoreRows), nullptr);
}

TEST (MyEffectRows, TheBaseAnswersTheHostFromTheProductsRows)
{
    TestEffect::Config config;
    // Each entry is name, steps, default value and flags. Steps of 0 make a continuous parameter,
    // which reports 1024 steps; 3 makes a discrete one.
    config.parameters = {
        { "Level", 0, 0.75f, kMeta | kAutomatable },
        { "Mode", 3, 0.5f, kStat },
        { "Depth", 0, 0.0f, kAgitatorParam },
    };
    TestEffect effect (config);

    struct Case
    {
        int index;
        const char* name;
        int steps;
        bool discrete, meta, stat, automatable, agitator;
        float defaultValue;
    };
    // The last two cases lie just outside the three rows. They answer like a continuous parameter
    // without name or flags: 1024 steps and a default of 0.
    const Case cases[] = {
        { 0, "Level", 1024, false, true, false, true, false, 0.75f },
        { 1, "Mode", 3, true, false, true, false, false, 0.5f },
        { 2, "Depth", 1024, false, false, false, false, true, 0.0f },
        { 3, "", 1024, false, false, false, false, false, 0.0f },
        { -1, "", 1024, false, false, false, false, false, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (effect.getIndexedParameterName (c.index), c.name);
        EXPECT_EQ (effect.getIndexedParameterNumSteps (c.index), c.steps);
        EXPECT_EQ (effect.getIndexedParameterDiscrete (c.index), c.discrete);
        EXPECT_EQ (effect.isMetaIndexedParameter (c.index), c.meta);
        EXPECT_EQ (effect.getIndexedParameterStat (c.index), c.stat);
        EXPECT_EQ (effect.isIndexedParameterAutomatable (c.index), c.automatable);
        EXPECT_EQ (effect.isAgitatorParam (c.index), c.agitator);
        EXPECT_EQ (effect.getIndexedDefaultValue (c.index), c.defaultValue);
    }

    // The host's parameter objects forward to the same answers.
    auto& level = *dynamic_cast<OlvParameter*> (effect.getParameters()[0]);
    // The host's list has the order of the rows, so object 0 is Level and object 1 is Mode.
    EXPECT_TRUE (level.isMetaParameter());
    EXPECT_TRUE (level.isAutomatable());
    EXPECT_EQ (level.getDefaultValue(), 0.75f);
    auto& mode = *dynamic_cast<OlvParameter*> (effect.getParameters()[1]);
    EXPECT_TRUE (mode.isDiscrete());
    EXPECT_EQ (mode.getNumSteps(), 3);
    // Mode was not given kAutomatable: a parameter is automatable only if its row says so.
    EXPECT_FALSE (mode.isAutomatable());
}
} // namespace olv
