/*
 * Checks the text form of presets and the text shown for the super slider. A preset travels as the
 * product word, a one-based number and its bytes in hexadecimal; getPresetString writes that form,
 * and setPresetString parses it into the preset the caller names, leaving that preset alone if the
 * text is refused. The helpers fill and copy preset memory through getPresetPointer so that the
 * tests can compare bytes before and after. The SuperSlider fixture places eight slots evenly
 * along the travel, and its tests choose which preset each slot holds.
 */
#include "tests/support/TestEffect.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace olv
{
namespace
{
TestEffect::Config withPresetSize (int size)
{
    auto config = TestEffect::defaultConfig();
    config.presetSize = size;
    return config;
}

// Returns a copy, so a result taken before a paste can be compared with the memory after it. The
// two pointers select the vector's range constructor, since they cannot be read as byte values.
std::vector<uint8_t> presetBytes (TestEffect& effect, int i)
{
    const auto* p = static_cast<const uint8_t*> (effect.getPresetPointer (i));
    return { p, p + effect.getPresetSize() };
}

// Neighbouring bytes differ and the sum wraps at 256: seed 11 gives 11, 48, 85 and, for k = 7, 270
// - 256 = 14.
void fillPreset (TestEffect& effect, int i, uint8_t seed)
{
    auto* p = static_cast<uint8_t*> (effect.getPresetPointer (i));
    for (int k = 0; k < effect.getPresetSize(); ++k)
        p[k] = (uint8_t) (seed + 37 * k);
}
} // namespace

//==============================================================================
TEST (PresetText, IsTheProductWordThePresetNumberAndLowerCaseHexBytes)
{
    TestEffect effect (withPresetSize (3));
    const uint8_t bytes[] = { 0x01, 0xab, 0xff };
    std::memcpy (effect.getPresetPointer (3), bytes, 3);

    EXPECT_EQ (effect.getPresetString (3), "TestEffect 4 01 ab ff");
    EXPECT_EQ (effect.getPresetStringTitle (effect.getPresetString (3)), "preset 4");

    EXPECT_TRUE (effect.getPresetString (-1).isEmpty());
    EXPECT_TRUE (effect.getPresetString (16).isEmpty());

    TestEffect withoutPresets (withPresetSize (0));
    EXPECT_TRUE (withoutPresets.getPresetString (0).isEmpty());
    EXPECT_FALSE (withoutPresets.isPresetStringValid ("TestEffect 1 "));
}

TEST (PresetText, RoundTripPastesIntoTheChosenPresetWhateverNumberItCarries)
{
    TestEffect source;
    fillPreset (source, 2, 11);
    const auto text = source.getPresetString (2);
    // 32 bytes need 64 digits and 31 blanks between them: 13 + 95 = 108 characters.
    ASSERT_EQ (text.length(), (int) std::strlen ("TestEffect 3 ") + 3 * 32 - 1);

    TestEffect target; // another instance of the same product
    ASSERT_TRUE (target.isPresetStringValid (text));
    ASSERT_TRUE (target.setPresetString (9, text));

    EXPECT_EQ (presetBytes (target, 9), presetBytes (source, 2));
    EXPECT_EQ (target.lastSetPreset.load(), 9) << "the product hears that preset 10 was pasted";
    EXPECT_EQ (target.lastSetPresetMode.load(), 5);
    EXPECT_EQ (presetBytes (target, 2), std::vector<uint8_t> (32, 0)) << "the carried number is not used";

    // Upper-case digits are read as well.
    ASSERT_TRUE (target.setPresetString (4, text.substring (0, 13) + text.substring (13).toUpperCase()));
    EXPECT_EQ (presetBytes (target, 4), presetBytes (source, 2));
}

TEST (PresetText, RefusesForeignShortAndMalformedTexts)
{
    TestEffect effect (withPresetSize (3));
    const juce::String good = "TestEffect 4 01 ab ff";
    ASSERT_TRUE (effect.isPresetStringValid (good));

    struct Case
    {
        const char* why;
        juce::String text;
    };

    // The limits on the blanks are tested just past their ends, and the last three texts have the
    // right length, so only the check of digits and separators can refuse them.
    const Case cases[] = {
        { "empty", "" },
        { "another product", "Nuvolet 4 01 ab ff" },
        { "the word in lower case", "testeffect 4 01 ab ff" },
        { "no blank at all", "TestEffect" },
        { "no second blank", "TestEffect 4" },
        { "first blank at 21", "TestEffectTestEffect1 4 01 ab ff" },
        { "second blank at 31", "TestEffect 12345678901234567890 01 ab ff" },
        { "a byte short", "TestEffect 4 01 ab" },
        { "half a byte short", "TestEffect 4 01 ab f" },
        { "a byte too many", "TestEffect 4 01 ab ff 00" },
        { "a trailing blank", "TestEffect 4 01 ab ff " },
        { "not hexadecimal", "TestEffect 4 01 zz ff" },
        { "bytes not separated", "TestEffect 4 01abff  " },
        { "blank inside a byte", "TestEffect 4 01 a  ff" },
    };

    fillPreset (effect, 6, 3);
    const auto before = presetBytes (effect, 6);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_FALSE (effect.isPresetStringValid (c.text));
        EXPECT_FALSE (effect.setPresetString (6, c.text));
        EXPECT_EQ (presetBytes (effect, 6), before);
    }
    EXPECT_EQ (effect.lastSetPreset.load(), -1);

    // The first blank may lie at 20 and the second at 30; the number is not read.
    EXPECT_TRUE (effect.isPresetStringValid ("TestEffect 1234567890123456789 01 ab ff"));
    int first = 0, second = 0;
    // 20 characters put the first blank at 20, and nine digits from 21 to 29 put the second at 30.
    EXPECT_TRUE (FindPresetTextBlanks ("12345678901234567890 123456789 x", first, second));
    EXPECT_EQ (first, 20);
    EXPECT_EQ (second, 30);
    EXPECT_FALSE (FindPresetTextBlanks ("123456789012345678901 1 x", first, second));
    EXPECT_FALSE (effect.setPresetString (16, good)) << "preset index out of range";
    EXPECT_FALSE (effect.setPresetString (-1, good));
}

