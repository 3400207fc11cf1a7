/*
 * Checks how a program is written to a file and read back, from the byte layout up to the user's
 * choice of file. A file holds an id word, a size word and the effect's state block; saveSelf and
 * loadSelf work on streams, while save and load first ask a ProgramFileDialogs for the file and
 * report failures through it. FakeDialogs answers later through the message loop, so the tests
 * using it must pump messages before looking at results. The counter statesApplied and comparisons
 * of the state block show whether a load took effect.
 */
#include "tests/support/FifoWatch.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include "framework/ProgramFile.h"
#include "framework/ProgramFileDialogs.h"
#include "framework/StateByteOrder.h"
#include "framework/stateHeader.h"

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

namespace olv
{
namespace
{
juce::MemoryBlock stateOf (TestEffect& effect)
{
    juce::MemoryBlock block;
    effect.getCurrentProgramStateInformation (block);
    return block;
}

// Copies the four bytes in host order, which needs no alignment; offset + 4 must lie within the
// block.
uint32_t wordAt (const juce::MemoryBlock& block, size_t offset)
{
    uint32_t w = 0;
    std::memcpy (&w, static_cast<const uint8_t*> (block.getData()) + offset, 4);
    return w;
}

// The stream is a local, so it is flushed and closed before the caller opens the file again.
bool saveTo (TestEffect& effect, const juce::File& file)
{
    juce::FileOutputStream out (file);
    return effect.saveSelf (&out);
}

bool loadFrom (TestEffect& effect, const juce::File& file)
{
    juce::FileInputStream in (file);
    return effect.loadSelf (&in);
}

void writeBytes (const juce::File& file, const std::vector<uint8_t>& bytes)
{
    // appendData adds to an existing file, so the old one goes first.
    file.deleteFile();
    file.appendData (bytes.data(), bytes.size());
}
} // namespace

//==============================================================================
// save() and load(): the user's choice and the failure message, through the seam.

namespace
{
struct FakeDialogs : ProgramFileDialogs
{
    juce::File answer;
    // Not owned: the list must outlive the effect that holds these dialogs, and several dialogs
    // may share one list.
    std::vector<juce::String>* failures;

    explicit FakeDialogs (juce::File f, std::vector<juce::String>* log)
        : answer (std::move (f))
        , failures (log)
    {
    }

    void chooseFileToSave (FileCallback done) override { later (std::move (done)); }
    void chooseFileToLoad (FileCallback done) override { later (std::move (done)); }
    void showFailure (const juce::String& title, const juce::String&) override { failures->push_back (title); }

    // The queued call holds its own copies of the callback and the file, so it does not depend on
    // this object still being there when it runs.
    void later (FileCallback done)
    {
        // Asynchronous like the real chooser.
        auto file = answer;
        juce::MessageManager::callAsync ([done = std::move (done), file] { done (file); });
    }
};
} // namespace

TEST (ProgramFile, WriteReadRoundTripGivesIdSizeAndTheSameBlock)
{
    const ScratchFolder scratch;
    const auto file = scratch.file ("a.olvp");

    TestEffect source;
    source.setIndexedParameter (1, 0.125f);
    source.setIndexedParameter (3, 0.875f);
    *source.getMidiBinding (2) = { 1, 5, 21, 60, 0 };
    const auto block = stateOf (source);

    ASSERT_TRUE (saveTo (source, file));

    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // Eight bytes of header, the id at 0 and the size at 4, then the block itself unchanged.
    ASSERT_EQ (written.getSize(), 8 + block.getSize());
    EXPECT_EQ (wordAt (written, 0), source.getProgramID());
    EXPECT_EQ (wordAt (written, 4), (uint32_t) block.getSize());
    EXPECT_EQ (std::memcmp (static_cast<const uint8_t*> (written.getData()) + 8, block.getData(), block.getSize()), 0);

    TestEffect target;
    ASSERT_TRUE (loadFrom (target, file));
    EXPECT_EQ (target.statesApplied.load(), 1);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (1), 0.125f);
    EXPECT_FLOAT_EQ (target.getIndexedParameter (3), 0.875f);
    EXPECT_EQ (target.getMidiBinding (2)->number, 21u);
}

TEST (ProgramFile, SavingOverAnOlderLongerFileLeavesOnlyTheNewProgram)
{
    const ScratchFolder scratch;
    const auto file = scratch.file ("old.olvp");
    // JUCE opens an output stream on an existing file at its end, so saveSelf has to go back to
    // the start and cut off the 5000 old bytes.
    writeBytes (file, std::vector<uint8_t> (5000, 0x5a));

    TestEffect effect;
    ASSERT_TRUE (saveTo (effect, file));

    const auto block = stateOf (effect);
    EXPECT_EQ (file.getSize(), (int64_t) (8 + block.getSize()));
    TestEffect target;
    EXPECT_TRUE (loadFrom (target, file));
    EXPECT_EQ (target.statesApplied.load(), 1);
}

