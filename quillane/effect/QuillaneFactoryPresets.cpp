#include "quillane/effect/QuillaneFactoryPresets.h"

#include "quillane/effect/QuillaneConverters.h"

#include <initializer_list>

namespace olv
{
namespace
{
constexpr SyncControl kNewPresetSync { 0, 0, 0, 1, 4 };

// Factory rows as the texts the converters read: Speed (s), Purity, Grain (%),
// Gain (dB), Mix (%), Threshold (factor), Scale (semitones), Shift (Hz), Bands.
struct FactoryRow
{
    const char* speed;
    const char* purity;
    const char* grain;
    const char* gain;
    const char* mix;
    const char* threshold;
    const char* scale;
    const char* shift;
    const char* bands;
};

constexpr FactoryRow kFactoryRows[] = {
    { "  3", "    0", "  0", "  0", "100", "    1", "  0", "  0", " 8192" },
    { " 15", "    0", "  0", "  0", "100", "    1", "  0", "  0", " 8192" },
    { "  3", "   50", "  0", "  0", "100", "    1", "  0", "  0", " 8192" },
    { " 15", "   50", "  0", "  0", "100", "    1", "  0", "  0", " 8192" },
    { "  3", "   26", "100", "  0", "100", "    1", "  0", "  0", " 1024" },
    { "  3", "    0", "100", "  0", "100", "    1", "  0", "  0", "  128" },
    { " 60", "    0", "100", "  0", "100", "    1", "  0", "  0", "  128" },
};
constexpr int kNumFactoryRows = (int) (sizeof (kFactoryRows) / sizeof (kFactoryRows[0]));

} // namespace

void InitPreset (QuillanePreset& preset, int k)
{
    const int32_t state = preset.state;
    std::memset (&preset, 0, sizeof (preset));
    preset.state = state;

    const FactoryRow& row = kFactoryRows[k >= 0 && k < kNumFactoryRows ? k : 0];
    preset.speed = ParseFactoryText (row.speed, SEchStrToFloat);
    preset.purity = ParseFactoryText (row.purity, PerCentStrToFloat);
    preset.grain = ParseFactoryText (row.grain, PerCentStrToFloat);
    preset.gain = ParseFactoryText (row.gain, GainACStrToFloat);
    preset.mix = ParseFactoryText (row.mix, PerCentStrToFloat);
    preset.threshold = ParseFactoryText (row.threshold, ThresholdStrToFloat);
    preset.freqScale = ParseFactoryText (row.scale, ScaleTStrToFloat);
    preset.freqShift = ParseFactoryText (row.shift, ShiftStrToFloat);
    preset.bands = ParseFactoryText (row.bands, [] (char* text, float* v) { FFTStrToFloat (text, v, 10); });
    preset.interSpeed = 1.0f / 15.0f;

    for (auto& record : preset.sync)
        record = kNewPresetSync;
    for (int p : { 2, 6, 20 })
        preset.sync[p].able = 1;
}
} // namespace olv
