/*
 * Checks the effect's parameters from the outside: names and flags, defaults, texts in both
 * directions, and what a set value does to the values tied to it. The fixture builds a new effect
 * for each test and puts the shared sample rate back afterwards. Values go in through
 * setIndexedParameter and are read back through getters, texts, the engine or the stored program,
 * because one change can move several of them. The agitation tests also run audio blocks, since
 * those move the agitated values.
 */
#include "tests/tambrel/TambrelTestSupport.h"
#include "tests/support/PlainTextChecks.h"

#include "framework/AgitationID.h"
#include "framework/OlvParameter.h"
#include "framework/ValueConverters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace olv
{
using namespace TambrelTest;

namespace
{
// What the effect should report about one parameter. A continuous parameter reports 1024 steps, a
// discrete one its number of choices, such as 16 for the presets or 2 for a switch.
struct Row
{
    int index;
    const char* name;
    bool discrete;
    int steps;
    bool stat;
    bool meta;
};

// A selection from the 37 parameters; the total is checked apart in the test. Names are compared
// letter by letter.
const Row kRows[] = {
    { Tambrel::pPreset, "Preset", true, 16, false, true },
    { Tambrel::pSuperSlider, "SuperSlider", false, 1024, false, true },
    { Tambrel::pInterSpeed, "InterSpeed", false, 1024, false, false },
    { Tambrel::pMix, "Mix", false, 1024, false, false },
    { Tambrel::pGain, "Gain", false, 1024, false, false },
    { Tambrel::pFirst, "First", false, 1024, true, true },
    { Tambrel::pRange, "Range", false, 1024, true, true },
    { Tambrel::pCenter, "Center", false, 1024, true, false },
    { Tambrel::pWidth, "Width", false, 1024, true, false },
    { Tambrel::pNr, "Nr of Tambrel", false, 1024, true, false },
    { Tambrel::pAmpDistribution, "Amp Distribution", false, 1024, true, false },
    { Tambrel::pDelDistribution, "Del Distribution", false, 1024, true, false },
    { Tambrel::pRandom, "Random Tambrel", false, 1024, true, false },
    { Tambrel::pVariationRate, "Variation Rate", false, 1024, true, false },
    { Tambrel::pFeedback, "Feedback", false, 1024, true, false },
    { Tambrel::pStereo, "Stereo", false, 1024, true, false },
    { Tambrel::pLoadSpeed, "LoadSpeed", true, 2, false, false },
    { Tambrel::pAgitAmpl1, "Agitation 1 Ampl", false, 1024, false, false },
    { Tambrel::pAgitSpeed1, "Agitation 1 Speed", false, 1024, false, false },
    { Tambrel::pAgitation, "Agitation", true, 2, false, false },
    { Tambrel::pFirstAgit, "First Agit", true, 8, false, false },
    { Tambrel::pRandomAgit, "Random Agit", true, 8, false, false },
    { Tambrel::pStereoAgit, "Sterero Agit", true, 8, false, false },
    { Tambrel::pMixAgit, "Mix Agit", true, 8, false, false },
    { Tambrel::pAgitAmpl2, "Agitation 2 Ampl", false, 1024, false, false },
    { Tambrel::pAgitSpeed4, "Agitation 4 Speed", false, 1024, false, false },
};

class TambrelParameters : public ::testing::Test
{
protected:
    void SetUp() override { t = MakeTambrel(); }
    // TearDown also runs after a failed ASSERT, so a rate of 48000 set in a test doesn't reach the
    // next one.
    void TearDown() override { SetUtilSampleRate (44100); }
    std::unique_ptr<Tambrel> t;
};
} // namespace

TEST_F (TambrelParameters, TableOfNamesAndFlags)
{
    // With 37 parameters the indices run from 0 to 36, which is what makes -1 and 37 below the
    // first ones outside.
    ASSERT_EQ (t->getParameters().size(), 37);
    for (const auto& r : kRows)
    {
        SCOPED_TRACE (r.index);
        EXPECT_EQ (t->getIndexedParameterName (r.index), r.name);
        EXPECT_EQ (t->getIndexedParameterDiscrete (r.index), r.discrete);
        EXPECT_EQ (t->getIndexedParameterNumSteps (r.index), r.steps);
        EXPECT_EQ (t->getIndexedParameterStat (r.index), r.stat);
        EXPECT_EQ (t->isMetaIndexedParameter (r.index), r.meta);
    }
    EXPECT_TRUE (t->isPreset (Tambrel::pPreset));
    EXPECT_TRUE (t->isSuperSlider (Tambrel::pSuperSlider));
    EXPECT_TRUE (t->isAgitatorParam (Tambrel::pAgitAmpl1) && t->isAgitatorParam (Tambrel::pAgitSpeed1));
    EXPECT_FALSE (t->isAgitatorParam (Tambrel::pAgitAmpl2));

    // An index outside the table gets fixed answers: an empty name, a single space as text, zeros
    // and 1024 steps.
    for (int i : { -1, 37, 1000 })
    {
        EXPECT_EQ (t->getIndexedParameterName (i), "");
        EXPECT_EQ (Text (*t, i), " ");
        EXPECT_EQ (t->getIndexedParameter (i), 0.0f);
        EXPECT_EQ (t->getIndexedDefaultValue (i), 0.0f);
        EXPECT_FALSE (t->getIndexedParameterDiscrete (i));
        EXPECT_EQ (t->getIndexedParameterNumSteps (i), 1024);
        t->setIndexedParameter (i, 0.5f); // nothing to do, nothing broken
    }
}

TEST_F (TambrelParameters, DefaultsComeFromFactoryRowZero)
{
    const double lineMs = 262144.0 * 1000.0 / 44100.0;
    EXPECT_FLOAT_EQ (t->getIndexedDefaultValue (Tambrel::pInterSpeed), 0.06666667f);
    EXPECT_FLOAT_EQ (t->getIndexedDefaultValue (Tambrel::pMix), 1.0f);
    EXPECT_NEAR (t->getIndexedDefaultValue (Tambrel::pGain), 0.8f, 1e-6f);
    EXPECT_EQ (t->getIndexedDefaultValue (Tambrel::pFirst), 0.0f);
    // The default stands for a time: 200 ms of the 5944.3 ms line is about 0.0336.
    EXPECT_NEAR (t->getIndexedDefaultValue (Tambrel::pRange), 200.0 / lineMs, 1e-7);
    EXPECT_NEAR (t->getIndexedDefaultValue (Tambrel::pNr), 12.0 / 126.0, 1e-7);
    EXPECT_NEAR (t->getIndexedDefaultValue (Tambrel::pAmpDistribution), 0.5f, 1e-6f);
    EXPECT_EQ (t->getIndexedDefaultValue (Tambrel::pStereo), 1.0f);

    SetUtilSampleRate (48000);
    // The same 200 ms is a larger share of the shorter line at 48000, 200 / 5461.3 = 0.0366, so
    // the default has to follow the rate at the time of the call.
    EXPECT_NEAR (t->getIndexedDefaultValue (Tambrel::pRange), 200.0 / (262144.0 * 1000.0 / 48000.0), 1e-7);
}

TEST_F (TambrelParameters, TextsOfCurrentValuesAndOfAnyValue)
{
    t->setIndexedParameter (Tambrel::pCenter, 0.5f);
    EXPECT_EQ (Text (*t, Tambrel::pCenter), "2972 ms");
    // Text gives the current value and TextOf the text for a value passed in, and the two differ:
    // "100 %" against "100", "off" against "Off". Gain 0 reads "-INF" here, where the converter
    // alone writes "-96 dB".
    EXPECT_EQ (Text (*t, Tambrel::pMix), "100 %");
    EXPECT_EQ (TextOf (*t, Tambrel::pMix, 1.0f), "100");
    EXPECT_EQ (Text (*t, Tambrel::pGain), "   0 dB");
    EXPECT_EQ (TextOf (*t, Tambrel::pGain, 0.0f), "-INF");
    // Presets count from 1 in texts: 1 + 15 v gives 16 at 1.0 and 1 at 0.0.
    EXPECT_EQ (TextOf (*t, Tambrel::pPreset, 1.0f), "16");
    EXPECT_EQ (TextOf (*t, Tambrel::pPreset, 0.0f), " 1");
    EXPECT_EQ (Text (*t, Tambrel::pNr), " 14");
    EXPECT_EQ (Text (*t, Tambrel::pLoadSpeed), "off");
    EXPECT_EQ (TextOf (*t, Tambrel::pLoadSpeed, 0.7f), "on");
    EXPECT_EQ (Text (*t, Tambrel::pAgitation), "off");
    EXPECT_EQ (TextOf (*t, Tambrel::pAgitation, 0.0f), "Off");
    EXPECT_EQ (TextOf (*t, Tambrel::pAgitation, 0.2f), "On");
    EXPECT_EQ (TextOf (*t, Tambrel::pAmpDistribution, 1.0f), "2.000 ");
    EXPECT_EQ (TextOf (*t, Tambrel::pFirstAgit, 0.0f), "1 off");
}

TEST_F (TambrelParameters, ValuesOfTextsAndTextsWithoutNumbers)
{
    // Preset 4 is index 3 of 0 to 15, so the value is 3/15 = 0.2. The super slider's text is read
    // on a scale of 30, so 8.00 gives 8/30.
    EXPECT_NEAR (t->getIndexedParameterValueFromText (Tambrel::pPreset, "4"), 3.0f / 15.0f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameterValueFromText (Tambrel::pMix, "40"), 0.4f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameterValueFromText (Tambrel::pSuperSlider, "8.00"), 8.0f / 30.0f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameterValueFromText (Tambrel::pGain, "-90"), 0.05f, 1e-6f);
    // The words of a switch or an assignment aren't turned into a value here: both give 0, even "2
    // on", which begins with a number.
    EXPECT_EQ (t->getIndexedParameterValueFromText (Tambrel::pLoadSpeed, "on"), 0.0f);
    EXPECT_EQ (t->getIndexedParameterValueFromText (Tambrel::pRandomAgit, "2 on"), 0.0f);

    t->setIndexedParameter (Tambrel::pFeedback, 0.3f);
    // A text without a number returns the current value, so a host that sets the answer changes
    // nothing.
    EXPECT_FLOAT_EQ (t->getIndexedParameterValueFromText (Tambrel::pFeedback, "lots"), 0.3f);
    EXPECT_FLOAT_EQ (t->getIndexedParameterValueFromText (Tambrel::pAmpDistribution, "-3"), 0.0f); // no NaN

    // The host path: the parameter object answers the same.
    auto* parameter = t->getParameters()[Tambrel::pFeedback];
    EXPECT_FLOAT_EQ (parameter->getValueForText ("none"), 0.3f);
}

TEST_F (TambrelParameters, SettersOfTheDelayRange)
{
    t->setIndexedParameter (Tambrel::pFirst, 0.3f);
    t->setIndexedParameter (Tambrel::pRange, 1.0f);
    // A range of 1 from First at 0.3 would end at 1.3. Last stops at 1, the range becomes 1 - 0.3
    // = 0.7 and the center (0.3 + 1) / 2 = 0.65.
    EXPECT_FLOAT_EQ (LastOf (*t), 1.0f);
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pRange), 0.7f, 1e-6f);
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pCenter), 0.65f, 1e-6f);

    // Center and width move both ends, clipped to the line; width stays as set.
    t->setIndexedParameter (Tambrel::pCenter, 0.9f);
    t->setIndexedParameter (Tambrel::pWidth, 0.4f);
    // Center 0.9 and width 0.4 ask for 0.7 to 1.1. First lands on 0.7 and Last stops at 1, so
    // Width reads 0.4 although the ends are 0.3 apart.
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pFirst), 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ (LastOf (*t), 1.0f);
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pWidth), 0.4f);

    // First keeps the range, and Last stays within the line.
    t->setIndexedParameter (Tambrel::pFirst, 0.1f);
    t->setIndexedParameter (Tambrel::pRange, 0.2f);
    t->setIndexedParameter (Tambrel::pFirst, 0.9f);
    // 0.9 + 0.2 would pass the end of the line. The engine's first delay is First in samples, 0.9
    // x 262144 cut down to 235929.
    EXPECT_FLOAT_EQ (LastOf (*t), 1.0f);
    EXPECT_EQ (t->getEngine().getBaseDelay (0), (int64_t) (0.9f * 262144.0f));
}

