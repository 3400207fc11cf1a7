#include "quillane/effect/QuillaneFactoryPresets.h"

#include "quillane/effect/QuillaneConverters.h"
#include "quillane/effect/QuillaneParameterTable.h"

namespace olv
{
namespace
{
// Factory rows as the texts their parameters' rows read: Speed (s), Purity,
// Grain (%), Gain (dB), Mix (%), Threshold (factor), Scale (semitones), Shift
// (Hz), Bands.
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

float ParseRowText (const char* text, int parameter)
{
    char buffer[kDisplayTextSize] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    kQuillaneTable.readUnitText (parameter, buffer, &v);
    return v;
}

void InitPreset (QuillanePreset& preset, int k)
{
    const int32_t state = preset.state;
    std::memset (&preset, 0, sizeof (preset));
    preset.state = state;

    // The values no column gives are at their rows' defaults.
    for (int i = 0; i < kQuillaneTable.size(); ++i)
        if (float* field = kQuillaneTable.presetFloat (preset, i))
            *field = kQuillaneTable.row (i)->defaultValue;

    using Q = QuillaneParameterIndexes;
    const FactoryRow& row = kFactoryRows[k >= 0 && k < kNumFactoryRows ? k : 0];
    preset.speed = ParseRowText (row.speed, Q::pSpeed);
    preset.purity = ParseRowText (row.purity, Q::pPurity);
    preset.grain = ParseRowText (row.grain, Q::pGrain);
    preset.gain = ParseRowText (row.gain, Q::pGain);
    preset.mix = ParseRowText (row.mix, Q::pMix);
    preset.threshold = ParseRowText (row.threshold, Q::pThreshold);
    preset.freqScale = ParseRowText (row.scale, Q::pFreqScale);
    preset.freqShift = ParseRowText (row.shift, Q::pFreqShift);
    // The host's Bands texts read as nothing: the pop-up's own reader.
    preset.bands =
        ParseFactoryText (row.bands, [] (char* text, float* v) { FFTStrToFloat (text, v, Q::kNumBandSizes); });

    for (auto& record : preset.sync)
        record = kInitialSyncControl;
    // The factory rows came before generators 2 to 4: their speeds are not marked syncable here.
    kQuillaneTable.forEachIn (kTempoSynced,
                              [&preset] (int i)
                              {
                                  if (kQuillaneTable.speedGenerator (i) < 1)
                                      preset.sync[i].able = 1;
                              });
}
} // namespace olv
