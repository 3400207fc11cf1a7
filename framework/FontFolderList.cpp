#include "framework/FontFolderList.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace olv
{
namespace
{
bool listMade = false;
bool ours = false;
} // namespace

void FontFolderList::processIsOurs()
{
    ours = true;
}

juce::String FontFolderList::folderOf (const char* family)
{
    FcPattern* pattern = FcNameParse (reinterpret_cast<const FcChar8*> (family));
    if (pattern == nullptr)
        return {};
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    juce::String folder;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch (nullptr, pattern, &result))
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString (match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        {
            const juce::File f (juce::String::fromUTF8 (reinterpret_cast<const char*> (file)));
            if (f.existsAsFile())
                folder = f.getParentDirectory().getFullPathName();
        }
        FcPatternDestroy (match);
    }
    FcPatternDestroy (pattern);
    return folder;
}

juce::StringArray FontFolderList::familiesBeside (const char* family)
{
    // JUCE makes its list once: from the second call on it is only read.
    const bool first = ! listMade;
    listMade = true;
    // A path the user or the host set is theirs.
    if (! first || ! ours || std::getenv ("JUCE_FONT_PATH") != nullptr)
        return juce::Font::findAllTypefaceNames();

    const auto folder = folderOf (family);
    if (folder.isEmpty())
        return juce::Font::findAllTypefaceNames();

    // JUCE reads the path only while it makes its list, in this call; the
    // process's environment is given back at once.
    setenv ("JUCE_FONT_PATH", folder.toRawUTF8(), 1);
    auto families = juce::Font::findAllTypefaceNames();
    unsetenv ("JUCE_FONT_PATH");
    if (families.isEmpty())
        return juce::Font::findAllTypefaceNames();
    return families;
}
} // namespace olv
