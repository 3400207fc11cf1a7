/*
 * Feeds sound files to the player's window in the ways a user can and checks the title, current
 * file, reader, message boxes and stored settings that follow. Files are written into the
 * fixture's folder and settings are seeded before start(), because the window takes its last file,
 * recent list and play state from them as it is built. The tests then act through command texts,
 * menu ids and scripted choosers, and quit() hands back the settings as written. Message boxes add
 * up over a test, a missing audio device adding one of its own, so counts are compared with one
 * taken just before. A last suite sends the strip's commands under two locales.
 */
#include "framework/MyEffect.h"
#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/MyAudioWriter.h"
#include "quillane/app/OpenInProgress.h"
#include "tests/quillane/app/OggPages.h"
#include "tests/quillane/app/StreamerRig.h"
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/FifoWatch.h"

#include <gtest/gtest.h>

#include <clocale>

namespace olv
{
namespace
{
// The rate is asked of the streamer at the moment of the call, so call this after the file has
// been opened, not before.
juce::String titleFor (StandaloneFilterWindow& w, const juce::File& f)
{
    return "Olv Quillane : " + f.getFileName() + " (" + w.getStreamer()->getShortSampleRate() + ")";
}
} // namespace

// The fixture is a protected base: test bodies, being derived classes, use its helpers by plain
// name. GoogleTest builds a new object for each test, so files and dialogs do not carry over from
// one to the next.
class QuillaneWindowFiles : public ::testing::Test, protected WindowFixture
{
};

//==============================================================================
// Titles, from start-up and each way of opening or clearing a file.
TEST_F (QuillaneWindowFiles, Titles)
{
    const auto first = stereoFile ("first.wav");
    const auto second = stereoFile ("second.wav");
    // Seeding has to come first, since start() reads these settings while it builds the window.
    seed ({ { "CurrentFiles", first.getFullPathName() } });
    auto& w = start();
    EXPECT_EQ (w.getCurrentFile(), first);
    EXPECT_EQ (w.getName(), titleFor (w, first));

    struct Step
    {
        const char* what;
        std::function<void()> act;
        // A function and not a string, because the expected title depends on the streamer's state
        // after act() has run.
        std::function<juce::String()> title;
    };
    // The steps depend on their order. The drop puts second.wav at the head of the recent list,
    // clearing the file leaves that list alone, and so id 100, the first recent entry, brings
    // second.wav back.
    const Step steps[] = {
        { "dropped", [&] { w.actionListenerCallback ("Open " + second.getFullPathName()); },
          [&] { return titleFor (w, second); } },
        { "cleared", [&] { w.menuItemSelected (2, 0); }, [] { return juce::String ("Olv Quillane"); } },
        { "recent", [&] { w.menuItemSelected (100, 0); }, [&] { return titleFor (w, second); } },
        { "chosen",
          [&]
          {
              w.menuItemSelected (1, 0);
              // A failed ASSERT inside a lambda leaves the lambda and not the test, so the title
              // is still compared afterwards and shows which step went wrong.
              ASSERT_TRUE (dialogs.answerFile (first));
          },
          [&] { return titleFor (w, first); } },
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (w.getName(), step.title()) << step.what;
    }
    // The chooser can still be looked up after it was answered, so its title and patterns are
    // checked once here, outside the table.
    auto* chooser = dialogs.last (ScriptedDialogs::Kind::OpenFile);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->file.title, "Select a sound file");
    for (const char* pattern : { "*.wav", "*.aiff", "*.flac", "*.ogg", "*.mp3" })
        EXPECT_TRUE (chooser->file.patterns.contains (pattern)) << pattern;

    auto written = quit();
    // Despite its key, initialFile holds a folder, the one of the file opened last, while
    // CurrentFiles holds the whole path.
    EXPECT_EQ (written->getValue ("initialFile"), first.getParentDirectory().getFullPathName());
    EXPECT_EQ (written->getValue ("CurrentFiles"), first.getFullPathName());
}

