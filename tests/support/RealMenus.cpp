/*
 * Finds JUCE's pop-up menu windows by looking through the desktop's components for the name
 * "menu", reads their items through accessibility handlers and clicks them with the X pointer.
 * Nothing is remembered between calls: each one searches again, because a menu can close and be
 * deleted whenever messages are pumped. A test opens a menu, calls waitForMenu before it clicks an
 * item, and waitForNoMenu before its next press.
 */
#include "tests/support/RealMenus.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/RealPointer.h"

namespace olv
{
RealMenus::RealMenus()
{
    AsyncDialogs::setImplementation (AsyncDialogs::createDefault());
}

RealMenus::~RealMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    waitForNoMenu();
    AsyncDialogs::setImplementation (nullptr);
}

bool RealMenus::usable()
{
    // The variable is tested first, so that without it no X connection is opened here.
    return juce::SystemStats::getEnvironmentVariable ("OLV_OWN_DISPLAY", {}) == "1" && RealPointer::available();
}

juce::Component* RealMenus::openMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    // The desktop keeps its front window last, so the search runs backwards and meets an open
    // sub-menu before its parent.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

juce::Component* RealMenus::waitForMenu()
{
    if (! pumpMessagesUntil ([] { return openMenu() != nullptr; }))
        return nullptr;
    auto* menu = openMenu();
    RealPointer::waitUntilViewable (*menu);
    // JUCE takes a release in a menu as a choice only once the menu is 250 ms old.
    pumpMessagesFor (300);
    // Looked up again, since the menu may have closed or been replaced during the pause; null then
    // means that it is gone.
    return openMenu();
}

bool RealMenus::waitForNoMenu()
{
    // A closed menu stays modal, and blocks the next press, until JUCE deletes its window.
    return pumpMessagesUntil (
        []
        {
            auto& desktop = juce::Desktop::getInstance();
            // Visibility is not tested, unlike in openMenu: a closed menu's hidden window still
            // counts.
            for (int i = desktop.getNumComponents(); --i >= 0;)
                if (desktop.getComponent (i)->getName() == "menu")
                    return false;
            return true;
        });
}

juce::Component* RealMenus::findItem (const juce::String& text)
{
    // Only the front menu is searched, and the first of several equal texts wins.
    if (auto* menu = openMenu())
        for (auto* item : menu->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                return item;
    return nullptr;
}

juce::StringArray RealMenus::itemTexts()
{
    juce::StringArray texts;
    if (auto* menu = openMenu())
        for (auto* item : menu->getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
                texts.add (handler->getTitle());
    return texts;
}

bool RealMenus::clickItem (const juce::String& text)
{
    auto* item = findItem (text);
    if (item == nullptr)
        return false;
    // True tells that the click was sent, not that the item was enabled or that its action has
    // run.
    RealPointer::click (*item, item->getLocalBounds().getCentre().toFloat());
    return true;
}
} // namespace olv
