/*
 * Checks how a TestEffect's parameters behave towards a host and what the effect itself records
 * about them. Some tests go through OlvParameter, the object a host sees, for its fixed answers,
 * its texts and the limits on values sent to it. The others call the effect directly and follow
 * the state that a set leaves behind: the current parameter, the copied MIDI message, the changed
 * flags and the exclusions from a running interpolation. Within a test the order of calls matters,
 * because some reads clear what they read.
 */
#include "tests/support/TestEffect.h"

#include "framework/OlvParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace olv
{
namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The index must be in range and the entry an OlvParameter, because the result of the cast is
// dereferenced without a check.
OlvParameter& parameterAt (TestEffect& effect, int i)
{
    return *dynamic_cast<OlvParameter*> (effect.getParameters()[i]);
}
} // namespace

TEST (OlvParameter, HostSeesDecimalIdsEmptyLabelsAndTheProductsAnswers)
{
    TestEffect effect;
    const auto& parameters = effect.getParameters();
    ASSERT_EQ (parameters.size(), 7);
    ASSERT_EQ (effect.getMyNumParameters(), 7);

    for (int i = 0; i < parameters.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto& p = parameterAt (effect, i);
        EXPECT_EQ (p.getParameterID(), juce::String (i));
        EXPECT_EQ (p.getIndex(), i);
        EXPECT_TRUE (p.getLabel().isEmpty());
        EXPECT_EQ (p.getName (4), effect.getIndexedParameterName (i)) << "the name is never shortened";
        EXPECT_FALSE (p.isAutomatable());
        EXPECT_FALSE (p.isBoolean());
        EXPECT_FALSE (p.isMetaParameter());
        EXPECT_EQ (p.getNormalisableRange().start, 0.0f);
        EXPECT_EQ (p.getNormalisableRange().end, 1.0f);
        EXPECT_EQ (p.getDefaultValue(), effect.getIndexedDefaultValue (i));
        EXPECT_EQ (p.agitationGroup, -1);
    }

    EXPECT_TRUE (parameterAt (effect, 2).isDiscrete());
    EXPECT_EQ (parameterAt (effect, 2).getNumSteps(), 3);
    EXPECT_FALSE (parameterAt (effect, 1).isDiscrete());
    // A continuous parameter still reports a finite step count, so isDiscrete is what tells the
    // two kinds apart.
    EXPECT_EQ (parameterAt (effect, 1).getNumSteps(), 1024);
}

TEST (OlvParameter, TextsAreAskedWith64CharactersWhateverTheHostAsks)
{
    TestEffect effect;
    auto& time = parameterAt (effect, 3);

    // The normalised value 0.25 shows as 2.5 seconds, so this parameter spans ten seconds. The
    // text is ten characters long although only eight were asked for.
    EXPECT_EQ (time.getText (0.25f, 8), "2.500000 s");
    // The same scale backwards: 5 / 10 = 0.5.
    EXPECT_FLOAT_EQ (time.getValueForText ("5 s"), 0.5f);

    effect.setIndexedParameter (3, 0.75f);
    EXPECT_EQ (time.getCurrentValueAsText(), "7.500000 s");
    EXPECT_FLOAT_EQ (time.getValue(), 0.75f);
}

TEST (OlvParameter, ValuesFromOutsideAreClampedAndNonFiniteOnesIgnored)
{
    struct Case
    {
        float sent;
        float stored;
    };
    // Finite values beyond the range go to the nearer end, while the last three cases expect the
    // earlier 0.42 to survive.
    const Case cases[] = { { 0.3f, 0.3f },        { 1.5f, 1.0f }, { -2.0f, 0.0f },
                           { notANumber, 0.42f }, { inf, 0.42f }, { -inf, 0.42f } };

    for (const auto& c : cases)
    {
        TestEffect effect;
        effect.setIndexedParameter (1, 0.42f);
        parameterAt (effect, 1).setValue (c.sent);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (1), c.stored) << "host sent " << c.sent;

        // The host's call may already have changed the value, so 0.42 is put back before the
        // editor's path is tried with the same input.
        effect.setIndexedParameter (1, 0.42f);
        effect.setParameterNotifyingHost (1, c.sent);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (1), c.stored) << "editor sent " << c.sent;
    }
}

TEST (OlvParameter, HostSetValueDoesNotTouchTheCurrentParameter)
{
    TestEffect effect;
    parameterAt (effect, 2).setValue (0.5f);
    EXPECT_EQ (effect.getCurrentParameter(), -1);
    EXPECT_TRUE (effect.getCurrentParameterName().isEmpty());
}