struct TapCase
{
    float value;
    int taps;
};

TEST_F (TambrelParameters, TapCountRandomAndClamping)
{
    EXPECT_EQ (t->getNDelay(), 14);
    // 128 is the highest tap count, so both arrays have room for one entry per tap at any setting.
    float positions[128], amplitudes[128];
    EXPECT_EQ (t->getFrequencesDelay (positions, amplitudes), 14);

    // 3.0 and -2.0 are clamped to the ends, and the counts agree with FloatToLoop, where 0.5 gives
    // 64.
    for (const TapCase c : { TapCase { 0.0f, 2 }, { 1.0f, 128 }, { 0.5f, 64 }, { 3.0f, 128 }, { -2.0f, 2 } })
    {
        t->setIndexedParameter (Tambrel::pNr, c.value);
        EXPECT_EQ (t->getNDelay(), c.taps) << c.value;
    }

    // So small a random amount is stored as 0, in line with FloatToRandom, which gives 0 samples
    // for 0.0005.
    t->setIndexedParameter (Tambrel::pRandom, 0.0005f);
    EXPECT_EQ (t->getIndexedParameter (Tambrel::pRandom), 0.0f);

    // Values from outside: clamped, non-finite ones ignored.
    t->setIndexedParameter (Tambrel::pFeedback, 0.4f);
    // Dropped, not clamped: a clamp would turn infinity into 1, and NaN fails ordinary comparisons
    // and could slip through one.
    t->setIndexedParameter (Tambrel::pFeedback, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pFeedback), 0.4f);
    t->setIndexedParameter (Tambrel::pFeedback, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pFeedback), 0.4f);
    t->setIndexedParameter (Tambrel::pStereo, 7.0f);
    EXPECT_EQ (t->getIndexedParameter (Tambrel::pStereo), 1.0f);
    t->setIndexedParameter (Tambrel::pPreset, -0.5f); // preset -1 would be out of range
    EXPECT_EQ (t->getIndexedParameter (Tambrel::pPreset), 0.0f);
}

