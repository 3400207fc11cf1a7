// Draws every picture the widget kit embeds and writes it into the folder named on
// the command line. Shapes only, no text: the build machine needs no fonts and no
// display for this, and the pictures are the project's own.

#include <juce_graphics/juce_graphics.h>

namespace olv
{
namespace
{
using juce::Colour;
using juce::Graphics;
using juce::Image;

Image makeImage (int width, int height, bool withAlpha)
{
    // A software image, so nothing here asks for a display.
    return Image (withAlpha ? Image::ARGB : Image::RGB, width, height, true, juce::SoftwareImageType());
}

// A lit sphere: a radial fill from a highlight up-left to a dark rim, on transparency.
Image drawBall (int size, Colour body)
{
    auto image = makeImage (size, size, true);
    Graphics g (image);
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size).reduced (0.5f);
    const auto highlight =
        bounds.getCentre() - juce::Point<float> (bounds.getWidth() * 0.18f, bounds.getHeight() * 0.18f);

    juce::ColourGradient fill (body.brighter (0.9f), highlight, body.darker (0.8f), bounds.getBottomRight(), true);
    fill.addColour (0.45, body);
    g.setGradientFill (fill);
    g.fillEllipse (bounds);

    g.setColour (body.darker (1.2f).withAlpha (0.8f));
    g.drawEllipse (bounds.reduced (0.25f), 0.75f);
    return image;
}

// The About box's picture: a dark field with soft grains drifting along a few arcs.
Image drawAbout()
{
    const int width = 530, height = 300;
    auto image = makeImage (width, height, false);
    Graphics g (image);

    juce::ColourGradient sky (Colour (0xFF0B1630), 0.0f, 0.0f, Colour (0xFF3A1A3E), (float) width, (float) height,
                              false);
    sky.addColour (0.55, Colour (0xFF1C2F55));
    g.setGradientFill (sky);
    g.fillAll();

    juce::Random random (530300); // fixed seed: the same picture at every build
    for (int arc = 0; arc < 5; ++arc)
    {
        const float baseY = height * (0.25f + 0.13f * arc);
        const float amplitude = 18.0f + 9.0f * arc;
        const auto tint = Colour::fromHSV (0.08f + 0.11f * arc, 0.55f, 1.0f, 1.0f);

        juce::Path wave;
        wave.startNewSubPath (0.0f, baseY);
        for (int x = 0; x <= width; x += 10)
            wave.lineTo ((float) x, baseY + amplitude * std::sin (x * 0.012f + arc * 1.3f));
        g.setColour (tint.withAlpha (0.35f));
        g.strokePath (wave, juce::PathStrokeType (1.5f));

        for (int grain = 0; grain < 40; ++grain)
        {
            const float x = random.nextFloat() * width;
            const float y =
                baseY + amplitude * std::sin (x * 0.012f + arc * 1.3f) + (random.nextFloat() - 0.5f) * 30.0f;
            const float radius = 1.0f + random.nextFloat() * 4.0f;
            g.setColour (tint.withAlpha (0.25f + random.nextFloat() * 0.6f));
            g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
        }
    }
    return image;
}

// The maker's mark: three interlaced rings on a plain field.
Image drawLogo (int width, int height, Colour field)
{
    const int size = std::min (width, height);
    auto image = makeImage (width, height, false);
    Graphics g (image);
    g.fillAll (field);

    const Colour rings[] = { Colour (0xFFC8102E), Colour (0xFF1F4E9C), Colour (0xFF2E8B57) };
    const juce::Point<float> centre (size * 0.5f, size * 0.52f);
    const float radius = 10.5f;
    for (int i = 0; i < 3; ++i)
    {
        const float angle = juce::MathConstants<float>::twoPi * i / 3.0f - juce::MathConstants<float>::halfPi;
        const auto ringCentre = centre.getPointOnCircumference (7.5f, angle + juce::MathConstants<float>::halfPi);
        g.setColour (rings[i]);
        g.drawEllipse (ringCentre.x - radius, ringCentre.y - radius, 2.0f * radius, 2.0f * radius, 3.0f);
    }
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, width, height, 1);
    return image;
}

// The product family's mark for the panel's foot: a row of rising bars beside
// four dots, in the value-text colour on transparency.
Image drawFamilyLogo()
{
    const int width = 128, height = 27;
    auto image = makeImage (width, height, true);
    Graphics g (image);
    for (int i = 0; i < 4; ++i)
    {
        g.setColour (Colour (0xFFFFD79D).withAlpha (0.55f + 0.15f * i));
        g.fillEllipse (4.0f + 10.0f * i, 10.0f, 7.0f, 7.0f);
    }
    for (int i = 0; i < 12; ++i)
    {
        const float barHeight = 5.0f + 1.6f * i;
        g.setColour (Colour::fromHSV (0.09f + 0.01f * i, 0.6f, 1.0f, 1.0f));
        g.fillRoundedRectangle (48.0f + 6.5f * i, (float) height - 2.0f - barHeight, 4.0f, barHeight, 1.5f);
    }
    return image;
}