//==============================================================================
TEST_F (QuillaneWindowFiles, FileErrorBoxes)
{
    // A good file is opened first so that there is a current file, reader and title for the
    // refused ones to leave untouched.
    const auto tone = stereoFile();
    const auto junk = fixture ("junk.wav");
    // Text under a .wav name: the extension fits the chooser's patterns, so the refusal has to
    // come from the content.
    junk.replaceWithText ("this is no sound");
    // This is a proper sound with 4096 frames, so its channel count is what gets it refused, with
    // a message different from that for junk.
    const auto three = writeToneFile (fixture ("three.wav"), 3, 4096);
    seed ({ { "CurrentFiles", tone.getFullPathName() } });
    auto& w = start();

    struct Case
    {
        const char* what;
        std::function<void()> open;
        juce::String title, message;
    };
    // For three channels the second line of the message depends on the way in: a drop says what
    // can be read, the chooser says what cannot. For junk both ways give the same text, so the
    // cases spell out each message in full.
    const Case cases[] = {
        { "invalid dropped", [&] { w.actionListenerCallback ("Open " + junk.getFullPathName()); },
          "Error in reading junk.wav", "junk.wav is not a valid sound file" },
        { "invalid chosen",
          [&]
          {
              w.openFile();
              dialogs.answerFile (junk);
          },
          "Error in reading junk.wav", "junk.wav is not a valid sound file" },
        { "three channels dropped", [&] { w.actionListenerCallback ("Open " + three.getFullPathName()); },
          "Error in reading three.wav",
          "three.wav is a 3 channels audio file\n Olv Tools can read only mono or stereo audio files" },
        { "three channels chosen",
          [&]
          {
              w.openFile();
              dialogs.answerFile (three);
          },
          "Error in reading three.wav",
          "three.wav is a 3 channels audio file\n Olv Tools cannot read more than 2 channels" },
    };
    for (const auto& c : cases)
    {
        // Counted anew for each case, because the boxes of earlier cases remain in the count.
        // Asking for exactly one more also makes sure that last() below returns this case's box
        // and not an older one.
        const int before = dialogs.count (ScriptedDialogs::Kind::Alert);
        c.open();
        ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), before + 1) << c.what;
        auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
        EXPECT_EQ (alert->title, c.title) << c.what;
        EXPECT_EQ (alert->message, c.message) << c.what;
        // Closes the box before the next case opens its own.
        dialogs.answerAlert();
        // The current file, its reader and the title stay.
        EXPECT_EQ (w.getCurrentFile(), tone) << c.what;
        EXPECT_EQ (w.getStreamer()->getReader()->getFile(), tone) << c.what;
        EXPECT_EQ (w.getName(), titleFor (w, tone)) << c.what;
    }
}

// A recent file that was replaced by something unreadable gets the chooser's box.
// The file a take of this run writes is refused, by its whole path; a file of
// the record file's name elsewhere, or left by an earlier run, opens.
TEST_F (QuillaneWindowFiles, OnlyTheFileATakeWritesIsRefused)
{
    auto& w = start();
    // The baseline is taken after the start, so a box shown by the start itself does not count
    // against the two files that must open.
    const int alerts = dialogs.count (ScriptedDialogs::Kind::Alert); // no device here
    auto& s = *w.getStreamer();
    s.setRecordMode (MyAudioWriter::overwrite);
    TestDevice device (44100.0, 512, 2, 2);
    s.audioDeviceAboutToStart (&device); // the recorder comes with the first device
    auto* recorder = s.getRecorder();
    ASSERT_NE (recorder, nullptr);
    const auto recordFile = recorder->getRecordFile();
    // Shares the record file's name but lies in the fixture's folder, so a check by name alone
    // would refuse it wrongly.
    const auto sameName = writeToneFile (fixture (recordFile.getFileName().toRawUTF8()), 2, 44100);
    ASSERT_TRUE (recordFile.getParentDirectory().createDirectory());
    // Sits at the very path the recorder reports, but no take has begun, so a check of the path
    // without regard to recording would refuse it wrongly.
    const auto earlierRun = writeToneFile (recordFile, 2, 44100);
    for (const auto& file : { sameName, earlierRun })
    {
        w.actionListenerCallback ("Open " + file.getFullPathName());
        EXPECT_EQ (w.getCurrentFile(), file);
    }
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), alerts);

    s.record (true);
    ASSERT_TRUE (s.isRecording());
    // Asked again now that recording runs, so the test follows whatever path the take was given.
    const auto taken = recorder->getRecordFile();
    w.actionListenerCallback ("Open " + taken.getFullPathName());
    const auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (alert, nullptr);
    // This box gives the whole path in both title and message, where the boxes for unreadable
    // sounds give the file name alone.
    EXPECT_EQ (alert->title, "Error in reading " + taken.getFullPathName());
    EXPECT_EQ (alert->message, taken.getFullPathName() + " is already open as a record file");
    EXPECT_EQ (w.getCurrentFile(), earlierRun);
    s.record (false);
    // The device is a local of this test while the streamer belongs to the fixture's window and
    // outlives it, so the streamer is told that the device stopped before it goes out of scope.
    s.audioDeviceStopped();
}

