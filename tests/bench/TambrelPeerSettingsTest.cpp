// The tables that set the Tambrel pair benchmark's two plug-ins to their work:
// each side shows every text of its table, and a value one step off its
// setting is reported, so that a table that does not set the work it claims
// fails here before it times the wrong work.
#include "bench/TambrelPeerSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

namespace olv
{
namespace
{
using bench::HostedVst2;
using bench::PeerSetting;

bool PeerInstalled()
{
    return access (bench::kSlapbackPath, R_OK) == 0;
}

// Loaded and started at the pair's rate, as the benchmark runs it.
std::string Load (HostedVst2& plugin, const char* path)
{
    const std::string problem = plugin.load (path);
    if (problem.empty())
        plugin.start();
    return problem;
}

// The table with one setting's value replaced; its text stays what the table wants.
std::vector<PeerSetting> WithValue (std::vector<PeerSetting> table, const std::string& name, float value)
{
    for (PeerSetting& s : table)
        if (s.name == name)
            s.value = value;
    return table;
}

std::vector<PeerSetting> Slapback()
{
    return { std::begin (bench::kSlapbackSettings), std::end (bench::kSlapbackSettings) };
}
} // namespace

TEST (TambrelPeerSettings, ThePeerShowsTheTextOfEverySetting)
{
    if (! PeerInstalled())
        GTEST_SKIP() << "the peer is not installed (Debian package lsp-plugins-vst)";
    HostedVst2 peer;
    ASSERT_EQ (Load (peer, bench::kSlapbackPath), "");
    EXPECT_EQ (peer.numInputs(), 1);
    EXPECT_EQ (peer.numOutputs(), 2);
    EXPECT_EQ (bench::ApplyPeerSettings (peer, bench::kSlapbackSettings), "");
}

TEST (TambrelPeerSettings, APeerSettingOneStepOffIsReported)
{
    if (! PeerInstalled())
        GTEST_SKIP() << "the peer is not installed (Debian package lsp-plugins-vst)";
    // A step of the peer's 1/1000 grid (a few for the stretch, whose text has three
    // digits) off a tap's time, gain or mode, or the stretch.
    const struct
    {
        const char* name;
        float value;
    } cases[] = { { "dt0", 0.021f }, { "dt15", 0.394f }, { "dg3", 0.8f }, { "dm7", 0.333f }, { "strch", 0.203f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedVst2 peer;
        ASSERT_EQ (Load (peer, bench::kSlapbackPath), "");
        const std::string problem = bench::ApplyPeerSettings (peer, WithValue (Slapback(), c.name, c.value));
        EXPECT_EQ (problem.rfind (std::string (c.name) + " at ", 0), 0u) << problem;
    }
}

TEST (TambrelPeerSettings, TambrelShowsTheTextOfEverySetting)
{
    for (const int taps : { 16, 128 })
    {
        SCOPED_TRACE (taps);
        HostedVst2 tambrel;
        ASSERT_EQ (Load (tambrel, OLV_TAMBREL_VST), "");
        EXPECT_EQ (tambrel.numInputs(), 1);
        EXPECT_EQ (tambrel.numOutputs(), 2);
        EXPECT_EQ (bench::ApplyPeerSettings (tambrel, bench::TambrelSettings (taps)), "");
    }
}

TEST (TambrelPeerSettings, ATambrelSettingOneStepOffIsReported)
{
    // A tap count one pair short, the first tap a millisecond late, the wet gain 1 dB down.
    const struct
    {
        const char* name;
        float value;
    } cases[] = { { "Nr of Tambrel", 12.0f / 126.0f }, { "First", 0.0042f }, { "Gain", 0.79f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HostedVst2 tambrel;
        ASSERT_EQ (Load (tambrel, OLV_TAMBREL_VST), "");
        const std::string problem =
            bench::ApplyPeerSettings (tambrel, WithValue (bench::TambrelSettings (16), c.name, c.value));
        EXPECT_EQ (problem.rfind (std::string (c.name) + " at ", 0), 0u) << problem;
    }
}
} // namespace olv
