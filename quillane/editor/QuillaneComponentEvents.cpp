// What the panel's children stand for: each reaches its parameter through the
// kit panel's control map, bracketed by the host's gestures; the interpolation
// label, the logo, the documentation and the panel's keys are its own.

#include "quillane/editor/QuillaneComponent.h"

#include "framework/MyEffect.h"
#include "widgets/AboutTexts.h"
#include "widgets/MyEditor.h"

#include <utility>

namespace olv
{
void QuillaneComponent::bindControls()
{
    const auto& rows = valueRows();
    for (size_t r = 0; r < rows.size(); ++r)
        if (sliders[r] != nullptr)
            bind (*sliders[r], rows[r].parameter);
    for (size_t r = 0; r < rows.size(); ++r)
        if (labels[r] != nullptr)
            bind (*labels[r], rows[r].parameter, rows[r].labelBinding);
    bindDepth (*depthLabel);
    bindSpeed (*agitSpeedLabel, togglesSync);
    bindDepth (*depthKnob);
    bindSpeed (*speedKnob);
    bindPad (*display, P::pFreqShift, P::pFreqScale, true);
    for (auto& selector : selectors)
        bind (*selector, selector->parameterIndex);

    const std::pair<const juce::Component*, int> others[] = {
        { runButton.get(), P::pQuillane },
        { freezeButton.get(), P::pFreeze },
        { scaleLockButton.get(), P::pLockScale },
        { shiftLockButton.get(), P::pLockShift },
        { musicScaleButton.get(), P::pMusicScale },
        { agitationButton.get(), P::pAgitation },
        { bandsMenu.get(), P::pBands },
        { modeMenu.get(), P::pMode },
    };
    for (const auto& [child, index] : others)
        bind (*child, index);
    bind (*sampleButton, P::pSample, momentary);
    bind (*silenceButton, P::pSilence, momentary);
    // The speed memory stands for no control of its own to the host.
    bind (*speedMemoryButton, P::pLoadSpeed, hiddenFromHost);
    bindPresets (*presets, P::pPreset);
    bindSuperPreset (*superPreset);
    bindGeneratorSelector (*generatorMenu);
    bindFootButtons ({ saveButton.get(), loadButton.get(), midiButton.get(), undoButton.get(), redoButton.get(),
                       midiPanel.get(), oscPanel.get() });
}

bool QuillaneComponent::panelButtonClicked (juce::Button* b)
{
    if (b == logoButton.get())
        aboutBox.open (&effect(), AboutTexts::tambrelQuillaneCredits);
    else if (b == documentationButton.get())
        manual.open (dialogs);
    else
        return b == oscButton.get();
    return true;
}

bool QuillaneComponent::panelChange (juce::ChangeBroadcaster* c)
{
    if (c != labelOf (P::pInterSpeed))
        return false;
    // The interpolation label steps without gestures and tells its sync mode each time.
    auto& label = *labelOf (P::pInterSpeed);
    auto& e = effect();
    e.SetSyncMode (P::pInterSpeed, label.syncMode);
    if (label.stepCode == MyJuceLabel::stepUp)
        owner->IncrParametre (P::pInterSpeed);
    else if (label.stepCode == MyJuceLabel::stepDown)
        owner->DecrParametre (P::pInterSpeed);
    return true;
}

bool QuillaneComponent::keyPressed (const juce::KeyPress& key)
{
    if (! key.getModifiers().isCommandDown())
        return false;
    const int code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    if (code == '+' || character == '+' || code == juce::KeyPress::numberPadAdd)
    {
        owner->incrScale(); // at the limit nothing changes, and the key is still taken
        return true;
    }
    if (code == '-' || character == '-' || code == juce::KeyPress::numberPadSubtract)
    {
        owner->decrScale();
        return true;
    }
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);
    if (letter == 'Z')
        return effect().undo();
    if (letter == 'Y')
        return effect().redo();
    return false;
}
} // namespace olv
