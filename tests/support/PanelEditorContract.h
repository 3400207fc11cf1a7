#pragma once

#include "tests/support/MessageLoop.h"
#include "tests/support/PanelChecks.h"
#include "tests/support/ReachableControls.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"

#include "widgets/ControlHighlight.h"
#include "widgets/ManualOpener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace olv
{
// What the Tambrel and Quillane editors do alike, checked once and run for
// each with its own editor fixture. Product derives from that fixture (effect,
// editor, host, dialogs, openEditor, closeEditor, panel, tick) and adds what
// differs between the two:
//   kWidth, kHeight        the natural size;
//   storedSizes()          stored sizes and the size each opens at;
//   kScale                 a desktop scale under which a resize is stored unscaled;
//   kAsSize                a size set while the effect is told it runs as an application;
//   kHighlightIndex, highlightedLabel()   a parameter and the label its host highlight lights;
//   indexesWithoutAUnit()  parameters that a step leaves alone;
//   reachSizes(), controlsTheWalkFinds()  sizes and controls of the reach check;
//   kManualName            the manual's file name before "-en.pdf".
namespace PanelContract
{
struct StoredSize
{
    int64_t storedWidth, storedHeight;
    int width, height;
};
} // namespace PanelContract

template <class Product>
class PanelEditorContract : public Product
{
};

TYPED_TEST_SUITE_P (PanelEditorContract);

TYPED_TEST_P (PanelEditorContract, OpensAtTheStoredSizeRaisedToTheNaturalOneAndStoresItBack)
{
    for (const auto& c : TypeParam::storedSizes())
    {
        SCOPED_TRACE (std::to_string (c.storedWidth) + " x " + std::to_string (c.storedHeight));
        this->effect->setEditorSize (c.storedWidth, c.storedHeight);
        this->openEditor();
        EXPECT_EQ (this->editor->getWidth(), c.width);
        EXPECT_EQ (this->editor->getHeight(), c.height);
        EXPECT_EQ (this->panel().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (this->effect->getEditorSize().width, c.width);
        EXPECT_EQ (this->effect->getEditorSize().height, c.height);
        this->closeEditor();
    }
}

TYPED_TEST_P (PanelEditorContract, ResizerConstrainerAndScaledStoredSize)
{
    constexpr int width = TypeParam::kWidth, height = TypeParam::kHeight;
    this->openEditor();
    auto* editor = this->editor;
    ASSERT_NE (editor->getResizer(), nullptr);
    EXPECT_EQ (editor->getResizer()->getBounds(), juce::Rectangle<int> (width - 12, height - 12, 12, 12));
    EXPECT_EQ (editor->getConstrainer()->getMinimumWidth(), width);
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), height);
    EXPECT_TRUE (editor->isResizable());
    EXPECT_EQ (editor->juce::AudioProcessorEditor::getConstrainer(), editor->getConstrainer());
    editor->setSize (700, 500);
    EXPECT_EQ (editor->getResizer()->getPosition(), juce::Point<int> (688, 488));
    EXPECT_EQ (this->effect->getEditorSize().width, 700);
    this->closeEditor();

    // The size is stored unscaled.
    juce::Desktop::getInstance().setGlobalScaleFactor (TypeParam::kScale);
    this->openEditor();
    this->editor->setSize (juce::roundToInt (width * TypeParam::kScale), juce::roundToInt (height * TypeParam::kScale));
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    EXPECT_EQ (this->effect->getEditorSize().width, width);
    EXPECT_EQ (this->effect->getEditorSize().height, height);
    this->closeEditor();

    this->effect->setAs (true);
    this->openEditor();
    EXPECT_EQ (this->editor->getResizer(), nullptr);
    this->editor->setSize (TypeParam::kAsSize.x, TypeParam::kAsSize.y);
    EXPECT_EQ (this->panel().getBounds(), juce::Rectangle<int> (0, 0, TypeParam::kAsSize.x, TypeParam::kAsSize.y));
}

