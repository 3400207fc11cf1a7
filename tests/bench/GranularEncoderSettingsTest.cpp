// The settings table of Nuvolet's pair benchmark against the peer itself:
// every row reads as written, and a setting that only rounds to the wanted
// text is refused. Skipped when the peer is not installed.

#include "bench/GranularEncoderSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace olv
{
namespace
{
using bench::PeerSetting;

bool PeerInstalled()
{
    return access (bench::kGranularEncoderPath, R_OK) == 0;
}

constexpr size_t kRows = std::size (bench::kGranularEncoderSettings);

// The table with one row's value replaced.
struct Variant
{
    PeerSetting rows[kRows];
};

Variant WithValue (const char* name, float value)
{
    Variant v {};
    std::copy (std::begin (bench::kGranularEncoderSettings), std::end (bench::kGranularEncoderSettings), v.rows);
    for (PeerSetting& row : v.rows)
        if (std::strcmp (row.name, name) == 0)
            row.value = value;
    return v;
}

std::string Apply (const PeerSetting (&rows)[kRows])
{
    bench::HostedVst2 peer;
    const std::string problem = peer.load (bench::kGranularEncoderPath);
    return problem.empty() ? ApplyPeerSettings (peer, rows) : "load: " + problem;
}
} // namespace

TEST (GranularEncoderSettings, EveryRowReadsAsWritten)
{
    if (! PeerInstalled())
        GTEST_SKIP() << "the peer is not installed (Debian package iem-plugin-suite-vst)";
    EXPECT_EQ (Apply (bench::kGranularEncoderSettings), "");
}

// Each value below shows its row's text with the peer's rounding, yet is not
// the setting the text names.
TEST (GranularEncoderSettings, ValuesThatOnlyRoundToTheTextAreRefused)
{
    if (! PeerInstalled())
        GTEST_SKIP() << "the peer is not installed (Debian package iem-plugin-suite-vst)";
    struct Case
    {
        const char* name;
        float value;
        const char* why;
    };
    const Case cases[] = {
        { "Delta Time", 0.042f, "4.53 ms, the first step of 1/1000 that reads 0.005" },
        { "Delta Time", 0.0447884f, "5.01 ms, one step of the peer's grid above" },
        { "Delta Time", 0.0446766f, "4.99 ms, one step below" },
        { "Grain Length", 0.3532f, "0.2504 s" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.why);
        const Variant v = WithValue (c.name, c.value);
        const std::string problem = Apply (v.rows);
        EXPECT_EQ (problem.rfind (c.name, 0), 0u) << "\"" << problem << "\"";
        EXPECT_NE (problem.find ("\" gives"), std::string::npos) << "\"" << problem << "\"";
    }
}
} // namespace olv
