/*
 * Renders the player strip, the waveform with its zoom bar and the embedded pictures into images,
 * writes them as snapshots, and checks sizes and pixels that a blank or wrong drawing would fail.
 * Small helper components supply what surrounds the drawn parts: a background, the link from zoom
 * bar to waveform, and a sheet that sets the pictures in a row. One table of pictures serves both
 * the decoding test and the sheet. The strip and the waveform are each drawn at two sizes with
 * fresh components, after the object that keeps the shared font usable has been made.
 */
#include "quillane/app/ComponentPlayer.h"
#include "quillane/app/PlayerRessources.h"

#include "tests/quillane/app/PlayerTestSupport.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// What the window puts behind the strip: its light grey background.
struct WindowBackground : juce::Component
{
    // Takes its size from the content once, so the content must be sized beforehand. It does not
    // own the content, which has to outlive it.
    explicit WindowBackground (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightgrey); }
};

// The waveform view over its zoom bar, laid out as the strip does.
struct WaveformWithZoom : juce::Component, juce::ChangeListener
{
    WaveformWithZoom()
    {
        addAndMakeVisible (view);
        addAndMakeVisible (zoom);
        zoom.addChangeListener (this);
    }
    // The thumbnail belongs to the test and outlives this component, so the view lets go of it
    // before it is destroyed.
    ~WaveformWithZoom() override { view.setThumbnail (nullptr); }
    void resized() override
    {
        // The zoom bar keeps 5 pixels at any size: at a height of 40 the view gets 35 and the bar
        // starts at y 35.
        view.setBounds (0, 0, getWidth(), getHeight() - 5);
        zoom.setBounds (0, getHeight() - 5, getWidth(), 5);
    }
    // Arrives through the message loop, not inside the mouse call that moved the bar, so the view
    // keeps its old range until messages are delivered.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Both ends are fractions of the whole file: 0.0 to 0.5 is its first half.
        double b = 0.0, e = 1.0;
        zoom.getZoom (b, e);
        view.setDisplayNorm (b, e);
    }
    SoundEditorComponent view { nullptr };
    ZoomControl zoom;
};

struct Picture
{
    const char* name;
    const char* data;
    // The size counts the encoded bytes; the width and height are the pixels expected after
    // decoding.
    int size, width, height;
};

const Picture pictures[] = {
    { "begin", PlayerRessources::begin_jpg, PlayerRessources::begin_jpgSize, 16, 16 },
    { "begindown", PlayerRessources::begindown_jpg, PlayerRessources::begindown_jpgSize, 16, 16 },
    { "startnormal", PlayerRessources::startnormal_jpg, PlayerRessources::startnormal_jpgSize, 16, 16 },
    { "startdown", PlayerRessources::startdown_jpg, PlayerRessources::startdown_jpgSize, 16, 16 },
    { "loopnormal", PlayerRessources::loopnormal_jpg, PlayerRessources::loopnormal_jpgSize, 24, 16 },
    { "loopdown", PlayerRessources::loopdown_jpg, PlayerRessources::loopdown_jpgSize, 24, 16 },
    { "recordnormal", PlayerRessources::recordnormal_jpg, PlayerRessources::recordnormal_jpgSize, 24, 16 },
    { "recorddown", PlayerRessources::recorddown_jpg, PlayerRessources::recorddown_jpgSize, 24, 16 },
    { "vumetrev", PlayerRessources::vumetrev_jpg, PlayerRessources::vumetrev_jpgSize, 5, 40 },
};

// Each picture enlarged six times, side by side.
struct PictureSheet : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::lightgrey);
        // Low quality keeps the enlarged pixels as hard squares, so single pixels can be judged on
        // the sheet.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        int x = 6;
        for (const auto& p : pictures)
        {
            const auto image = juce::ImageCache::getFromMemory (p.data, p.size);
            g.drawImage (image, { (float) x, 6.0f, p.width * 6.0f, p.height * 6.0f });
            // Each picture takes six times its width and a gap of 6: the first starts at 6 and is
            // 96 wide, so the second starts at 108.
            x += p.width * 6 + 6;
        }
    }
};
} // namespace

TEST (PlayerPictures, EachDecodesAtItsSizeWithInk)
{
    for (const auto& p : pictures)
    {
        SCOPED_TRACE (p.name);
        ASSERT_GT (p.size, 0);
        const auto image = juce::ImageCache::getFromMemory (p.data, p.size);
        // Stops here on a failed decode, as the size and ink checks would say nothing useful about
        // an invalid image.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
        EXPECT_TRUE (hasInk (image));
    }
    // The meter face is lit red at its top and green at its bottom.
    const auto meter =
        juce::ImageCache::getFromMemory (PlayerRessources::vumetrev_jpg, PlayerRessources::vumetrev_jpgSize);
    // Column 2 is the middle of the 5 pixel wide face; rows 1 and 38 lie one pixel inside its 40
    // rows.
    EXPECT_GT (meter.getPixelAt (2, 1).getRed(), meter.getPixelAt (2, 1).getGreen());
    EXPECT_GT (meter.getPixelAt (2, 38).getGreen(), meter.getPixelAt (2, 38).getRed());

    PictureSheet sheet;
    // The width adds up the table by hand: four pictures of 16, four of 24 and one of 5, each
    // times six, plus gaps, gives 1056. The last picture ends at 1044. The height is the meter's
    // 240 with 6 above and below. A picture added to the table needs its share added here, or it
    // is cut off.
    sheet.setSize (6 + 4 * 16 * 6 + 4 * 24 * 6 + 5 * 6 + 10 * 6, 40 * 6 + 12);
    writeSnapshot (sheet, "quillane_app", "PlayerPictures");
}

