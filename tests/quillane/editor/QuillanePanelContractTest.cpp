/*
 * Supplies the Quillane constants, expected values and controls that the typed suite
 * PanelEditorContract runs against. The instantiation at the end passes the fixture as the type
 * parameter, so the suite reads these members by name at compile time, and renaming or dropping
 * one that it uses breaks the build. The static members need no editor, while the two non-static
 * methods reach into the panel.
 */
#include "tests/quillane/editor/QuillaneEditorFixture.h"
#include "tests/support/PanelEditorContract.h"

#include "quillane/effect/QuillaneParameterTable.h"

namespace olv
{
// Quillane's side of the checks its editor shares with Tambrel's.
class QuillanePanelContract : public QuillaneEditorTest
{
protected:
    using Q = QuillaneComponent;
    static constexpr int kWidth = 560, kHeight = 420;
    static constexpr float kScale = 1.5f;
    static constexpr juce::Point<int> kAsSize { 600, 450 };
    static constexpr int kHighlightIndex = P::pMix;
    static constexpr const char* kManualName = "Quillane";

    static std::vector<PanelContract::StoredSize> storedSizes()
    {
        // Each row pairs a stored width and height with the size expected: 500 x 600 widens to 560
        // x 600, while a width of 4001 gives 560 x 420.
        return {
            { 0, 0, 560, 420 },     { 500, 600, 560, 600 }, { 4001, 700, 560, 420 },
            { 700, 300, 700, 420 }, { -5, 900, 560, 420 },  { 600, 1000000, 600, 4000 },
        };
    }
    MyJuceLabel& highlightedLabel() { return panel().getLabel (QuillaneStereo::pMix); }
    static std::vector<int> indexesWithoutAUnit()
    {
        std::vector<int> indexes { P::pPreset,    P::pSuperSlider, P::pLoadSpeed, P::pMode,      P::pBands,
                                   P::pQuillane,  P::pSample,      P::pLockShift, P::pLockScale, P::pMusicScale,
                                   P::pAgitation, P::pFreeze,      P::pSilence };
        // The table appends its assignment indexes to the fixed list; duplicates would stay in.
        kQuillaneTable.forEachAssignment ([&indexes] (int a) { indexes.push_back (a); });
        return indexes;
    }
    // The second size is the first times kScale: 560 * 1.5 = 840, 420 * 1.5 = 630.
    static std::vector<juce::Point<int>> reachSizes() { return { { 560, 420 }, { 840, 630 } }; }
    // The value labels and the strip cells among them.
    std::vector<juce::Component*> controlsTheWalkFinds()
    {
        return { &panel().getLabel (QuillaneStereo::pSpeed), &panel().getRunButton(), &panel().getDisplay(),
                 &panel().getPresets() };
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P (QuillaneEditor, PanelEditorContract, QuillanePanelContract);
} // namespace olv