TEST_F (TambrelParameters, AgitationParametersLiveInTheFramework)
{
    t->setIndexedParameter (Tambrel::pAgitAmpl1, 0.4f);
    t->setIndexedParameter (Tambrel::pAgitAmpl4, 0.6f);
    t->setIndexedParameter (Tambrel::pAgitSpeed3, 0.2f);
    // The live arrays count the generators from 0, so amplitude 4 is at index 3. The program
    // record has its own layout: the speed of generator 3 is at agitationSpeed[1].
    EXPECT_FLOAT_EQ (t->agitationAmplitudes[0].load(), 0.4f);
    EXPECT_FLOAT_EQ (t->agitationAmplitudes[3].load(), 0.6f);
    EXPECT_FLOAT_EQ (t->getIndexedParameter (Tambrel::pAgitSpeed3), 0.2f);
    EXPECT_FLOAT_EQ (t->getProgram (0).agitationSpeed[1], 0.2f);

    t->setIndexedParameter (Tambrel::pAgitSpeed1, 0.0f);
    // A speed parameter of 0 gives a live speed of 1, not 0, so the generator still moves; Agitate
    // below uses this for one step per tick.
    EXPECT_EQ (t->agitationSpeeds[0].load(), 1.0f);

    t->setIndexedParameter (Tambrel::pAgitation, 0.8f);
    EXPECT_TRUE (t->agitationOn.load());
    EXPECT_EQ (Text (*t, Tambrel::pAgitation), "on");
    // 0.3 counts as off although it isn't 0, so the setter's threshold lies between 0.3 and 0.8.
    t->setIndexedParameter (Tambrel::pAgitation, 0.3f);
    EXPECT_FALSE (t->agitationOn.load());

    t->setIndexedParameter (Tambrel::pInterSpeed, 0.0f);
    // Likewise a glide time of 0 gives a speed of 1, which takes a glide from 0 to 1 in one step.
    EXPECT_EQ (t->interpolationSpeed.load(), 1.0f);
}

