/*
 * Turns clicks, drags, typed speeds and dropped files into command texts or listener calls, and
 * shows the state that the owner feeds back. The controls carry out nothing themselves: a click on
 * start sends a text, and the owner reports the real state through the update methods, which set
 * the button silently so that no command echoes back. The speed controls work in slider positions
 * from 0 to 1, where position = 0.25 x speed + 0.5. The layout is fixed from the left for the
 * transport buttons and from the right for the gain, load and meters.
 */
#include "quillane/app/ComponentPlayer.h"

#include "framework/MyArialFont.h"
#include "framework/NumericHelpers.h"
#include "framework/StopThreadWithoutKilling.h"
#include "framework/ValueConverters.h"
#include "quillane/app/MyAudioReader.h"
#include "quillane/app/PlayerRessources.h"

namespace olv
{
namespace
{
// The cache returns the image already decoded for the same data pointer while it still holds it,
// so asking again is cheap.
juce::Image picture (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The normal picture also serves for the mouse-over state, so the button changes its look only
// when down.
void setPictures (juce::ImageButton& button, const juce::Image& normal, const juce::Image& down)
{
    button.setImages (false, true, false, normal, 1.0f, {}, normal, 1.0f, {}, down, 1.0f, {});
}

// The kit's slider draws only a track without a thumb picture: the speed
// slider's thumb, in its thumb colour with a dark edge, so that it shows on
// the window's light grey.
juce::Image speedThumb (juce::Colour fill)
{
    juce::Image image (juce::Image::ARGB, 12, 10, true);
    juce::Graphics g (image);
    // Half a pixel in on each side, so that the outline, one pixel wide, falls on whole pixels and
    // is not cut off at the image's edge.
    const auto area = image.getBounds().toFloat().reduced (0.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colour (0xFF202020));
    g.drawRoundedRectangle (area, 2.0f, 1.0f);
    return image;
}

// The speed readout steps the slider by this much, ten times more with Command.
constexpr double speedStep = 0.005;
} // namespace

ComponentPlayer::ComponentPlayer (bool withSpeedControls)
    : showSpeedControls (withSpeedControls)
{
    setWantsKeyboardFocus (false);

    addAndMakeVisible (soundEditor);
    soundEditor.addChangeListener (this);
    soundEditor.addActionListener (this);
    addAndMakeVisible (zoomControl);
    zoomControl.addChangeListener (this);

    using namespace PlayerRessources;
    beginButton.setParams ("", "", false, false);
    setPictures (beginButton, picture (begin_jpg, begin_jpgSize), picture (begindown_jpg, begindown_jpgSize));
    startButton.setParams ("", "", true, false);
    setPictures (startButton, picture (startnormal_jpg, startnormal_jpgSize),
                 picture (startdown_jpg, startdown_jpgSize));
    loopButton.setParams ("", "", true, false);
    setPictures (loopButton, picture (loopnormal_jpg, loopnormal_jpgSize), picture (loopdown_jpg, loopdown_jpgSize));
    recordButton.setParams ("", "", true, false);
    setPictures (recordButton, picture (recordnormal_jpg, recordnormal_jpgSize),
                 picture (recorddown_jpg, recorddown_jpgSize));
    beginButton.addShortcut (juce::KeyPress ('B'));
    startButton.addShortcut (juce::KeyPress (juce::KeyPress::spaceKey));
    // JUCE matches a shortcut's modifiers exactly: "L" with Shift held is another key.
    loopButton.addShortcut (juce::KeyPress ('L'));
    loopButton.addShortcut (juce::KeyPress ('L', juce::ModifierKeys::shiftModifier, 0));

    syncButton.setParams ("sync", "sync", true, false);
    bypassButton.setParams ("bypass", "bypass", true, false);

    // All are added hidden. Bypass is shown just below, the transport buttons once a file is open,
    // and the record button while a take runs.
    for (auto* button : { (juce::Button*) &beginButton, (juce::Button*) &startButton, (juce::Button*) &loopButton,
                          (juce::Button*) &recordButton, (juce::Button*) &syncButton, (juce::Button*) &bypassButton })
    {
        addChildComponent (button);
        button->addListener (this);
    }
    bypassButton.setVisible (true);

    gainSlider.setSliderStyle (juce::Slider::LinearBar);
    gainSlider.setRange (0.0, 1.0, 0.0);
    gainSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    gainSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0x91202020));
    gainSlider.setWantsKeyboardFocus (false);
    gainSlider.addListener (this);
    addAndMakeVisible (gainSlider);

