#pragma once

#include "framework/ProgramFileDialogs.h"
#include "widgets/AsyncDialogs.h"

namespace olv
{
// The framework's program-file dialogs (and its OSC alert) on the kit's dialog
// seam. The owner, an effect or its OSC endpoint, owns the scope: what it
// opened goes when the owner goes, and a later answer runs nothing.
class KitProgramFileDialogs final : public ProgramFileDialogs
{
public:
    void chooseFileToSave (FileCallback done) override;
    void chooseFileToLoad (FileCallback done) override;
    void showFailure (const juce::String& title, const juce::String& message) override;

    // Makes these the framework's default dialogs. Message thread; the editor
    // base calls it, so the kit's dialogs are there whenever the kit is.
    static void install();

private:
    AsyncDialogs::Scope scope;
};
} // namespace olv
