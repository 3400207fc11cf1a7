/*
 * Renders components to PNG files and tells whether a rendered image is more than one flat colour.
 */
#include "tests/support/Snapshots.h"

namespace olv
{
juce::File snapshotFolder (const juce::String& area)
{
    return juce::File (OLV_SNAPSHOT_DIR).getChildFile (area);
}

juce::File writeSnapshot (juce::Component& component, const juce::String& area, const juce::String& name)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    auto file = snapshotFolder (area).getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream appends to an existing file, so the PNG of an earlier run has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    // The path comes back even when the stream could not be opened.
    return file;
}

bool hasInk (const juce::Image& image)
{
    if (! image.isValid())
        return false;
    const auto first = image.getPixelAt (0, 0);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != first)
                return true;
    return false;
}
} // namespace olv