TEST_F (QuillaneWindowFiles, RecentFileReplacedByJunkIsRefused)
{
    const auto tone = stereoFile();
    const auto later = stereoFile ("later.wav");
    juce::RecentlyOpenedFilesList recent;
    recent.addFile (later);
    // toString() gives the list in the form the window stores it, so the seeded entry is read back
    // as a real one.
    seed ({ { "CurrentFiles", tone.getFullPathName() }, { "RecentFiles", recent.toString() } });
    auto& w = start();
    // Spoilt after the start, so the entry was already in the list while the file was still a
    // sound, and the damage has to be noticed at the moment of opening.
    ASSERT_TRUE (later.replaceWithText ("no longer a sound"));
    // The seeded list held later.wav alone. Opening tone.wav at the start put it at the head, so
    // id 100 is tone.wav and id 101 is later.wav.
    w.menuItemSelected (101, 0); // the current file is first in the list now
    auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->message, "later.wav is not a valid sound file");
    EXPECT_EQ (w.getCurrentFile(), tone);
}

//==============================================================================
// A last file that has become unreadable or holds no frame: no file, no message.
TEST_F (QuillaneWindowFiles, CurrentFileThatFailsStartsWithoutAFile)
{
    const struct
    {
        const char* what;
        std::function<void (const juce::File&)> spoil;
    } cases[] = {
        { "junk", [] (const juce::File& f) { f.replaceWithText ("junk junk junk"); } },
        { "empty", [] (const juce::File& f) { f.replaceWithText (""); } },
        { "no frame", [] (const juce::File& f) { writeToneFile (f, 2, 0); } },
        { "missing", [] (const juce::File& f) { f.deleteFile(); } },
    };
    for (const auto& c : cases)
    {
        // Written afresh as a good file for each case, whatever the case before did to it, and
        // then spoilt while no window is open.
        const auto file = stereoFile ("spoilt.wav");
        c.spoil (file);
        // The loop is stored to show that it outlasts a start without a file: EndLoop must come
        // back from quit() as the same "0.5", though CurrentFiles comes back empty.
        seed ({ { "CurrentFiles", file.getFullPathName() }, { "BeginLoop", "0.25" }, { "EndLoop", "0.5" } });
        auto& w = start();
        EXPECT_EQ (w.getCurrentFile(), juce::File()) << c.what;
        EXPECT_EQ (w.getName(), "Olv Quillane") << c.what;
        EXPECT_EQ (w.getStreamer()->getReader(), nullptr) << c.what;
        // A machine without an audio device shows one box about that. Anything beyond it would be
        // a message about the file, which this start must not give.
        EXPECT_EQ (dialogs.numPending(), w.getDeviceManager()->getCurrentAudioDevice() == nullptr ? 1 : 0) << c.what;
        auto written = quit();
        EXPECT_EQ (written->getValue ("CurrentFiles"), "") << c.what;
        EXPECT_EQ (written->getValue ("EndLoop"), "0.5") << c.what;
        // The pending number above is absolute, not a difference, so a box left over here would
        // make the next case fail.
        while (dialogs.answerAlert())
            ;
    }
}