TYPED_TEST_P (PanelEditorContract, HostHighlightColoursMapOntoTheKitsIndexes)
{
    this->openEditor();
    auto& label = this->highlightedLabel();
    const std::pair<juce::Colour, juce::Colour> cases[] = {
        { juce::Colours::red, juce::Colours::red },          { juce::Colours::blue, juce::Colours::cornflowerblue },
        { juce::Colours::green, juce::Colours::lightgreen }, { juce::Colours::yellow, juce::Colours::yellow },
        { juce::Colours::orange, juce::Colours::red },       { juce::Colour (0xFF0000FE), juce::Colours::red },
    };
    for (const auto& [asked, shown] : cases)
    {
        this->editor->setControlHighlight ({ TypeParam::kHighlightIndex, true, asked });
        short on = 0, colour = -1;
        label.GetControlHighliteInfo (&on, &colour);
        EXPECT_EQ (on, 1);
        EXPECT_EQ (ControlHighlight::colourOfIndex (colour), shown) << asked.toString();
        this->editor->setControlHighlight ({ TypeParam::kHighlightIndex, false, asked });
        label.GetControlHighliteInfo (&on, &colour);
        EXPECT_EQ (on, 0);
    }
}

TYPED_TEST_P (PanelEditorContract, IndexesWithoutAUnitDoNotStep)
{
    this->openEditor();
    for (int i : TypeParam::indexesWithoutAUnit())
    {
        SCOPED_TRACE (i);
        const float before = this->effect->getIndexedParameter (i);
        this->host.take();
        this->editor->IncrParametre (i);
        this->editor->DecrParametre (i);
        EXPECT_EQ (this->effect->getIndexedParameter (i), before);
        EXPECT_TRUE (this->host.take().empty());
    }
    this->editor->IncrParametre (-1);
    this->editor->IncrParametre (99);
}

// A click at the centre of what is visible of each enabled control reaches
// that control, at the natural size and at a larger one.
TYPED_TEST_P (PanelEditorContract, EveryControlTakesAClickAtTheCentreOfItsVisiblePart)
{
    this->openEditor();
    for (const auto size : TypeParam::reachSizes())
    {
        SCOPED_TRACE (size.toString());
        this->editor->setSize (size.x, size.y);
        const auto targets = ReachableControls::interactiveControls (*this->editor);
        // The walk finds the controls, those of the product's own kinds among them.
        for (auto* control : this->controlsTheWalkFinds())
        {
            EXPECT_TRUE (std::any_of (targets.begin(), targets.end(), [&] (auto& t) { return t.control == control; }))
                << control->getName();
        }
        EXPECT_THAT (ReachableControls::unreachable (targets), testing::IsEmpty());
    }
}

TYPED_TEST_P (PanelEditorContract, ButtonsActOncePerClick)
{
    using Kind = ScriptedDialogs::Kind;
    this->openEditor();
    auto& p = this->panel();
    auto& effect = *this->effect;

    // Save and Load ask the dialog seam at the press, and only there.
    SyntheticMouse::press (p.getSaveButton(), 5.0f, 5.0f);
    EXPECT_EQ (this->dialogs.count (Kind::SaveFile), 1);
    SyntheticMouse::release (p.getSaveButton(), 5.0f, 5.0f);
    EXPECT_EQ (this->dialogs.count (Kind::SaveFile), 1);
    SyntheticMouse::click (p.getLoadButton(), 5.0f, 5.0f);
    EXPECT_EQ (this->dialogs.count (Kind::OpenFile), 1);

    // Midi: a plain click opens MIDI learn with learn mode on, its Close reverses it.
    SyntheticMouse::click (p.getMidiButton(), 5.0f, 5.0f);
    EXPECT_TRUE (p.getMidiPanel().isVisible());
    EXPECT_TRUE (effect.isMidiBind());
    SyntheticMouse::click (p.getMidiPanel().getCloseButton(), 5.0f, 5.0f);
    EXPECT_FALSE (p.getMidiPanel().isVisible());
    EXPECT_FALSE (effect.isMidiBind());

    // A pop-up click opens the OSC settings in the same place and closes MIDI learn.
    SyntheticMouse::click (p.getMidiButton(), 5.0f, 5.0f);
    SyntheticMouse::click (p.getMidiButton(), 5.0f, 5.0f, SyntheticMouse::rightButton);
    EXPECT_TRUE (p.getOscPanel().isVisible());
    EXPECT_FALSE (p.getMidiPanel().isVisible());
    EXPECT_FALSE (effect.isMidiBind());
    EXPECT_EQ (p.getOscPanel().getBounds(), p.getMidiPanel().getBounds());
    SyntheticMouse::click (p.getMidiButton(), 5.0f, 5.0f);
    EXPECT_FALSE (p.getOscPanel().isVisible());
    EXPECT_TRUE (p.getMidiPanel().isVisible());
    EXPECT_FALSE (p.getOscButton().isVisible());
    EXPECT_EQ (p.getMidiButton().getWidth(), 64);

    // The hidden OSC button does nothing.
    this->host.take();
    p.buttonClicked (&p.getOscButton());
    EXPECT_TRUE (this->host.take().empty());
}

