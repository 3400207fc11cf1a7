#pragma once

#include "quillane/editor/QuillaneComponent.h"
#include "widgets/PanelEditor.h"

namespace olv
{
// The window of the spectral effect: a thin shell around the main panel that
// keeps the size stored with the effect's program, steps parameters for the
// value labels, turns typed text into values and a host's highlight request
// into the kit's colours.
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

    // The converters of index's unit as the effect stands; null for an index
    // without one (and for the generators' depths and speeds, which the kit steps).
    static const ConverterFamily* familyOf (QuillaneStereo& effect, long index);

private:
    QuillaneStereo& quillane() const;
    const ConverterFamily* stepFamily (long index) override { return familyOf (quillane(), index); }
};
} // namespace olv