// The product's title picture: a cloud of grains on a soft band.
Image drawGrainTitle()
{
    const int width = 165, height = 23;
    auto image = makeImage (width, height, true);
    Graphics g (image);
    juce::ColourGradient band (Colour (0x00F78E00), 0.0f, 0.0f, Colour (0x00F78E00), (float) width, 0.0f, false);
    band.addColour (0.5, Colour (0x60F78E00));
    g.setGradientFill (band);
    g.fillRoundedRectangle (0.0f, 6.0f, (float) width, 11.0f, 5.5f);
    juce::Random random (165023);
    for (int i = 0; i < 70; ++i)
    {
        const float x = 4.0f + random.nextFloat() * (width - 8.0f);
        const float y = 11.5f + (random.nextFloat() - 0.5f) * 16.0f * std::sin (x / width * 3.14159f);
        const float radius = 0.8f + random.nextFloat() * 2.2f;
        g.setColour (Colour (0xFFF78E00).withAlpha (0.4f + random.nextFloat() * 0.6f));
        g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
    }
    return image;
}

// The source cursor of the space view: a ring with a cross, its visual centre
// at 0.444 of its width so that a draw at (x - w / 2.25) puts it on the point.
Image drawCursor()
{
    const int size = 18;
    auto image = makeImage (size, size, true);
    Graphics g (image);
    const float c = size / 2.25f;
    g.setColour (juce::Colours::white);
    g.drawEllipse (c - 6.0f, c - 6.0f, 12.0f, 12.0f, 2.0f);
    g.setColour (Colour (0xFFF78E00));
    g.drawEllipse (c - 6.0f, c - 6.0f, 12.0f, 12.0f, 1.0f);
    g.drawLine (c, c - 3.0f, c, c + 3.0f, 1.0f);
    g.drawLine (c - 3.0f, c, c + 3.0f, c, 1.0f);
    return image;
}

// The institute's small mark: two overlapping discs.
Image drawInstituteLogo()
{
    auto image = makeImage (31, 14, true);
    Graphics g (image);
    g.setColour (Colour (0xFFD0D0D0));
    g.fillEllipse (2.0f, 1.0f, 12.0f, 12.0f);
    g.setColour (Colour (0xFF8996A0).withAlpha (0.9f));
    g.fillEllipse (10.0f, 1.0f, 12.0f, 12.0f);
    g.setColour (Colour (0xFFD0D0D0));
    g.fillRect (24, 6, 6, 2);
    return image;
}

// Tambrel's title picture: a train of echoes fading to the right.
Image drawTambrelTitle()
{
    const int width = 108, height = 24;
    auto image = makeImage (width, height, true);
    Graphics g (image);
    for (int i = 0; i < 9; ++i)
    {
        const float size = 20.0f * std::pow (0.82f, (float) i);
        const float x = 4.0f + i * 11.5f;
        g.setColour (Colour (0xFFFFD79D).withAlpha (1.0f - 0.09f * i));
        g.drawEllipse (x, (height - size) * 0.5f, size, size, 2.0f);
    }
    return image;
}

// The pad's background: a dark field with a faint grid.
Image drawPadBackground()
{
    const int width = 240, height = 219;
    auto image = makeImage (width, height, false);
    Graphics g (image);
    juce::ColourGradient field (Colour (0xFF1E2230), 0.0f, 0.0f, Colour (0xFF34283A), (float) width, (float) height,
                                false);
    g.setGradientFill (field);
    g.fillAll();
    g.setColour (Colour (0xFF8996A0).withAlpha (0.25f));
    for (int x = 0; x <= width; x += 24)
        g.drawVerticalLine (x, 0.0f, (float) height);
    for (int y = 0; y <= height; y += 24)
        g.drawHorizontalLine (y, 0.0f, (float) width);
    return image;
}

// The tap view's background: a dark strip with delay-time ticks along the bottom.
Image drawTapViewBackground()
{
    const int width = 211, height = 46;
    auto image = makeImage (width, height, false);
    Graphics g (image);
    juce::ColourGradient strip (Colour (0xFF14161E), 0.0f, 0.0f, Colour (0xFF2A2E3C), 0.0f, (float) height, false);
    g.setGradientFill (strip);
    g.fillAll();
    g.setColour (Colour (0xFF8996A0).withAlpha (0.5f));
    for (int i = 0; i <= 10; ++i)
    {
        const int x = (int) std::round (i * (width - 1) / 10.0f);
        g.drawVerticalLine (x, (float) height - (i % 5 == 0 ? 9.0f : 5.0f), (float) height);
    }
    return image;
}

