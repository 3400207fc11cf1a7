/*
 * Passes the framework's program-file requests on to the dialog scope held by this object,
 * together with the callback that receives the answer.
 */
#include "widgets/KitProgramFileDialogs.h"

namespace olv
{
void KitProgramFileDialogs::chooseFileToSave (FileCallback done)
{
    scope.chooseFileToSave ({ "Save Program", juce::File(), filePattern }, std::move (done));
}

void KitProgramFileDialogs::chooseFileToLoad (FileCallback done)
{
    scope.chooseFileToOpen ({ "Load Program", juce::File(), filePattern }, std::move (done));
}

void KitProgramFileDialogs::showFailure (const juce::String& title, const juce::String& message)
{
    scope.showAlert (title, message);
}

void KitProgramFileDialogs::install()
{
    // A factory, not a shared instance: each object made has its own scope.
    ProgramFileDialogs::setDefaultFactory ([] { return std::make_unique<KitProgramFileDialogs>(); });
}
} // namespace olv
