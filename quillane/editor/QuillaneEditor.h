#pragma once

#include "quillane/editor/QuillaneComponent.h"
#include "widgets/PanelEditor.h"

namespace olv
{
// The window of the spectral effect: a thin shell around the main panel that
// keeps the size stored with the effect's program, turns typed text into values
// and a host's highlight request into the kit's colours; the value labels step
// by the parameters' rows.
class QuillaneEditor : public PanelEditor<QuillaneComponent>
{
public:
    explicit QuillaneEditor (MyEffect* effect);
    ~QuillaneEditor() override;

    // The processor's editor factory; the effect must be a QuillaneStereo. The new editor
    // shows the effect's control highlights.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void timerCallback() override;
    void setParameter (long index, juce::String text) override;

    // Forwarded to the spectrum display; the panel's tick calls them.
    void incColorIndice();
    void setFrozen (bool frozen);
};
} // namespace olv