TEST_F (TambrelParameters, ProgramNamesAreCutAtAWholeCharacter)
{
    t->changeProgramName (0, "abcdefghijklmnopqrstuvwxyz1234");
    // A name keeps at most 23 bytes, and a to w is 23 letters.
    EXPECT_EQ (t->getProgramName (0), "abcdefghijklmnopqrstuvw");

    // 22 ASCII bytes and a two-byte character: the character would end at byte 24.
    const auto name = juce::String ("abcdefghijklmnopqrstuv") + juce::String::fromUTF8 ("\xc3\xa9") + "x";
    t->changeProgramName (1, name);
    // The two-byte character would fill bytes 23 and 24, past the limit of 23. It is left out
    // whole and 22 letters remain, since half of it would be invalid UTF-8.
    EXPECT_EQ (t->getProgramName (1), "abcdefghijklmnopqrstuv");
    t->changeProgramName (2, juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (t->getProgramName (2), juce::String::fromUTF8 ("caf\xc3\xa9"));
    EXPECT_EQ (t->getProgramName (7), "");
}

TEST_F (TambrelParameters, TempoSyncSnapsTheRangeWithinTheLine)
{
    // No play head: 60 bpm in 4/4, a whole note of 4000 ms.
    const double lineMs = 262144.0 * 1000.0 / 44100.0;
    t->setIndexedParameter (Tambrel::pFirst, 0.5f);
    ASSERT_TRUE (t->SetSyncMode (Tambrel::pRange, true));
    t->setIndexedParameter (Tambrel::pRange, 0.45f); // 2675 ms: down to a half-note triplet
    EXPECT_NEAR (t->getIndexedParameter (Tambrel::pRange), 8000.0 / 3.0 / lineMs, 1e-6);
    // 2666.7 ms is 0.4486 of the line, so from First at 0.5 the end lies at 0.9486 and nothing is
    // clipped yet.
    EXPECT_NEAR (LastOf (*t), 0.5 + 8000.0 / 3.0 / lineMs, 1e-6);
    const SyncControl& record = t->getProgram (0).sync[Tambrel::pRange];
    EXPECT_TRUE (record.on);
    EXPECT_EQ (record.count, 1u);
    EXPECT_STREQ (TabNameSync[record.note], "T/1");
    EXPECT_EQ (t->getSyncMsFromValue (Tambrel::pRange, 123.0f), 123.0f);
    // The range's value is already in milliseconds and passes through, while the glide time is in
    // seconds, so 1.5 gives 1500.
    EXPECT_EQ (t->getSyncMsFromValue (Tambrel::pInterSpeed, 1.5f), 1500.0f);

    // A range 0.3 ms short of a half note reads as "2000 ms" and snaps up to it;
    // from First at 1 minus that range the end would pass the line: it stays at 1.
    const float range = (float) (1999.7 / lineMs);
    struct Case
    {
        const char* what;
        int parameter;
    };
    // Both rows ask for the same span through different setters: Range is cut to what is left
    // after First, while Center and Width place the ends at 1 - range and 1. The snap to 2000 ms
    // adds 0.3 ms, about 0.00005 of the line, which would put the end at 1.00005.
    for (const Case c : { Case { "Range", Tambrel::pRange }, Case { "Center and Width", Tambrel::pCenter } })
    {
        if (c.parameter == Tambrel::pRange)
        {
            t->setIndexedParameter (Tambrel::pFirst, 1.0f - range);
            t->setIndexedParameter (Tambrel::pRange, 1.0f);
        }
        else
        {
            t->setIndexedParameter (Tambrel::pWidth, range);
            t->setIndexedParameter (Tambrel::pCenter, 1.0f - range / 2.0f);
        }
        EXPECT_STREQ (TabNameSync[t->getProgram (0).sync[Tambrel::pRange].note], "1/2") << c.what;
        EXPECT_EQ (LastOf (*t), 1.0f) << c.what;
        // The stored program must hold the clipped end as well, not the sum from before the clip.
        EXPECT_EQ (t->getProgram (0).last, 1.0f) << c.what;
    }
}

namespace
{
// Agitation on, the first generator at amplitude 0.2 with one step per tick,
// moving the parameters of the given assignments.
void Agitate (Tambrel& t, std::initializer_list<int> assignments)
{
    t.setIndexedParameter (Tambrel::pAgitAmpl1, 0.2f);
    t.setIndexedParameter (Tambrel::pAgitSpeed1, 0.0f);
    for (int a : assignments)
        t.setIndexedParameter (a, AgitationIDValueFromStateAndID (true, 0));
    // The switch comes last, because turning agitation on takes the current values as the centres
    // to move around.
    t.setIndexedParameter (Tambrel::pAgitation, 1.0f);
}

// The value the agitation of param moves around; NaN when no list holds it.
float AgitationCentre (Tambrel& t, int param)
{
    // The node belongs to the lists, so it is read under their lock, and just a copy of its centre
    // leaves the function. NaN equals nothing, so a missing node fails an equality check.
    AgitationLists::ScopedLock lock (t.agitationLists, true);
    const AgitationNode* node = t.agitationLists.find (param, nullptr);
    return node != nullptr ? node->centre : std::numeric_limits<float>::quiet_NaN();
}

// Blocks of 4096 samples: more than two ticks each, so one agitation step each.
void Process (Tambrel& t, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        // processBlock works in place on this buffer, so the input is made anew for each block: a
        // sine on channel 0 and silence on channel 1.
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.5f * std::sin (0.01f * (float) i));
        buffer.clear (1, 0, buffer.getNumSamples());
        t.processBlock (buffer, midi);
    }
}