//==============================================================================
// A named pipe, or a link to one, named like a sound file: opening it would
// wait for a writer, in the window's constructor when it was the last file.
// It is refused without being opened, from every path.
TEST_F (QuillaneWindowFiles, FifosAndLinksToThemAreRefusedUnopened)
{
    const auto tone = stereoFile();
    FifoWatch fifo (fixture ("pipe.wav"));
    ASSERT_TRUE (fifo.isMade());
    const auto link = fixture ("link.wav");
    // The second argument lets the link replace one already there.
    ASSERT_TRUE (fifo.getFile().createSymbolicLink (link, true));
    for (const auto& pipe : { fifo.getFile(), link })
    {
        SCOPED_TRACE (pipe.getFileName());
        juce::RecentlyOpenedFilesList recent;
        // addFile() puts its file at the head, so the seeded list runs pipe, tone. Dropping the
        // tone below turns it round, which makes the pipe id 101.
        recent.addFile (tone);
        recent.addFile (pipe);
        seed ({ { "CurrentFiles", pipe.getFullPathName() }, { "RecentFiles", recent.toString() } });
        auto& w = start();
        EXPECT_EQ (w.getCurrentFile(), juce::File());
        EXPECT_EQ (w.getStreamer()->getReader(), nullptr);
        while (dialogs.answerAlert()) // no device here
            ;

        w.actionListenerCallback ("Open " + tone.getFullPathName());
        // The tone has to be current before the three ways are tried, both for the order of the
        // recent list and as the file that must stay open.
        ASSERT_EQ (w.getCurrentFile(), tone);
        const struct
        {
            const char* what;
            std::function<void()> open;
        } paths[] = {
            { "chosen",
              [&]
              {
                  w.openFile();
                  dialogs.answerFile (pipe);
              } },
            { "dropped", [&] { w.actionListenerCallback ("Open " + pipe.getFullPathName()); } },
            { "recent", [&] { w.menuItemSelected (101, 0); } }, // the tone is first now
        };
        for (const auto& p : paths)
        {
            const int before = dialogs.count (ScriptedDialogs::Kind::Alert);
            p.open();
            ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), before + 1) << p.what;
            EXPECT_EQ (dialogs.last (ScriptedDialogs::Kind::Alert)->message,
                       pipe.getFileName() + " is not a valid sound file")
                << p.what;
            dialogs.answerAlert();
            EXPECT_EQ (w.getCurrentFile(), tone) << p.what;
        }
        quit();
    }
    // Checked once after both passes. The link leads to the same pipe, so an open through either
    // name would show here.
    EXPECT_FALSE (fifo.wasOpened());
}

