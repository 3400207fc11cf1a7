#include "quillane/app/StandaloneFilterWindow.h"
#include "quillane/app/StoredSettings.h"

#include <memory>

// The application object: the settings, then the one main window. JUCE's Linux
// message loop quits on SIGINT, and shutdown then writes the settings as after
// the close button.
class JUCEHelloWorldApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Olv Quillane"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        StoredSettings::getInstance()->init ("Olv Quillane");
        window = std::make_unique<StandaloneFilterWindow> (juce::String(), juce::Colours::lightgrey);
    }

    void shutdown() override
    {
        window = nullptr; // writes every setting
        StoredSettings::deleteInstance(); // writes the file
    }

private:
    std::unique_ptr<StandaloneFilterWindow> window;
};

static juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new JUCEHelloWorldApplication();
}

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
