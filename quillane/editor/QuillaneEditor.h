#pragma once

#include "quillane/editor/QuillaneComponent.h"
#include "widgets/MyEditor.h"
#include "widgets/ParameterStepping.h"

namespace olv
{
// The window of the spectral effect: a thin shell around the main panel that
// keeps the size stored with the effect's program, steps parameters for the
// value labels, turns typed text into values and a host's highlight request
// into the kit's colours.
class QuillaneEditor : public MyEditor
{
public:
    static constexpr int resizerSize = 12;

    explicit QuillaneEditor (MyEffect* effect);
    ~QuillaneEditor() override;

    // The processor's editor factory; the effect must be a QuillaneStereo. The new editor
    // shows the effect's control highlights.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void resized() override;
    void setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;

    void IncrParametre (long index) override;
    void DecrParametre (long index) override;
    int SetControlHighliteInfo (long index, short on, short colour) override;
    void timerCallback() override;
    void setParameter (long index, juce::String text) override;
    juce::ComponentBoundsConstrainer* getConstrainer() override;
    void updateParametersFromFilter() override;

    // Forwarded to the spectrum display; the panel's tick calls them.
    void incColorIndice();
    void setFrozen (bool frozen);

    QuillaneComponent& getPanel() { return panel; }
    juce::ResizableCornerComponent* getResizer() const { return resizer.get(); }

    // The converters of index's unit as the effect stands; null for an index
    // without one.
    static const ConverterFamily* familyOf (QuillaneStereo& effect, long index);

private:
    QuillaneStereo& quillane() const;

    QuillaneComponent panel;
};
} // namespace olv