//==============================================================================
// Ogg files whose header pages were damaged (checksums sound): the first seek
// into them crashed the player, in the window's constructor when one was the
// last file, so at every start. Each way a file comes refuses them: the last
// file opens none, the others say it is no sound file; and so for a file
// replaced by a damaged one while it plays.
TEST_F (QuillaneWindowFiles, OggFilesWithDamagedHeadersAreRefusedFromEveryPath)
{
    const auto ogg = OggPages::aSecondOfOgg (fixtures.path());
    // A fixed seed makes the damage the same on each run, so a failure can be repeated.
    juce::Random random (OggPages::damageSeed);
    std::vector<OggPages::Bytes> damaged;
    for (int k = 0; k < 3; ++k)
        damaged.push_back (OggPages::withDamagedHeader (ogg, random));

    for (size_t k = 0; k < damaged.size(); ++k)
    {
        SCOPED_TRACE (k);
        const auto file = fixture ("damaged.ogg");
        // The three damaged versions take turns under one name. The previous window has quit by
        // the time the file is replaced.
        ASSERT_TRUE (file.replaceWithData (damaged[k].data(), damaged[k].size()));
        seed ({ { "CurrentFiles", file.getFullPathName() } });
        auto& w = start();
        EXPECT_EQ (w.getCurrentFile(), juce::File());
        EXPECT_EQ (w.getStreamer()->getReader(), nullptr);
        quit();
        while (dialogs.answerAlert()) // no device here
            ;
    }

    // Not written by name in this test: it has to be there from the aSecondOfOgg() call, which was
    // given the fixture's folder. The ASSERT after the start makes sure that it opens while still
    // whole.
    const auto second = fixture ("second.ogg");
    juce::RecentlyOpenedFilesList recent;
    recent.addFile (second);
    seed ({ { "CurrentFiles", second.getFullPathName() }, { "RecentFiles", recent.toString() } });
    auto& w = start();
    ASSERT_EQ (w.getCurrentFile(), second);
    while (dialogs.answerAlert())
        ;
    w.actionListenerCallback ("Start");
    // JUCE writes the new bytes to a temporary file and moves it into place, so the path leads to
    // the complete damaged file and not to a half-written one. The window still has the good one
    // open and playing under the same path.
    ASSERT_TRUE (second.replaceWithData (damaged[0].data(), damaged[0].size()));
    const struct
    {
        const char* what;
        std::function<void()> open;
    } paths[] = {
        { "recent", [&] { w.menuItemSelected (100, 0); } },
        { "dropped", [&] { w.actionListenerCallback ("Open " + second.getFullPathName()); } },
        { "chosen",
          [&]
          {
              w.openFile();
              dialogs.answerFile (second);
          } },
    };
    for (const auto& p : paths)
    {
        const int before = dialogs.count (ScriptedDialogs::Kind::Alert);
        p.open();
        ASSERT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), before + 1) << p.what;
        EXPECT_EQ (dialogs.last (ScriptedDialogs::Kind::Alert)->message, "second.ogg is not a valid sound file")
            << p.what;
        dialogs.answerAlert();
    }
    auto written = quit();
    // The refused opens did not clear the current file, so its path is stored although the bytes
    // behind it are now damaged.
    EXPECT_EQ (written->getValue ("CurrentFiles"), second.getFullPathName());
    // Started without a new seed, so it reads what quit() has just written: the path of the
    // damaged file, which it must leave closed.
    auto& again = start();
    EXPECT_EQ (again.getCurrentFile(), juce::File());
    EXPECT_EQ (again.getStreamer()->getReader(), nullptr);
}

// A start whose last start died opening its last file (the record of the
// open is still in the settings) leaves that file closed and says so, once:
// the record goes, and the file can be opened again by hand. A record of
// another file changes nothing.
TEST_F (QuillaneWindowFiles, AFileAnEarlierStartDiedOpeningIsLeftClosed)
{
    const auto tone = stereoFile();
    // Both keys name the same file, which is how the settings look when a start ended between
    // noting the open and finishing it.
    seed ({ { "CurrentFiles", tone.getFullPathName() }, { OpenInProgress::key, tone.getFullPathName() } });
    auto& w = start();
    EXPECT_EQ (w.getCurrentFile(), juce::File());
    EXPECT_EQ (w.getStreamer()->getReader(), nullptr);
    EXPECT_EQ (w.getName(), "Olv Quillane");
    auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->title, "Error in reading tone.wav");
    EXPECT_EQ (alert->message, "tone.wav was left closed: the player stopped while opening it the last time");
    while (dialogs.answerAlert())
        ;

    w.actionListenerCallback ("Open " + tone.getFullPathName());
    EXPECT_EQ (w.getCurrentFile(), tone);
    auto written = quit();
    // A finished open must leave no record behind, or the next start would refuse a file that had
    // opened well.
    EXPECT_FALSE (written->containsKey (OpenInProgress::key));
    EXPECT_EQ (written->getValue ("CurrentFiles"), tone.getFullPathName());

    const auto other = stereoFile ("other.wav");
    // Here the record names other.wav while the last file is tone.wav, so tone.wav must open with
    // no box about it.
    seed ({ { "CurrentFiles", tone.getFullPathName() }, { OpenInProgress::key, other.getFullPathName() } });
    const int alerts = dialogs.count (ScriptedDialogs::Kind::Alert);
    auto& next = start();
    EXPECT_EQ (next.getCurrentFile(), tone);
    const bool noDevice = next.getDeviceManager()->getCurrentAudioDevice() == nullptr;
    // The start may add one box for a missing device and nothing else.
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), alerts + (noDevice ? 1 : 0));
    // Nothing is being opened now, on disk either.
    EXPECT_FALSE (juce::PropertiesFile (StoredSettings::settingsFile (StandaloneFilterWindow::appName), {})
                      .containsKey (OpenInProgress::key));
}

