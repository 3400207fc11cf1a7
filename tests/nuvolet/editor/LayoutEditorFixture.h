#pragma once

// A layout editor dialog on its own, with the dialog seam scripted. A headless
// processor stands by for the fonts and as the bank the dialog copies.
#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/EditLayoutControl.h"
#include "nuvolet/editor/LayoutListComponent.h"
#include "tests/nuvolet/EmptyLayoutFolders.h"
#include "tests/nuvolet/NuvoletTestRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MySliderValueBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace olv
{
class LayoutEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<NuvoletRig> (2, 4);
        dialog = std::make_unique<EditLayoutComponent> (nullptr);
        dialog->setSpeakerManager (&rig->effect->getSpeakersManager());
    }
    void TearDown() override
    {
        dialog.reset();
        rig.reset();
        UseEmptyLayoutFolders();
        SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
    }

    SpeakersManager& bank() { return dialog->getWorkingBank(); }
    SpeakerSets slot (int s)
    {
        SpeakerSets out {};
        bank().getSpeakersSet (s, &out);
        return out;
    }
    // A press and a release, as a user's click on a push button.
    void click (const juce::String& caption) { SyntheticMouse::click (dialog->getButton (caption), 5.0f, 5.0f); }
    // Types text into a field, as its editor would hand it over.
    void type (juce::Label& field, const juce::String& text)
    {
        field.setText (text, juce::dontSendNotification);
        dialog->labelTextChanged (&field);
    }
    // The dialog's active slot becomes s and is shown.
    void makeActive (int s) { dialog->setSelectedLayout (IndexPopupToFloat (s, SpeakersManager::kNumSlots)); }

    ScriptedDialogs dialogs;
    std::unique_ptr<NuvoletRig> rig;
    std::unique_ptr<EditLayoutComponent> dialog;
};

inline bool sameSpeakers (const SpeakerSets& a, const SpeakerSets& b, float tolerance = 1e-5f)
{
    if (a.usedCount() != b.usedCount())
        return false;
    for (int i = 0; i < a.usedCount(); ++i)
    {
        const auto &p = a.speakers[i], &q = b.speakers[i];
        if (std::abs (p.x - q.x) > tolerance || std::abs (p.y - q.y) > tolerance ||
            std::abs (p.weight - q.weight) > tolerance || std::strcmp (p.name, q.name) != 0)
            return false;
    }
    return true;
}
} // namespace olv
