#include "framework/MyEffect.h"
#include "framework/SafeXml.h"
#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/DeviceWatch.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/OptionsComponent.h"
#include "tests/quillane/app/DummyJackServer.h"
#include "tests/quillane/app/StreamerRig.h"
#include "tests/quillane/app/WindowFixture.h"
#include "tests/support/Snapshots.h"
#include "tests/support/X11Desktop.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <cmath>
#include <functional>
#include <vector>

namespace olv
{
namespace
{
struct MenuEntry
{
    int id;
    juce::String text;
    bool enabled;
    bool separator;
};

// The items of a menu in order, sub-menus flattened after their own entry.
std::vector<MenuEntry> entries (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> out;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back ({ item.itemID, item.text, item.isEnabled, item.isSeparator });
    }
    return out;
}

juce::String shortRate (StandaloneFilterWindow& w)
{
    return w.getStreamer()->getShortSampleRate();
}

// The frequency of a tone from its rising zero crossings, in Hz.
double toneFrequency (const std::vector<float>& samples, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
        {
            const double at = (double) (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0.0;
}

// A device type of the manager's whose one device is not there yet, as a
// JACK server that has not started.
TestDeviceType* addServerNotUpYet (juce::AudioDeviceManager& manager)
{
    auto owned = std::make_unique<TestDeviceType> (juce::Array<double> { 48000.0 });
    auto* server = owned.get();
    server->available = false;
    manager.addAudioDeviceType (std::move (owned));
    return server;
}

bool hasDeviceType (juce::AudioDeviceManager& manager, const juce::String& name)
{
    for (auto* type : manager.getAvailableDeviceTypes())
        if (type->getTypeName() == name)
            return true;
    return false;
}

// Takes what the process writes to stderr (file descriptor 2) into a file
// until finish(), then puts the terminal back.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush (stderr);
        saved = ::dup (2);
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2 (fd, 2);
        ::close (fd);
    }
    ~StandardErrorCapture()
    {
        finish();
        file.deleteFile();
    }
    StandardErrorCapture (const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator= (const StandardErrorCapture&) = delete;

    juce::String finish()
    {
        if (saved >= 0)
        {
            std::fflush (stderr);
            ::dup2 (saved, 2);
            ::close (saved);
            saved = -1;
        }
        return file.loadFileAsString();
    }

private:
    juce::File file { uniqueTemporaryFile ("quillane-stderr", ".txt") };
    int saved = -1;
};

// The device selector's box that lists the given item.
juce::ComboBox* boxListing (juce::Component& parent, const juce::String& item)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            for (int i = 0; i < box->getNumItems(); ++i)
                if (box->getItemText (i) == item)
                    return box;
        if (auto* found = boxListing (*child, item))
            return found;
    }
    return nullptr;
}
} // namespace

class QuillaneWindow : public ::testing::Test, protected WindowFixture
{
};

//==============================================================================
// Settings: every key has its default when missing, and all are written at shut-down.
TEST_F (QuillaneWindow, EveryKeyReadWithItsDefaultAndAllWrittenAtShutDown)
{
    auto& w = start();
    EXPECT_EQ (w.getName(), "Olv Quillane");
    EXPECT_FLOAT_EQ (w.getStreamer()->getGain(), 0.8f);
    EXPECT_FALSE (w.getContent()->getPlayer().getSoundEditor().isTimeOnCursor());
    EXPECT_TRUE (w.getContent()->getPlayer().getSoundEditor().isTimeOnMouse());
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_LE (std::abs (w.getBounds().getCentreX() - centre.x), 1);
    const auto position = w.getPosition();

    auto written = quit();
    const std::map<juce::String, juce::String> expected {
        { "windowX", juce::String (position.x) },
        { "windowY", juce::String (position.y) },
        { "LiveInput", "0" },
        { "RecentFiles", "" },
        { "CurrentFiles", "" },
        { "fileOption", "2" },
        { "bitsOption", "0" },
        { "splitFiles", "0" },
        { "srMode", "1" },
        { "srQuality", "1" },
        { "playMode", "0" },
        { "variableSpeed", "0.0" },
        { "TimeOnCursor", "0" },
        { "TimeOnMouse", "1" },
    };
    for (const auto& [key, value] : expected)
    {
        EXPECT_TRUE (written->containsKey (key)) << key;
        EXPECT_EQ (written->getValue (key), value) << key;
    }
    EXPECT_NEAR (written->getDoubleValue ("Gain"), 0.8, 1e-6);
    EXPECT_TRUE (written->containsKey ("audioSetup"));
    EXPECT_GT (written->getValue ("filterState").length(), 100);
    // No file at shut-down: no loop keys.
    EXPECT_FALSE (written->containsKey ("BeginLoop"));
    EXPECT_FALSE (written->containsKey ("EndLoop"));
}