//==============================================================================
TEST_F (QuillaneWindowFiles, SavedPlayModeAndSpeedAreRestored)
{
    const auto tone = stereoFile();
    seed ({ { "CurrentFiles", tone.getFullPathName() },
            { "playMode", "2" },
            { "variableSpeed", "-1.5" },
            { "windowX", "-100" },
            { "windowY", "300" } });
    auto& w = start();
    // Settings are kept as text, so this also checks the way from "2" and "-1.5" to numbers, and
    // after quit() the way back.
    EXPECT_EQ (w.getStreamer()->getPlayMode(), 2);
    EXPECT_DOUBLE_EQ (w.getStreamer()->getVariableSpeed(), -1.5);
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    // Centred at its size then: the height grows later by the menu bar and the
    // limits, so only the horizontal centre stays, and the stored y is not used.
    EXPECT_LE (std::abs (w.getBounds().getCentreX() - centre.x), 1);
    EXPECT_NE (w.getY(), 300);
    // The next tick shows the speed controls.
    w.timerCallback();
    EXPECT_EQ (w.getContent()->getStripHeight(), 80);
    EXPECT_EQ (w.getContent()->getPlayer().getHeight(), 80);
    auto written = quit();
    EXPECT_EQ (written->getIntValue ("playMode"), 2);
    EXPECT_DOUBLE_EQ (written->getDoubleValue ("variableSpeed"), -1.5);
}

TEST_F (QuillaneWindowFiles, NoCurrentFileAtShutDown)
{
    const auto tone = stereoFile();
    seed ({ { "CurrentFiles", tone.getFullPathName() },
            { "playMode", "2" },
            { "variableSpeed", "1.5" },
            { "BeginLoop", "0.25" },
            { "EndLoop", "0.5" } });
    auto& w = start();
    w.clearCurrentFile();
    auto written = quit();
    EXPECT_EQ (written->getValue ("CurrentFiles"), "");
    // Play mode and speed go back to 0 when no file is open, whatever was seeded, while the loop
    // bounds below are kept as they were.
    EXPECT_EQ (written->getIntValue ("playMode"), 0);
    EXPECT_EQ (written->getValue ("variableSpeed"), "0.0");
    EXPECT_EQ (written->getValue ("BeginLoop"), "0.25");
    EXPECT_EQ (written->getValue ("EndLoop"), "0.5");
}

TEST_F (QuillaneWindowFiles, OpeningWhilePlayingWithLoopOnPlaysTheNewFileLooped)
{
    const auto first = stereoFile ("first.wav");
    const auto second = stereoFile ("second.wav", 88200);
    seed ({ { "CurrentFiles", first.getFullPathName() } });
    auto& w = start();
    // The streamer stays the same object while files change, so this reference holds throughout.
    // The reader is replaced, so it is asked for again after the open.
    auto& s = *w.getStreamer();
    w.actionListenerCallback ("LoopOn");
    w.actionListenerCallback ("Start");
    ASSERT_TRUE (s.isPlaying());
    w.actionListenerCallback ("Open " + second.getFullPathName());
    EXPECT_EQ (s.getReader()->getFile(), second);
    EXPECT_TRUE (s.isPlaying());
    EXPECT_TRUE (s.getLoop());
}