    for (auto* label : { &gainLabel, &recordTimeLabel })
    {
        label->setFont (MyArialFont::sShared.getArialFont (11.0f, true, false));
        label->setColour (juce::Label::textColourId, juce::Colours::black); // on the window's light grey
        label->setBorderSize ({});
        label->setWantsKeyboardFocus (false);
    }
    gainLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (gainLabel);
    // Shown during a take over the free part of the strip; clicks go through it.
    recordTimeLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (recordTimeLabel);

    addAndMakeVisible (loadBar);

    const auto meterFace = picture (vumetrev_jpg, vumetrev_jpgSize);
    // Every meter is made once, up to maxMeters. A change of channel count then only shows or
    // hides them, and setVuMeter never meets an empty pointer.
    for (size_t i = 0; i < meters.size(); ++i)
    {
        meters[i] = std::make_unique<MyJuceVuMeter> ("meter " + juce::String ((int) i + 1));
        meters[i]->setImage (meterFace);
        addChildComponent (*meters[i]);
        meters[i]->setVisible ((int) i < numMeters);
    }

    modePopup.addItemText ("normal");
    modePopup.addItemText ("variable");
    modePopup.setValue (0.0f, true);
    modePopup.addChangeListener (this);
    addChildComponent (modePopup);

    speedSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    speedSlider.setRange (0.0, 1.0, 0.0);
    speedSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0xFFDCFDFD));
    speedSlider.SetImage (speedThumb (speedSlider.findColour (juce::Slider::thumbColourId)));
    // The speed readout beside it shows the value.
    speedSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    speedSlider.setTooltip ("variable speed");
    // Position 0.75 is normal speed: (0.75 - 0.5) x 4 = 1.
    speedSlider.defaultValue = 0.75f;
    speedSlider.addListener (this);
    addChildComponent (speedSlider);

    speedLabel.setTooltip ("variable speed");
    speedLabel.setEditable (false, true, false);
    speedLabel.addChangeListener (this);
    speedLabel.addListener (this);
    addChildComponent (speedLabel);
    speedSlider.setVisible (showSpeedControls);
    speedLabel.setVisible (showSpeedControls);

    // The reader's formats, so that what shows here also plays.
    MyAudioReader::registerFormats (formatManager);

    // Comes last because it calls resized, which places the meters and every control made above.
    setSize (600, 60);
}

ComponentPlayer::~ComponentPlayer()
{
    // The view lets go first, as it would otherwise point at a deleted thumbnail. The thumbnail
    // goes before the cache's thread is stopped, because it loads its file on that thread.
    soundEditor.setThumbnail (nullptr);
    thumbnail.reset();
    // Otherwise the cache's own thread stops with a timeout, and is killed when late.
    stopThreadWithoutKilling (thumbnailCache.getTimeSliceThread());
}

// Shows the file's waveform and the transport controls. Playback is not started and no command is
// sent; the owner loads the file for playing itself.
void ComponentPlayer::openFile (const juce::File& file)
{
    auto next = std::make_unique<juce::AudioThumbnail> (1024, formatManager, thumbnailCache);
    // The thumbnail takes ownership of the input source and scans the file in the background.
    next->setSource (new juce::FileInputSource (file));
    // The view lets go of the old thumbnail before it is deleted.
    soundEditor.setThumbnail (next.get());
    thumbnail = std::move (next);
    for (auto* c : { (juce::Component*) &syncButton, (juce::Component*) &loopButton, (juce::Component*) &startButton,
                     (juce::Component*) &beginButton, (juce::Component*) &modePopup })
        c->setVisible (true);
    currentFile = file;
    resized();
    repaint();
}