TEST_F (QuillaneWindow, StoredValuesAreReadBackAndWrittenAgain)
{
    const Settings stored { { "windowX", "40" },    { "windowY", "50" },    { "fileOption", "1" },
                            { "bitsOption", "2" },  { "splitFiles", "1" },  { "srMode", "0" },
                            { "srQuality", "0" },   { "Gain", "0.3" },      { "TimeOnCursor", "1" },
                            { "TimeOnMouse", "0" }, { "BeginLoop", "0.5" }, { "EndLoop", "0.75" } };
    seed (stored);
    auto& w = start();
    EXPECT_FLOAT_EQ (w.getStreamer()->getGain(), 0.3f);
    EXPECT_TRUE (w.getContent()->getPlayer().getSoundEditor().isTimeOnCursor());
    EXPECT_FALSE (w.getContent()->getPlayer().getSoundEditor().isTimeOnMouse());

    w.showAudioSettingsDialog();
    auto* options = w.getOptionsDialog();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->getConfig(), 1);
    EXPECT_EQ (options->getBitsConfig(), 2);
    EXPECT_TRUE (options->getSplitConfig());
    EXPECT_EQ (options->getSrConfig(), 0);
    EXPECT_EQ (options->getQualityConfig(), 0);

    auto written = quit();
    for (const auto& [key, value] : stored)
    {
        // Where the window was is where it is written again: no drift from one start to the next.
        if (key != "BeginLoop" && key != "EndLoop" && key != "Gain")
        {
            EXPECT_EQ (written->getValue (key), value) << key;
        }
    }
    EXPECT_NEAR (written->getDoubleValue ("Gain"), 0.3, 1e-6);
    // No file: the loop keys keep what they were.
    EXPECT_EQ (written->getValue ("BeginLoop"), "0.5");
    EXPECT_EQ (written->getValue ("EndLoop"), "0.75");
}

// Whole numbers the player never writes start it with their defaults, and
// the defaults are what it writes back.
TEST_F (QuillaneWindow, StoredIntegersOutsideTheirRangesGiveTheirDefaults)
{
    seed ({ { "windowX", "2147483647" },
            { "windowY", "-2147483648" },
            { "fileOption", "7" },
            { "bitsOption", "-1" },
            { "srMode", "2" },
            { "srQuality", "-2147483648" } });
    auto& w = start();
    const auto centre = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.getCentre();
    EXPECT_LE (std::abs (w.getBounds().getCentreX() - centre.x), 1);
    w.showAudioSettingsDialog();
    auto* options = w.getOptionsDialog();
    ASSERT_NE (options, nullptr);
    EXPECT_EQ (options->getConfig(), 2);
    EXPECT_EQ (options->getBitsConfig(), 0);
    EXPECT_EQ (options->getSrConfig(), 1);
    EXPECT_EQ (options->getQualityConfig(), 1);

    auto written = quit();
    for (const auto& [key, value] :
         Settings { { "fileOption", "2" }, { "bitsOption", "0" }, { "srMode", "1" }, { "srQuality", "1" } })
        EXPECT_EQ (written->getValue (key), value) << key;
}

