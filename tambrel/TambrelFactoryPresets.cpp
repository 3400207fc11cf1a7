/*
 * Turns a row of factory texts into parameter values and fills a preset record from them.
 * FactoryValues starts from the table's defaults and lets the row's texts overwrite them;
 * InitPreset calls it and places the result in the record's fields. No result is cached, so each
 * call reads the texts again with the conversions in force at that moment.
 */
#include "tambrel/TambrelFactoryPresets.h"

#include "tambrel/TambrelValueSet.h"

#include <algorithm>
#include <cstring>

namespace olv
{
// Columns: First, Range, Gain, Mix, Nr, Amp Dist, Del Dist, Random, Rate, Feedback, Stereo
// (kFactoryColumns).
const char PresetString[kTambrelNumPresets][kNumFactoryColumns][10] = {
    { "   0", " 200", "   0", " 100", "  14", "    1", "    1", "   0", "   0", "  0", " 100" },
    { "   0", "3329", "   0", " 100", "  24", "0.829", "    1", "   0", "   0", "  0", " 100" },
    { "   0", "3229", "   0", " 100", "  24", "1.198", "    1", "   0", "   0", "  0", " 100" },
    { "   0", "3229", "   0", " 100", "  24", "1.198", "0.888", "   0", "   0", "  0", " 100" },
    { "   0", "3229", "   0", " 100", "  24", "0.764", "1.079", "   0", "   0", "  0", " 100" },
    { " 583", "4838", "   0", " 100", "  24", "0.835", "1.056", "96.1", "  11", "  0", " 100" },
    { " 583", "4838", "   0", " 100", "  24", "1.108", "0.937", "96.1", "  11", "100", " 100" },
    { "1137", "1244", "   0", " 100", "  24", "1.079", "1.557", "   0", "   0", "  0", " 100" },
    { "   0", " 200", "   0", " 100", "  50", "    1", "    1", " 0.6", "   0", "  0", " 100" },
    { "   0", " 200", "   0", " 100", "  40", "    1", "0.985", "   0", "   0", "  0", " 100" },
    { "   0", "1000", "   0", " 100", "  68", "    1", "0.989", "   0", "   0", "  0", " 100" },
    { "   0", "1000", "   0", " 100", "  68", "1.035", "0.989", "   0", "   0", "  0", " 100" },
    { "   0", "1000", "   0", " 100", "  68", "1.035", "0.916", "   0", "   0", "  0", " 100" },
    { "   0", "1000", "   0", " 100", "  68", "0.888", "1.003", "   0", "   0", "  0", " 100" },
    { "   0", "1000", "   0", " 100", "  68", "0.888", "1.003", "1000", "   0", "  0", " 100" },
    { "  10", "1000", "   0", " 100", "  68", "0.888", "1.003", "1000", "   0", "100", " 100" },
};

namespace
{
using TambrelRows::kSoundValue;
using TambrelRows::kTable;

// Each column a sound value's, none twice.
constexpr bool ColumnsAreSoundValues()
{
    for (int c = 0; c < kNumFactoryColumns; ++c)
    {
        if (! kTable.inList (kFactoryColumns[c], kSoundValue))
            return false;
        // Comparing with later columns is enough to find a repeat, which would let the second text
        // overwrite the first one's value.
        for (int d = c + 1; d < kNumFactoryColumns; ++d)
            if (kFactoryColumns[d] == kFactoryColumns[c])
                return false;
    }
    return true;
}
static_assert (ColumnsAreSoundValues(), "one column per sound value at most");
} // namespace

void FactoryValues (int k, float* values)
{
    // An index outside the table takes the nearest row: -1 reads row 0 and 16 reads row 15.
    k = std::min (kTambrelNumPresets - 1, std::max (0, k));
    const auto& row = PresetString[k];

    float v[kTambrelNumParameters] {};
    // Defaults go in before the texts; the other way round they would wipe out what the row says.
    kTable.forEachIn (kSoundValue, [&v] (int i) { v[i] = kTable.row (i)->defaultValue; });
    // Last can be formed only after this loop, once both First and the length are read: 0.1 and
    // 0.8 give 0.9, while 0.4 and 0.8 stop at 1.
    for (int c = 0; c < kNumFactoryColumns; ++c)
        kTable.readUnitText (kFactoryColumns[c], row[c], &v[kFactoryColumns[c]]);
    // The Range column is a length: Last is First plus it.
    v[Tambrel::pRange] = std::min (1.0f, v[Tambrel::pFirst] + v[Tambrel::pRange]);
    // Copies the whole array, so the destination needs room for all 37 floats.
    std::memcpy (values, v, sizeof (v));
}

void InitPreset (TambrelPreset* p, int k)
{
    if (p == nullptr)
        return;
    // The sound values from the factory row; no agitation: the rest of the set is zero.
    float v[kTambrelNumParameters];
    FactoryValues (k, v);
    // The pointer is used unchecked, so every index in kSetOrder must have a float in the preset
    // record.
    for (const int i : kSetOrder)
        *kTable.presetFloat (*p, i) = kTable.inList (i, kSoundValue) ? v[i] : 0.0f;
    // The record is stored as raw bytes, so leftovers here would make equal presets differ.
    std::memset (p->reserved1, 0, sizeof (p->reserved1));
    std::memset (p->reserved2, 0, sizeof (p->reserved2));
    std::memset (p->reserved3, 0, sizeof (p->reserved3));
    InitTambrelSyncTable (p->sync);
}
} // namespace olv