void ComponentPlayer::clearCurrentFile()
{
    // Same order as in openFile: the view drops its pointer before the thumbnail is deleted.
    // Without a thumbnail, the repaint below brings back the drop hint.
    soundEditor.setThumbnail (nullptr);
    thumbnail.reset();
    currentFile = juce::File();
    loopButton.setVisible (false);
    startButton.setVisible (false);
    beginButton.setVisible (false);
    repaint();
}

void ComponentPlayer::setCurrentTime (double seconds)
{
    soundEditor.setPlayPosition (seconds);
    // The zoom bar wants a fraction of the file, the waveform view seconds: 30 s into a file of
    // 120 s gives 0.25. With no file or an empty one the length is 0, and the fraction stays 0
    // instead of dividing by it.
    const double length = thumbnail != nullptr ? thumbnail->getTotalLength() : 0.0;
    zoomControl.setPlayPosition (length > 0.0 ? seconds / length : 0.0);
}

void ComponentPlayer::updateStartButton (bool on)
{
    // Silent, since a notification would come back through buttonClicked as a new "Start" or
    // "Pause" command.
    if (startButton.getToggleState() != on)
        startButton.setToggleState (on, juce::dontSendNotification);
}

void ComponentPlayer::updateRecordButton (bool on)
{
    if (recordButton.getToggleState() != on)
        recordButton.setToggleState (on, juce::dontSendNotification);
    // Shown while a take runs, so that a take is never recorded unseen; the
    // button then ends it.
    recordButton.setVisible (on);
    recordTimeLabel.setVisible (on);
}

void ComponentPlayer::updateGain (float g)
{
    // Unlike the buttons this does notify: when the value differs from the slider's,
    // sliderValueChanged later sends a "Gain" command. An equal value sends nothing, so an owner
    // that answers the command with the same gain ends the exchange.
    gainSlider.setValue (g, juce::sendNotificationAsync);
    char text[kDisplayTextSize];
    FloatToGain24Str (g, text);
    gainLabel.setText (text, juce::dontSendNotification);
}

void ComponentPlayer::updateVariableSpeed (float v)
{
    // The inverse of ComponentFilter::speedFromPosition without snapping: speed 1 gives 0.75,
    // speed 0 gives 0.5 and speed -2 gives 0.
    speedSlider.setValue (0.25 * v + 0.5, true, true);
    char text[kDisplayTextSize];
    mySprintf (text, "%6.3f", v);
    speedLabel.setText (text, false);
}

void ComponentPlayer::updatePlayMode (int mode)
{
    // The popup has two entries, so mode 2 becomes index 1 and every other mode index 0. The
    // listener is given this index, not the reader's mode number.
    const int index = mode == 2 ? 1 : 0;
    // Stops a repeated report of the same mode from calling the listener again.
    if (modePopup.getIndex() == index)
        return;
    modePopup.setValue ((float) index, true);
    if (playerListener != nullptr)
        playerListener->newMode (index);
}

void ComponentPlayer::setRecordTime (const juce::String& text)
{
    recordTimeLabel.setText (text, juce::dontSendNotification);
}

void ComponentPlayer::setNumChannels (int n)
{
    const int shown = juce::jlimit (0, maxMeters, n);
    // Compared after the limit, so a device with more channels lays out once.
    if (shown == numMeters)
        return;
    numMeters = shown;
    // Each meter takes 5 pixels and a gap of 1, plus 1 pixel towards the waveform: 2 channels give
    // 13, none gives 1.
    meterMargin = 6 * shown + 1;
    for (int i = 0; i < maxMeters; ++i)
        meters[(size_t) i]->setVisible (i < shown);
    resized();
}