// One change made while the assigned parameters are agitated. The test sets the parameter in
// changed and watches the one in moved, which is the same in the Mix row and another in the row
// where Center moves First.
struct RecentreCase
{
    const char* what;
    std::initializer_list<int> assignments;
    int changed;
    float value;
    int moved; // the agitated parameter the change moves
};
} // namespace

TEST_F (TambrelParameters, AChangeReCentresTheAgitationOfWhatItMoves)
{
    float spread = 0.0f;
    // Gives the distance from the centre that an amplitude of 0.2 allows, the amplitude Agitate
    // sets.
    FloatToAgitationAmpl (0.2f, &spread);
    const RecentreCase cases[] = {
        { "Center moves First", { Tambrel::pFirstAgit, Tambrel::pRangeAgit }, Tambrel::pCenter, 0.8f, Tambrel::pFirst },
        { "Width moves First", { Tambrel::pFirstAgit, Tambrel::pRangeAgit }, Tambrel::pWidth, 0.3f, Tambrel::pFirst },
        { "Width moves Range", { Tambrel::pFirstAgit, Tambrel::pRangeAgit }, Tambrel::pWidth, 0.3f, Tambrel::pRange },
        { "Mix", { Tambrel::pMixAgit }, Tambrel::pMix, 0.4f, Tambrel::pMix },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new effect per row, so that assignments and centres of the row before don't carry
        // over.
        auto fx = MakeTambrel (21);
        fx->setIndexedParameter (Tambrel::pFirst, 0.1f);
        fx->setIndexedParameter (Tambrel::pRange, 0.1f);
        Agitate (*fx, c.assignments);
        // Lets the agitation move the values off their centres before the change comes.
        Process (*fx, 5);

        fx->setIndexedParameter (c.changed, c.value);
        // Read back, not worked out here, because Center and Width give First and Range by way of
        // the agitated ends and the clipping. The centre must match it at once, before another
        // block runs.
        const float value = fx->getIndexedParameter (c.moved);
        EXPECT_FLOAT_EQ (AgitationCentre (*fx, c.moved), value);
        Process (*fx, 20);
        // With the old centre still in place, twenty more steps would take the value back towards
        // it and out of this band.
        EXPECT_NEAR (fx->getIndexedParameter (c.moved), value, spread + 1e-4f);
    }
}

