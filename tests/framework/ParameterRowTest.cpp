// The framework's parameter rows: what a table answers, and how MyEffect answers
// the host from the rows a product hands it.
#include "framework/ParameterRow.h"

#include "framework/OlvParameter.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace olv
{
namespace
{
constexpr ParameterUnit kPercent { FloatToPerCentStr, PerCentStrToFloat };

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
        EXPECT_EQ (kTable.has (c.index, kDiscrete), c.discrete);
        for (unsigned flag : { kMeta, kStat, kAutomatable, kAgitatorParam })
            EXPECT_EQ (kTable.has (c.index, flag), (c.flags & flag) != 0) << "flag " << flag;
        EXPECT_EQ (kTable.agitationControl (c.index), c.control);
        EXPECT_EQ (kTable.amplitudeGenerator (c.index), c.amplitudeGenerator);
        EXPECT_EQ (kTable.speedGenerator (c.index), c.speedGenerator);
    }

    for (int outside : { -1, (int) kNumRows, 1000 })
    {
        EXPECT_EQ (kTable.row (outside), nullptr);
        EXPECT_FALSE (kTable.has (outside, kDiscrete));
        EXPECT_EQ (kTable.agitationControl (outside), AgitationControl::none);
        EXPECT_EQ (kTable.amplitudeGenerator (outside), -1);
    }
    EXPECT_EQ (ParameterTable().size(), 0);
    EXPECT_EQ (ParameterTable (kRows, -3).size(), 0);
}

TEST (ParameterTable, AnAssignmentAgitatesTheRowThatNamesIt)
{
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
    EXPECT_EQ (UnitText (kMixAgit, AgitationIDValueFromStateAndID (true, 1)), "2 on");

    EXPECT_EQ (UnitText (kPreset, 0.5f), "untouched") << "no unit: the product writes it";
    EXPECT_EQ (UnitText (kNumRows, 0.5f), "untouched");
    EXPECT_FALSE (kTable.writeUnitText (kMix, 0.5f, nullptr));

    float v = -1.0f;
    EXPECT_TRUE (kTable.readUnitText (kMix, "25", &v));
    EXPECT_FLOAT_EQ (v, 0.25f);
    v = -1.0f;
    EXPECT_TRUE (kTable.readUnitText (kMix, "no number", &v));
    EXPECT_EQ (v, -1.0f) << "the unit's reader leaves v without a number";
    EXPECT_FALSE (kTable.readUnitText (kMixAgit, "3", &v)) << "assignments are not typed";
    EXPECT_FALSE (kTable.readUnitText (kPreset, "3", &v));
    EXPECT_FALSE (kTable.readUnitText (kMix, nullptr, &v));
    EXPECT_FALSE (kTable.readUnitText (kMix, "3", nullptr));
    EXPECT_EQ (v, -1.0f);
}

TEST (MyEffectRows, TheBaseAnswersTheHostFromTheProductsRows)
{
    TestEffect::Config config;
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
    EXPECT_TRUE (level.isMetaParameter());
    EXPECT_TRUE (level.isAutomatable());
    EXPECT_EQ (level.getDefaultValue(), 0.75f);
    auto& mode = *dynamic_cast<OlvParameter*> (effect.getParameters()[1]);
    EXPECT_TRUE (mode.isDiscrete());
    EXPECT_EQ (mode.getNumSteps(), 3);
    EXPECT_FALSE (mode.isAutomatable());
}
} // namespace olv
