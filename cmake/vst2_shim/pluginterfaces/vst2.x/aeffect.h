// JUCE's VST 2 wrapper includes the classic header names; Debian's fst header stands in.
#pragma once
#include <pluginterfaces/fst/aeffect.h>