// Sounds of a few frames open as any other, dropped or chosen.
TEST_F (QuillaneWindowFiles, ShortSoundsOpen)
{
    auto& w = start();
    while (dialogs.answerAlert()) // the no-device warning of a machine without one
        ;
    for (const int frames : { 1, 100 })
        for (const bool dropped : { true, false })
        {
            // With two names taken in turn, no file is rewritten while it is the current one:
            // dropped.wav gets its 100 frames while chosen.wav is open, and chosen.wav gets its
            // own after dropped.wav was opened again.
            const auto file = writeToneFile (fixture (dropped ? "dropped.wav" : "chosen.wav"), 2, frames);
            const int alerts = dialogs.count (ScriptedDialogs::Kind::Alert);
            if (dropped)
                w.actionListenerCallback ("Open " + file.getFullPathName());
            else
            {
                w.openFile();
                dialogs.answerFile (file);
            }
            EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), alerts) << frames;
            EXPECT_EQ (w.getCurrentFile(), file) << frames;
            ASSERT_NE (w.getStreamer()->getReader(), nullptr);
            EXPECT_EQ (w.getStreamer()->getReader()->getLengthInFrames(), frames);
        }
}

TEST_F (QuillaneWindowFiles, ResetCurrentStateWhilePlayingPausesThenResets)
{
    const auto tone = stereoFile();
    seed ({ { "CurrentFiles", tone.getFullPathName() } });
    auto& w = start();
    auto& fx = *w.getEffect();
    // Goes to the end of the range farther from the default, so the value surely differs from it
    // by at least about half: a default of 0.7 gives 0, one of 0.3 gives 1. Otherwise the reset
    // could pass without doing anything.
    fx.setIndexedParameter (0, fx.getIndexedDefaultValue (0) > 0.5f ? 0.0f : 1.0f);
    w.actionListenerCallback ("Start");
    ASSERT_TRUE (w.getStreamer()->isPlaying());
    w.menuItemSelected (4, 1);
    EXPECT_FALSE (w.getStreamer()->isPlaying());
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (0), fx.getIndexedDefaultValue (0));
}

TEST_F (QuillaneWindowFiles, FileInfosNamesTheFolder)
{
    const auto tone = stereoFile();
    seed ({ { "CurrentFiles", tone.getFullPathName() } });
    auto& w = start();
    const auto files = w.getMenuForIndex (0, "Files");
    for (juce::PopupMenu::MenuItemIterator it (files); it.next();)
    {
        // Id 2 clears the file and id 6 shows its details; both need an open file, which this
        // window has.
        if (it.getItem().itemID == 2 || it.getItem().itemID == 6)
        {
            EXPECT_TRUE (it.getItem().isEnabled) << it.getItem().itemID;
        }
    }
    w.menuItemSelected (6, 0);
    auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->title, "tone.wav");
    EXPECT_TRUE (alert->message.startsWith ("location : " + tone.getParentDirectory().getFullPathName() + "\n"));
    // The text after the first line break, the break itself left out, must be the reader's own
    // description unchanged.
    EXPECT_EQ (alert->message.fromFirstOccurrenceOf ("\n", false, false), w.getStreamer()->getReader()->getFileInfos());
}

//==============================================================================
// The strip's commands, in the C locale and under a decimal comma.
class QuillaneWindowCommands : public ::testing::TestWithParam<const char*>, protected WindowFixture
{
};