// Device setups inside the settings that crashed the player (100,000 levels
// of nesting), hung its window's constructor (a processing instruction) or
// held it 14 s (100,000 distinct names) at every start: the player starts on
// the device a start without any setup takes, and writes a sound file, so the
// next start is clean. Numbers JUCE's reader overflows on are kept out too.
TEST_F (QuillaneWindow, DeviceSetupsTheSharedReaderRefusesStartOnTheDefaultDevice)
{
    const auto deviceType = [] (StandaloneFilterWindow& w)
    {
        auto* device = w.getDeviceManager()->getCurrentAudioDevice();
        return device != nullptr ? device->getTypeName() + "/" + device->getName() : juce::String ("none");
    };
    const auto defaultDevice = deviceType (start());
    quit();

    juce::MemoryOutputStream manyNames;
    manyNames << "<DEVICESETUP deviceType=\"JACK\"";
    for (int k = 0; k < 100000; ++k)
        manyNames << " a" << k << "=\"1\"";
    manyNames << "/>";
    // The two large ones, escaped, are more character references than the
    // reader takes in the file itself: the whole file is set aside then.
    const struct
    {
        const char* what;
        juce::String setup;
        bool fileKept;
    } cases[] = {
        { "100,000 levels",
          "<DEVICESETUP deviceType=\"JACK\">" + juce::String::repeatedString ("<a>", 100000) +
              juce::String::repeatedString ("</a>", 100000) + "</DEVICESETUP>",
          false },
        { "a processing instruction", "<DEVICESETUP deviceType=\"JACK\"><?x?>a</DEVICESETUP>", true },
        { "100,000 distinct names", manyNames.toString(), false },
        { "numbers past a double",
          "<DEVICESETUP deviceType=\"none\" audioDeviceRate=\"1e4294967300\" "
          "audioDeviceBufferSize=\"1e2147483648\"/>",
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        seedAsText ({ { "audioSetup", c.setup }, { "Gain", "0.3" } });
        EXPECT_EQ (deviceType (start()), defaultDevice);
        EXPECT_FLOAT_EQ (window->getStreamer()->getGain(), c.fileKept ? 0.3f : 0.8f);
        auto written = quit();
        const auto setup = written->getValue ("audioSetup");
        EXPECT_NE (setup, c.setup);
        EXPECT_TRUE (setup.isEmpty() || SafeXml::parseText (setup) != nullptr) << setup;

        EXPECT_EQ (deviceType (start()), defaultDevice);
        const auto again = quit()->getValue ("audioSetup");
        EXPECT_TRUE (again.isEmpty() || SafeXml::parseText (again) != nullptr) << again;
    }
}

//==============================================================================
TEST_F (QuillaneWindow, MenuIdsAndEnabledStates)
{
    const auto tone = stereoFile();
    const auto gone = fixture ("gone.wav");
    juce::RecentlyOpenedFilesList recent;
    recent.addFile (gone);
    recent.addFile (tone);
    seed ({ { "RecentFiles", recent.toString() } });
    auto& w = start();

    EXPECT_EQ (w.getMenuBarNames(), juce::StringArray ({ "Files", "Options" }));
    const auto files = entries (w.getMenuForIndex (0, "Files"));
    // A file that no longer exists is left out of the recent list.
    ASSERT_EQ (files.size(), 7u);
    EXPECT_EQ (files[0].id, 1);
    EXPECT_EQ (files[0].text, "Open Sound File...");
    EXPECT_EQ (files[1].text, "Open Recent File");
    EXPECT_EQ (files[2].id, 100);
    EXPECT_EQ (files[2].text, tone.getFullPathName());
    EXPECT_TRUE (files[3].separator);
    EXPECT_EQ (files[4].id, 201);
    EXPECT_EQ (files[4].text, "Clear recent files");
    EXPECT_EQ (files[5].id, 2);
    EXPECT_EQ (files[5].text, "Clear Current File");
    EXPECT_FALSE (files[5].enabled);
    EXPECT_EQ (files[6].id, 6);
    EXPECT_EQ (files[6].text, "File Infos...");
    EXPECT_FALSE (files[6].enabled);

    const auto options = entries (w.getMenuForIndex (1, "Options"));
    ASSERT_EQ (options.size(), 2u);
    EXPECT_EQ (options[0].id, 1);
    EXPECT_EQ (options[0].text, "Audio & Midi Settings...");
    EXPECT_EQ (options[1].id, 4);
    EXPECT_EQ (options[1].text, "Reset current state");

    w.menuItemSelected (201, 0);
    const auto cleared = entries (w.getMenuForIndex (0, "Files"));
    ASSERT_EQ (cleared.size(), 4u); // open, the empty sub-menu, clear, infos
    EXPECT_EQ (cleared[2].id, 2);
}

TEST_F (QuillaneWindow, MenuBarIsTheWindowsOwnAndGoneAtShutDown)
{
    auto& w = start();
    EXPECT_NE (w.getMenuBarComponent(), nullptr);
    EXPECT_TRUE (w.isUsingNativeTitleBar());
    EXPECT_TRUE (w.isResizable());
    auto* limits = w.getConstrainer();
    ASSERT_NE (limits, nullptr);
    auto* content = w.getContent();
    EXPECT_EQ (limits->getMinimumWidth(), content->getEditorMinWidth());
    EXPECT_EQ (limits->getMinimumHeight(), content->getEditorMinHeight() + content->getStripHeight() + 24);
}

//==============================================================================
// The Options dialog: modal for input, steps after it in its close callback.
TEST_F (QuillaneWindow, OptionsDialogTakesItsOptionsBackWhenClosed)
{
    auto& w = start();
    w.showAudioSettingsDialog();
    auto* options = w.getOptionsDialog();
    ASSERT_NE (options, nullptr);
    auto* dialog = options->getDialogWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (w.getStreamer()->isDialogOpen());
    // A second request while it is open does nothing.
    w.showAudioSettingsDialog();
    EXPECT_EQ (w.getOptionsDialog(), options);

    options->setConfig (0);
    options->setBitsConfig (1);
    options->setSrConfig (0);
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return w.getOptionsDialog() == nullptr; }));
    EXPECT_FALSE (w.getStreamer()->isDialogOpen());
    // No file: an empty name, so two blanks before the parenthesis.
    EXPECT_EQ (w.getName(), "Olv Quillane :  (" + shortRate (w) + ")");

    auto written = quit();
    EXPECT_EQ (written->getIntValue ("fileOption"), 0);
    EXPECT_EQ (written->getIntValue ("bitsOption"), 1);
    EXPECT_EQ (written->getIntValue ("srMode"), 0);
}