TEST (ParameterBookkeeping, NotifyingSetMakesTheParameterCurrentAndCopiesItsBinding)
{
    TestEffect effect;
    auto* binding = effect.getMidiBinding (1);
    ASSERT_NE (binding, nullptr);
    *binding = MidiBinding { MidiBinding::controlChange, 5, 74, 60, 0 };

    effect.setParameterNotifyingHost (1, 0.6f);

    EXPECT_EQ (effect.getCurrentParameter(), 1);
    EXPECT_EQ (effect.getCurrentParameterName(), "Mix");
    EXPECT_EQ (effect.currentControlMessage.type, (uint32_t) MidiBinding::controlChange);
    EXPECT_EQ (effect.currentControlMessage.channel, 5u);
    EXPECT_EQ (effect.currentControlMessage.number, 74u);

    // Parameter 0 was given no binding here, so it becomes current while number 74 from parameter
    // 1 stays.
    effect.setParameterNotifyingHost (0, 0.6f);
    EXPECT_EQ (effect.getCurrentParameter(), 0);
    EXPECT_EQ (effect.currentControlMessage.number, 74u) << "an unbound parameter leaves the message";

    // Comparing the counter before and after shows that neither call set anything. Valid indices
    // run from 0 to 6.
    const int setsBefore = effect.setCalls.load();
    effect.setParameterNotifyingHost (7, 0.5f);
    effect.setParameterNotifyingHost (-1, 0.5f);
    EXPECT_EQ (effect.setCalls.load(), setsBefore) << "indices outside the table are ignored";
    EXPECT_EQ (effect.getCurrentParameter(), 0);

    effect.setMidiBind (true);
    EXPECT_TRUE (effect.isMidiBind());
    EXPECT_EQ (effect.getCurrentParameter(), -1);
}

TEST (ParameterBookkeeping, ChangedFlagsStartSetAndClearWhenRead)
{
    TestEffect effect;
    // The first pass reads each flag and thereby clears it, which is why the second pass over the
    // same indices finds them all false.
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE (effect.isParameterChanged (i)) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_FALSE (effect.isParameterChanged (i)) << i;

    effect.setIndexedParameter (4, 1.0f);
    EXPECT_TRUE (effect.isParameterChanged (4));
    EXPECT_FALSE (effect.isParameterChanged (4));

    effect.initAllParameterChanged (true);
    EXPECT_TRUE (effect.isParameterChanged (6));
    effect.setParameterChanged (6, true);
    effect.setParameterChanged (6, false);
    EXPECT_FALSE (effect.isParameterChanged (6));

    EXPECT_FALSE (effect.isParameterChanged (-1));
    EXPECT_FALSE (effect.isParameterChanged (7));
    effect.setParameterChanged (99, true); // ignored

    effect.setAgitationControlsChanged (true);
    EXPECT_TRUE (effect.isAgitationControlsChanged());
    EXPECT_FALSE (effect.isAgitationControlsChanged());
}

TEST (ParameterBookkeeping, OnlyParametersSetDuringAnInterpolationAreExcludedFromIt)
{
    TestEffect effect;

    effect.setIndexedParameter (1, 0.2f);
    EXPECT_FALSE (effect.isParameterNonInterpolated (1)) << "no interpolation runs";
    EXPECT_FALSE (effect.anyNonInterpolated.load());

    // A progress of 0.3 stands for an interpolation under way; at the effect's starting value the
    // same set excluded nothing.
    effect.interpolationProgress = 0.3f;
    effect.setIndexedParameter (1, 0.4f);
    EXPECT_TRUE (effect.isParameterNonInterpolated (1));
    EXPECT_TRUE (effect.anyNonInterpolated.load());
    EXPECT_FALSE (effect.isParameterNonInterpolated (0));

    effect.settingAllParameters = true;
    effect.setIndexedParameter (0, 0.4f);
    effect.settingAllParameters = false;
    EXPECT_FALSE (effect.isParameterNonInterpolated (0)) << "a whole set excludes nothing";
    EXPECT_TRUE (effect.isParameterChanged (0)) << "but still marks its parameters changed";

    // The per-parameter flag and the summary flag anyNonInterpolated have to be cleared together.
    effect.InitNonInterpolatedParameters();
    EXPECT_FALSE (effect.isParameterNonInterpolated (1));
    EXPECT_FALSE (effect.anyNonInterpolated.load());
}

TEST (ParameterBookkeeping, RemoteListingsHidePresetSuperSliderSpeedsAndAgitation)
{
    struct Case
    {
        const char* name;
        bool visible;
    };
    // Surrounding blanks do not save a name from being hidden, and "agit" hides it at the start or
    // the end, in either letter case. Near misses stay visible: "Presets" is not "preset", and
    // "Speed" alone is neither of the two speeds.
    const Case cases[] = {
        { " preset ", false },  { "Super Slider", false }, { "superslider", false }, { "InterSpeed", false },
        { "LoadSpeed", false }, { "Load Speed", false },   { "Gain Agit", false },   { "agitation", false },
        { "Gain", true },       { "Presets", true },       { "Speed", true },
    };

    TestEffect::Config config;
    for (const auto& c : cases)
        config.parameters.push_back ({ c.name, 0, 0.0f });
    TestEffect effect (config);

    for (int i = 0; i < (int) std::size (cases); ++i)
        EXPECT_EQ (effect.getParameterVisibility (i), cases[i].visible) << "'" << cases[i].name << "'";

    EXPECT_FALSE (effect.getParameterVisibility (-1));
    EXPECT_FALSE (effect.getParameterVisibility ((int) std::size (cases)));
}

TEST (ParameterBookkeeping, ResetStateSetsEveryDefault)
{
    TestEffect effect;
    // Moves each parameter first, so that one the reset skipped would be noticed unless its
    // default were 0.9.
    for (int i = 0; i < 7; ++i)
        effect.setIndexedParameter (i, 0.9f);

    effect.resetStateInformation();

    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (i), effect.getIndexedDefaultValue (i)) << i;
}
} // namespace olv