// Runs once for each locale listed at the end. All commands go to one window in turn, so each
// starts from the state the earlier ones left.
TEST_P (QuillaneWindowCommands, Table)
{
    // With a null locale setlocale() just reports the current one. The text is copied because a
    // later call may overwrite the storage it points to.
    const std::string saved = std::setlocale (LC_NUMERIC, nullptr);
    // A locale that is not installed gives null and changes nothing, so skipping here needs no
    // restoring.
    if (std::setlocale (LC_NUMERIC, GetParam()) == nullptr)
        GTEST_SKIP() << "no locale " << GetParam();

    // 4 * 44100 frames, four seconds at a rate of 44100, so that the loop up to 3.25 and the
    // position 2.5 lie inside the sound.
    const auto tone = stereoFile ("tone.wav", 4 * 44100);
    seed ({ { "CurrentFiles", tone.getFullPathName() } });
    auto& w = start();
    auto& s = *w.getStreamer();
    const double rate = s.getReader()->getFileSampleRate();
    // A device whose blocks the test runs, the reader doing its work in them.
    TestDevice device (rate, 512, 2, 2);
    s.audioDeviceAboutToStart (&device);
    s.getReader()->setOffline (true);
    DeviceBuffers buffers (2, 2, device.block);
    // The file time of the block played now.
    const auto played = [&]
    {
        s.audioDeviceIOCallbackWithContext (buffers.inputs.data(), 2, buffers.outputs.data(), 2, device.block, {});
        return s.getCurrentFileTime();
    };

    struct Command
    {
        const char* text;
        std::function<bool()> holds;
    };
    // The order of the rows matters, and so does the order inside each condition, since played()
    // advances the sound. The gain of 0.25 set in the second row is still expected much later,
    // after SyncOn and after a Gain without a number. Numbers must be read with a point in any
    // locale: a parser following a decimal comma would stop at the point and take "0.5" as 0. The
    // values compared with == are exact in binary, so no tolerance is needed.
    const Command commands[] = {
        { "Gain 0.5", [&] { return s.getGain() == 0.5f; } },
        { "Gain 0.25", [&] { return s.getGain() == 0.25f; } },
        { "ByPassOn", [&] { return s.getBypass(); } },
        { "ByPassOff", [&] { return ! s.getBypass(); } },
        { "LoopOn", [&] { return s.getLoop(); } },
        { "LoopOff", [&] { return ! s.getLoop(); } },
        { "Loop 1.5 3.25 ",
          [&]
          {
              // At 44100 the bounds 1.5 and 3.25 become frames 66150 and 143325. Both are whole,
              // so the cast cuts nothing off.
              const auto loop = s.getReader()->getLoopFrames();
              return loop.begin == (int64_t) (1.5 * rate) && loop.end == (int64_t) (3.25 * rate);
          } },
        { "Loop 0 4 ", [&] { return s.getReader()->getLoopFrames().begin == 0; } },
        // Positioned while stopped: the time shown, and where playing starts.
        { "Position 2.5", [&] { return ! s.isPlaying() && played() == 2.5f; } },
        { "Start", [&] { return played() == 2.5f && s.isPlaying() && played() > 2.5f; } },
        { "Pause", [&] { return played() > 2.5f && ! s.isPlaying(); } },
        { "SyncOn", [&] { return ! s.isPlaying() && s.getGain() == 0.25f; } },
        { "Gain", [&] { return s.getGain() == 0.25f; } }, // no number: nothing
        // Back to the loop begin: playing starts there again.
        { "Begin", [&] { return ! s.isPlaying(); } },
        { "Start", [&] { return played() == 0.0f && s.isPlaying(); } },
    };
    for (const auto& c : commands)
    {
        w.actionListenerCallback (c.text);
        EXPECT_TRUE (c.holds()) << c.text << " in " << GetParam();
    }
    // The device and its buffers are locals, so the streamer is told of the stop while they still
    // exist.
    s.audioDeviceStopped();
    // The locale belongs to the whole process, so without this the tests that follow would run
    // under a decimal comma.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

// GoogleTest allows no dot or hyphen in a test name, so "de_DE.UTF-8" cannot serve as one and
// names are made from the index. They must also be unique: a third locale would need a name of its
// own here.
INSTANTIATE_TEST_SUITE_P (Locales, QuillaneWindowCommands, ::testing::Values ("C", "de_DE.UTF-8"),
                          [] (const auto& info) { return std::string (info.index == 0 ? "C" : "DecimalComma"); });
} // namespace olv