void ComponentPlayer::setVuMeter (int channel, float value)
{
    // Checked against maxMeters and not numMeters, so a level for a hidden meter is accepted and
    // one beyond the array is dropped.
    if (channel >= 0 && channel < maxMeters)
        meters[(size_t) channel]->setValues (value, -1.0f);
}

void ComponentPlayer::setProcessorLoad (double load)
{
    loadBar.setLoad (load);
}

void ComponentPlayer::buttonClicked (juce::Button* b)
{
    // JUCE flips the toggle before it calls the listener, so this is the state the user has just
    // asked for.
    const bool on = b->getToggleState();
    if (b == &beginButton)
        sendActionMessage ("Begin");
    else if (b == &startButton)
    {
        // Command held records while playing.
        const bool record = juce::ModifierKeys::currentModifiers.isCommandDown();
        // Yields "Start", "Pause", "Start&Record" or "Pause&Record".
        sendActionMessage (juce::String (on ? "Start" : "Pause") + (record ? "&Record" : ""));
    }
    else if (b == &loopButton)
        sendActionMessage (on ? "LoopOn" : "LoopOff");
    else if (b == &recordButton)
        sendActionMessage (on ? "RecordOn" : "RecordOff");
    else if (b == &bypassButton)
        sendActionMessage (on ? "ByPassOn" : "ByPassOff");
    else if (b == &syncButton)
        sendActionMessage (on ? "SyncOn" : "SyncOff");
}

void ComponentPlayer::sliderValueChanged (juce::Slider* s)
{
    if (s == &gainSlider)
        sendActionMessage ("Gain " + juce::String (gainSlider.getValue()));
    else if (s == &speedSlider)
        speedToListener (speedSlider.getValue());
}

void ComponentPlayer::speedToListener (double position)
{
    // Positions from a typed speed or a step can leave the slider's range: speed 3 gives 1.25,
    // which is limited to 1. The slider and readout are not touched here; updateVariableSpeed sets
    // them when the owner reports the speed.
    if (playerListener != nullptr)
        playerListener->newVariableSpeed ((float) juce::jlimit (0.0, 1.0, position));
}

void ComponentPlayer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &soundEditor)
    {
        double begin = 0.0, end = 0.0;
        soundEditor.getLoop (begin, end);
        // Begin and end as the waveform view gives them, each followed by a space.
        sendActionMessage ("Loop " + juce::String (begin) + " " + juce::String (end) + " ");
    }
    else if (source == &zoomControl)
    {
        // The defaults stand for the whole file, as the zoom range is a fraction of it.
        double begin = 0.0, end = 1.0;
        zoomControl.getZoom (begin, end);
        soundEditor.setDisplayNorm (begin, end);
    }
    else if (source == &modePopup)
    {
        if (playerListener != nullptr)
            playerListener->newMode (modePopup.getIndex());
    }
    else if (source == &speedLabel)
    {
        // Other changes of the label are not steps and must not move the speed; typed text arrives
        // through labelTextChanged.
        if (speedLabel.stepCode != MyJuceLabel::stepUp && speedLabel.stepCode != MyJuceLabel::stepDown)
            return;
        // A step of 0.005 in position is 0.02 in speed, and 0.05 with Command is 0.2. From
        // position 0.75 one step up asks for speed 1.02.
        const double step = juce::ModifierKeys::currentModifiers.isCommandDown() ? 10.0 * speedStep : speedStep;
        speedToListener (speedSlider.getValue() + (speedLabel.stepCode == MyJuceLabel::stepUp ? step : -step));
    }
}

void ComponentPlayer::labelTextChanged (juce::Label* label)
{
    if (label != &speedLabel)
        return;
    double speed = 0.0;
    // Text without a number at its start sends nothing. A typed 1.5 becomes position 0.875.
    if (ReadLeadingNumber (speedLabel.getText().toRawUTF8(), &speed))
        speedToListener (0.25 * speed + 0.5);
}

