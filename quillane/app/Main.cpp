#include "framework/FontFolderList.h"
#include "quillane/app/QuitOnSignals.h"
#include "quillane/app/StandaloneFilterWindow.h"
#include "quillane/app/StoredSettings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace olv
{
namespace
{
// One line for a terminal or a log, then a failing status.
int needsDisplay (const juce::String& why)
{
    std::fprintf (stderr, "Olv Quillane needs an X display: %s\n", why.toRawUTF8());
    return 1;
}

bool displayNamed()
{
    const char* name = std::getenv ("DISPLAY");
    return name != nullptr && *name != 0;
}
} // namespace

// The application object: the settings, then the one main window. JUCE's Linux
// message loop quits on SIGINT (and here on SIGTERM and SIGHUP too), and
// shutdown then writes the settings as after the close button.
class JUCEHelloWorldApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Olv Quillane"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Without a display JUCE has no desktop, and the first window would crash.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            setApplicationReturnValue (
                needsDisplay ("none answers at DISPLAY=" + juce::String (std::getenv ("DISPLAY"))));
            quit();
            return;
        }
        QuitOnSignals::install();
        FontFolderList::processIsOurs();
        StoredSettings::getInstance()->init ("Olv Quillane");
        window = std::make_unique<StandaloneFilterWindow> (juce::String(), juce::Colours::lightgrey);
    }

    void shutdown() override
    {
        window = nullptr; // writes every setting
        if (auto* stored = StoredSettings::getInstanceWithoutCreating(); stored != nullptr && ! stored->save())
            std::fprintf (stderr, "Olv Quillane could not write its settings to %s\n",
                          stored->getFile().getFullPathName().toRawUTF8());
        StoredSettings::deleteInstance();
    }

private:
    std::unique_ptr<StandaloneFilterWindow> window;
};

static juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new JUCEHelloWorldApplication();
}
} // namespace olv

int main (int argc, char* argv[])
{
    using namespace olv;
    // Checked before JUCE starts: it would otherwise try a display of its own choosing.
    if (! displayNamed())
        return needsDisplay ("DISPLAY is not set");
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