// The player's transport keys: a dark face with a light symbol; pressed (down), the
// face lights up and the symbol takes the value colour.
enum class PlayerSymbol
{
    begin,
    start,
    pause,
    loop,
    record
};

Image drawPlayerKey (int width, int height, PlayerSymbol symbol, bool down)
{
    auto image = makeImage (width, height, false);
    Graphics g (image);
    const auto face = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    const Colour top = down ? Colour (0xFF6A6E78) : Colour (0xFF3A3D44);
    const Colour bottom = down ? Colour (0xFF4A4E58) : Colour (0xFF1E2026);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) height, false));
    g.fillAll();
    g.setColour (Colour (0xFF0C0D10));
    g.drawRect (face, 1.0f);

    const Colour ink = down ? Colour (0xFFFFD79D) : Colour (0xFFD8DCE4);
    g.setColour (ink);
    const float cx = width * 0.5f, cy = height * 0.5f;
    juce::Path path;
    switch (symbol)
    {
        case PlayerSymbol::begin: // a bar and a triangle pointing left
            g.fillRect (juce::Rectangle<float> (cx - 4.5f, cy - 4.0f, 1.8f, 8.0f));
            path.addTriangle (cx - 2.5f, cy, cx + 4.5f, cy - 4.5f, cx + 4.5f, cy + 4.5f);
            g.fillPath (path);
            break;
        case PlayerSymbol::start: // a triangle pointing right
            path.addTriangle (cx - 3.5f, cy - 5.0f, cx - 3.5f, cy + 5.0f, cx + 4.5f, cy);
            g.fillPath (path);
            break;
        case PlayerSymbol::pause: // two bars
            g.fillRect (juce::Rectangle<float> (cx - 4.0f, cy - 4.5f, 2.8f, 9.0f));
            g.fillRect (juce::Rectangle<float> (cx + 1.2f, cy - 4.5f, 2.8f, 9.0f));
            break;
        case PlayerSymbol::loop: // a ring with an arrow head
        {
            const float rx = 6.0f, ry = 4.0f;
            path.addCentredArc (cx, cy, rx, ry, 0.0f, 0.35f, juce::MathConstants<float>::twoPi - 0.35f, true);
            g.strokePath (path, juce::PathStrokeType (1.6f));
            juce::Path head;
            head.addTriangle (cx - 3.0f, cy - ry - 2.5f, cx - 3.0f, cy - ry + 2.5f, cx + 0.5f, cy - ry);
            g.fillPath (head);
            break;
        }
        case PlayerSymbol::record: // a red disc
            g.setColour (down ? Colour (0xFFFF3030) : Colour (0xFFB02020));
            g.fillEllipse (cx - 4.5f, cy - 4.5f, 9.0f, 9.0f);
            break;
    }
    return image;
}

// The lit face of a level meter: green at the quiet end to red at the loud end,
// with dark gaps between segments. Vertical (loud at the top) or horizontal
// (loud at the right).
Image drawMeterFace (int width, int height, bool vertical)
{
    auto image = makeImage (width, height, false);
    Graphics g (image);
    const float length = (float) (vertical ? height : width);
    juce::ColourGradient face (Colour (0xFF2FB84A), vertical ? 0.0f : 0.0f, vertical ? length : 0.0f,
                               Colour (0xFFE23A2A), vertical ? 0.0f : length, 0.0f, false);
    face.addColour (0.6, Colour (0xFFE8D23A));
    g.setGradientFill (face);
    g.fillAll();
    g.setColour (Colour (0xFF101010).withAlpha (0.6f));
    const int segment = vertical ? 4 : 5;
    for (int p = segment - 1; p < (int) length; p += segment)
    {
        if (vertical)
            g.fillRect (0, p, width, 1);
        else
            g.fillRect (p, 0, 1, height);
    }
    return image;
}

// Quillane's title picture: a spectrum of bars under a smooth, drifting envelope.
Image drawQuillaneTitle()
{
    const int width = 146, height = 24;
    auto image = makeImage (width, height, true);
    Graphics g (image);
    const int bars = 36;
    for (int i = 0; i < bars; ++i)
    {
        const float t = (float) i / (float) (bars - 1);
        const float envelope = 0.35f +
            0.65f * std::pow (std::sin (3.14159265f * (0.15f + 0.85f * t)), 2.0f) *
                (0.75f + 0.25f * std::cos (19.0f * t));
        const float barHeight = juce::jmax (2.0f, envelope * (float) (height - 2));
        const float x = 2.0f + (float) i * 4.0f;
        g.setColour (Colour (0xFFFFD79D).withAlpha (1.0f - 0.55f * t));
        g.fillRect (x, (float) height - 1.0f - barHeight, 2.5f, barHeight);
    }
    g.setColour (Colour (0xFF9DD1FF).withAlpha (0.8f));
    g.drawLine (2.0f, (float) height - 1.0f, (float) width - 2.0f, (float) height - 1.0f, 1.0f);
    return image;
}

