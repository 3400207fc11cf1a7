/*
 * Checks how a host code is found from an application path, turned into text, kept for the process
 * and used by an effect to answer questions about its host. Most tests run a table of cases
 * through one loop. The code is shared by the whole process, so a test that overrides it with
 * setHostTypeForTesting puts -1 back at its end, which makes the next query detect again.
 */
#include "tests/support/TestEffect.h"

#include "framework/MyPluginHostType.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace olv
{
TEST (MyPluginHostType, DetectsHostsFromTheApplicationPath)
{
    struct Case
    {
        const char* path;
        int code;
    };
    // Near misses matter as much as hits. A path with "Cubase 8.5" must give 31 although "Cubase
    // 8" alone gives 30, so the longer name has to win. A folder called Live does not make carla a
    // Live host, while "maximize-tool" does get the code of Max.
    const Case cases[] = {
        { "/Applications/Final Cut Pro.app/Contents/MacOS/Final Cut Pro", 15 },
        { "/Applications/Ableton Live 8.1/Live 8.1.app/Contents/MacOS/Live", 3 },
        { "/opt/Ableton/Live 9", 4 },
        { "/usr/bin/Adobe Audition CC", 5 },
        { "/Applications/Logic Pro X.app/Contents/MacOS/Logic Pro X", 7 },
        { "/usr/local/bin/logic", 0 },
        { "/Applications/Cubase 8.5.app/Contents/MacOS/Cubase8.5", 31 },
        { "/Applications/Cubase 8.app/Contents/MacOS/Cubase8", 30 },
        { "/Applications/Cubase 7.app/Contents/MacOS/Cubase 7", 29 },
        { "/Applications/Nuendo 4.app/Contents/MacOS/Nuendo 4", 35 },
        { "/opt/REAPER/REAPER", 22 },
        { "/opt/reaper/reaper", 22 },
        { "/usr/bin/Waveform11", 47 },
        { "/usr/bin/bitwig-studio", 0 },
        { "/opt/bitwig-studio/Bitwig Studio", 9 },
        { "/usr/bin/Max", 51 },
        { "/usr/bin/maximize-tool", 51 },
        { "/usr/bin/RX7 Audio Editor", 17 },
        { "/usr/bin/ardour7", 0 },
        { "/usr/lib/Live/Something/carla", 0 },
        { "", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MyPluginHostType::detectFromPath (c.path), c.code) << c.path;
}

TEST (MyPluginHostType, DescribesEveryCodeAndCallsTheRestUnknown)
{
    struct Case
    {
        int code;
        const char* text;
    };
    // Code 47 is what detection returns for Waveform11, yet its text is "Unknown", so that text
    // does not imply code 0. The gap at 8, the 52 just past Max and a negative code must give it
    // too.
    const Case cases[] = {
        { 0, "Unknown" },
        { 1, "Ableton Live 6" },
        { 8, "Unknown" },
        { 17, "iZotope RX7" },
        { 22, "Reaper" },
        { 27, "Steinberg Cubase 5 Bridged" },
        { 43, "Steinberg TestHost" },
        { 47, "Unknown" },
        { 51, "Max" },
        { 52, "Unknown" },
        { -3, "Unknown" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MyPluginHostType (c.code).getHostDescription(), juce::String (c.text)) << c.code;
}

TEST (MyPluginHostType, IsDetectedOncePerProcessEvenWhenAskedFromManyThreads)
{
    MyEffect::setHostTypeForTesting (-1);

    // No detection yields -5 here, so a slot that no thread wrote would show. Each thread writes
    // its own element and the vector never grows, so no lock is needed.
    std::vector<int> answers (8, -5);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it while the threads run.
    for (size_t t = 0; t < answers.size(); ++t)
        threads.emplace_back ([&answers, t] { answers[t] = MyEffect::getHostType(); });
    for (auto& t : threads)
        t.join();

    for (const int answer : answers)
        EXPECT_EQ (answer, answers.front());
    EXPECT_EQ (answers.front(), 0) << "the test runner is not a known host";
}

TEST (HostQueries, WrapperTypeNamesAndStandaloneHostName)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType type;
        const char* name;
    };
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_Undefined, "Unknown" },
        { juce::AudioProcessor::wrapperType_VST, "VST" },
        { juce::AudioProcessor::wrapperType_VST3, "VST3" },
        { juce::AudioProcessor::wrapperType_AudioUnit, "AudioUnit" },
        { juce::AudioProcessor::wrapperType_AudioUnitv3, "AudioUnit v3" },
        { juce::AudioProcessor::wrapperType_AAX, "AAX" },
        { juce::AudioProcessor::wrapperType_Standalone, "StandAlone" },
        { juce::AudioProcessor::wrapperType_Unity, "Unity" },
        { juce::AudioProcessor::wrapperType_LV2, "Unknown" },
    };

    // With 22 in place, every wrapper except the standalone one must name Reaper as its host.
    MyEffect::setHostTypeForTesting (22);
    for (const auto& c : cases)
    {
        // JUCE hands this type to the next processor constructed, so it has to be set before the
        // effect is built.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        TestEffect effect;
        EXPECT_EQ (effect.getPluginType(), juce::String (c.name));
        if (c.type == juce::AudioProcessor::wrapperType_Standalone)
            EXPECT_TRUE (effect.getHostName().isEmpty());
        else
            EXPECT_EQ (effect.getHostName(), "Reaper");
    }

    // The last case left LV2 as the pending type; without this reset it could reach processors
    // that later tests build.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    MyEffect::setHostTypeForTesting (-1);
}

TEST (HostQueries, TrackNameComesFromTheHost)
{
    TestEffect effect;
    EXPECT_TRUE (effect.getTrackName().isEmpty());

    juce::AudioProcessor::TrackProperties properties;
    properties.name = "Voice 2";
    effect.updateTrackProperties (properties);
    EXPECT_EQ (effect.getTrackName(), "Voice 2");
}

TEST (HostQueries, OfflineHostsAreOfflineEvenInRealtime)
{
    struct Case
    {
        int host;
        bool hostOffline;
        bool offline;
    };
    // Codes 5 and 17 count as offline even when the host says realtime; 0 and 22 follow the host's
    // own flag.
    const Case cases[] = {
        { 5, false, true }, { 17, false, true }, { 0, false, false }, { 0, true, true }, { 22, false, false }
    };

    for (const auto& c : cases)
    {
        MyEffect::setHostTypeForTesting (c.host);
        TestEffect effect;
        effect.setNonRealtime (c.hostOffline);
        EXPECT_EQ (effect.isNonRealtime(), c.offline) << "host " << c.host;
    }
    MyEffect::setHostTypeForTesting (-1);
}
} // namespace olv