TEST_F (QuillaneWindow, DeletedWithTheOptionsDialogOpen)
{
    seed ({ { "fileOption", "2" } });
    auto& w = start();
    w.showAudioSettingsDialog();
    ASSERT_NE (w.getOptionsDialog(), nullptr);
    w.getOptionsDialog()->setConfig (1);
    auto written = quit();
    pumpMessagesFor (50);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    // Closed without taking the options back.
    EXPECT_EQ (written->getIntValue ("fileOption"), 2);
}

TEST_F (QuillaneWindow, WithoutADeviceTheWarningOpensTheOptionsDialog)
{
    auto& w = start();
    if (w.getDeviceManager()->getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";
    auto* alert = dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->title, "Audio device");
    EXPECT_EQ (alert->message, "Could not initialize audio device\nSelect an audio device in Audio Option panel");
    // Start-up went on meanwhile.
    EXPECT_TRUE (w.isVisible());
    const auto refreshes = w.getNumRefreshes();
    pumpMessagesFor (200);
    EXPECT_GT (w.getNumRefreshes(), refreshes);
    EXPECT_EQ (w.getOptionsDialog(), nullptr);
    ASSERT_TRUE (dialogs.answerAlert());
    EXPECT_NE (w.getOptionsDialog(), nullptr);
    EXPECT_EQ (shortRate (w), "");
}

