#include "quillane/app/OpenInProgress.h"
#include "quillane/app/StoredSettings.h"
#include "tests/quillane/app/TemporaryHome.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
const juce::String appName = "Olv Quillane";

// The record as the settings file on disk holds it now.
juce::String recordOnDisk()
{
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    return juce::PropertiesFile (StoredSettings::settingsFile (appName), options).getValue (OpenInProgress::key);
}
} // namespace

// The record is on disk from before the open until after it, whatever the
// settings' own writes do meanwhile: a process that dies in the decoder
// leaves it there.
TEST (OpenInProgress, TheRecordIsOnDiskForAsLongAsTheOpenLasts)
{
    TemporaryHome home;
    StoredSettings settings;
    settings.init (appName);
    auto& props = *settings.getProps();
    props.setValue ("CurrentFiles", "/music/a.wav");
    const juce::File file ("/music/a.wav");
    {
        const OpenInProgress opening (props, file);
        EXPECT_FALSE (opening.diedOpeningBefore());
        EXPECT_EQ (recordOnDisk(), file.getFullPathName());
    }
    EXPECT_FALSE (props.containsKey (OpenInProgress::key));
    EXPECT_EQ (recordOnDisk(), "");
    EXPECT_TRUE (StoredSettings::settingsFile (appName).existsAsFile());
}

// A record left by a run that died names the file it died opening: the same
// file is said to have killed it, another is opened as any other. Either way
// the old record goes, and no open leaves one behind.
TEST (OpenInProgress, ARecordLeftBehindNamesTheFileARunDiedOpening)
{
    const juce::File died ("/music/died.ogg"), other ("/music/other.wav");
    const struct
    {
        const char* what;
        juce::File opening;
        bool diedBefore;
    } cases[] = {
        { "the file it died opening", died, true },
        { "another file", other, false },
        { "no file", juce::File(), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryHome home;
        StoredSettings settings;
        settings.init (appName);
        auto& props = *settings.getProps();
        props.setValue (OpenInProgress::key, died.getFullPathName());
        ASSERT_TRUE (settings.save());
        {
            const OpenInProgress opening (props, c.opening);
            EXPECT_EQ (opening.diedOpeningBefore(), c.diedBefore);
            EXPECT_EQ (recordOnDisk(), c.opening.getFullPathName());
        }
        EXPECT_EQ (recordOnDisk(), "");
    }
}
} // namespace olv