TEST (ProgramFile, FilesWhoseSizeWordLiesOrIsShortAreRefused)
{
    const ScratchFolder scratch;
    TestEffect source;
    const auto block = stateOf (source);
    const auto* data = static_cast<const uint8_t*> (block.getData());

    // Builds a file whose stated size and real length can disagree. Body bytes past the end of the
    // real state stay zero, and jmin keeps the copy from reading beyond it.
    auto programFile = [&] (uint32_t id, uint32_t size, size_t bodyBytes)
    {
        std::vector<uint8_t> bytes (8 + bodyBytes, 0);
        std::memcpy (bytes.data(), &id, 4);
        std::memcpy (bytes.data() + 4, &size, 4);
        std::memcpy (bytes.data() + 8, data, juce::jmin (bodyBytes, block.getSize()));
        return bytes;
    };

    const auto n = (uint32_t) block.getSize();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    // n is the true block size. A stated size may be smaller than what the file holds, with the
    // rest ignored, but not larger, and maxBlockSize itself is the last one accepted.
    const std::vector<Case> cases = {
        { "exact", programFile (1, n, n), true },
        { "one byte missing", programFile (1, n, n - 1), false },
        { "size 0xffffffff", programFile (1, 0xffffffffu, n), false },
        // Read as big-endian: 0x40000070 × 4 is 448 in 32 bits, and the body has 500 bytes.
        { "swapped size x4 wraps 32 bits", programFile (1, StateByteOrder::swapLong (0x40000070u), 500), false },
        { "just below the big-endian threshold", programFile (1, ProgramFile::bigEndianSizeThreshold - 1, n), false },
        { "seven bytes", std::vector<uint8_t> (7, 0), false },
        { "empty", {}, false },
        { "trailing bytes are not read", programFile (1, n, n + 10), true },
        // A size that the file holds but that no product ever writes.
        { "above the largest block a product writes",
          programFile (1, (uint32_t) ProgramFile::maxBlockSize + 1, ProgramFile::maxBlockSize + 1), false },
        { "the largest block allowed", programFile (1, (uint32_t) ProgramFile::maxBlockSize, ProgramFile::maxBlockSize),
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = scratch.file ("lie.olvp");
        writeBytes (file, c.bytes);
        // A new target for each case, so the counter reads 1 or 0 for this file alone.
        TestEffect target;
        EXPECT_EQ (loadFrom (target, file), c.accepted);
        EXPECT_EQ (target.statesApplied.load(), c.accepted ? 1 : 0);
    }
}

TEST (ProgramFile, AHugeStatedSizeIsRefusedBeforeAnythingIsRead)
{
    // A sparse file of 1.2 GB whose size word is 1,200,000,000: at or above the
    // big-endian threshold, so it is read as a big-endian file's word count,
    // 0x008C8647 words, and states 36,837,660 bytes, which the file holds: they
    // are refused from the size word alone (past maxBlockSize), so
    // neither the allocation nor the read happens. (No host-order word states
    // more than the threshold: 1.2 GB itself cannot be stated.)
    const ScratchFolder scratch;
    const auto file = scratch.file ("huge.olvp");
    const uint32_t words[2] = { 1, 1200u * 1000u * 1000u };
    ASSERT_EQ (juce::ByteOrder::swap (words[1]) * 4u, 36837660u);
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.write (words, sizeof (words));
    }
    // Runs after the stream has closed. truncate extends the file to the 8 header bytes plus the
    // stated word without writing data, so a file that is too short cannot be the reason for the
    // refusal.
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), 8 + (off_t) words[1]), 0);

    juce::FileInputStream in (file);
    uint32_t id = 0;
    juce::MemoryBlock block;
    EXPECT_FALSE (ProgramFile::read (in, id, block));
    // Position 8 shows that only the two header words were consumed.
    EXPECT_EQ (in.getPosition(), 8);
    EXPECT_EQ (block.getSize(), 0u);
}

