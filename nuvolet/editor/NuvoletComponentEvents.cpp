// What the panel's children stand for: each reaches its parameter through the
// kit panel's control map, bracketed by the host's gestures; the space view's
// messages, the About box, the documentation and the two dialogs are the
// panel's own.

#include "nuvolet/editor/NuvoletComponent.h"

#include "framework/NumericHelpers.h"
#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/IOConfigComponent.h"
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "nuvolet/engine/Nuvolet.h"
#include "widgets/AboutTexts.h"
#include "widgets/ManualOpener.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MySelectAgitButton.h"

#include <algorithm>

namespace olv
{
namespace
{
using P = Nuvolet;
} // namespace

// Connects the panel's children to the effect's parameters and handles the messages and clicks
// that take another route. bindControls walks arrays indexed by parameter number, where a null
// entry means the panel has no such control, so they must be filled before it runs. panelAction
// and panelButtonClicked return true for an event that is theirs and false for the rest. Each
// dialog lives in a member that is non-null while it is open and is reset by its own closing
// callback.
void NuvoletComponent::bindControls()
{
    bindPresets (*presetStrip, P::pPreset);
    bind (*loadSpeedButton, P::pLoadSpeed);
    bind (*holdButton, P::pHold);
    bind (*agitationButton, P::pAgitation);
    bindDepth (*amplKnob);
    bindDepth (*amplLabel);
    bindSpeed (*speedKnob);
    bindSpeed (*speedLabel, togglesSync);
    for (int p = 0; p < kNumParameters; ++p)
    {
        const auto i = (size_t) p;
        if (sliders[i] != nullptr)
            bind (*sliders[i], p);
        if (popups[i] != nullptr)
            bind (*popups[i], p);
        if (agitButtons[i] != nullptr)
            bind (*agitButtons[i], p);
        if (labels[i] != nullptr)
        {
            // The interpolation-time label stands for nothing to the host.
            const int hidden = p == P::pInterpolationSpeed ? hiddenFromHost : plain;
            // The flags are OR-ed, so one label can be hidden from the host and toggle sync as
            // well. syncAble is read once here and must be set before the binding.
            bind (*labels[i], p, hidden | (labels[i]->syncAble ? togglesSync : plain));
        }
    }
    bindSuperPreset (*superPreset);
    bindGeneratorSelector (*agitationPopup);
    bindFootButtons ({ saveButton, loadButton, midiButton, undoButton, redoButton, midiPanel, oscPanel });
}

// "NuvoletSpace 0.25 0.75" sets left/right to 0.25 and back/front to 0.75. A message with the
// right beginning but bad fields sets nothing and still returns true.
bool NuvoletComponent::panelAction (const juce::String& message)
{
    auto& fx = nuvolet();
    if (message.startsWith ("NuvoletSpace"))
    {
        // Only the first 100 bytes are read; every field must parse.
        const juce::String text (juce::CharPointer_UTF8 (message.toRawUTF8()),
                                 (size_t) std::min<int> (100, (int) message.getNumBytesAsUTF8()));
        auto tokens = juce::StringArray::fromTokens (text, " ", "");
        tokens.removeEmptyStrings();
        double x = 0, y = 0;
        // The count is tested before a token is indexed, and both numbers are parsed before either
        // parameter is set, so a bad second field leaves both parameters as they were.
        if (tokens.size() >= 3 && tokens[0] == "NuvoletSpace" && ReadLeadingNumber (tokens[1].toRawUTF8(), &x) &&
            ReadLeadingNumber (tokens[2].toRawUTF8(), &y))
        {
            fx.setParameterNotifyingHost (P::pLeftRight, (float) x);
            fx.setParameterNotifyingHost (P::pBackFront, (float) y);
        }
    }
    else if (message.startsWith ("beginChange"))
    {
        // One drag moves both coordinates, so both gestures open together here and close together
        // on endChange; the host expects each begin to be matched by an end.
        fx.beginParameterChangeGesture (P::pLeftRight);
        fx.beginParameterChangeGesture (P::pBackFront);
    }
    else if (message.startsWith ("endChange"))
    {
        fx.endParameterChangeGesture (P::pLeftRight);
        fx.endParameterChangeGesture (P::pBackFront);
    }
    else
        return false;
    return true;
}

bool NuvoletComponent::panelButtonClicked (juce::Button* b)
{
    if (b == aboutButton)
        aboutBox.open (&nuvolet(), AboutTexts::nuvoletCredits);
    else if (b == documentationButton)
        openManual();
    else if (b == editLayoutButton)
    {
        // A click handled when the button is not down opens nothing, yet still returns true.
        if (b->isDown())
            openLayoutEditorDialog();
    }
    else if (b == ioButton)
    {
        if (b->isDown())
            openRoutingDialog();
    }
    else
        return false;
    return true;
}

void NuvoletComponent::openRoutingDialog()
{
    if (routingDialog != nullptr)
    {
        if (auto* window = routingDialog->getWindow())
            window->toFront (true);
        return;
    }
    routingDialog = std::make_unique<IOConfigComponent>();
    // The dialog works on the configuration through this pointer, so closing it leaves nothing to
    // copy back.
    routingDialog->setIOConfig (&nuvolet().getIOConfig());
    // The maps already hold the outcome, whatever the flag says.
    routingDialog->showDialog (this, [this] (bool) { routingDialog.reset(); });
}

void NuvoletComponent::openLayoutEditorDialog()
{
    if (layoutEditor != nullptr)
    {
        if (auto* window = layoutEditor->getWindow())
            window->toFront (true);
        return;
    }
    auto& fx = nuvolet();
    layoutEditor = std::make_unique<EditLayoutComponent> (owner);
    layoutEditor->setSpeakerManager (&fx.getSpeakersManager());
    layoutEditor->setSelectedLayout (fx.playingOutputLayout());
    layoutEditor->showDialog (this,
                              [this] (bool ok)
                              {
                                  // Only OK hands the edited bank to the effect. This has to come
                                  // before the reset below, which destroys the editor the bank is
                                  // fetched from; initPopup then puts the new names in the menus.
                                  if (ok)
                                  {
                                      nuvolet().takeOverLayoutBank (layoutEditor->getWorkingBank());
                                      initPopup();
                                  }
                                  layoutEditor.reset();
                              });
}

void NuvoletComponent::openManual()
{
    ManualOpener ("Nuvolet").open (dialogs);
}
} // namespace olv
