/*
 * Packs a generator number and an on/off state into one float, and decodes that float again for
 * use and for display.
 */
#include "framework/AgitationID.h"

#include "framework/NumericHelpers.h"

#include <algorithm>
#include <cstdio>

namespace olv
{
float AgitationIDValueFromStateAndID (bool on, int generator)
{
    const int g = std::clamp (generator, 0, 3);
    return static_cast<float> (on ? 7 - g : g) / 7.0f;
}

bool StateFromAgitationIDValue (float v)
{
    return Clip (0.0f, 1.0f, v) > 0.5f;
}

int AgitationIDFromAgitationIDValue (float v)
{
    // Adding 0.5 before the truncation rounds to the nearest seventh, which absorbs float error:
    // 5/7 gives n = 5, above 3, hence generator 7 - 5 = 2.
    const int n = static_cast<int> (7.0f * Clip (0.0f, 1.0f, v) + 0.5f);
    return n <= 3 ? n : 7 - n;
}

void FloatToAgitationIDStr (float v, char* text, int maxLength)
{
    if (text == nullptr)
        return;

    const int bytes = std::clamp (maxLength + 1, 1, kDisplayTextSize);
    const int number = AgitationIDFromAgitationIDValue (v) + 1;
    const char* state = StateFromAgitationIDValue (v) ? "on" : "off";

    std::snprintf (text, static_cast<size_t> (bytes), maxLength > 3 ? "%d %s" : "%1d%s", number, state);
}

void FloatToAgitationIDText (float v, char* text)
{
    FloatToAgitationIDStr (v, text, kDisplayTextSize - 1);
}
} // namespace olv
