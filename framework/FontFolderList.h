#pragma once

#include <juce_graphics/juce_graphics.h>

namespace olv
{
// The installed font families as JUCE lists them, made quickly. On Linux, JUCE
// opens every font file of the system's font folders before it makes its first
// font: over a second with a few hundred files on a busy machine, all of it in
// the first editor's opening. The system's font matcher names the folder that
// holds a family; JUCE's list is then made from that folder alone. When JUCE's
// list exists already, the user has set its path (JUCE_FONT_PATH), or the matcher
// finds nothing, JUCE's own list is returned. The folder reaches JUCE through the
// environment, which another thread may read meanwhile: only a process of ours
// that has said so beforehand takes the short list, never a host. Message
// thread; the first call of the process decides.
namespace FontFolderList
{
juce::StringArray familiesBeside (const char* family);

// The process is ours (an application, a test): the short list may be made.
void processIsOurs();

// The folder of the file the system's matcher gives for the family; empty when none.
juce::String folderOf (const char* family);
} // namespace FontFolderList
} // namespace olv