TEST (PresetText, MutatedTextsNeverCorruptWhatTheyDoNotReplace)
{
    TestEffect effect;
    fillPreset (effect, 0, 1);
    const auto original = effect.getPresetString (0);
    // A fixed seed makes a failing round repeatable.
    SeedRand (20261215);

    int pasted = 0;
    for (int round = 0; round < 4000; ++round)
    {
        juce::String text = original;
        switch (RandIndex (4))
        {
            case 0:
                text = text.substring (0, RandIndex (text.length() + 1));
                break;
            case 1:
            {
                const int at = RandIndex (text.length());
                // Adding 1 avoids character 0, which would end the string early.
                text = text.substring (0, at) + juce::String::charToString ((juce::juce_wchar) (1 + RandIndex (126))) +
                    text.substring (at + 1);
                break;
            }
            case 2:
            {
                auto utf8 = text.toStdString();
                // One of the low seven bits is flipped, so the byte stays within ASCII and the
                // text remains valid UTF-8.
                utf8[(size_t) RandIndex ((int) utf8.size())] ^= (char) (1 << RandIndex (7));
                text = juce::String (utf8);
                break;
            }
            default:
                // The two cuts are independent, so the result may lose a stretch of the text or
                // repeat one.
                text = text.substring (0, RandIndex (text.length())) + text.substring (RandIndex (text.length()));
                break;
        }

        fillPreset (effect, 7, 9);
        const auto before = presetBytes (effect, 7);
        if (effect.setPresetString (7, text))
        {
            ++pasted;
            EXPECT_TRUE (effect.isPresetStringValid (text));
            // A mutation can change the length of the number, so the bytes are located behind the
            // second blank; in the text read back they start at 13, as preset 7 is written
            // "TestEffect 8 ".
            const int bytesAt = text.indexOfChar (text.indexOfChar (' ') + 1, ' ') + 1;
            EXPECT_EQ (effect.getPresetString (7).substring (13), text.substring (bytesAt).toLowerCase());
        }
        else
        {
            EXPECT_EQ (presetBytes (effect, 7), before);
        }
    }
    EXPECT_GT (pasted, 0) << "some mutations keep the form (a changed digit)";
}