TEST_F (TambrelParameters, SwitchingAgitationOnReCentresEveryAgitatedParameter)
{
    Agitate (*t, { Tambrel::pFeedbackAgit, Tambrel::pStereoAgit });
    // Switched on and off once, so that both parameters already have centres in the lists when
    // their values change.
    t->setIndexedParameter (Tambrel::pAgitation, 0.0f);
    // Switched off, changes leave the centres where they were.
    t->setIndexedParameter (Tambrel::pFeedback, 0.6f);
    t->setIndexedParameter (Tambrel::pStereo, 0.3f);
    EXPECT_NE (AgitationCentre (*t, Tambrel::pFeedback), 0.6f);

    t->setIndexedParameter (Tambrel::pAgitation, 1.0f);
    EXPECT_FLOAT_EQ (AgitationCentre (*t, Tambrel::pFeedback), 0.6f);
    EXPECT_FLOAT_EQ (AgitationCentre (*t, Tambrel::pStereo), 0.3f);
}

TEST_F (TambrelParameters, TempoSyncReadsUnitTextsWithoutAllocation)
{
    ExpectPlainTextsWithoutAllocation (
        *t, { Tambrel::pInterSpeed, Tambrel::pFirst, Tambrel::pRange, Tambrel::pAgitSpeed1, Tambrel::pAgitSpeed4 });
}
} // namespace olv
