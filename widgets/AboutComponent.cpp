/*
 * Builds a box of pictures, credits, a version line and three links, shows it as a modal desktop
 * window, and deletes it after a set time or a click elsewhere. The constructor creates and lays
 * out the children; setCredits fills in the texts, and show() then opens the window and starts the
 * timer. From there inputAttemptWhenModal only raises a flag, and timerCallback alone decides when
 * to delete the object. The box must therefore be created with new, and a holder needs a pointer
 * that notices the deletion, such as the SafePointer in AboutBoxOpener.
 */
#include "widgets/AboutComponent.h"

#include "framework/MyArialFont.h"
#include "widgets/KitClock.h"

#include <OlvImages.h>

namespace olv
{
namespace
{
constexpr const char* productVersion = "3.10.0";
constexpr const char* buildText = "260";

// Used both to draw the links and to measure them in resized(), so that the widths fit the text as
// drawn.
juce::Font linkFont()
{
    return MyArialFont::sShared.getArialFont (11.0f, false);
}

std::unique_ptr<juce::Label> makeTextLabel (const juce::String& text, juce::Colour colour,
                                            juce::Justification justification)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setEditable (false);
    label->setFont (MyArialFont::sShared.getArialFont (11.0f, false));
    label->setColour (juce::Label::textColourId, colour);
    label->setJustificationType (justification);
    label->setWantsKeyboardFocus (false);
    // Clicks on the texts belong to the box, which ignores them.
    label->setInterceptsMouseClicks (false, false);
    return label;
}
} // namespace

const char* const AboutComponent::about_jpg = OlvImages::about_jpg;
const int AboutComponent::about_jpgSize = OlvImages::about_jpgSize;
const char* const AboutComponent::logoPemraOlv_jpg = OlvImages::logoPemraOlv_jpg;
const int AboutComponent::logoPemraOlv_jpgSize = OlvImages::logoPemraOlv_jpgSize;

// The image cache looks pictures up by their data, so a box opened again soon can reuse the
// decoded ones.
AboutComponent::AboutComponent()
    : aboutImage (juce::ImageCache::getFromMemory (about_jpg, about_jpgSize))
    , logoImage (juce::ImageCache::getFromMemory (logoPemraOlv_jpg, logoPemraOlv_jpgSize))
{
    setWantsKeyboardFocus (false);

    firstCredits = makeTextLabel ({}, juce::Colours::white, juce::Justification::topLeft);
    secondCredits = makeTextLabel ({}, juce::Colours::white, juce::Justification::topLeft);
    versionLabel = makeTextLabel ("version", juce::Colour (0xFFFCFCFC), juce::Justification::centredLeft);
    juceLink = makeLink (AboutTexts::juceText, AboutTexts::juceURL);
    makerLink = makeLink (AboutTexts::makerText, AboutTexts::makerURL);
    shopLink = makeLink (AboutTexts::shopText, AboutTexts::shopURL);

    for (juce::Component* child : { (juce::Component*) firstCredits.get(), (juce::Component*) secondCredits.get(),
                                    (juce::Component*) versionLabel.get(), (juce::Component*) juceLink.get(),
                                    (juce::Component*) makerLink.get(), (juce::Component*) shopLink.get() })
        addAndMakeVisible (child);

    // Must come after the children exist: setSize calls resized(), which dereferences all six of
    // them.
    setSize (defaultWidth, defaultHeight);
}

AboutComponent::~AboutComponent()
{
    stopTimer();
}

std::unique_ptr<juce::HyperlinkButton> AboutComponent::makeLink (const char* text, const char* url)
{
    // The button gets no URL of its own: it would start a browser itself. The
    // target goes through the dialog seam instead.
    auto link = std::make_unique<juce::HyperlinkButton> (text, juce::URL());
    link->setFont (linkFont(), false, juce::Justification::centred);
    link->setTooltip (url);
    link->setWantsKeyboardFocus (false);
    const juce::String target (url);
    // Capturing this is sound because the box owns the link. The target is copied into the lambda,
    // so it does not depend on the url pointer.
    link->onClick = [this, target] { dialogs.openURL (juce::URL (target)); };
    return link;
}

void AboutComponent::setCredits (const AboutTexts::Credits& credits)
{
    firstCredits->setText (credits.first, juce::dontSendNotification);
    secondCredits->setText (credits.second, juce::dontSendNotification);
}

void AboutComponent::resized()
{
    const int h = getHeight();
    firstCredits->setBounds (328, 225, 192, 79);
    secondCredits->setBounds (15, 192, 264, 174);
    versionLabel->setBounds (161, 52, 150, 16);
    juceLink->setBounds (416, h - 23, 106, 17);
    // The maker's two links widen to their texts, the shop's after the page's.
    const auto fitted = [] (juce::HyperlinkButton& link, int width)
    { return juce::jmax (width, juce::roundToInt (linkFont().getStringWidthFloat (link.getButtonText())) + 6); };
    // A text 110 pixels wide gives 116, a short one the minimum of 96. The second link starts at
    // the first one's right edge, so it must be placed after it.
    makerLink->setBounds (16, h - 23, fitted (*makerLink, 96), 17);
    shopLink->setBounds (makerLink->getRight(), h - 23, fitted (*shopLink, 104), 17);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    const juce::Rectangle<float> pictureArea (-1.0f, 0.0f, 530.0f, 300.0f);
    // Centres the 46-pixel logo: a width of 500 gives 250 - 23 = 227. It ends 10 pixels above the
    // bottom edge.
    const juce::Rectangle<float> logoArea ((float) (juce::roundToInt (getWidth() / 2.0) - 23),
                                           (float) (getHeight() - 56), 46.0f, 46.0f);
    if (aboutImage.isValid())
        g.drawImage (aboutImage, pictureArea, juce::RectanglePlacement::stretchToFit);
    if (logoImage.isValid())
        g.drawImage (logoImage, logoArea, juce::RectanglePlacement::stretchToFit);
}

// "Build: 260" and "260" both give "260"; a text without digits gives an empty string.
juce::String AboutComponent::buildNumber (const juce::String& text)
{
    auto number = text.containsChar (':') ? text.fromFirstOccurrenceOf (":", false, false) : text;
    return number.retainCharacters ("0123456789");
}

juce::String AboutComponent::versionText (const juce::String& text)
{
    return juce::String (productVersion) + "   (Build " + buildNumber (text) + ")";
}

void AboutComponent::show (MyEffect*)
{
    versionLabel->setText (versionText (buildText), juce::dontSendNotification);
    for (auto* link : { juceLink.get(), makerLink.get(), shopLink.get() })
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);

    setAlwaysOnTop (true);
    setVisible (true);
    centreWithSize (getWidth(), getHeight());
    addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    toFront (false);
    // Painted by the message loop like any window; nothing waits here.
    repaint();

    // Set before the timer starts, so that the first tick measures from this showing and ignores
    // an earlier click.
    shownAt = KitClock::now();
    clickedOutside = false;

    // The last argument tells JUCE not to delete the box when the modal state ends, since
    // timerCallback does that itself.
    enterModalState (true, nullptr, false);
    startTimer (tickMs);
}

void AboutComponent::inputAttemptWhenModal()
{
    // Only leaves a mark, so the box is not destroyed while JUCE is still inside this call; the
    // next tick closes it.
    clickedOutside = true;
}

void AboutComponent::timerCallback()
{
    // Nothing may touch a member after the delete, so it has to stay the last statement.
    if (clickedOutside || KitClock::elapsedSince (shownAt, KitClock::now()) >= showTimeMs)
        delete this; // ends the modal state and takes the window down
}
} // namespace olv