//==============================================================================
namespace
{
class SuperSlider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < 8; ++k)
            effect.superSliderPositions[k] = (float) k / 7.0f;
    }

    std::string text (float v)
    {
        char buffer[kDisplayTextSize];
        // Without zeros in the buffer beforehand, the returned string can end only where
        // getSuperText ended it.
        std::memset (buffer, 'x', sizeof (buffer));
        effect.getSuperText (v, buffer);
        return buffer;
    }

    void setSlots (const std::array<long, 8>& slots)
    {
        long k = 0;
        for (long preset : slots)
            effect.setSuperState (k++, preset);
    }

    TestEffect effect;
};
} // namespace

TEST_F (SuperSlider, TextIsTheFractionalPresetNumberBetweenTheNearestSlots)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* why;
        std::array<long, 8> slots;
        float v;
        const char* expected;
    };

    // Slots lie at k / 7 and presets print one higher than their index. At 0.5 the neighbours are
    // slots 3 and 4, holding presets 3 and 4: 3.5 + 1 = 4.50. With only slots 0 and 7 filled the
    // neighbours are presets 0 and 7, which again gives 3.5. Where no filled slot lies on one
    // side, the nearest filled one alone decides: at 0.9 with slots 0 to 3 filled the text is
    // 4.00.
    const Case cases[] = {
        { "middle", { 0, 1, 2, 3, 4, 5, 6, 7 }, 0.5f, " 4.50" },
        { "top", { 0, 1, 2, 3, 4, 5, 6, 7 }, 1.0f, " 8.00" },
        { "bottom", { 0, 1, 2, 3, 4, 5, 6, 7 }, 0.0f, " 1.00" },
        { "on a slot", { 0, 1, 2, 3, 4, 5, 6, 7 }, 2.0f / 7.0f, " 3.00" },
        { "empty slots skipped", { 0, -1, -1, -1, -1, -1, -1, 7 }, 0.5f, " 4.50" },
        { "other presets", { 15, 3, 9, 3, 4, 5, 6, 12 }, 1.0f, "13.00" },
        { "below the travel", { 0, 1, 2, 3, 4, 5, 6, 7 }, -3.0f, " 1.00" },
        { "above the travel", { 0, 1, 2, 3, 4, 5, 6, 7 }, 7.0f, " 8.00" },
        { "NaN", { 0, 1, 2, 3, 4, 5, 6, 7 }, nan, " 1.00" },
        { "empty first slot", { -1, 1, 2, 3, 4, 5, 6, 7 }, 0.0f, " 2.00" },
        { "empty last slot", { 0, 1, 2, 3, 4, 5, 6, -1 }, 1.0f, " 7.00" },
        { "empty last slots, near the top", { 0, 1, 2, 3, -1, -1, -1, -1 }, 0.9f, " 4.00" },
        { "a single preset", { -1, -1, -1, 5, -1, -1, -1, -1 }, 0.2f, " 6.00" },
        { "every slot empty", { -1, -1, -1, -1, -1, -1, -1, -1 }, 0.5f, " 1.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        setSlots (c.slots);
        EXPECT_EQ (text (c.v), c.expected);
    }
}

TEST_F (SuperSlider, SlotValuesOutOfRangeAreStoredEmpty)
{
    struct Case
    {
        long slot, preset, stored;
    };
    // Presets 0 to 15 are kept as they are. Slot 2 takes 15 and then 16, so the -1 shows that a
    // bad value empties the slot instead of leaving its old content.
    const Case cases[] = { { 2, 15, 15 }, { 2, 16, -1 }, { 3, 99, -1 }, { 4, -5, -1 }, { 5, -1, -1 }, { 6, 0, 0 } };
    for (const auto& c : cases)
    {
        effect.setSuperState (c.slot, c.preset);
        EXPECT_EQ (effect.getSuperState (c.slot), c.stored) << c.preset;
    }

    effect.setSuperState (8, 3);
    effect.setSuperState (-1, 3);
    EXPECT_EQ (effect.getSuperState (8), -1);
    EXPECT_EQ (effect.getSuperState (-1), -1);
    EXPECT_EQ (effect.getSuperState (7), 7);

    // Cut to 32 bits, 1 << 40 would become 0, a valid preset, so the range has to be checked at
    // full width.
    EXPECT_EQ (RepairSuperSlot (1LL << 40), -1) << "program records hold 32-bit slots, the live ones 64";
}
} // namespace olv
