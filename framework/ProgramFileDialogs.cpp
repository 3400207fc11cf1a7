#include "framework/ProgramFileDialogs.h"

namespace
{
class NativeProgramFileDialogs final : public ProgramFileDialogs
{
public:
    void chooseFileToSave (FileCallback done) override
    {
        launch ("Save Program",
                juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting,
                std::move (done));
    }

    void chooseFileToLoad (FileCallback done) override
    {
        launch ("Load Program", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                std::move (done));
    }

    void showFailure (const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    }

private:
    void launch (const juce::String& title, int flags, FileCallback done)
    {
        // The chooser must outlive its dialog; a new request replaces an open one.
        chooser = std::make_unique<juce::FileChooser> (title, juce::File(), filePattern, true, false);
        chooser->launchAsync (flags,
                              [done = std::move (done)] (const juce::FileChooser& fc)
                              {
                                  if (done)
                                      done (fc.getResult());
                              });
    }

    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<ProgramFileDialogs> ProgramFileDialogs::createDefault()
{
    return std::make_unique<NativeProgramFileDialogs>();
}
