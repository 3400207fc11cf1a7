// Preset recall, store and reset, the glide between presets and the super slider.

#include "nuvolet/engine/Nuvolet.h"

void Nuvolet::SetPreset (long, long) {}
void Nuvolet::MakeSuperSlider() {}
void Nuvolet::RandomizePreset (int) {}
void Nuvolet::DoInterpolation() {}
void Nuvolet::StopInterpolation() { interpolationProgress.store (1.0f); }
void Nuvolet::interpolTask() {}
void Nuvolet::getSuperText (float v, char* text) { MyEffect::getSuperText (v, text); }
void Nuvolet::copyLiveValuesTo (NuvoletPreset&) {}
void Nuvolet::gatherPresetValues (const NuvoletPreset&, float*) {}
