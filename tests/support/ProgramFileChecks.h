#pragma once

// Program files a product must refuse, through loadSelf as the Load button
// reads them: another product's block, and zero, 0xFF and random blocks. A
// refused file makes loadSelf answer false (so the failure notice shows) and
// leaves the current program's state as it was.
#include "framework/MyEffect.h"
#include "framework/ProgramFile.h"
#include "framework/stateHeader.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace olv
{
namespace ProgramFileChecks
{
inline juce::MemoryBlock CurrentProgramBlock (MyEffect& effect)
{
    juce::MemoryBlock block;
    effect.getCurrentProgramStateInformation (block);
    return block;
}

// own: a block the product writes. The header's product code (the second word
// of the first chunk) becomes each of foreignCodes, in the byte order of the
// product's header; the product's program records stay as they are.
inline void ExpectForeignAndJunkFilesRefused (MyEffect& effect, const std::vector<uint32_t>& foreignCodes,
                                              bool bigEndianHeader)
{
    const auto own = CurrentProgramBlock (effect);
    ASSERT_GE (own.getSize(), 16u);

    struct Case
    {
        juce::String what;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    for (uint32_t code : foreignCodes)
    {
        auto block = own;
        const uint32_t word = bigEndianHeader ? juce::ByteOrder::swapIfLittleEndian (code) : code;
        std::memcpy (static_cast<uint8_t*> (block.getData()) + 8, &word, 4);
        cases.push_back ({ "product code " + juce::String::toHexString ((int) code), block });
    }
    for (uint8_t fill : { (uint8_t) 0x00, (uint8_t) 0xff })
    {
        juce::MemoryBlock block (own.getSize());
        block.fillWith (fill);
        cases.push_back ({ "all bytes " + juce::String (fill), block });
    }
    juce::Random random (39);
    for (size_t size : { own.getSize(), (size_t) 64, (size_t) 3 })
    {
        juce::MemoryBlock block (size);
        for (size_t k = 0; k < size; ++k)
            block[k] = (char) random.nextInt (256);
        cases.push_back ({ "random bytes " + juce::String ((int) size), block });
    }

    const ScratchFolder scratch;
    const auto before = CurrentProgramBlock (effect);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what.toStdString());
        const auto file = scratch.file ("refused.prog");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            ASSERT_TRUE (ProgramFile::write (out, effect.getProgramID(), c.block));
        }
        juce::FileInputStream in (file);
        EXPECT_FALSE (effect.loadSelf (&in));
        EXPECT_TRUE (CurrentProgramBlock (effect) == before) << "the program changed";
    }

    // The product's own file still loads, and every block it writes fits the bound.
    EXPECT_LE (own.getSize(), ProgramFile::maxBlockSize);
    const auto file = scratch.file ("own.prog");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (effect.saveSelf (&out));
    }
    juce::FileInputStream in (file);
    EXPECT_TRUE (effect.loadSelf (&in));
}
} // namespace ProgramFileChecks
} // namespace olv
