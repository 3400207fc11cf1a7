/*
 * Decodes the pictures embedded in the binary and compares them with a table of expected sizes and
 * transparency. The test walks the table to check each entry, then PictureSheet walks the same
 * table to draw them all in one snapshot. A new row is therefore checked and drawn at once, but
 * the sheet's fixed size must still have room for it.
 */
#include "tests/support/Snapshots.h"
#include "widgets/Slider2DRessources.h"

#include <OlvImages.h>
#include <gtest/gtest.h>

namespace olv
{
namespace
{
// What an embedded picture must decode to. With transparentRim set, the image must have an alpha
// channel and four fully transparent corners; without it, no alpha channel at all.
struct Picture
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    bool transparentRim;
};

const Picture pictures[] = {
    { "boulenormalnew", Slider2DRessources::boulenormalnew_png, Slider2DRessources::boulenormalnew_pngSize, 16, 16,
      true },
    { "bouleblue", Slider2DRessources::bouleblue_png, Slider2DRessources::bouleblue_pngSize, 16, 16, true },
    { "boulegreen", Slider2DRessources::boulegreen_png, Slider2DRessources::boulegreen_pngSize, 16, 16, true },
    { "boulenormal", Slider2DRessources::boulenormal_png, Slider2DRessources::boulenormal_pngSize, 16, 16, true },
    { "boulered", Slider2DRessources::boulered_png, Slider2DRessources::boulered_pngSize, 16, 16, true },
    { "bouleyellow", Slider2DRessources::bouleyellow_png, Slider2DRessources::bouleyellow_pngSize, 16, 16, true },
    { "boulenormalnew2", Slider2DRessources::boulenormalnew2_png, Slider2DRessources::boulenormalnew2_pngSize, 12, 12,
      true },
    { "about", OlvImages::about_jpg, OlvImages::about_jpgSize, 530, 300, false },
    { "logoPemraOlv", OlvImages::logoPemraOlv_jpg, OlvImages::logoPemraOlv_jpgSize, 46, 46, false },
};

juce::Image decode (const Picture& picture)
{
    // Data that cannot be decoded gives an invalid image, which the test asserts on before it
    // reads any pixel.
    return juce::ImageCache::getFromMemory (picture.data, picture.size);
}

// Every picture side by side, the small ones enlarged, so a reader can see them.
struct PictureSheet : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkgrey);
        int x = 4;
        for (const auto& picture : pictures)
        {
            const auto image = decode (picture);
            // Brings the small pictures to a similar height: 16 pixels become 96 and 46 become 92,
            // while the 530 pixel one keeps its size.
            const int scale = image.getWidth() <= 16 ? 6 : (image.getWidth() <= 46 ? 2 : 1);
            // Low quality keeps the enlarged pixels as plain blocks instead of blurring them.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImage (image,
                         { (float) x, 4.0f, (float) image.getWidth() * scale, (float) image.getHeight() * scale });
            x += image.getWidth() * scale + 4;
        }
    }
};
} // namespace

TEST (KitPictures, EveryEmbeddedPictureDecodesAtItsSizeAndBallsAreRoundOnTransparency)
{
    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        ASSERT_GT (picture.size, 0);
        const auto image = decode (picture);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_EQ (image.hasAlphaChannel(), picture.transparentRim);
        if (picture.transparentRim)
        {
            // The last valid index, so 15 for a picture 16 pixels wide; the balls are square, so
            // it serves for both axes.
            const int last = picture.width - 1;
            for (auto corner : { juce::Point<int> (0, 0), { last, 0 }, { 0, last }, { last, last } })
                EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0);
            EXPECT_EQ (image.getPixelAt (picture.width / 2, picture.height / 2).getAlpha(), 255);
        }
        EXPECT_TRUE (hasInk (image));
    }

    PictureSheet sheet;
    // The row ends at x = 1310: 4, then six times 100, 76, 534 and 96. The height is the tallest
    // picture's 300 with 4 above and below.
    sheet.setSize (1320, 308);
    writeSnapshot (sheet, "widgets", "KitPictures");
}
} // namespace olv
