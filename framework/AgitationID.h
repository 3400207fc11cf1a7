#pragma once

namespace olv
{
// The agitation-assignment value: one normalised value holds a parameter's
// generator g (0 to 3) and whether its agitation is on. Off gives g / 7, on gives
// (7 - g) / 7, so every value above 0.5 is on. Values from outside are clamped to
// [0, 1] first (NaN counts as 0), so a decoded generator is always 0 to 3.

float AgitationIDValueFromStateAndID (bool on, int generator);
bool StateFromAgitationIDValue (float v);
int AgitationIDFromAgitationIDValue (float v);

// "3 on", "1 off": the generator number from 1 and the state; without the blank
// when maxLength is 3 or less. Writes at most maxLength characters and the
// terminator, and never more than kDisplayTextSize bytes.
void FloatToAgitationIDStr (float v, char* text, int maxLength);
// The same in a whole display-text buffer (kDisplayTextSize bytes).
void FloatToAgitationIDText (float v, char* text);
} // namespace olv
