/*
 * Sends the layout bank lookups of the whole test program to a temporary folder. SetUp makes the
 * folder before redirecting to it, and TearDown goes back to the platform folders before deleting
 * it.
 */
#include "EmptyLayoutFolders.h"

#include "tests/support/ScratchFolder.h"

#include "nuvolet/engine/SpeakersManager.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
juce::File& Folder()
{
    static juce::File folder;
    return folder;
}

class EmptyLayoutFoldersEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        Folder() = uniqueTemporaryFile ("olv-no-layouts");
        Folder().createDirectory();
        UseEmptyLayoutFolders();
    }
    void TearDown() override
    {
        SpeakersManager::usePlatformDataFolders();
        Folder().deleteRecursively();
    }
};

// GoogleTest owns and deletes the environment; initialising this variable is what registers it.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment (new EmptyLayoutFoldersEnvironment);
} // namespace

void UseEmptyLayoutFolders()
{
    SpeakersManager::setDataFolders (Folder().getChildFile ("user"), Folder().getChildFile ("common"));
}
} // namespace olv