bool writeImage (const juce::File& file, const Image& image, juce::ImageFileFormat& format)
{
    if (! file.deleteFile())
        return false;
    juce::FileOutputStream out (file);
    return out.openedOk() && format.writeImageToStream (image, out);
}
} // namespace
} // namespace olv

int main (int argc, char** argv)
{
    using namespace olv;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
        return 1;

    struct Ball
    {
        const char* name;
        int size;
        juce::uint32 colour;
    };
    // The default ball takes the kit's value-text colour.
    const Ball balls[] = {
        { "boulenormalnew.png", 16, 0xFFFFD79D },  { "bouleblue.png", 16, 0xFF3C7DDC },
        { "boulegreen.png", 16, 0xFF3CB45A },      { "boulenormal.png", 16, 0xFFC8C8C8 },
        { "boulered.png", 16, 0xFFDC3C3C },        { "bouleyellow.png", 16, 0xFFF0DC3C },
        { "boulenormalnew2.png", 12, 0xFFFFD79D },
    };

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (0.9f);

    bool ok = true;
    for (const auto& ball : balls)
        ok = writeImage (folder.getChildFile (ball.name), drawBall (ball.size, Colour (ball.colour)), png) && ok;
    ok = writeImage (folder.getChildFile ("about.jpg"), drawAbout(), jpeg) && ok;
    ok = writeImage (folder.getChildFile ("logoPemraOlv.jpg"), drawLogo (46, 46, juce::Colours::white), jpeg) && ok;
    // The Nuvolet panel's own maker logo and About button image.
    ok = writeImage (folder.getChildFile ("nuvoletLogoPemraOlv.jpg"), drawLogo (47, 46, Colour (0xFFBCC0BC)), jpeg) &&
        ok;
    ok = writeImage (folder.getChildFile ("olvtoolsNew.png"), drawFamilyLogo(), png) && ok;
    ok = writeImage (folder.getChildFile ("grain.png"), drawGrainTitle(), png) && ok;
    ok = writeImage (folder.getChildFile ("cursorquillane.png"), drawCursor(), png) && ok;
    ok = writeImage (folder.getChildFile ("bypemra.png"), drawInstituteLogo(), png) && ok;
    ok = writeImage (folder.getChildFile ("tambrel.png"), drawTambrelTitle(), png) && ok;
    ok = writeImage (folder.getChildFile ("fond2d.jpg"), drawPadBackground(), jpeg) && ok;
    ok = writeImage (folder.getChildFile ("fondtambrel.jpg"), drawTapViewBackground(), jpeg) && ok;

    struct Key
    {
        const char* name;
        int width;
        PlayerSymbol symbol;
        bool down;
    };
    // The start key shows what a click does: start while off, pause while on (down).
    const Key keys[] = {
        { "begin.jpg", 16, PlayerSymbol::begin, false },         { "begindown.jpg", 16, PlayerSymbol::begin, true },
        { "startnormal.jpg", 16, PlayerSymbol::start, false },   { "startdown.jpg", 16, PlayerSymbol::pause, true },
        { "loopnormal.jpg", 24, PlayerSymbol::loop, false },     { "loopdown.jpg", 24, PlayerSymbol::loop, true },
        { "recordnormal.jpg", 24, PlayerSymbol::record, false }, { "recorddown.jpg", 24, PlayerSymbol::record, true },
    };
    for (const auto& key : keys)
        ok = writeImage (folder.getChildFile (key.name), drawPlayerKey (key.width, 16, key.symbol, key.down), jpeg) &&
            ok;
    ok = writeImage (folder.getChildFile ("vumetrev.jpg"), drawMeterFace (5, 40, true), jpeg) && ok;
    ok = writeImage (folder.getChildFile ("vumetre.jpg"), drawMeterFace (13, 194, true), jpeg) && ok;
    ok = writeImage (folder.getChildFile ("vumetreH.jpg"), drawMeterFace (75, 10, false), jpeg) && ok;
    ok = writeImage (folder.getChildFile ("quillane.png"), drawQuillaneTitle(), png) && ok;

    if (! ok)
        std::fprintf (stderr, "could not write the pictures into %s\n", folder.getFullPathName().toRawUTF8());
    return ok ? 0 : 1;
}