TYPED_TEST_P (PanelEditorContract, LogoOpensTheAboutBoxAndTheEditorTakesItAlong)
{
    using PanelChecks::aboutBoxesOnDesktop;
    this->openEditor();
    ASSERT_EQ (aboutBoxesOnDesktop(), 0);
    SyntheticMouse::click (this->panel().getLogoButton(), 5.0f, 5.0f);
    ASSERT_NE (this->panel().getAboutBox().getBox(), nullptr);
    EXPECT_EQ (aboutBoxesOnDesktop(), 1);
    this->closeEditor();
    EXPECT_EQ (aboutBoxesOnDesktop(), 0);
}

TYPED_TEST_P (PanelEditorContract, DocumentationOpensTheManualOfTheUsersLanguageOrTheEnglishOne)
{
    using Kind = ScriptedDialogs::Kind;
    const juce::String name (TypeParam::kManualName);
    this->openEditor();
    ScratchFolder base;
    auto& manual = this->panel().manual;
    manual = ManualOpener (name, base.path(),
                           { [] { return juce::String ("fr"); }, [] (const juce::String&) { return juce::String(); } });
    ASSERT_TRUE (manual.getFolder().createDirectory());

    auto& documentation = this->panel().getDocumentationButton();
    SyntheticMouse::click (documentation, 5.0f, 5.0f);
    EXPECT_EQ (this->dialogs.count (Kind::OpenedFile), 0) << "neither manual";

    const auto english = manual.getFolder().getChildFile (name + "-en.pdf");
    ASSERT_TRUE (english.create());
    SyntheticMouse::click (documentation, 5.0f, 5.0f);
    ASSERT_EQ (this->dialogs.count (Kind::OpenedFile), 1);
    EXPECT_EQ (this->dialogs.last (Kind::OpenedFile)->openedFile, english);

    const auto french = manual.getFolder().getChildFile (name + "-fr.pdf");
    ASSERT_TRUE (french.create());
    SyntheticMouse::click (documentation, 5.0f, 5.0f);
    EXPECT_EQ (this->dialogs.last (Kind::OpenedFile)->openedFile, french);
}

TYPED_TEST_P (PanelEditorContract, OscIdentifyLightsTheHiddenButtonForTwoSeconds)
{
    using PanelChecks::lit;
    this->openEditor();
    auto& osc = this->panel().getOscButton();
    this->effect->setHighlightOSC (true);
    // Timed from before the tick that lights it. JUCE's timer thread counts a new
    // timer down from its own last pass, which on a loaded machine can lie a few
    // hundred milliseconds before the start, so the light may end that early.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    this->tick();
    EXPECT_TRUE (lit (osc));
    EXPECT_FALSE (this->effect->getHighlightOSC());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! lit (osc); }, 6000));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 1500.0);

    // A panel deleted within the two seconds is never touched.
    this->effect->setHighlightOSC (true);
    this->tick();
    this->closeEditor();
    pumpMessagesFor (2200);
}

REGISTER_TYPED_TEST_SUITE_P (PanelEditorContract, OpensAtTheStoredSizeRaisedToTheNaturalOneAndStoresItBack,
                             ResizerConstrainerAndScaledStoredSize, HostHighlightColoursMapOntoTheKitsIndexes,
                             IndexesWithoutAUnitDoNotStep, EveryControlTakesAClickAtTheCentreOfItsVisiblePart,
                             ButtonsActOncePerClick, LogoOpensTheAboutBoxAndTheEditorTakesItAlong,
                             DocumentationOpensTheManualOfTheUsersLanguageOrTheEnglishOne,
                             OscIdentifyLightsTheHiddenButtonForTwoSeconds);
} // namespace olv
