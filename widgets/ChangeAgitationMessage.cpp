/*
 * Splits the text at blanks, checks the word, the index and the value in turn, and writes the
 * caller's variables only once all three have passed.
 */
#include "widgets/ChangeAgitationMessage.h"

#include "framework/NumericHelpers.h"

namespace olv
{
namespace
{
// An integer token as "%d" takes it whole: an optional sign, then digits only.
bool readIntegerToken (const juce::String& token, int& value)
{
    const auto digits = token.startsWithChar ('-') || token.startsWithChar ('+') ? token.substring (1) : token;
    // A lone sign leaves no digits and is refused. Nine digits at most keep the value within a
    // 32-bit int: 999999999 passes, 1234567890 does not.
    if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits.length() > 9)
        return false;
    value = token.getIntValue();
    return true;
}
} // namespace

namespace ChangeAgitationMessage
{
bool read (const juce::String& message, int& index, double& value)
{
    if (! message.startsWith ("ChangeAgitation"))
        return false;
    auto tokens = juce::StringArray::fromTokens (message, " \t", "");
    tokens.removeEmptyStrings();
    // Compares the whole word, since "ChangeAgitationX 1 0.5" gets past the prefix test above.
    // Tokens after the third are ignored.
    if (tokens.size() < 3 || tokens[0] != "ChangeAgitation")
        return false;
    int readIndex = 0;
    double readValue = 0.0;
    if (! readIntegerToken (tokens[1], readIndex) || ! ReadLeadingNumber (tokens[2].toRawUTF8(), &readValue))
        return false;
    index = readIndex;
    value = readValue;
    return true;
}
} // namespace ChangeAgitationMessage
} // namespace olv
