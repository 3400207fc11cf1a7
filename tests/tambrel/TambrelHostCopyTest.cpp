// What a host holds of Tambrel's values after each kind of change Tambrel makes
// itself: the values its own state saves, reported from the message thread.
#include "TambrelTestSupport.h"

#include "tests/support/HostCopy.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
using TambrelTest::MakeTambrel;
using TambrelTest::Step;

// Gives the helpers of HostCopy.h a callable without arguments; MakeTambrel is also called with a
// number in other tests.
std::unique_ptr<Tambrel> Make()
{
    return MakeTambrel();
}

// The glide's steps on the test's clock, a tick after each; the ticks it took.
int GlideTambrelToItsEnd (Tambrel& t, const std::function<void()>& tick)
{
    // The limit of 400 steps, 20 seconds on the test's clock, ends the loop for a glide that
    // doesn't finish. When the progress already reads 1 the loop doesn't run and the result is 0.
    int ticks = 0;
    for (; ticks < 400 && t.interpolationProgress.load() < 1.0f; ++ticks)
    {
        Step (t, 50.0);
        tick();
    }
    return ticks;
}

// Runs one silent block of 512 samples; what counts is the MIDI it carries into processBlock.
void Block (Tambrel& t, juce::MidiBuffer& midi)
{
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    t.processBlock (buffer, midi);
}

// An entry makes one kind of change and returns how many times it has called tick itself: once
// between the two slider moves, as often as the glide needed for the recall, and 0 for the rest. A
// new entry that calls tick has to count those calls.
const std::vector<ChangeKind<Tambrel>> kTambrelKinds {
    { "an editor gesture",
      [] (Tambrel& t, const std::function<void()>&)
      {
          t.beginParameterChangeGesture (Tambrel::pFeedback);
          t.setParameterNotifyingHost (Tambrel::pFeedback, 0.2f);
          // Two values inside one gesture, as in a drag; the second, 0.35, is what the state then
          // holds.
          t.setParameterNotifyingHost (Tambrel::pFeedback, 0.35f);
          t.endParameterChangeGesture (Tambrel::pFeedback);
          return 0;
      } },
    { "a typed tap count",
      [] (Tambrel& t, const std::function<void()>&)
      {
          t.beginParameterChangeGesture (Tambrel::pNr);
          // The text goes through the parameter's own reader, so the value set is the one that
          // stands for 24 taps.
          t.setParameterNotifyingHost (Tambrel::pNr, t.getIndexedParameterValueFromText (Tambrel::pNr, "24"));
          t.endParameterChangeGesture (Tambrel::pNr);
          return 0;
      } },
    { "a MIDI controller",
      [] (Tambrel& t, const std::function<void()>&)
      {
          *t.getMidiBinding (Tambrel::pStereo) = MidiBinding { MidiBinding::controlChange, 1, 7, 0, 0 };
          // The binding is published after the edit and before the block, so that controller 7 on
          // channel 1 finds it there.
          t.midiBindings.publish();
          juce::MidiBuffer midi;
          midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 32), 0);
          Block (t, midi);
          t.processMidiMessages(); // the tick's first work
          return 0;
      } },
    { "an OSC message",
      [] (Tambrel& t, const std::function<void()>&)
      {
          // The message carries the parameter's index and then its value, both as 32-bit floats.
          juce::OSCMessage m ("/OlvTools/updateParameterValue");
          m.addFloat32 ((float) Tambrel::pGain);
          m.addFloat32 (0.6f);
          t.oscMessageReceived (m);
          return 0;
      } },
    { "a recall and its glide",
      [] (Tambrel& t, const std::function<void()>& tick)
      {
          t.setParameterNotifyingHost (Tambrel::pPreset, 6.0f / 15.0f);
          return GlideTambrelToItsEnd (t, tick);
      } },
    { "the super slider",
      [] (Tambrel& t, const std::function<void()>& tick)
      {
          t.setParameterNotifyingHost (Tambrel::pSuperSlider, 0.3f);
          // The tick between the moves lets the first value be reported, so that the second has to
          // count as a new change.
          tick();
          t.setParameterNotifyingHost (Tambrel::pSuperSlider, 0.45f);
          return 1;
      } },
    { "a program change",
      [] (Tambrel& t, const std::function<void()>&)
      {
          t.setCurrentProgram (3);
          return 0;
      } },
    { "a program file loaded in the editor",
      [] (Tambrel& t, const std::function<void()>&)
      {
          auto other = Make();
          other->setIndexedParameter (Tambrel::pFeedback, 0.04f);
          other->setIndexedParameter (Tambrel::pStereo, 0.97f);
          other->setIndexedParameter (Tambrel::pNr, 22.0f / 126.0f);
          const juce::TemporaryFile file;
          {
              // The inner scope destroys the output stream, which writes out what it still
              // buffers, before the file is opened for reading.
              juce::FileOutputStream out (file.getFile());
              other->saveSelf (&out);
          }
          juce::FileInputStream in (file.getFile());
          t.loadSelf (&in);
          return 0;
      } },
};
} // namespace

TEST (TambrelHostCopy, EveryValueTambrelChangesItselfReachesTheHostAsItsStateSavesIt)
{
    // Program 3 sounds apart from the others, so that a program change moves values.
    const auto make = []
    {
        auto t = Make();
        t->setCurrentProgram (3);
        t->setIndexedParameter (Tambrel::pFeedback, 0.5f);
        t->setIndexedParameter (Tambrel::pMix, 0.25f);
        // Leaving program 3 keeps the two values in it, so the effect starts at program 0 with
        // something different to switch to.
        t->setCurrentProgram (0);
        return t;
    };
    ExpectEveryChangeReachesTheHost<Tambrel> (make, kTambrelKinds);
}

TEST (TambrelHostCopy, AStateTheHostLoadsIsNoChangeToReport)
{
    ExpectAHostsStateLoadIsNoChange (Make,
                                     [] (Tambrel& t)
                                     {
                                         // Factory preset 7: 24 taps, a count whose stored value falls below it.
                                         t.setParameterNotifyingHost (Tambrel::pPreset, 6.0f / 15.0f);
                                         GlideTambrelToItsEnd (t, [] {});
                                         // Tap counts are padded to three characters, as in " 24",
                                         // hence the trim.
                                         EXPECT_EQ (t.getParameters()[Tambrel::pNr]->getCurrentValueAsText().trim(),
                                                    "24");
                                         // Set after the glide has ended, so that it can't move
                                         // these two values any more.
                                         t.setIndexedParameter (Tambrel::pFeedback, 0.04f);
                                         t.setIndexedParameter (Tambrel::pStereo, 0.97f);
                                     });
}
} // namespace olv
