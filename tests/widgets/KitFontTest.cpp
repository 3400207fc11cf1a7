#include "framework/FontFolderList.h"
#include "framework/MyArialFont.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace olv
{
namespace
{
// The text in white on black at the kit's value-text height; the ink is the
// sum of the brightness of every pixel.
juce::Image drawText (const juce::String& text, bool bold)
{
    juce::Image image (juce::Image::RGB, 160, 24, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.setFont (MyArialFont::sShared.getArialFont (14.0f, bold, false));
    g.drawText (text, image.getBounds(), juce::Justification::centredLeft, false);
    return image;
}

int64_t ink (const juce::Image& image)
{
    int64_t sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getBrightness() * 255.0f;
    return sum;
}
} // namespace

TEST (KitFont, BoldAndPlainKitTextDifferInInk)
{
    const TestEffect effect; // fonts are made while an effect exists
    for (const juce::String text : { "Gain 0.50", "Load", "Rectangulat Grid" })
    {
        const auto plain = drawText (text, false), bold = drawText (text, true);
        const auto plainInk = ink (plain), boldInk = ink (bold);
        EXPECT_GT (plainInk, 0) << text;
        // Heavier strokes: clearly more ink, not the same face drawn twice.
        EXPECT_GT (boldInk, plainInk * 11 / 10) << text;
    }
}

// JUCE makes its font list once per process, so each check runs in a process of
// its own, where the kit's font is the first font made: one of ours, which takes
// the kit folder's list, and a host's, where JUCE's own list is made and the
// environment is never touched.
TEST (FontFolderList, TheFirstFontListIsMadeFromTheKitFontsFolderAloneInAProcessOfOursOnly)
{
    const char* role = std::getenv ("OLV_FIRST_FONT_LIST");
    if (role == nullptr)
    {
        for (const char* each : { "ours", "host" })
        {
            SCOPED_TRACE (each);
            juce::ChildProcess child;
            ASSERT_TRUE (
                child.start (juce::StringArray { "/usr/bin/env", juce::String ("OLV_FIRST_FONT_LIST=") + each,
                                                 juce::File ("/proc/self/exe").getLinkedTarget().getFullPathName(),
                                                 "--gtest_filter=FontFolderList.*" }));
            const auto output = child.readAllProcessOutput();
            EXPECT_EQ (child.getExitCode(), 0u) << output;
            if (output.contains ("[  SKIPPED ] 1 test"))
                GTEST_SKIP() << output;
            EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        }
        return;
    }

    const bool ours = juce::String (role) == "ours";
    if (ours)
        FontFolderList::processIsOurs();
    const TestEffect effect;
    const auto family = MyArialFont::sShared.getFamilyName();
    EXPECT_TRUE (family == "Arial" || family == "Liberation Sans") << family;
    EXPECT_EQ (std::getenv ("JUCE_FONT_PATH"), nullptr) << "the environment is given back";

    // A family the matcher finds in another folder is in JUCE's list in a host's
    // process only.
    const auto kitFolder = FontFolderList::folderOf ("Arial");
    ASSERT_TRUE (juce::File (kitFolder).isDirectory()) << kitFolder;
    const auto families = juce::Font::findAllTypefaceNames();
    EXPECT_TRUE (families.contains (family)) << families.joinIntoString (", ");
    int elsewhere = 0, listedElsewhere = 0;
    for (const char* other : { "DejaVu Sans", "Noto Sans", "FreeSans", "DejaVu Serif" })
    {
        const auto folder = FontFolderList::folderOf (other);
        if (folder.isEmpty() || folder == kitFolder)
            continue;
        ++elsewhere;
        // The matcher stands in a family for one that is not installed.
        listedElsewhere += families.contains (other) ? 1 : 0;
        if (ours)
        {
            EXPECT_FALSE (families.contains (other)) << other << " in " << folder;
        }
    }
    if (elsewhere == 0)
        GTEST_SKIP() << "every family the check knows lies in " << kitFolder;
    if (! ours)
    {
        EXPECT_GT (listedElsewhere, 0) << families.joinIntoString (", ");
    }

    // Kit text draws in both weights from that list.
    EXPECT_GT (ink (drawText ("Load", false)), 0);
    EXPECT_GT (ink (drawText ("Load", true)), ink (drawText ("Load", false)) * 11 / 10);
}
} // namespace olv
