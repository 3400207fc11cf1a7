/*
 * Runs one audio effect as a desktop program: it builds the effect, opens an audio device, plays a
 * sound file through a streamer and shows the player strip above the effect's editor. Player
 * controls arrive as text in actionListenerCallback and menu choices in menuItemSelected, and both
 * drive the streamer. State flows back through timerCallback, which polls the streamer and device
 * watch and updates the player. The constructor restores the stored settings, and writeSettings
 * gathers them again, at intervals and once more at destruction. Construction and destruction
 * order matter, since these objects hold plain pointers and references to one another.
 */
#include "quillane/app/StandaloneFilterWindow.h"

#include "framework/MyEffect.h"
#include "framework/NumericHelpers.h"
#include "framework/ValueConverters.h"
#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/CoalescedSettingsWriter.h"
#include "quillane/app/CreatePluginFilter.h"
#include "quillane/app/DeviceWatch.h"
#include "quillane/app/JackMessages.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/MyAudioWriter.h"
#include "quillane/app/OpenInProgress.h"
#include "quillane/app/OptionsComponent.h"
#include "quillane/app/StoredPlayerValues.h"
#include "quillane/app/StoredSettings.h"
#include "quillane/app/VBlankRefresh.h"
#include "widgets/MyBoundsConstrainer.h"
#include "widgets/MyEditor.h"

