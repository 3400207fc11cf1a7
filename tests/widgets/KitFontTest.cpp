#include "framework/MyArialFont.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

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
} // namespace olv
