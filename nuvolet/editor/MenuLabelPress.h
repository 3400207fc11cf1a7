#pragma once

#include "widgets/MyJuceLabel.h"

namespace olv
{
// A value label that opens a menu when pressed, and a drag on it opens none.
// Its change messages are coalesced, so a quick click may report only its
// release: the menu opens at the press, or at the release of a press of which
// nothing else was seen.
class MenuLabelPress
{
public:
    // True when this step code of the label is the one to open the menu at.
    bool opensMenu (float stepCode)
    {
        if (stepCode == MyJuceLabel::beginGesture)
        {
            pressSeen = true;
            return true;
        }
        if (stepCode == MyJuceLabel::stepUp || stepCode == MyJuceLabel::stepDown)
        {
            pressSeen = true;
            return false;
        }
        if (stepCode != MyJuceLabel::endGesture)
            return false;
        const bool opens = ! pressSeen;
        pressSeen = false;
        return opens;
    }

private:
    bool pressSeen = false;
};
} // namespace olv
