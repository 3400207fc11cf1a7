/*
 * Fills one options tab with two radio groups at fixed positions.
 */
#include "quillane/app/ResamplingOptionsComponent.h"

namespace olv
{
// The ids 1236 and 5679 must differ, as both groups share this parent.
ResamplingOptionsComponent::ResamplingOptionsComponent()
    : sampleRate (*this, "Sample Rate", 1236,
                  { { "From input file", "try to use the sample rate of the input file" },
                    { "From sound card", "use the sample rate of the sound card and resample the input file" } })
    , quality (*this, "Resample quality", 5679, { { "Normal", {} }, { "High", {} } })
{
    setName ("ResamplingOptionsComponent");
}

void ResamplingOptionsComponent::resized()
{
    // The toggles start at y 40 and 62; the second ends at 84, inside the box's 90.
    sampleRate.place ({ 60, 20, 330, 70 }, { 70, 40, 300, 22 });
    quality.place ({ 60, 120, 330, 70 }, { 70, 140, 180, 22 });
}
} // namespace olv