// On a bare X server, with JUCE's own alert windows: the warning is made once
// the window shows, so it lies in front of it and takes the clicks.
TEST_F (QuillaneWindow, WithoutADeviceTheWarningComesInFrontOfTheWindow)
{
    AsyncDialogs::setImplementation (nullptr);
    auto& w = start();
    if (w.getDeviceManager()->getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";
    juce::AlertWindow* alert = nullptr;
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto& desktop = juce::Desktop::getInstance();
            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* a = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                    alert = a;
            return alert != nullptr && alert->isShowing();
        }));
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Audio device");
    EXPECT_TRUE (w.isShowing());
    pumpMessagesFor (50);
    EXPECT_TRUE (X11Desktop::isAbove (*alert, w));
    EXPECT_FALSE (X11Desktop::isAbove (w, *alert));
}

// The first start with no audio server: a file opened before any device ran,
// the warning answered, a device at another rate chosen in the Options dialog
// and the dialog closed. The file then plays at its own pitch.
TEST_F (QuillaneWindow, AFileOpenedBeforeAnyDevicePlaysAtItsPitchOnTheDeviceChosenInTheOptions)
{
    constexpr double fileRate = 44100.0, deviceRate = 48000.0, tone = 441.0;
    const auto file = fixture ("441.wav");
    juce::WavAudioFormat wav;
    SoundFiles::writeWith (
        wav, file, 2, fileRate, 4 * (int64_t) fileRate,
        [] (int, int64_t i)
        { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * tone * i / fileRate); },
        16);
    seed ({ { "CurrentFiles", file.getFullPathName() }, { "BeginLoop", "0" }, { "EndLoop", "4" } });
    auto& w = start();
    auto* manager = w.getDeviceManager();
    if (manager->getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";
    ASSERT_NE (w.getStreamer()->getReader(), nullptr);
    manager->addAudioDeviceType (std::make_unique<TestDeviceType> (juce::Array<double> { deviceRate }));

    ASSERT_TRUE (dialogs.answerAlert()); // "Could not initialize audio device": the dialog opens
    auto* options = w.getOptionsDialog();
    ASSERT_NE (options, nullptr);
    auto* dialog = options->getDialogWindow();
    ASSERT_NE (dialog, nullptr);
    if (manager->getCurrentAudioDeviceType() != "Test")
    {
        auto* types = boxListing (*dialog, "Test");
        ASSERT_NE (types, nullptr);
        for (int i = 0; i < types->getNumItems(); ++i)
            if (types->getItemText (i) == "Test")
                types->setSelectedItemIndex (i, juce::sendNotificationSync);
    }
    auto* device = dynamic_cast<TestDevice*> (manager->getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->isPlaying());
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return w.getOptionsDialog() == nullptr; }));
    EXPECT_EQ (w.getName(), "Olv Quillane : 441.wav (48 kHz)");

    // The effect's dry path, computed in each block, and the reader filled by each block.
    w.getEffect()->setNonRealtime (true);
    w.getStreamer()->getReader()->setOffline (true);
    w.actionListenerCallback ("ByPassOn");
    w.actionListenerCallback ("Start");
    DeviceBuffers buffers (2, 2, device->block);
    std::vector<float> played;
    while (played.size() < (size_t) (2.0 * deviceRate))
    {
        device->runBlock (buffers.inputs.data(), buffers.outputs.data());
        played.insert (played.end(), buffers.out.getReadPointer (0), buffers.out.getReadPointer (0) + device->block);
    }
    // The second second, past the effect's delay.
    const std::vector<float> settled (played.begin() + (long) deviceRate, played.end());
    const double heard = toneFrequency (settled, deviceRate);
    EXPECT_NEAR (heard, tone, 0.005 * tone) << "the file plays " << heard / tone << " times too fast";
}