TEST (ProgramFile, BlocksTheProductRefusesAreFailedLoadsThatChangeNothing)
{
    const ScratchFolder scratch;
    TestEffect source;
    source.setIndexedParameter (1, 0.9f);
    const auto good = stateOf (source);

    // Everything but the product code is a valid state, so the code alone must cause the refusal.
    const auto withCode = [&] (uint32_t code)
    {
        auto block = good;
        std::memcpy (static_cast<uint8_t*> (block.getData()) + 8, &code, 4); // the header's product code
        return block;
    };
    const auto filled = [&] (uint8_t value)
    {
        juce::MemoryBlock block (good.getSize());
        block.fillWith (value);
        return block;
    };
    juce::MemoryBlock noise (good.getSize());
    // A fixed seed gives the same noise in each run.
    juce::Random random (39);
    for (size_t k = 0; k < noise.getSize(); ++k)
        noise[k] = (char) random.nextInt (256);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const std::vector<Case> cases = {
        { "another product's block", withCode (stateHeader::tambrelCode) },
        { "zeros", filled (0) },
        { "0xFF bytes", filled (0xff) },
        { "noise", noise },
        { "no block at all", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = scratch.file ("refused.olvp");
        file.deleteFile();
        {
            juce::FileOutputStream out (file);
            // Written with a matching header, so the size word tells the truth and the refusal has
            // to come from the block.
            ASSERT_TRUE (ProgramFile::write (out, source.getProgramID(), c.block));
        }

        std::vector<juce::String> failures;
        TestEffect target;
        // 0.2 differs from the source's 0.9, so a block that was applied after all would change
        // the state compared below.
        target.setIndexedParameter (1, 0.2f);
        target.setProgramFileDialogs (std::make_unique<FakeDialogs> (file, &failures));
        const auto before = stateOf (target);
        target.load();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return failures.size() == 1; }));
        EXPECT_EQ (failures[0], "Load Program");
        EXPECT_EQ (target.statesApplied.load(), 0);
        EXPECT_TRUE (stateOf (target) == before);
    }
}

TEST (ProgramFile, BigEndianHeaderWordsAreSwappedAndTheirSizeTimesFour)
{
    // The size bytes 0, 0, 0, 16 read as 0x10000000 on a little-endian host, which is large enough
    // to be taken for a big-endian file. Both words are then swapped, and the size counts
    // four-byte words: 16 × 4 = 64 bytes.
    std::vector<uint8_t> bytes = { 'O', 'l', 'T', 'e', 0, 0, 0, 16 }; // N = 16 × 4
    for (int k = 0; k < 64; ++k)
        bytes.push_back ((uint8_t) k);

    // The last argument keeps the stream from copying the data, so the vector must stay unchanged
    // while it is read.
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    uint32_t id = 0;
    juce::MemoryBlock block;
    ASSERT_TRUE (ProgramFile::read (in, id, block));
    EXPECT_EQ (id, 0x4f6c5465u);
    EXPECT_EQ (block.getSize(), 64u);
    EXPECT_EQ (static_cast<const uint8_t*> (block.getData())[63], 63);

    // Now 63 bytes follow a header that states 64.
    bytes.pop_back();
    juce::MemoryInputStream shortIn (bytes.data(), bytes.size(), false);
    EXPECT_FALSE (ProgramFile::read (shortIn, id, block));
}

TEST (ProgramFile, StreamsThatCannotBeUsedReportFailure)
{
    TestEffect effect;
    EXPECT_FALSE (effect.saveSelf (nullptr));
    EXPECT_FALSE (effect.loadSelf (nullptr));

    // The folder does not exist, so neither stream opens, and both calls have to notice that from
    // the stream they are given.
    juce::FileOutputStream unwritable (juce::File ("/proc/olv-no-such-dir/x.olvp"));
    EXPECT_FALSE (effect.saveSelf (&unwritable));
    juce::FileInputStream missing (juce::File ("/proc/olv-no-such-dir/x.olvp"));
    EXPECT_FALSE (effect.loadSelf (&missing));
}

