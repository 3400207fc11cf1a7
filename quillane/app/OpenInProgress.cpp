#include "quillane/app/OpenInProgress.h"

namespace olv
{
OpenInProgress::OpenInProgress (juce::PropertySet& s, const juce::File& file)
    : settings (s)
{
    const auto left = settings.getValue (key);
    died = file != juce::File() && left == file.getFullPathName();
    recorded = file != juce::File();
    if (recorded)
        settings.setValue (key, file.getFullPathName());
    else
        settings.removeValue (key);
    if (recorded || left.isNotEmpty())
        writeNow();
}

OpenInProgress::~OpenInProgress()
{
    if (! recorded)
        return;
    settings.removeValue (key);
    writeNow();
}

void OpenInProgress::writeNow()
{
    // Not with the settings' other writes, which may come later: the process
    // may not live that long.
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (&settings))
        file->save();
}
} // namespace olv