// A player started before its audio server: the Options dialog opens on a
// type, and on the first type that has a device by then, with its default
// output running; a server that appears later, while the user has chosen
// nothing, is taken by the refresh.
TEST_F (QuillaneWindow, APlayerStartedBeforeItsServerFindsIt)
{
    for (const bool serverBeforeTheDialog : { true, false })
    {
        SCOPED_TRACE (serverBeforeTheDialog ? "server up before the dialog opens" : "server up after it closed");
        auto& w = start();
        auto* manager = w.getDeviceManager();
        if (manager->getCurrentAudioDevice() != nullptr)
            GTEST_SKIP() << "this machine has an audio device";
        auto* server = addServerNotUpYet (*manager);
        const auto runsOnTheServer = [&]
        {
            auto* d = manager->getCurrentAudioDevice();
            return d != nullptr && d->isPlaying() && d->getTypeName() == "Test" && d->getName() == "Test Device";
        };

        server->available = serverBeforeTheDialog;
        ASSERT_TRUE (dialogs.answerAlert()); // "Could not initialize audio device": the dialog opens
        ASSERT_NE (w.getOptionsDialog(), nullptr);
        EXPECT_NE (manager->getCurrentAudioDeviceType(), "");
        EXPECT_EQ (runsOnTheServer(), serverBeforeTheDialog);
        auto* dialog = w.getOptionsDialog()->getDialogWindow();
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return w.getOptionsDialog() == nullptr; }));

        const int alerts = dialogs.count (ScriptedDialogs::Kind::Alert);
        server->available = true;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return runsOnTheServer() && w.getStreamer()->isDeviceRunning(); },
                                        4 * DeviceWatch::retryTicks * 50));
        EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), alerts); // no word of a loss
        quit();
        while (dialogs.answerAlert())
            ;
    }
}

// The user's choice in the Options dialog stands: a device of another type
// that appears later is not taken for it.
TEST_F (QuillaneWindow, AServerOfAnotherTypeIsNotTakenOverTheUsersChoice)
{
    auto& w = start();
    auto* manager = w.getDeviceManager();
    if (manager->getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";
    auto* server = addServerNotUpYet (*manager);

    ASSERT_TRUE (dialogs.answerAlert());
    ASSERT_NE (w.getOptionsDialog(), nullptr);
    auto* dialog = w.getOptionsDialog()->getDialogWindow();
    // The user picks a type of the machine's own, other than the one that comes later.
    const auto& types = manager->getAvailableDeviceTypes();
    juce::String other;
    for (auto* type : types)
        if (type->getTypeName() != "Test" && type->getTypeName() != manager->getCurrentAudioDeviceType())
            other = type->getTypeName();
    if (other.isEmpty())
        GTEST_SKIP() << "this machine offers one device type";
    auto* box = boxListing (*dialog, other);
    ASSERT_NE (box, nullptr);
    for (int i = 0; i < box->getNumItems(); ++i)
        if (box->getItemText (i) == other)
            box->setSelectedItemIndex (i, juce::sendNotificationSync);
    ASSERT_EQ (manager->getCurrentAudioDeviceType(), other);
    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return w.getOptionsDialog() == nullptr; }));

    server->available = true;
    pumpMessagesFor (2 * DeviceWatch::retryTicks * 50 + 200);
    EXPECT_EQ (manager->getCurrentAudioDeviceType(), other);
}