TEST (ProgramFile, SaveAndLoadGoThroughTheChooserAndReportFailures)
{
    const ScratchFolder scratch;
    const auto file = scratch.file ("chosen.olvp");
    std::vector<juce::String> failures;

    TestEffect source;
    source.setIndexedParameter (1, 0.3f);
    source.setProgramFileDialogs (std::make_unique<FakeDialogs> (file, &failures));
    source.save();
    EXPECT_FALSE (file.existsAsFile()) << "nothing happens before the chooser answers";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return file.existsAsFile(); }));
    EXPECT_TRUE (failures.empty());

    TestEffect target;
    target.setProgramFileDialogs (std::make_unique<FakeDialogs> (file, &failures));
    target.load();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return target.statesApplied.load() == 1; }));
    EXPECT_FLOAT_EQ (target.getIndexedParameter (1), 0.3f);
    EXPECT_TRUE (failures.empty());

    // A file that is not a program, a folder that does not exist, and a cancelled chooser.
    const auto junk = scratch.file ("junk.olvp");
    // Three bytes cannot hold even the eight-byte header.
    writeBytes (junk, { 1, 2, 3 });
    target.setProgramFileDialogs (std::make_unique<FakeDialogs> (junk, &failures));
    target.load();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return failures.size() == 1; }));
    EXPECT_EQ (failures.back(), "Load Program");

    source.setProgramFileDialogs (
        std::make_unique<FakeDialogs> (juce::File ("/proc/olv-no-such-dir/p.olvp"), &failures));
    source.save();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return failures.size() == 2; }));
    EXPECT_EQ (failures.back(), "Save Program");

    // An empty File is the chooser's answer for a cancel.
    target.setProgramFileDialogs (std::make_unique<FakeDialogs> (juce::File(), &failures));
    target.load();
    // There is no event to wait for here, so the loop simply runs for a while to let a wrong
    // report appear.
    pumpMessagesFor (50);
    EXPECT_EQ (failures.size(), 2u) << "cancelling is not a failure";
    EXPECT_EQ (target.statesApplied.load(), 1);
}

// A named pipe chosen as a program, or a link to one: opening it would hold
// the host's message thread until something writes to it.
TEST (ProgramFile, AFifoChosenToLoadIsAFailureAndNeverOpened)
{
    const ScratchFolder scratch;
    FifoWatch fifo (scratch.file ("pipe.olvp"));
    ASSERT_TRUE (fifo.isMade());
    const auto link = scratch.file ("link.olvp");
    ASSERT_TRUE (fifo.getFile().createSymbolicLink (link, true));
    std::vector<juce::String> failures;
    TestEffect target;
    // Both answers are queued before the loop runs, so the second dialogs replace the first while
    // an answer is pending. Both report into the same list, hence the wait for two entries.
    for (const auto& chosen : { fifo.getFile(), link })
    {
        target.setProgramFileDialogs (std::make_unique<FakeDialogs> (chosen, &failures));
        target.load();
    }
    ASSERT_TRUE (pumpMessagesUntil ([&] { return failures.size() == 2; }));
    EXPECT_EQ (failures[0], "Load Program");
    EXPECT_EQ (target.statesApplied.load(), 0);
    EXPECT_FALSE (fifo.wasOpened());
}

TEST (ProgramFile, WithoutTheKitTheDefaultDialogsShowNothingAndTakeTheKitsOnceInstalled)
{
    // An editor of an earlier test in this process may have installed the kit's.
    ProgramFileDialogs::setDefaultFactory (nullptr);
    // Counted beforehand, since the process may already have windows on the desktop.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    auto dialogs = ProgramFileDialogs::createDefault(); // before any kit is there
    std::vector<juce::File> answers;
    dialogs->chooseFileToSave ([&] (const juce::File& f) { answers.push_back (f); });
    dialogs->chooseFileToLoad ([&] (const juce::File& f) { answers.push_back (f); });
    dialogs->showFailure ("Load Program", "dropped");
    // Checked before any message is pumped: without a factory, both choosers answer at once with
    // an empty File.
    ASSERT_EQ (answers.size(), 2u);
    EXPECT_EQ (answers[0], juce::File()) << "cancelled";
    EXPECT_EQ (answers[1], juce::File()) << "cancelled";
    pumpMessagesFor (20);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

    // Installed later: the dialogs made before take the kit's at their next request, once.
    std::vector<juce::String> failures;
    int made = 0;
    const juce::File chosen ("/tmp/olv-chosen.olvp");
    ProgramFileDialogs::setDefaultFactory (
        [&]
        {
            ++made;
            return std::make_unique<FakeDialogs> (chosen, &failures);
        });
    // This request makes the dialogs call the factory. The message dropped earlier is not shown
    // again, so failures ends with one entry.
    dialogs->showFailure ("Save Program", "shown");
    dialogs->chooseFileToLoad ([&] (const juce::File& f) { answers.push_back (f); });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answers.size() == 3; }));
    EXPECT_EQ (answers.back(), chosen);
    ASSERT_EQ (failures.size(), 1u);
    EXPECT_EQ (failures[0], "Save Program");
    // Two requests, one call of the factory: the dialogs keep what it made.
    EXPECT_EQ (made, 1);
    // The factory refers to local variables of this test, so it must not stay installed
    // afterwards.
    ProgramFileDialogs::setDefaultFactory (nullptr);
}
} // namespace olv
