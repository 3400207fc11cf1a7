// JUCE's VST 2 wrapper includes the classic header names; Debian's fst header stands in.
#pragma once

// fst knows the tail query only by a placeholder number above 100000, which no
// host sends, so the wrapper would answer every host's query with 0. Hosts ask
// with 52.
#define effGetTailSize fstPlaceholderGetTailSize
#include <pluginterfaces/fst/aeffect.h>
#undef effGetTailSize
enum
{
    effGetTailSize = 52
};
