// What a host holds of Nuvolet's values after each kind of change Nuvolet makes
// itself: the values its own state saves, reported from the message thread.
#include "NuvoletTestRig.h"

#include "tests/support/HostCopy.h"

#include <gtest/gtest.h>

#include <atomic>

namespace olv
{
namespace
{
// Shared by each processor MakeForTheHost builds and never set back, so time only moves forward
// from one case to the next.
std::atomic<double> hostCopyClockMs { 1.0e6 };
double HostCopyClock()
{
    return hostCopyClockMs.load();
}

std::unique_ptr<Nuvolet> MakeForTheHost()
{
    NuvoletRig rig;
    // The glide then runs on the test's clock, so its length doesn't depend on how fast the
    // machine is.
    rig.effect->setMillisecondSource (HostCopyClock);
    // Program 3 sounds apart from the others, so that a program change moves values.
    rig.effect->setCurrentProgram (3);
    // A set value is also written into the current program, so both calls must stand between the
    // two program changes to land in program 3 alone.
    rig.effect->setIndexedParameter (Nuvolet::pSpread, 0.7f);
    rig.effect->setIndexedParameter (Nuvolet::pGain, 0.5f);
    rig.effect->setCurrentProgram (0);
    // The rig is local and ends here; moving the effect out lets the processor outlive it.
    return std::move (rig.effect);
}

// The glide's steps on the test's clock, a tick after each; the ticks it took.
int GlideNuvoletToItsEnd (Nuvolet& n, const std::function<void()>& tick)
{
    // The limit of 400 steps of 50 ms, 20 s on the test's clock, ends the loop if the glide never
    // arrives. A glide already at its end gives 0 ticks.
    int ticks = 0;
    for (; ticks < 400 && n.interpolationProgress.load() < 1.0f; ++ticks)
    {
        // The clock moves before the step, so that each step finds 50 ms gone by.
        hostCopyClockMs.store (hostCopyClockMs.load() + 50.0);
        n.interpolTask();
        tick();
    }
    return ticks;
}

// Each action returns the number of ticks it ran itself: 0 when it ran none, as for the gesture.
const std::vector<ChangeKind<Nuvolet>> kNuvoletKinds {
    { "an editor gesture",
      [] (Nuvolet& n, const std::function<void()>&)
      {
          n.beginParameterChangeGesture (Nuvolet::pRandomDelay);
          n.setParameterNotifyingHost (Nuvolet::pRandomDelay, 0.6f);
          n.setParameterNotifyingHost (Nuvolet::pRandomDelay, 0.93f);
          n.endParameterChangeGesture (Nuvolet::pRandomDelay);
          return 0;
      } },
    { "a MIDI controller",
      [] (Nuvolet& n, const std::function<void()>&)
      {
          *n.getMidiBinding (Nuvolet::pSpread) = MidiBinding { MidiBinding::controlChange, 1, 7, 0, 0 };
          // The binding is filled in before it is published, and published before the block brings
          // controller 7 on channel 1, which it names.
          n.midiBindings.publish();
          juce::AudioBuffer<float> buffer (2, 512);
          buffer.clear();
          juce::MidiBuffer midi;
          midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);
          n.processBlock (buffer, midi);
          n.processMidiMessages(); // the tick's first work
          return 0;
      } },
    { "an OSC message",
      [] (Nuvolet& n, const std::function<void()>&)
      {
          // The message carries the parameter index as a float, then the value; it is handed to
          // the callback directly, with no socket.
          juce::OSCMessage m ("/OlvTools/updateParameterValue");
          m.addFloat32 ((float) Nuvolet::pRandomPosition);
          m.addFloat32 (0.74f);
          n.oscMessageReceived (m);
          return 0;
      } },
    { "a recall and its glide",
      [] (Nuvolet& n, const std::function<void()>& tick)
      {
          // 0.6 x 15 = 9, so the recall aims at preset 9, counted from 0.
          n.setParameterNotifyingHost (Nuvolet::pPreset, 0.6f);
          return GlideNuvoletToItsEnd (n, tick);
      } },
    { "the super slider",
      [] (Nuvolet& n, const std::function<void()>& tick)
      {
          n.setParameterNotifyingHost (Nuvolet::pSuperSlider, 0.3f);
          // The tick between the two moves makes them separate changes; it is the 1 returned
          // below.
          tick();
          n.setParameterNotifyingHost (Nuvolet::pSuperSlider, 0.45f);
          return 1;
      } },
    { "a program change",
      [] (Nuvolet& n, const std::function<void()>&)
      {
          n.setCurrentProgram (3);
          return 0;
      } },
    { "a program change with the super slider moved",
      [] (Nuvolet& n, const std::function<void()>& tick)
      {
          n.setParameterNotifyingHost (Nuvolet::pSuperSlider, 0.45f);
          // The slider's move gets a tick of its own before the program change.
          tick();
          n.setCurrentProgram (3);
          return 1;
      } },
    { "a program file loaded in the editor",
      [] (Nuvolet& n, const std::function<void()>&)
      {
          auto other = MakeForTheHost();
          other->setIndexedParameter (Nuvolet::pRandomPosition, 0.74f);
          other->setIndexedParameter (Nuvolet::pRandomDelay, 0.93f);
          const juce::TemporaryFile file;
          {
              // The inner scope closes the output stream, so the file is complete before it is
              // read.
              juce::FileOutputStream out (file.getFile());
              other->saveSelf (&out);
          }
          juce::FileInputStream in (file.getFile());
          n.loadSelf (&in);
          return 0;
      } },
};
} // namespace

TEST (NuvoletHostCopy, EveryValueNuvoletChangesItselfReachesTheHostAsItsStateSavesIt)
{
    ExpectEveryChangeReachesTheHost<Nuvolet> (MakeForTheHost, kNuvoletKinds);
}

TEST (NuvoletHostCopy, AStateTheHostLoadsIsNoChangeToReport)
{
    ExpectAHostsStateLoadIsNoChange (MakeForTheHost,
                                     [] (Nuvolet& n)
                                     {
                                         n.setCurrentProgram (3);
                                         n.setParameterNotifyingHost (Nuvolet::pPreset, 0.6f);
                                         // No tick is wanted while the state is prepared. The
                                         // glide ends before Random Delay is set, so no later step
                                         // can move that value.
                                         GlideNuvoletToItsEnd (n, [] {});
                                         n.setIndexedParameter (Nuvolet::pRandomDelay, 0.93f);
                                     });
}
} // namespace olv
