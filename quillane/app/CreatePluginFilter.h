#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The effect the application plays through: a new QuillaneStereo with its
// editor, owned by the caller.
juce::AudioProcessor* createPluginFilter();