// A device that goes away while playing (its server quits): the user is told
// once, the transport stops and the title drops the rate; when the device can
// be made again it runs, and the title shows its rate.
TEST_F (QuillaneWindow, ADeviceThatGoesAwayIsToldOnceAndComesBack)
{
    const auto tone = stereoFile ("tone.wav", 4 * 44100);
    seed ({ { "CurrentFiles", tone.getFullPathName() } });
    auto& w = start();
    auto* manager = w.getDeviceManager();
    auto owned = std::make_unique<TestDeviceType> (juce::Array<double> { 48000.0 });
    auto* type = owned.get();
    manager->addAudioDeviceType (std::move (owned));
    manager->setCurrentAudioDeviceType ("Test", true);
    auto* device = dynamic_cast<TestDevice*> (manager->getCurrentAudioDevice());
    ASSERT_NE (device, nullptr);
    ASSERT_TRUE (device->isPlaying());
    pumpMessagesFor (120);
    // The window's refresh has seen the device run (on a slow machine the 120 ms
    // may hold none of its ticks): only a device seen running can go away.
    w.timerCallback();

    auto& streamer = *w.getStreamer();
    streamer.getReader()->setOffline (true);
    w.actionListenerCallback ("Start");
    DeviceBuffers buffers (2, 2, device->block);
    device->runBlock (buffers.inputs.data(), buffers.outputs.data());
    ASSERT_TRUE (streamer.isPlaying());
    const int alertsBefore = dialogs.count (ScriptedDialogs::Kind::Alert);

    type->available = false;
    device->close(); // as JUCE's JACK device does when its server quits
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialogs.count (ScriptedDialogs::Kind::Alert) > alertsBefore; }));
    const auto* told = dialogs.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (told, nullptr);
    EXPECT_EQ (told->title, "Audio device");
    EXPECT_TRUE (told->message.startsWith ("The audio device \"Test Device\" has stopped")) << told->message;
    EXPECT_FALSE (streamer.isPlaying());
    EXPECT_FALSE (w.getName().contains ("kHz")) << w.getName();

    // Tries that fail tell nothing more.
    pumpMessagesFor (2 * DeviceWatch::retryTicks * 50 + 200);
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), alertsBefore + 1);

    type->available = true;
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto* d = manager->getCurrentAudioDevice();
            return d != nullptr && d->isPlaying() && w.getName().endsWith ("(48 kHz)");
        },
        4 * DeviceWatch::retryTicks * 50));
    EXPECT_TRUE (streamer.isDeviceRunning());
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Alert), alertsBefore + 1);
}

// JACK chosen in the Options dialog, its server up since the player scanned
// the types: JUCE takes the type's stored setup, which names no device, and
// the dialog would show "<< none >>". The type's default output and input open.
TEST_F (QuillaneWindow, JackChosenInTheOptionsOpensItsDefaultDevices)
{
    if (const char* why = DummyJackServer::whyNot())
        GTEST_SKIP() << why;
    DummyJackServer server; // not up yet as the player starts
    auto& w = start();
    auto* manager = w.getDeviceManager();
    if (! hasDeviceType (*manager, "JACK"))
        GTEST_SKIP() << "no JACK device type (libjack missing)";
    if (manager->getCurrentAudioDevice() == nullptr)
        ASSERT_TRUE (dialogs.answerAlert()); // "Could not initialize audio device": the dialog opens
    else
        w.showAudioSettingsDialog();
    ASSERT_NE (w.getOptionsDialog(), nullptr);
    if (manager->getCurrentAudioDeviceType() == "JACK")
        GTEST_SKIP() << "the dialog opened on JACK already";
    ASSERT_TRUE (server.start());

    auto* dialog = w.getOptionsDialog()->getDialogWindow();
    ASSERT_NE (dialog, nullptr);
    auto* types = boxListing (*dialog, "JACK");
    ASSERT_NE (types, nullptr);
    for (int i = 0; i < types->getNumItems(); ++i)
        if (types->getItemText (i) == "JACK")
            types->setSelectedItemIndex (i, juce::sendNotificationSync);
    ASSERT_EQ (manager->getCurrentAudioDeviceType(), "JACK");
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto* d = manager->getCurrentAudioDevice();
            return d != nullptr && d->isPlaying() && d->getName() == "system";
        },
        3000));
    pumpMessagesFor (100);
    const auto setup = manager->getAudioDeviceSetup();
    EXPECT_EQ (setup.outputDeviceName, "system");
    EXPECT_EQ (setup.inputDeviceName, "system");
    auto* outputs = boxListing (*dialog, "system");
    ASSERT_NE (outputs, nullptr);
    EXPECT_EQ (outputs->getText(), "system");
    writeSnapshot (*dialog, "quillane_app", "OptionsJackChosen");

    static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return w.getOptionsDialog() == nullptr; }));
    // The user's choice: stored with the settings.
    auto written = quit();
    const auto stored = juce::parseXML (written->getValue ("audioSetup"));
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (stored->getStringAttribute ("audioOutputDeviceName"), "system");
    while (dialogs.answerAlert())
        ;
}