namespace olv
{
namespace
{
// The menu bar is the window's own on Linux; JUCE's default menu bar height.
constexpr int defaultMenuBarHeight = 24;

// Recent files take firstRecentItem plus their index. menuItemSelected accepts 100 to 199 for
// them, so clearRecentItem at 201 must stay outside that range. JUCE reserves id 0 for a menu
// dismissed without a choice.
enum FilesMenuItems
{
    openSoundFileItem = 1,
    clearCurrentFileItem = 2,
    liveInputCommand = 3, // carried by no item
    quitCommand = 4, // carried by no item
    fileInfosItem = 6,
    firstRecentItem = 100,
    clearRecentItem = 201
};

// These ids may repeat those of the Files menu, because menuItemSelected looks at the menu index
// first.
enum OptionsMenuItems
{
    audioSettingsItem = 1,
    resetStateItem = 4
};

// An empty or relative path gives an empty File, whose existsAsFile is false. JUCE expects an
// absolute path in File's constructor, so the text is tested first.
juce::File fileFromSetting (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// The fallback gain goes through the text conversion instead of being written as a number, so it
// follows whatever scale that conversion uses.
float defaultGain()
{
    float g = 0.0f;
    Gain24StrToFloat ("0", &g);
    return g;
}

// "Loop <begin> <end> ", read as "Loop %f %f" is, whatever the C locale.
bool readLoopCommand (const juce::String& message, double& begin, double& end)
{
    // Five characters skip "Loop ". For "Loop 1.5 3.25 " the fields are "1.5", "3.25" and an empty
    // one from the trailing space, hence the test for at least two.
    const auto fields = juce::StringArray::fromTokens (message.substring (5), " \t", {});
    // The first number may already be written when the second fails, so the outputs are to be used
    // only when the result is true.
    return fields.size() >= 2 && ReadLeadingNumber (fields[0].toRawUTF8(), &begin) &&
        ReadLeadingNumber (fields[1].toRawUTF8(), &end);
}
} // namespace

// The order is device, effect, stored state, editor, stored options, last file, stored state
// again, then the window's frame and limits. The refresh comes after all of these because
// timerCallback uses the content and the device manager unchecked.
StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour)
    : DocumentWindow (title, backgroundColour, minimiseButton | closeButton, true)
{
    // Before the device manager first scans for a JACK server.
    JackMessages::silence();
    // May be null, in which case the main block below is skipped and the constructor ends by
    // quitting.
    auto* settings = getGlobalSettings();

    // Set just around the creation, so that code in the effect's construction that asks JUCE how
    // it was loaded gets the standalone answer.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    // A filter that is not a MyEffect leaves effect null, which takes the same way out as missing
    // settings.
    effect.reset (dynamic_cast<MyEffect*> (createPluginFilter()));
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;

    if (effect != nullptr && settings != nullptr)
    {
        deviceManager = std::make_unique<juce::AudioDeviceManager>();
        streamer = std::make_unique<AudioFilterStreamer> (effect.get(), deviceManager.get());

        // Stays null when the settings have no file on disk yet; initialise then picks a default
        // device.
        std::unique_ptr<juce::XmlElement> savedSetup;
        if (auto* file = dynamic_cast<juce::PropertiesFile*> (settings);
            file != nullptr && file->getFile().existsAsFile())
            savedSetup = StoredPlayerValues::deviceSetup (*settings);

        const int ins = mainBusChannels (true), outs = mainBusChannels (false);
        deviceManager->initialise (ins, outs, savedSetup.get(), true, {}, nullptr);
        // Second attempt without the saved setup, for a saved device that could not be opened.
        if (deviceManager->getCurrentAudioDevice() == nullptr)
            deviceManager->initialise (ins, outs, nullptr, true, {}, nullptr);
        // Noted now but reported near the end of the constructor, once there is a visible window
        // to show the alert over.
        const bool noDevice = deviceManager->getCurrentAudioDevice() == nullptr;
        deviceWatch = std::make_unique<DeviceWatch> (*deviceManager);

        // If a device is already running, JUCE calls the streamer's audioDeviceAboutToStart from
        // inside this call, so the streamer must be complete by now.
        deviceManager->addAudioCallback (streamer.get());
        registerMidiInputs();

        const auto setup = deviceManager->getAudioDeviceSetup();
        // With the default channels flag set, two outputs are assumed and the mask is not
        // consulted. Otherwise each set bit is one output: a mask with bits 0 to 3 set gives 4.
        const int numOut = setup.useDefaultOutputChannels ? 2 : setup.outputChannels.countNumberOfSetBits();

        acceptsMultichannelFiles = effect->getAcceptMultichannelFiles();
        streamer->setAcceptsMultichannelFiles (acceptsMultichannelFiles);

        // The channel layout is set before prepareToPlay, so that the effect prepares for the
        // counts it will be given. Two inputs are the starting point; configureEffectForReader may
        // change that for a file.
        effect->setPlayConfigDetails (2, numOut, effect->getSampleRate(), effect->getBlockSize());
        effect->prepareToPlay (effect->getSampleRate(), effect->getBlockSize());
        streamer->setNumOutChannels (numOut);

        // Applied before the content is built on the effect, and again further down, because
        // opening the last file may configure and prepare the effect anew.
        applyStoredState();

        // The window owns the content from setContentOwned on, and this member is a plain pointer
        // to it. The content refers to the effect, so it has to be deleted first.
        content = new ComponentFilter (effect.get());
        content->addActionListener (this);
        content->setMainWindow (this);
        setContentOwned (content, true);
        setSize (content->getWidth(), content->getHeight());

        // -100 stands for a position that was not stored. Either coordinate at that value is
        // enough to centre the window.
        const int x = StoredPlayerValues::wholeNumber (*settings, "windowX", -100),
                  y = StoredPlayerValues::wholeNumber (*settings, "windowY", -100);
        if (x == -100 || y == -100)
            centreWithSize (getWidth(), getHeight());
        else
        {
            // Before the window manager has framed the window, the position asked
            // for is taken as the frame's; the refresh puts it back should it land off.
            corner.emplace (juce::Point<int> (x, y));
            // The stored corner is the frame's, while setBounds works on the area inside it. A
            // corner at 200, 100 with a frame 4 wide on the left and 30 high on top puts the
            // window at 204, 130. With no known frame the borders are 0.
            const auto frame = nativeFrame();
            setBoundsConstrained ({ x + frame.getLeft(), y + frame.getTop(), getWidth(), getHeight() });
        }

        // These members are the window's copy of the options: writeSettings and the Options dialog
        // read them from here and not from the streamer, so a change has to reach both.
        recordMode = StoredPlayerValues::wholeNumber (*settings, "fileOption", 2);
        bitsOption = StoredPlayerValues::wholeNumber (*settings, "bitsOption", 0);
        splitFiles = settings->getBoolValue ("splitFiles", false);
        // Any stored value other than 0 counts as 1.
        srMode = StoredPlayerValues::wholeNumber (*settings, "srMode", 1) != 0 ? 1 : 0;
        srQuality = StoredPlayerValues::wholeNumber (*settings, "srQuality", 1);
        // Kept local because it is applied only if the last file opens; without a file
        // writeSettings stores 0.
        const int playMode = StoredPlayerValues::wholeNumber (*settings, "playMode", 0);
        streamer->setRecordMode (recordMode);
        streamer->setRecordBits (bitsOption);
        streamer->setSplitFiles (splitFiles);
        streamer->setSrMode (srMode, false);
        streamer->setSrQuality (srQuality);

        recentFiles = std::make_unique<juce::RecentlyOpenedFilesList>();
        recentFiles->restoreFromString (settings->getValue ("RecentFiles"));
        // Ten entries use the menu ids 100 to 109, well within the range that menuItemSelected
        // accepts.
        recentFiles->setMaxNumberOfItems (10);

        // A last file that is no longer a playable sound is treated as a missing
        // one; one an earlier start died opening is left closed, and said so.
        currentFile = fileFromSetting (settings->getValue ("CurrentFiles"));
        // Marks the opening in the settings while the file is validated and loaded. Held by
        // pointer so that reset can end it as soon as that is over, well before the constructor
        // returns.
        auto opening = std::make_unique<OpenInProgress> (*settings, currentFile);
        const auto leftClosed = opening->diedOpeningBefore() ? currentFile : juce::File();
        if (leftClosed == juce::File() && currentFile.existsAsFile() && streamer->validateAudioFile (currentFile) == 0)
        {
            // The reader has to exist first: configureEffectForReader takes its channel count from
            // it, and the stored values below are read with its length.
            streamer->initAudioReader (currentFile);
            configureEffectForReader (false);
            streamer->setReady (true);
            streamer->setSrMode (srMode, false);
            streamer->setPlayMode (playMode);
            const auto* reader = streamer->getReader();
            // Elsewhere read is given a length of 0.0, where only the gain or the effect state is
            // taken from the result.
            const auto stored = StoredPlayerValues::read (
                *settings, reader != nullptr ? reader->getLengthInSeconds() : 0.0, defaultGain());
            streamer->setVariableSpeed (stored.variableSpeed);
            content->getPlayer().openFile (currentFile);
            recentFiles->addFile (currentFile);
            setTitleForFile();
            content->getPlayer().getSoundEditor().setLoop (stored.loopBegin, stored.loopEnd, true);
        }
        else
        {
            // Forgetting the file makes the next writeSettings store an empty path, so the
            // following start does not try it again.
            currentFile = juce::File();
            setName (appName);
        }
        opening.reset();

        applyStoredState();
        streamer->setGain (StoredPlayerValues::read (*settings, 0.0, defaultGain()).gain);

        auto& view = content->getPlayer().getSoundEditor();
        view.setTimeOnCursor (settings->getBoolValue ("TimeOnCursor", false));
        view.setTimeOnMouse (settings->getBoolValue ("TimeOnMouse", true));

        // The window is its own menu model, so the destructor has to take the menu bar away before
        // the members the menus use are gone.
        setMenuBar (this);
        setUsingNativeTitleBar (true);
        setResizable (true, false);
        const int minWidth = content->getEditorMinWidth();
        // The least height adds what is stacked in the window: an editor of at least 400 under a
        // strip of 60 needs 400 + 60 + 24 = 484.
        const int minHeight = content->getEditorMinHeight() + content->getStripHeight() + defaultMenuBarHeight;
        setResizeLimits (minWidth, minHeight, 10000, 10000);
        if (auto* editor = dynamic_cast<MyEditor*> (content->getEditor()))
        {
            // This constrainer comes from the editor, so the destructor detaches it before the
            // content is deleted.
            constrainer = editor->getConstrainer();
            if (constrainer != nullptr)
            {
                // The minimum is repeated because setResizeLimits put it into the window's own
                // constrainer, which setConstrainer replaces.
                constrainer->setMinimumSize (minWidth, minHeight);
                if (auto* own = dynamic_cast<MyBoundsConstrainer*> (constrainer))
                    own->setMainComponent (content);
                setConstrainer (constrainer);
            }
        }
        setVisible (true);
        // From here on timerCallback can run. The settings writer is made just after, which is why
        // timerCallback tests it for null.
        refresh = std::make_unique<VBlankRefresh> (*this, 50, [this] { timerCallback(); });
        // The first function gathers the current values into the set, the second saves them to
        // disk and reports whether that worked. Both are used until the writer is reset in the
        // destructor.
        settingsWriter = std::make_unique<CoalescedSettingsWriter> (
            *settings, [this] (juce::PropertySet& values) { writeSettings (values); },
            [this]
            {
                auto* file = dynamic_cast<juce::PropertiesFile*> (getGlobalSettings());
                return file != nullptr && file->save();
            });
        if (noDevice)
        {
            // Once the window shows, so that the alert comes in front of it.
            // Asynchronous: the application runs without a device meanwhile.
            dialogs.showAlert ("Audio device",
                               "Could not initialize audio device\nSelect an audio device in Audio Option panel",
                               [this] { showAudioSettingsDialog(); });
        }
        if (leftClosed != juce::File())
            dialogs.showAlert ("Error in reading " + leftClosed.getFileName(),
                               leftClosed.getFileName() +
                                   " was left closed: the player stopped while opening it the last time");
    }

    // A null device manager means that the effect or the settings were missing and that nothing
    // above was built.
    if (deviceManager == nullptr)
        juce::JUCEApplicationBase::quit();
    else
        registerMidiInputs();
}

// Takes things down in dependency order: first whatever could call back into the window, then a
// last write while streamer, content and device manager still exist, then the audio side, and last
// the editor before its effect.
StandaloneFilterWindow::~StandaloneFilterWindow()
{
    // Stops timerCallback before anything it reads is deleted.
    refresh.reset();
    settingsWriter.reset();
    // What is still open answers nobody; the Options dialog closes without
    // taking its options back.
    dialogs.dismissAll();
    // The dialog was built on a reference to the selector, so it goes first.
    optionsDialog.reset();
    deviceSelector.reset();

    // The streamer is null when the constructor gave up early. writeSettings uses streamer,
    // content and recent files unchecked, so it must not run then.
    if (auto* settings = getGlobalSettings(); settings != nullptr && streamer != nullptr)
        writeSettings (*settings);

    // The watch holds a reference to the device manager. Deleting the manager closes the device
    // and so ends the callbacks into the streamer, which is why the streamer goes after it.
    deviceWatch.reset();
    deviceManager.reset();
    setMenuBar (nullptr);
    streamer.reset();
    if (effect != nullptr)
    {
        // The effect has to forget its editor while the editor still exists, because clearing the
        // content deletes it.
        if (content != nullptr && content->getEditor() != nullptr)
            effect->editorBeingDeleted (content->getEditor());
        setConstrainer (nullptr);
        clearContentComponent();
        content = nullptr;
        effect.reset();
    }
    recentFiles.reset();
}

// Gives zero borders when there is no native window yet or its frame is not known, so callers can
// add or subtract it without a test.
juce::BorderSize<int> StandaloneFilterWindow::nativeFrame() const
{
    if (auto* peer = getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}

// Differs from nativeFrame in telling an unknown frame from one whose borders are really 0.
bool StandaloneFilterWindow::isFramed() const
{
    auto* peer = getPeer();
    return peer != nullptr && isShowing() && static_cast<bool> (peer->getFrameSizeIfPresent());
}

// An empty result tells StoredWindowCorner that there is no frame to reckon with yet.
StoredWindowCorner::Frame StandaloneFilterWindow::framedBy() const
{
    if (isFramed())
        return nativeFrame();
    return {};
}

juce::Point<int> StandaloneFilterWindow::cornerToStore() const
{
    if (corner.has_value())
        return corner->cornerFor (getPosition(), framedBy());
    // Centred at the start: where the window is, less its frame.
    const auto frame = nativeFrame();
    // The inverse of the constructor's placement: a window at 204, 130 with borders 4 and 30 is
    // stored as 200, 100, and the next start adds the frame back.
    return getPosition() - juce::Point<int> (frame.getLeft(), frame.getTop());
}

// Fills the set but does not save it. Needs streamer, content and recentFiles; the settings writer
// calls it while the program runs and the destructor calls it at the end.
void StandaloneFilterWindow::writeSettings (juce::PropertySet& settings)
{
    const auto stored = cornerToStore();
    settings.setValue ("windowX", stored.x);
    settings.setValue ("windowY", stored.y);
    settings.setValue ("LiveInput", streamer->isInputExternal());
    settings.setValue ("Gain", (double) streamer->getGain());
    settings.setValue ("RecentFiles", recentFiles->toString());
    // A file deleted from disk since it was opened counts as no file.
    const bool hasFile = currentFile.existsAsFile();
    if (hasFile)
    {
        double begin = 0.0, end = 0.0;
        content->getPlayer().getSoundEditor().getLoop (begin, end);
        settings.setValue ("CurrentFiles", currentFile.getFullPathName());
        settings.setValue ("BeginLoop", begin);
        settings.setValue ("EndLoop", end);
    }
    else
    {
        // BeginLoop and EndLoop keep their earlier values here; the constructor applies a loop
        // only together with a file.
        settings.setValue ("CurrentFiles", juce::String());
    }
    // createStateXml returns null until a setup has been chosen explicitly, and JUCE then stores
    // an empty value.
    if (deviceManager != nullptr)
        settings.setValue ("audioSetup", deviceManager->createStateXml().get());
    settings.setValue ("fileOption", recordMode);
    settings.setValue ("bitsOption", bitsOption);
    settings.setValue ("splitFiles", splitFiles);
    settings.setValue ("srMode", srMode);
    settings.setValue ("srQuality", srQuality);
    settings.setValue ("playMode", hasFile ? streamer->getPlayMode() : 0);
    settings.setValue ("variableSpeed", hasFile ? streamer->getVariableSpeed() : 0.0);
    auto& view = content->getPlayer().getSoundEditor();
    settings.setValue ("TimeOnCursor", view.isTimeOnCursor());
    settings.setValue ("TimeOnMouse", view.isTimeOnMouse());
    if (effect != nullptr)
    {
        // Collected twice a second by the settings writer; the text, slow to
        // make, only when the state moved.
        juce::MemoryBlock state;
        effect->getStateInformation (state);
        // The empty text covers the first pass, when there is nothing encoded yet even if the
        // state equals the still empty filterState.
        if (filterStateText.isEmpty() || state != filterState)
        {
            filterState = std::move (state);
            filterStateText = filterState.toBase64Encoding();
        }
        settings.setValue ("filterState", filterStateText);
    }
}

// The result is not the caller's to delete. applyStoredState, openFile and openFileFrom use it
// without a null test, relying on the constructor having found settings before it built the rest.
juce::PropertySet* StandaloneFilterWindow::getGlobalSettings()
{
    auto* stored = StoredSettings::getInstance();
    return stored != nullptr ? stored->getProps() : nullptr;
}

// The main bus is bus 0 of its direction. An effect without one counts as 0 channels.
int StandaloneFilterWindow::mainBusChannels (bool input) const
{
    auto* bus = effect->getBus (input, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

// With no stored state the effect keeps the one it has, as on a first start.
void StandaloneFilterWindow::applyStoredState()
{
    const auto state = StoredPlayerValues::read (*getGlobalSettings(), 0.0, defaultGain()).effectState;
    if (state.getSize() > 0)
        effect->setStateInformation (state.getData(), (int) state.getSize());
}

// Can be repeated whenever the enabled inputs may have changed: JUCE removes an earlier
// registration of the same callback before adding it, so no message arrives twice.
void StandaloneFilterWindow::registerMidiInputs()
{
    for (const auto& input : juce::MidiInput::getAvailableDevices())
        if (deviceManager->isMidiInputDeviceEnabled (input.identifier))
            deviceManager->addMidiInputDeviceCallback (input.identifier, streamer.get());
}

// Fits the effect's input count to the file, so a 6 channel file gives it 6 inputs. Effects that
// do not accept multichannel files keep the layout they have. Call it after initAudioReader, as it
// reads the reader's channel count.
void StandaloneFilterWindow::configureEffectForReader (bool forceInitInputOutput)
{
    if (! acceptsMultichannelFiles || streamer->getReader() == nullptr)
        return;
    effect->setPlayConfigDetails (streamer->getReader()->getNumChannels(), mainBusChannels (false),
                                  effect->getSampleRate(), effect->getBlockSize());
    if (forceInitInputOutput)
        effect->forceInitInputOutput();
    effect->prepareToPlay (effect->getSampleRate(), effect->getBlockSize());
}

// The title includes the sample rate text from the streamer, so it has to be set again when the
// device or the conversion mode changes.
void StandaloneFilterWindow::setTitleForFile()
{
    setName (juce::String (appName) + " : " + currentFile.getFileName() + " (" + streamer->getShortSampleRate() + ")");
}

//==============================================================================
juce::StringArray StandaloneFilterWindow::getMenuBarNames()
{
    // The order gives the indexes 0 and 1 that getMenuForIndex and menuItemSelected test.
    return { "Files", "Options" };
}

// Builds the menu from the current state at each request, so enabled items follow whether the file
// still exists on disk.
juce::PopupMenu StandaloneFilterWindow::getMenuForIndex (int index, const juce::String&)
{
    juce::PopupMenu menu;
    if (index == 0)
    {
        menu.addItem (openSoundFileItem, "Open Sound File...");
        juce::PopupMenu recent;
        if (recentFiles != nullptr)
        {
            // JUCE leaves out files that no longer exist but still numbers the others by their
            // place in the list: if the second of three is gone, the ids are 100 and 102.
            // Subtracting firstRecentItem therefore finds the right file.
            recentFiles->createPopupMenuItems (recent, firstRecentItem, true, true);
            // Counts entries whose files are gone too, so a list with nothing left to show can
            // still be cleared.
            if (recentFiles->getNumFiles() > 0)
            {
                recent.addSeparator();
                recent.addItem (clearRecentItem, TRANS ("Clear recent files"));
            }
        }
        menu.addSubMenu ("Open Recent File", recent);
        const bool hasFile = currentFile.existsAsFile();
        menu.addItem (clearCurrentFileItem, "Clear Current File", hasFile);
        menu.addItem (fileInfosItem, "File Infos...", hasFile);
    }
    else if (index == 1)
    {
        menu.addItem (audioSettingsItem, TRANS ("Audio & Midi Settings..."));
        menu.addItem (resetStateItem, TRANS ("Reset current state"));
    }
    return menu;
}

// The streamer is null when construction stopped early, and no command can work then.
void StandaloneFilterWindow::menuItemSelected (int itemId, int menuIndex)
{
    if (streamer == nullptr)
        return;
    if (menuIndex == 0)
    {
        if (itemId == openSoundFileItem)
            openFile();
        else if (itemId == clearCurrentFileItem)
            clearCurrentFile();
        else if (itemId == fileInfosItem)
            displayFileInfos();
        else if (itemId == clearRecentItem)
            recentFiles->clear();
        else if (itemId >= firstRecentItem && itemId < firstRecentItem + 100)
            openFileFrom (recentFiles->getFile (itemId - firstRecentItem), OpenPath::recent);
        else if (itemId == liveInputCommand)
        {
            streamer->setInputExternal (! streamer->isInputExternal());
            menuItemsChanged();
        }
        else if (itemId == quitCommand)
            juce::JUCEApplicationBase::quit();
    }
    else if (menuIndex == 1)
    {
        if (itemId == audioSettingsItem)
            showAudioSettingsDialog();
        else if (itemId == resetStateItem)
        {
            // Playing stops before the effect's state is replaced.
            streamer->pausePlay();
            effect->resetStateInformation();
        }
    }
}

//==============================================================================
void StandaloneFilterWindow::openFile()
{
    // Returns before the user has chosen; the rest happens in the callback. The chooser starts in
    // the folder that openFileFrom stored after the last choice made this way.
    const auto settings = getGlobalSettings();
    AsyncDialogs::FileRequest request;
    request.title = "Select a sound file";
    request.initial = fileFromSetting (settings->getValue ("initialFile"));
    request.patterns = content->getPlayer().getFormatManager().getWildcardForAllFormats();
    dialogs.chooseFileToOpen (request,
                              [this] (const juce::File& chosen)
                              {
                                  // An empty File means that the chooser was closed without a
                                  // choice.
                                  if (chosen != juce::File())
                                      openFileFrom (chosen, OpenPath::chooser);
                              });
}

// Returns true once it has told the user why, so the caller just stops and the file already open
// stays as it is.
bool StandaloneFilterWindow::refusesFile (const juce::File& file, OpenPath path)
{
    const auto name = file.getFileName();
    const auto title = "Error in reading " + name;
    // First: the file a take writes is not yet a whole sound file.
    if (auto* recorder = streamer->getRecorder(); recorder != nullptr && recorder->holdsFile (file))
    {
        const auto shown = path == OpenPath::dropped ? file.getFullPathName() : name;
        dialogs.showAlert ("Error in reading " + shown, shown + " is already open as a record file");
        return true;
    }
    // 0 means playable, a negative value an unreadable file, and a positive one the channel count
    // that is too high: 6 leads to "is a 6 channels audio file".
    const int check = streamer->validateAudioFile (file);
    if (check < 0)
    {
        dialogs.showAlert (title, name + " is not a valid sound file");
        return true;
    }
    if (check > 0)
    {
        const auto limit = path == OpenPath::dropped
            ? juce::String (" Olv Tools can read only mono or stereo audio files")
            : " Olv Tools cannot read more than " + juce::String (effect->getMaxInputChannels()) + " channels";
        dialogs.showAlert (title, name + " is a " + juce::String (check) + " channels audio file\n" + limit);
        return true;
    }
    return false;
}

void StandaloneFilterWindow::openFileFrom (const juce::File& file, OpenPath path)
{
    // Lives until the function returns, so it covers the validation, the reader and the player's
    // own opening, and also ends when the file is refused.
    const OpenInProgress opening (*getGlobalSettings(), file);
    if (refusesFile (file, path))
        return;

    // Looping and playing are noted before the reader is replaced and restored on the new one. As
    // wasPlaying is taken ahead of the pause below, a recent file also plays on.
    const bool looping = streamer->getLoop();
    const bool wasPlaying = streamer->isPlaying();
    if (path == OpenPath::recent)
        streamer->pausePlay();
    currentFile = file;
    streamer->initAudioReader (file);
    configureEffectForReader (true);
    streamer->setReady (true);
    streamer->setLoop (looping);
    if (wasPlaying)
        streamer->startPlay();
    content->getPlayer().openFile (file);
    // addFile would move the entry to the top; skipping it keeps the order of the list when a file
    // is picked from it.
    if (path != OpenPath::recent)
        recentFiles->addFile (file);
    setTitleForFile();
    // Files that are dropped or picked from the recent list do not change the folder in which the
    // chooser starts.
    if (path == OpenPath::chooser)
        getGlobalSettings()->setValue ("initialFile", file.getParentDirectory().getFullPathName());
    menuItemsChanged();
}

void StandaloneFilterWindow::clearCurrentFile()
{
    content->getPlayer().clearCurrentFile();
    streamer->clearCurrentFile();
    // Everything that asks whether there is a file tests this member, so emptying it also disables
    // the menu items and makes writeSettings store no path.
    currentFile = juce::File();
    setName (appName);
    menuItemsChanged();
}

void StandaloneFilterWindow::displayFileInfos()
{
    auto text = "location : " + currentFile.getParentDirectory().getFullPathName() + "\n";
    // Without a reader the alert shows just the folder.
    if (auto* reader = streamer->getReader())
        text += reader->getFileInfos();
    dialogs.showAlert (currentFile.getFileName(), text);
}

// Mode 0 shows the normal strip and mode 1 the taller or shorter speed strip; other values are
// ignored. The strip sits above the editor, so its height moves the editor down and is added to
// the content's height.
void StandaloneFilterWindow::newMode (int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const int stripHeight = mode == 0 ? ComponentFilter::normalStripHeight : ComponentFilter::speedStripHeight;
    content->setStripHeight (stripHeight);
    auto* editor = content->getEditor();
    const int editorWidth = editor != nullptr ? editor->getWidth() : content->getWidth();
    const int editorHeight = editor != nullptr ? editor->getHeight() : 0;
    content->getPlayer().setSize (editorWidth, stripHeight);
    if (editor != nullptr)
        editor->setTopLeftPosition (0, stripHeight);
    // The window follows the content's size, since setContentOwned was told to fit it. An editor
    // 500 high under a strip of 80 gives a content of 580.
    content->setSize (editorWidth, stripHeight + editorHeight);
    effect->updateEditor();
    // The streamer's numbering differs: mode 1 here is play mode 2 there.
    streamer->setPlayMode (mode == 0 ? 0 : 2);
}

void StandaloneFilterWindow::setVariableSpeed (float speed)
{
    if (streamer != nullptr)
        streamer->setVariableSpeed (speed);
}

//==============================================================================
void StandaloneFilterWindow::askToStartPlaying()
{
    // Returns at once, and playing starts from the callback. True belongs to the first button,
    // which keeps the live input and changes nothing.
    dialogs.askOkCancel (
        "Play sound file", "You currently use the direct input\nDo you want to play the sound file ?",
        [this] (bool keepLiveInput)
        {
            if (keepLiveInput)
                return;
            // The live input is switched off before the start, so that the file is what is heard.
            streamer->setInputExternal (false);
            menuItemsChanged();
            streamer->startPlay();
        },
        "Continue with direct input", "Play the sound file");
}

// Plain commands are compared whole, and those with an argument by their prefix. "LoopOn" has no
// space after "Loop" and so is not taken for a "Loop " with times. Unknown messages are ignored.
void StandaloneFilterWindow::actionListenerCallback (const juce::String& message)
{
    if (streamer == nullptr)
        return;

    if (message == "Begin")
        streamer->beginPlay();
    else if (message == "Start")
    {
        if (streamer->isInputExternal())
            askToStartPlaying();
        else
            streamer->startPlay();
    }
    else if (message == "Start&Record")
    {
        // Unlike "Start", this does not ask about the live input.
        streamer->startPlay();
        streamer->record (true);
    }
    else if (message == "Pause")
        streamer->pausePlay();
    else if (message == "Pause&Record")
    {
        streamer->pausePlay();
        streamer->record (false);
    }
    else if (message == "LoopOn" || message == "LoopOff")
        streamer->setLoop (message == "LoopOn");
    else if (message == "RecordOn" || message == "RecordOff")
        streamer->record (message == "RecordOn");
    else if (message == "ByPassOn" || message == "ByPassOff")
        streamer->setBypass (message == "ByPassOn");
    else if (message.startsWith ("Loop "))
    {
        // If either time cannot be read, the current loop stays.
        double begin = 0.0, end = 0.0;
        if (readLoopCommand (message, begin, end))
            streamer->setLoop (begin, end);
    }
    else if (message.startsWith ("Open "))
    {
        // Takes all that follows "Open ", so spaces in the path survive: "Open /a/my song.wav"
        // gives "/a/my song.wav".
        const auto path = message.substring (5);
        if (path.isNotEmpty())
            openFileFrom (fileFromSetting (path), OpenPath::dropped);
    }
    else if (message.startsWith ("Position"))
    {
        float seconds = 0.0f;
        if (mySscanf (message.toRawUTF8(), "Position %f", &seconds) == 1)
            streamer->setTimePosition (seconds);
    }
    else if (message.startsWith ("Gain"))
    {
        float gain = 0.0f;
        if (mySscanf (message.toRawUTF8(), "Gain %f", &gain) == 1)
        {
            // The streamer and the effect each keep the gain, so both must be told.
            streamer->setGain (gain);
            effect->setWrapperGain (gain);
        }
    }
}

// Falls back to the bare application name when the file is gone from disk.
void StandaloneFilterWindow::refreshTitle()
{
    if (currentFile.existsAsFile())
        setTitleForFile();
    else
        setName (appName);
}

void StandaloneFilterWindow::deviceLost()
{
    // Nothing plays any more: the transport says so, and a take ends.
    streamer->pausePlay();
    refreshTitle();
    dialogs.showAlert ("Audio device",
                       "The audio device \"" + deviceWatch->getDeviceName() +
                           "\" has stopped\nPlaying resumes with the start button once it is back, or once "
                           "another device is selected in Audio Option panel");
}

void StandaloneFilterWindow::deviceBack()
{
    // The reader plays for the rate of the device that runs now.
    streamer->setSrMode (srMode, true);
    refreshTitle();
}

// Polls the streamer, the device watch and the settings writer, and is the way their state reaches
// the player strip.
void StandaloneFilterWindow::timerCallback()
{
    // Once framed, a window the manager placed a frame off goes back to its corner,
    // through a step aside (none needed from the step itself).
    if (corner.has_value())
        if (const auto back = corner->refresh (getPosition(), framedBy()))
        {
            const auto aside = *back + StoredWindowCorner::nudge();
            if (getPosition() != aside)
                setBoundsConstrained ({ aside.x, aside.y, getWidth(), getHeight() });
            setBoundsConstrained ({ back->x, back->y, getWidth(), getHeight() });
        }
    auto& player = content->getPlayer();
    if (deviceWatch != nullptr)
    {
        // The watch is told whether the Options dialog is open, since the user may be changing the
        // device there.
        const auto change = deviceWatch->tick (optionsDialog != nullptr);
        if (change == DeviceWatch::Change::lost)
            deviceLost();
        else if (change == DeviceWatch::Change::back)
            deviceBack();
    }
    if (streamer != nullptr)
    {
        player.setCurrentTime (streamer->getCurrentFileTime());
        player.updateStartButton (streamer->isPlaying());
        player.updateGain (streamer->getGain());
        player.updateVariableSpeed ((float) streamer->getVariableSpeed());
        player.updatePlayMode (streamer->getPlayMode());
        // Comes before the record button is updated, so a take that ends here shows as ended in
        // the same pass.
        streamer->endTakeIfStopped();
        player.updateRecordButton (streamer->isRecording());
        // Null without a recorder; the strip then shows the time with an empty name.
        auto* recorder = streamer->getRecorder();
        player.setRecordTime ((recorder != nullptr ? recorder->getRecordFile().getFileName() : juce::String()) + " " +
                              streamer->getRecordTime());
        const int n = mainBusChannels (false);
        player.setNumChannels (n);
        for (int c = 0; c < n; ++c)
            player.setVuMeter (c, streamer->getMagnitude (c));
    }
    player.setProcessorLoad (deviceManager->getCpuUsage());
    // Called on each run with the time in milliseconds; the writer decides when to collect and
    // save.
    if (settingsWriter != nullptr)
        settingsWriter->tick (juce::Time::getMillisecondCounterHiRes());
}

int64_t StandaloneFilterWindow::getNumRefreshes() const
{
    return refresh != nullptr ? refresh->getNumRuns() : 0;
}

// Asks the application to quit and leaves the deletion of the window to it.
void StandaloneFilterWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

//==============================================================================
void StandaloneFilterWindow::showAudioSettingsDialog()
{
    // One dialog at a time: optionsDialog stays set from here until optionsDialogClosed drops it.
    if (streamer == nullptr || optionsDialog != nullptr)
        return;
    // Without a device (none could be opened yet), on the first type that
    // has one now, with its default output; the user picks another if need be.
    if (deviceManager->getCurrentAudioDevice() == nullptr && deviceWatch != nullptr)
        deviceWatch->openFirstAvailable (! deviceWatch->hasUserChosen());
    // Taken after a device may have been opened just above, so that this automatic opening is not
    // mistaken for the user's choice when the dialog closes.
    setupBeforeOptions = chosenSetup();
    // Undone in optionsDialogClosed, which must therefore run for each dialog shown.
    streamer->setDialogOpen (true);
    // Offers one or two inputs and exactly two outputs, with MIDI inputs listed but no MIDI
    // output.
    deviceSelector =
        std::make_unique<juce::AudioDeviceSelectorComponent> (*deviceManager, 1, 2, 2, 2, true, false, false, false);
    // With a file loaded, the effect's input count may come from the file and not the device. It
    // is kept for the closing, and 0 leaves the decision to the device.
    const int noted = streamer->getReader() != nullptr ? mainBusChannels (true) : 0;
    optionsDialog = std::make_unique<OptionsComponent> (*deviceSelector);
    optionsDialog->setConfig (recordMode);
    optionsDialog->setBitsConfig (bitsOption);
    optionsDialog->setSplitConfig (splitFiles);
    optionsDialog->setQualityConfig (srQuality);
    optionsDialog->setSrConfig (srMode);
    optionsDialog->show ([this, noted] { optionsDialogClosed (noted); }, this);
}

// The setup as text, so that two states can be compared simply. No explicit setup gives an empty
// string.
juce::String StandaloneFilterWindow::chosenSetup() const
{
    const auto xml = deviceManager->createStateXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

void StandaloneFilterWindow::optionsDialogClosed (int notedInputChannels)
{
    // A dialog closed without a change of device does not count as a choice.
    if (deviceWatch != nullptr && chosenSetup() != setupBeforeOptions)
        deviceWatch->userChoseDevice();
    const auto setup = deviceManager->getAudioDeviceSetup();
    const int outs = setup.outputChannels.countNumberOfSetBits();
    // The larger count wins: a file with 6 inputs noted and a device with 2 keeps 6, while with no
    // file, 0 and 2 give 2.
    effect->setPlayConfigDetails (juce::jmax (notedInputChannels, setup.inputChannels.countNumberOfSetBits()), outs,
                                  effect->getSampleRate(), effect->getBlockSize());
    effect->prepareToPlay (effect->getSampleRate(), effect->getBlockSize());

    // All options are read out before the dialog is deleted at the end, then passed to the
    // streamer so that both copies agree.
    recordMode = optionsDialog->getConfig();
    bitsOption = optionsDialog->getBitsConfig();
    splitFiles = optionsDialog->getSplitConfig();
    srQuality = optionsDialog->getQualityConfig();
    srMode = optionsDialog->getSrConfig();
    streamer->setNumOutChannels (outs);
    streamer->setRecordMode (recordMode);
    streamer->setRecordBits (bitsOption);
    streamer->setSplitFiles (splitFiles);
    streamer->setSrQuality (srQuality);
    streamer->setSrMode (srMode, false);
    streamer->setDialogOpen (false);
    setTitleForFile();
    // Picks up the MIDI inputs that were enabled in the dialog.
    registerMidiInputs();

    optionsDialog.reset();
    deviceSelector.reset();
}
} // namespace olv