TEST (PlayerSnapshots, StripWithoutAFile)
{
    // Declared first so that it outlives every player made in the loop.
    PlayerTest fonts;
    struct Size
    {
        int width, height;
        const char* name;
    };
    for (const auto& s : { Size { 560, 60, "PlayerStripNoFile" }, Size { 1000, 80, "PlayerStripNoFileLarge" } })
    {
        ComponentPlayer player (true);
        player.setSize (s.width, s.height);
        player.setNumChannels (2);
        player.updateGain (0.8f);
        player.updateVariableSpeed (1.0f);
        // The two channels get different levels, so the picture shows which meter is which.
        player.setVuMeter (0, 0.7f);
        player.setVuMeter (1, 0.4f);
        player.setProcessorLoad (0.3);
        WindowBackground window (player);
        const auto image = window.createComponentSnapshot (window.getLocalBounds());
        EXPECT_TRUE (hasInk (image));
        // The hint sits in the waveform area, in yellow.
        int yellow = 0;
        for (int y = 12; y < 28; ++y)
            for (int x = 50; x < 250; ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // The light grey background has 211 in red, green and blue, so it passes the first
                // two tests; only the low blue tells yellow from it.
                yellow += (c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80) ? 1 : 0;
            }
        // The area scanned holds 200 by 16, or 3200 pixels. Thin lettering covers little of it, so
        // the bound is low.
        EXPECT_GT (yellow, 40);
        writeSnapshot (window, "quillane_app", s.name);
    }
}

TEST (PlayerSnapshots, WaveformWithItsZoomBar)
{
    PlayerTest fonts;
    ScratchFolder folder ("qlstrip-snapshot");
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    juce::AudioThumbnailCache cache (2);
    // Refers to the formats and the cache, so both are declared before it and destroyed after it.
    juce::AudioThumbnail thumbnail (1024, formats, cache);
    // The thumbnail takes ownership of the source and may go on reading after this call returns,
    // hence the wait that follows.
    thumbnail.setSource (new juce::FileInputSource (writeToneFile (folder.file ("tone.wav"), 8.0)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return thumbnail.isFullyLoaded(); }, 10000));

    struct Size
    {
        int width, height;
        const char* name;
    };
    for (const auto& s : { Size { 529, 40, "WaveformAndZoom" }, Size { 1200, 160, "WaveformAndZoomLarge" } })
    {
        WaveformWithZoom waveform;
        // Sized before the mouse is used, because the positions below are worked out from the
        // width and must fall on a bar already laid out.
        waveform.setSize (s.width, s.height);
        waveform.view.setThumbnail (&thumbnail);
        waveform.view.setTimeOnCursor (true);
        // The larger one shows the first half of the file, narrowed on the zoom bar as
        // a user would; both have a loop from 1 s to 2.5 s and the play head at 1.8 s.
        if (s.width > 600)
        {
            // Grabbed in its middle, dragged down to half its width and left to the file's start.
            const float middle = s.width / 2.0f, quarter = s.width / 4.0f, down = 2.0f + s.width / 2.0f;
            // At a width of 1200 the drag runs from (600, 2) to (300, 602). The press must land on
            // the bar, which is only 5 pixels high; the drag may leave it.
            SyntheticMouse::move (waveform.zoom, middle, 2.0f);
            SyntheticMouse::press (waveform.zoom, middle, 2.0f);
            SyntheticMouse::drag (waveform.zoom, quarter, down);
            SyntheticMouse::release (waveform.zoom, quarter, down);
            // Without this the view would still show the whole file in the snapshot, although the
            // bar already holds the new range.
            deliverPostedMessages();
            // Starts from values no zoom range has, so the checks below cannot pass on the initial
            // values.
            double b = -1.0, e = -1.0;
            waveform.zoom.getZoom (b, e);
            EXPECT_DOUBLE_EQ (b, 0.0);
            EXPECT_DOUBLE_EQ (e, 0.5);
        }
        // The loop is given in seconds. The narrowed view covers 0 to 4 s of the 8 s tone, so the
        // loop and the play head fall inside both pictures.
        waveform.view.setLoop (1.0, 2.5, false);
        waveform.view.setPlayPosition (1.8);
        // The bar takes a fraction of the file where the view takes seconds: 1.8 of 8 s is 0.225.
        waveform.zoom.setPlayPosition (1.8 / 8.0);
        const auto image = waveform.createComponentSnapshot (waveform.getLocalBounds());
        EXPECT_TRUE (hasInk (image));
        writeSnapshot (waveform, "quillane_app", s.name);
    }
}
} // namespace olv