void ComponentPlayer::actionListenerCallback (const juce::String& message)
{
    // The waveform view's "Position ..." goes on unchanged.
    sendActionMessage (message);
}

bool ComponentPlayer::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.isEmpty())
        return false;
    juce::StringArray patterns;
    // The format manager returns one string of wildcards separated by semicolons, which is split
    // here into single patterns.
    patterns.addTokens (formatManager.getWildcardForAllFormats(), ";", "\"");
    // The first file alone decides, because filesDropped opens just that one. Matching ignores
    // case, so an extension in capitals is accepted too.
    const auto name = juce::File (files[0]).getFileName();
    for (auto pattern : patterns)
        if (pattern.trim().isNotEmpty() && name.matchesWildcard (pattern.trim(), true))
            return true;
    return false;
}

void ComponentPlayer::filesDropped (const juce::StringArray& files, int, int)
{
    // The path is sent unquoted and may hold spaces, so it runs to the end of the text.
    if (! files.isEmpty())
        sendActionMessage ("Open " + juce::File (files[0]).getFullPathName());
}

void ComponentPlayer::resized()
{
    const int w = getWidth();
    const int m = meterMargin;
    soundEditor.setBounds (0, 0, w - m, 35);
    zoomControl.setBounds (0, 35, w - m, 5);

    // x0 is where the transport buttons start, moved right by each optional control to their left.
    int x0 = 0;
    if (showSpeedControls)
    {
        modePopup.setBounds (2, 42, 44, 16);
        x0 = 44;
    }
    if (showSync)
    {
        syncButton.setBounds (x0 + 4, 42, 32, 16);
        x0 += 36;
    }
    // Each button follows the one before it. With speed controls x0 is 44, so begin starts at 48,
    // start at 68, loop at 88 and record at 116.
    beginButton.setBounds (x0 + 4, 42, 16, 16);
    startButton.setBounds (beginButton.getRight() + 4, 42, 16, 16);
    loopButton.setBounds (startButton.getRight() + 4, 42, 24, 16);
    recordButton.setBounds (loopButton.getRight() + 4, 42, 24, 16);
    // From here the chain runs leftwards from the right edge. At width 600 the load bar starts at
    // 558, the gain slider at 497, its label at 457 and bypass at 417.
    loadBar.setBounds (w - 42, 44, 37, 12);
    gainSlider.setBounds (loadBar.getX() - 61, 44, 57, 12);
    gainLabel.setBounds (gainSlider.getX() - 40, 46, 40, 12);
    bypassButton.setBounds (gainLabel.getX() - 40, 42, 40, 16);
    // Up to the bypass button, not over it and the gain.
    recordTimeLabel.setBounds (x0 + 110, 42, juce::jmax (0, juce::jmin (800, bypassButton.getX() - 4 - (x0 + 110))),
                               16);

    // The last meter ends one pixel from the right edge. At width 600 five meters start at 570,
    // just past the waveform's end at 569.
    for (int i = 0; i < numMeters; ++i)
        meters[(size_t) i]->setBounds (w - (numMeters - i) * 6, 0, 5, 40);

    // This row lies below a strip 60 high, so it appears when the owner makes the strip taller.
    speedLabel.setBounds (2, 60, 44, 16);
    speedSlider.setBounds (52, 60, w - 60, 16);
}

// Drawn over the children because the waveform view covers the place where the hint goes.
void ComponentPlayer::paintOverChildren (juce::Graphics& g)
{
    if (thumbnail != nullptr)
        return;
    g.setColour (juce::Colours::yellow);
    g.setFont (MyArialFont::sShared.getArialFont (12.0f, true, false));
    g.drawSingleLineText (hint, 50, 24);
}
} // namespace olv
