#include "nuvolet/engine/AlgoDBAP.h"

#include "nuvolet/engine/SpeakersManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace olv
{
void SpatAlgo::setNumSpeakers (int n)
{
    numSpeakers.store (std::clamp (n, 0, kMaxSpeakers), std::memory_order_relaxed);
}

void SpatAlgo::set3DMode (bool on)
{
    mode3D.store (on, std::memory_order_relaxed);
}

namespace
{
// The law in the log domain. With L_j = 2·a·w_j·ln(d_j + o) and m = min L_j:
//   gain_i = e_i / sqrt(sum_j e_j²),  e_j = exp(-(L_j - m) / 2),
// which equals (d_i + o)^(-a·w_i) / sqrt(sum_j (d_j + o)^(-2·a·w_j)) but keeps
// every term in [0, 1], so no power overflows or underflows to 0/0.
//   - L_j = -inf (a speaker on the point with no offset): those speakers share
//     the gain equally and all others get 0.
//   - L_j = NaN (non-finite position or weight): the speaker takes no part.
//   - A weight of 0 gives the same term (L = 0) at every distance, as x^0 = 1.
struct DistanceTerms
{
    double e[SpatAlgo::kMaxSpeakers];
    bool excluded[SpatAlgo::kMaxSpeakers];
    bool coincident[SpatAlgo::kMaxSpeakers];
    int numCoincident = 0;
    // 1 / sqrt(sum of e²); 0 when no speaker can take the gain.
    double norm = 0.0;

    void evaluate (int n, float a, const speakerPoint* speakers, const sourcePoint& point, float s, float zWeight,
                   bool threeD)
    {
        double L[SpatAlgo::kMaxSpeakers];
        const float o = 0.02f * s;
        double m = std::numeric_limits<double>::infinity();
        numCoincident = 0;
        for (int j = 0; j < n; ++j)
        {
            const speakerPoint& sp = speakers[j];
            const float dx = point.x - sp.x;
            const float dy = point.y - sp.y;
            float d2 = dx * dx + dy * dy;
            if (threeD)
            {
                const float dz = point.z - sp.z;
                d2 += zWeight * dz * dz;
            }
            const float d = std::sqrt (d2);
            const double w = sp.weight;
            const double l = (w == 0.0) ? 0.0 : 2.0 * a * w * std::log (double (d) + double (o));
            L[j] = l;
            excluded[j] = std::isnan (l);
            coincident[j] = (l == -std::numeric_limits<double>::infinity());
            if (coincident[j])
                ++numCoincident;
            else if (! excluded[j] && l < m)
                m = l;
        }

        if (numCoincident > 0)
        {
            norm = 1.0 / std::sqrt (double (numCoincident));
            return;
        }
        if (! std::isfinite (m))
        {
            norm = 0.0; // only +inf or NaN terms: no defined gain anywhere
            return;
        }
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
        {
            // The nearest speaker's term is exp (-0) = 1 exactly: no call.
            e[j] = excluded[j] ? 0.0 : (L[j] == m ? 1.0 : std::exp (-0.5 * (L[j] - m)));
            sum += e[j] * e[j];
        }
        norm = 1.0 / std::sqrt (sum); // sum >= 1: the minimum's own term is 1
    }

    float gain (int i) const
    {
        if (excluded[i] || norm == 0.0)
            return 0.0f;
        if (numCoincident > 0)
            return coincident[i] ? float (norm) : 0.0f;
        return float (e[i] * norm);
    }
};

float sanitisedSpread (float spread)
{
    // NaN gives 0, like every other clamp of a normalised value.
    return (spread >= 0.0f) ? std::min (spread, 1.0f) : 0.0f;
}

float fourthRoot (float spread)
{
    return float (std::pow (double (spread), 0.25));
}
} // namespace

AlgoDBAP::AlgoDBAP() = default;

void AlgoDBAP::setNumSpeakers (int n)
{
    const int clamped = std::clamp (n, 0, kMaxSpeakers);
    if (clamped != numSpeakers.load (std::memory_order_relaxed))
        numSpeakers.store (clamped, std::memory_order_relaxed);
}

void AlgoDBAP::set3DMode (bool on)
{
    mode3D.store (on, std::memory_order_relaxed);
    exponentFactor.store (on ? 15.0f : 8.0f, std::memory_order_relaxed);
}

AlgoDBAP::AudioLaw AlgoDBAP::prepareAudioLaw (float spread, float focus) const
{
    AudioLaw law;
    law.threeD = is3DMode();
    spread = sanitisedSpread (spread);
    law.s = law.threeD ? spread : fourthRoot (spread);
    law.a = (4.0f * focus + 1.0f) * (1.0f - law.s) * getExponentFactor() + 0.1f;
    // The height weight counts in three dimensions only.
    law.zWeight = law.threeD ? float (std::pow (double (focus), 8.0)) * 50.0f + 1.0f : 1.0f;
    return law;
}

static void audioLaw (float* gains, int count, int numGains, const speakerPoint* speakers, const sourcePoint& source,
                      const AlgoDBAP::AudioLaw& law)
{
    if (source.mute != 0.0f)
    {
        std::fill (gains, gains + numGains, 0.0f);
        return;
    }
    DistanceTerms terms;
    terms.evaluate (count, law.a, speakers, source, law.s, law.zWeight, law.threeD);
    for (int i = 0; i < count; ++i)
        gains[i] = (speakers[i].mute != 0.0f) ? 0.0f : terms.gain (i);
    std::fill (gains + count, gains + numGains, 0.0f);
}

void AlgoDBAP::getSpeakersAmplitude (float* gains, const speakerPoint* speakers, const sourcePoint& source,
                                     float spread, float focus) const
{
    const int n = getNumSpeakers();
    if (n == 0)
        return;
    audioLaw (gains, n, n, speakers, source, prepareAudioLaw (spread, focus));
}

void AlgoDBAP::getSpeakersAmplitude (float* gains, const SpeakerSets& layout, const sourcePoint& source, float spread,
                                     float focus) const
{
    getSpeakersAmplitude (gains, layout, source, prepareAudioLaw (spread, focus));
}

void AlgoDBAP::getSpeakersAmplitude (float* gains, const SpeakerSets& layout, const sourcePoint& source,
                                     const AudioLaw& law) const
{
    const int n = getNumSpeakers();
    if (n == 0)
        return;
    const int count = std::min (n, std::clamp (int (layout.count), 0, kMaxSpeakers));
    audioLaw (gains, count, n, layout.speakers, source, law);
}

float AlgoDBAP::getSpeakerAmplitude (int speaker, const speakerPoint* speakers, const sourcePoint& source,
                                     float spread) const
{
    const float s = fourthRoot (sanitisedSpread (spread));
    const float a = (1.0f - s) * getExponentFactor() + 0.1f;
    return computeAmplitude (a, speaker, speakers, source, s, 1.0f);
}

float AlgoDBAP::computeAmplitude (float a, int i, const speakerPoint* speakers, const sourcePoint& source, float s,
                                  float zWeight) const
{
    const int n = getNumSpeakers();
    if (i < 0 || i >= n)
        return 0.0f;
    DistanceTerms terms;
    terms.evaluate (n, a, speakers, source, s, zWeight, is3DMode());
    return terms.gain (i);
}
} // namespace olv
