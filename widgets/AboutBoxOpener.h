#pragma once

#include "widgets/AboutComponent.h"

namespace olv
{
// What a panel holds to open the About box: the box deletes itself, and a box
// still showing when the panel goes (the host closed the editor) goes with it.
class AboutBoxOpener
{
public:
    AboutBoxOpener() = default;
    ~AboutBoxOpener() { closeBox(); }
    AboutBoxOpener (const AboutBoxOpener&) = delete;
    AboutBoxOpener& operator= (const AboutBoxOpener&) = delete;

    // A box already showing is replaced.
    void open (MyEffect* effect, const AboutTexts::Credits& credits)
    {
        closeBox();
        auto* created = new AboutComponent();
        created->setCredits (credits);
        box = created;
        created->show (effect);
    }

    void closeBox() { box.deleteAndZero(); }

    AboutComponent* getBox() const { return box.getComponent(); }

private:
    juce::Component::SafePointer<AboutComponent> box;
};
} // namespace olv
