/*
 * Gives the shared PanelEditorContract suite what it needs to run on Tambrel: sizes, names,
 * indexes and controls. The suite is a typed one, so it reads these members from the fixture class
 * named in the instantiation at the end. Opening the editor and making the processor stay with
 * TambrelEditorTest.
 */
#include "tests/support/PanelEditorContract.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"

namespace olv
{
// Tambrel's side of the checks its editor shares with Quillane's.
class TambrelPanelContract : public TambrelEditorTest
{
protected:
    using P = Tambrel::Param;
    static constexpr int kWidth = 550, kHeight = 380;
    static constexpr float kScale = 2.0f;
    static constexpr juce::Point<int> kAsSize { 600, 400 };
    static constexpr int kHighlightIndex = P::pGain;
    static constexpr const char* kManualName = "Tambrel";

    static std::vector<PanelContract::StoredSize> storedSizes()
    {
        // A stored size, then the size to open at: 600 x 300 keeps its width and is raised to 380
        // high.
        return {
            { 0, 0, 550, 380 },     { 4001, 500, 550, 380 },     { 600, 300, 600, 380 },
            { 500, 400, 550, 400 }, { 600, 1000000, 600, 4000 },
        };
    }
    MyJuceLabel& highlightedLabel() { return panel().getRowLabel (0); } // gain, 4
    static std::vector<int> indexesWithoutAUnit()
    {
        std::vector<int> indexes { P::pPreset, P::pSuperSlider, P::pLoadSpeed };
        // Inclusive at both ends, and relies on the agitation parameters having consecutive
        // indexes.
        for (int i = P::pAgitation; i <= P::pMixAgit; ++i)
            indexes.push_back (i);
        return indexes;
    }
    static std::vector<juce::Point<int>> reachSizes() { return { { 550, 380 }, { 650, 480 } }; }
    // The pad and the strip cells among them.
    std::vector<juce::Component*> controlsTheWalkFinds()
    {
        return { &panel().getRowLabel (0), &panel().getPad(), &panel().getGeneratorPopup(), &panel().getPresets() };
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P (TambrelEditor, PanelEditorContract, TambrelPanelContract);
} // namespace olv
