// The value column made from its row list: each row's title, tooltips and
// place as a user sees them, and a drag on the slider found at the row's place
// moves that row's parameter and no other.
#include "tests/support/SyntheticMouse.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"

#include <string>

namespace olv
{
using P = Tambrel::Param;

namespace
{
struct Row
{
    int parameter;
    const char* title;
    const char* labelTip;
    const char* sliderTip;
    int titleWidth;
    int y; // at 550 x 380
};

// As the panel has always shown them, top to bottom.
const Row kShown[] = {
    { P::pGain, "gain", "output gain", "output gain", 32, 15 },
    { P::pMix, "mix", "dry/wet", "dry/wet", 32, 45 },
    { P::pNr, "nr of tambrel", "number of tap tambrel", "number of tap tambrel", 65, 78 },
    { P::pAmpDistribution, "amp distrib", "distribution of amplitudes", "distribution of amplitudes", 65, 106 },
    { P::pDelDistribution, "del distrib", "distribution of tambrel", "distribution of tambrel", 65, 138 },
    { P::pRandom, "random del", "depth of random variation", "depth of random variation", 65, 168 },
    { P::pVariationRate, "var rate", "speed of random variation", "speed of random variation", 65, 199 },
    { P::pFeedback, "feedback", "feedback", "feedback", 65, 229 },
    { P::pStereo, "mono/stereo", "stereo spread", "stereo width", 65, 259 },
};
} // namespace

class DelayValueRowsTest : public TambrelEditorTest
{
};

TEST_F (DelayValueRowsTest, EachRowShowsItsParameterAtItsPlaceAndADragThereMovesOnlyIt)
{
    openEditor();
    auto& p = panel();
    ASSERT_EQ (DelayComponent::numRows, (int) std::size (kShown));
    for (int k = 0; k < DelayComponent::numRows; ++k)
    {
        const Row& row = kShown[k];
        SCOPED_TRACE (row.title);
        EXPECT_EQ (DelayComponent::rowParameter (k), row.parameter);
        EXPECT_EQ (DelayComponent::rowOf (row.parameter), k);
        auto& title = p.getTitle (DelayComponent::firstRowTitle + k);
        EXPECT_EQ (title.getText(), row.title);
        EXPECT_EQ (title.getBounds(), juce::Rectangle<int> (550 - 296, row.y, row.titleWidth, 14));
        EXPECT_EQ (p.getRowLabel (k).getTooltip(), row.labelTip);
        EXPECT_EQ (p.getRowSlider (k).getTooltip(), row.sliderTip);

        // The slider a press at the row's place finds is the row's.
        const float x = (float) (550 - 233 + 41), y = (float) (row.y + 7);
        ASSERT_EQ (SyntheticMouse::componentAt (p, x, y), &p.getRowSlider (k));

        float before[Tambrel::kNumParameters];
        for (int i = 0; i < Tambrel::kNumParameters; ++i)
            before[i] = effect->getIndexedParameter (i);
        const float start = (float) p.getRowSlider (k).getValue();
        SyntheticMouse::press (p, x, y);
        SyntheticMouse::drag (p, start < 0.5f ? x + 30.0f : x - 30.0f, y);
        SyntheticMouse::release (p, start < 0.5f ? x + 30.0f : x - 30.0f, y);
        tick();
        for (int i = 0; i < Tambrel::kNumParameters; ++i)
        {
            // Nr spreads the distributions over its new count: they stay as they are.
            if (i == row.parameter)
                EXPECT_NE (effect->getIndexedParameter (i), before[i]) << "its own parameter";
            else
                EXPECT_EQ (effect->getIndexedParameter (i), before[i]) << Tambrel::parameterRows().row (i)->name;
        }
    }
}
} // namespace olv
