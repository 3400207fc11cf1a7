#pragma once

#include "widgets/AboutTexts.h"
#include "widgets/AsyncDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace olv
{
class MyEffect;

// The About box: a borderless, modal, always-on-top window that deletes itself
// at the first 50 ms tick at least ten seconds after show (kit clock), or at
// the first tick after a click outside it. Its links open through the kit's
// dialog seam. Create it with new; AboutBoxOpener keeps track of it.
class AboutComponent : public juce::Component, private juce::Timer, private juce::DeletedAtShutdown
{
public:
    AboutComponent();
    ~AboutComponent() override;

    void setCredits (const AboutTexts::Credits&);

    // Fills the version text and shows the box; returns at once. The effect is not read.
    void show (MyEffect* effect);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void inputAttemptWhenModal() override;

    // The close check; may delete the box.
    void timerCallback() override;

    // "3.10.0   (Build 260)" for the build text "260".
    static juce::String versionText (const juce::String& buildText);
    // The digits after the first ':' (or of the whole text without one).
    static juce::String buildNumber (const juce::String& buildText);

    juce::Label& getVersionLabel() { return *versionLabel; }
    juce::Label& getFirstCreditsLabel() { return *firstCredits; }
    juce::Label& getSecondCreditsLabel() { return *secondCredits; }
    juce::HyperlinkButton& getJuceLink() { return *juceLink; }
    juce::HyperlinkButton& getMakerLink() { return *makerLink; }
    juce::HyperlinkButton& getShopLink() { return *shopLink; }

    // The picture and the maker's logo, embedded at build time (resources/).
    static const char* const about_jpg;
    static const int about_jpgSize;
    static const char* const logoPemraOlv_jpg;
    static const int logoPemraOlv_jpgSize;

    static constexpr int defaultWidth = 528;
    static constexpr int defaultHeight = 370;
    static constexpr juce::uint32 showTimeMs = 10000;
    static constexpr int tickMs = 50;

private:
    std::unique_ptr<juce::HyperlinkButton> makeLink (const char* text, const char* url);

    juce::uint32 shownAt = 0;
    bool clickedOutside = false;

    std::unique_ptr<juce::Label> firstCredits, secondCredits, versionLabel;
    std::unique_ptr<juce::HyperlinkButton> juceLink, makerLink, shopLink;
    juce::Image aboutImage, logoImage;

    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
} // namespace olv