// libjack writes five lines to the terminal at each look for a server that is
// not there; while the player looks, nothing reaches the terminal but the one
// line of its own when the device is found, and the one when it is lost.
TEST_F (QuillaneWindow, WhileLookingForAServerOnlyTheDeviceFoundAndLostAreTold)
{
    if (const char* why = DummyJackServer::whyNot())
        GTEST_SKIP() << why;
    DummyJackServer server;
    StandardErrorCapture terminal;
    auto& w = start();
    auto* manager = w.getDeviceManager();
    if (manager->getCurrentAudioDevice() != nullptr)
        GTEST_SKIP() << "this machine has an audio device";
    if (! hasDeviceType (*manager, "JACK"))
        GTEST_SKIP() << "no JACK device type (libjack missing)";

    // The warning stays unanswered; the window looks twice meanwhile.
    pumpMessagesFor (2 * DeviceWatch::retryTicks * 50 + 300);
    ASSERT_TRUE (server.start());
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto* d = manager->getCurrentAudioDevice();
            return d != nullptr && d->isPlaying() && d->getTypeName() == "JACK";
        },
        3 * DeviceWatch::retryTicks * 50));
    pumpMessagesFor (200);
    const int alerts = dialogs.count (ScriptedDialogs::Kind::Alert);
    server.stop();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return dialogs.count (ScriptedDialogs::Kind::Alert) > alerts; }, 5000));
    // Tries to open it again, with no server.
    pumpMessagesFor (2 * DeviceWatch::retryTicks * 50 + 300);

    juce::StringArray ours;
    for (const auto& line : juce::StringArray::fromLines (terminal.finish()))
    {
        if (line.startsWith ("Quillane: "))
            ours.add (line);
        else
            EXPECT_FALSE (line.containsIgnoreCase ("jack") || line.containsIgnoreCase ("server")) << line;
    }
    EXPECT_EQ (ours,
               juce::StringArray ({ "Quillane: the audio device \"system\" (JACK) plays",
                                    "Quillane: the audio device \"system\" (JACK) has stopped" }));
    quit();
    while (dialogs.answerAlert())
        ;
}

TEST_F (QuillaneWindow, ALateAnswerAfterDeletionRunsNothing)
{
    auto& w = start();
    w.menuItemSelected (3, 0); // live input on: the handler exists, no item carries it
    ASSERT_TRUE (w.getStreamer()->isInputExternal());
    w.actionListenerCallback ("Start");
    auto* question = dialogs.last (ScriptedDialogs::Kind::Question);
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->title, "Play sound file");
    EXPECT_EQ (question->message, "You currently use the direct input\nDo you want to play the sound file ?");
    EXPECT_EQ (question->okText, "Continue with direct input");
    EXPECT_EQ (question->cancelText, "Play the sound file");
    const int index = (int) dialogs.requests().size() - 1;
    quit();
    EXPECT_TRUE (dialogs.request (index).dismissed);
    dialogs.answerLate (index, 0, false); // "Play the sound file", to a window that is gone
}

TEST_F (QuillaneWindow, StartQuestionKeepsOrLeavesLiveInput)
{
    auto& w = start();
    w.menuItemSelected (3, 0);
    w.actionListenerCallback ("Start");
    ASSERT_TRUE (dialogs.answerQuestion (true));
    EXPECT_TRUE (w.getStreamer()->isInputExternal());
    w.actionListenerCallback ("Start");
    ASSERT_TRUE (dialogs.answerQuestion (false));
    EXPECT_FALSE (w.getStreamer()->isInputExternal());
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Question), 2);
}
} // namespace olv
