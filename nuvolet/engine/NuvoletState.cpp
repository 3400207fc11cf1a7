// Nuvolet's state chunks: programs, MIDI bindings, speaker layouts and routing.

#include "nuvolet/engine/Nuvolet.h"

void Nuvolet::getStateInformation (juce::MemoryBlock&) {}
void Nuvolet::setStateInformation (const void*, int) {}
void Nuvolet::getCurrentProgramStateInformation (juce::MemoryBlock&) {}
void Nuvolet::setCurrentProgramStateInformation (const void*, int) {}
bool Nuvolet::compareStateInformation (void*, int) { return false; }
void Nuvolet::fixProgram (NuvoletProgram*) {}
void Nuvolet::ConvertProgramFrom102To103 (NuvoletProgram*, const NuvoletProgramOld*) {}
void Nuvolet::writeState (juce::MemoryBlock&, bool) {}
bool Nuvolet::readState (const void*, int, bool) { return false; }
