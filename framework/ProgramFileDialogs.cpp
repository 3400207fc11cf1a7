#include "framework/ProgramFileDialogs.h"

namespace olv
{
namespace
{
ProgramFileDialogs::Factory& defaultFactory()
{
    static ProgramFileDialogs::Factory factory;
    return factory;
}

// Hands every request to the kit's dialogs, made at the first request: the
// effect that owns these may be built before the kit is installed.
class DeferredProgramFileDialogs final : public ProgramFileDialogs
{
public:
    void chooseFileToSave (FileCallback done) override
    {
        if (auto* dialogs = kit())
            dialogs->chooseFileToSave (std::move (done));
        else if (done)
            done (juce::File());
    }

    void chooseFileToLoad (FileCallback done) override
    {
        if (auto* dialogs = kit())
            dialogs->chooseFileToLoad (std::move (done));
        else if (done)
            done (juce::File());
    }

    void showFailure (const juce::String& title, const juce::String& message) override
    {
        if (auto* dialogs = kit())
            dialogs->showFailure (title, message);
    }

private:
    ProgramFileDialogs* kit()
    {
        if (delegate == nullptr && defaultFactory())
            delegate = defaultFactory()();
        return delegate.get();
    }

    std::unique_ptr<ProgramFileDialogs> delegate;
};
} // namespace

std::unique_ptr<ProgramFileDialogs> ProgramFileDialogs::createDefault()
{
    return std::make_unique<DeferredProgramFileDialogs>();
}

void ProgramFileDialogs::setDefaultFactory (Factory factory)
{
    defaultFactory() = std::move (factory);
}
} // namespace olv
