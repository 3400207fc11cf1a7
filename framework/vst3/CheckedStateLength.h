#pragma once

#include <cstddef>

namespace olv
{
// How much of a stored VST3 state JUCE's wrapper may be handed. JUCE ends each
// state it writes with a private-data trailer and, on load, trusts the trailer's
// size word. A trailer that is not exactly one the wrapper writes loses its end
// marker here, so the wrapper takes every byte for the processor, whose reader
// checks each chunk and ignores what follows its own.
size_t checkedStateLength (const void* data, size_t size);
} // namespace olv
