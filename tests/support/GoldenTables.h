#pragma once

// What a host and a stored file see of a product, against tables written once
// from the code as it was: every parameter's name, steps and flags, its display
// text, the value it keeps and the value its text parses back to at 101 values
// (with tempo sync off and, where it can follow the tempo, on), each step's text
// of a switch, and for every program, as the factory made it and with every
// value changed, the bank chunk, the one-program chunk and the program file
// (size and FNV-1a hash), each also as a second instance saves it again after
// loading it. A change of how parameters are declared must leave every line as
// it is; a line that changes names the parameter, the value and the text.
//
// The tables are text files in the product's test folder, one line per case, so
// that a diff shows what changed. With OLV_WRITE_GOLDEN=1 in the environment
// the test writes them afresh (for a change that is meant to change what users
// or files see) and then compares against what it wrote.
#include "framework/MyEffect.h"
#include "framework/OlvParameter.h"
#include "framework/ProgramFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace olv
{
namespace GoldenTables
{
using Bytes = std::vector<uint8_t>;
// A fresh instance, set up as the product's tests set one up.
using MakeEffect = std::function<std::unique_ptr<MyEffect>()>;

constexpr int kValueCount = 101; // v = k / 100, k = 0 to 100
constexpr int kMaxListedSteps = 64; // a parameter with more steps is no switch

inline uint64_t Fnv1a (const Bytes& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes)
    {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// The text in quotes, with quotes, backslashes and control bytes escaped, so
// that each case stays one line and trailing blanks show.
inline std::string Quoted (const juce::String& text)
{
    std::string out = "\"";
    for (const char* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        if (c == '"' || c == '\\')
            out += { '\\', (char) c };
        else if (c < 0x20 || c == 0x7f)
        {
            char hex[8];
            std::snprintf (hex, sizeof (hex), "\\x%02x", c);
            out += hex;
        }
        else
            out += (char) c;
    }
    return out + "\"";
}

// Nine significant digits: a float read back from the text is the same float.
inline std::string Number (double v)
{
    char text[40];
    std::snprintf (text, sizeof (text), "%.9g", v);
    return text;
}

inline Bytes BytesOf (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return Bytes (p, p + block.getSize());
}

inline Bytes BankOf (MyEffect& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    return BytesOf (block);
}

inline OlvParameter* HostParameter (MyEffect& fx, int i)
{
    return dynamic_cast<OlvParameter*> (fx.getParameters()[i]);
}

inline std::string Prefix (int i, const char* what)
{
    return "p" + std::to_string (i) + " " + what;
}

// What a host reads of parameter i apart from its value.
inline std::string DescriptionLine (MyEffect& fx, int i)
{
    const auto* p = HostParameter (fx, i);
    if (p == nullptr)
        return Prefix (i, "is no OlvParameter");
    return Prefix (i, "name=") + Quoted (p->getName (1024)) + " steps=" + std::to_string (p->getNumSteps()) +
        " discrete=" + std::to_string ((int) p->isDiscrete()) + " meta=" + std::to_string ((int) p->isMetaParameter()) +
        " automatable=" + std::to_string ((int) p->isAutomatable()) + " default=" + Number (p->getDefaultValue()) +
        " stat=" + std::to_string ((int) fx.getIndexedParameterStat (i)) +
        " syncable=" + std::to_string ((int) fx.GetSyncAble (i));
}

// At each value: the host's text of the value and the value that text parses
// back to, then, with the value set through setIndexedParameter, the value the
// host reads back and the current text.
inline void AddValueLines (MyEffect& fx, int i, const char* what, std::vector<std::string>& lines)
{
    auto* p = HostParameter (fx, i);
    if (p == nullptr)
        return;
    for (int k = 0; k < kValueCount; ++k)
    {
        const float v = (float) k / 100.0f;
        const auto hostText = p->getText (v, 1024);
        const float parsed = p->getValueForText (hostText);
        fx.setIndexedParameter (i, v);
        lines.push_back (Prefix (i, what) + " k=" + std::to_string (k) + " text=" + Quoted (hostText) +
                         " parsed=" + Number (parsed) + " kept=" + Number (p->getValue()) +
                         " current=" + Quoted (fx.getIndexedParameterText (i)));
    }
}

// A switch's or selector's text at each of its steps.
inline void AddStepLines (MyEffect& fx, int i, std::vector<std::string>& lines)
{
    auto* p = HostParameter (fx, i);
    if (p == nullptr || ! p->isDiscrete())
        return;
    const int steps = p->getNumSteps();
    if (steps < 2 || steps > kMaxListedSteps)
        return;
    for (int s = 0; s < steps; ++s)
    {
        const float v = (float) s / (float) (steps - 1);
        lines.push_back (Prefix (i, "step") + " s=" + std::to_string (s) + " text=" + Quoted (p->getText (v, 1024)));
    }
}

// Every parameter from the state of a fresh instance (taken back through its
// bank between parameters: making one takes long), so that no parameter's lines
// depend on what was set before it; then every syncable one again with its
// tempo sync on.
inline std::vector<std::string> DisplayTextTable (const MakeEffect& make)
{
    std::vector<std::string> lines;
    auto fx = make();
    const auto fresh = BankOf (*fx);
    const auto restore = [&] { fx->setStateInformation (fresh.data(), (int) fresh.size()); };
    const int count = fx->getMyNumParameters();
    for (int i = 0; i < count; ++i)
    {
        restore();
        lines.push_back (DescriptionLine (*fx, i));
        AddStepLines (*fx, i, lines);
        AddValueLines (*fx, i, "plain", lines);
    }
    for (int i = 0; i < count; ++i)
    {
        restore();
        if (! fx->GetSyncAble (i))
            continue;
        const bool on = fx->SetSyncMode (i, true);
        lines.push_back (Prefix (i, "sync") + " on=" + std::to_string ((int) on) +
                         " mode=" + std::to_string ((int) fx->GetSyncMode (i)));
        AddValueLines (*fx, i, "synced", lines);
    }
    return lines;
}

inline Bytes ProgramChunkOf (MyEffect& fx)
{
    juce::MemoryBlock block;
    fx.getCurrentProgramStateInformation (block);
    return BytesOf (block);
}

// The program file as the Save button writes it; empty when saving failed.
inline Bytes ProgramFileOf (MyEffect& fx, const juce::File& file)
{
    file.deleteFile();
    {
        juce::FileOutputStream out (file);
        if (! fx.saveSelf (&out))
            return {};
    }
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
        return {};
    return BytesOf (block);
}

inline bool LoadProgramFile (MyEffect& fx, const juce::File& file, const Bytes& bytes)
{
    file.deleteFile();
    if (! file.replaceWithData (bytes.data(), bytes.size()))
        return false;
    juce::FileInputStream in (file);
    return fx.loadSelf (&in);
}

inline std::string Digest (const Bytes& bytes)
{
    char text[64];
    std::snprintf (text, sizeof (text), "size=%zu fnv=%016llx", bytes.size(), (unsigned long long) Fnv1a (bytes));
    return text;
}

// saved: the bytes as the program's instance writes them; again: as the reader
// writes them after loading those.
inline std::string StateLine (int program, const char* what, const Bytes& saved, const Bytes& again)
{
    return "program " + std::to_string (program) + " " + what + " " + Digest (saved) +
        (again == saved ? std::string (" again=same") : " again: " + Digest (again));
}

// Every value but the preset selector's and the super slider's (which recall
// and blend presets) set to one of its own and stored into a preset (action 1),
// and the program renamed, so that a writer or reader that misses or swaps a
// field no longer matches.
inline void Customise (MyEffect& fx, int program)
{
    for (int i = 0; i < fx.getMyNumParameters(); ++i)
        if (! fx.isPreset (i) && ! fx.isSuperSlider (i))
            fx.setIndexedParameter (i, (float) ((i * 37 + program * 11) % 97 + 1) / 100.0f);
    fx.SetPreset (3 + program, 1);
    fx.changeProgramName (program, "Golden " + juce::String (program));
}

// One program of the writer in its three forms, each loaded into the reader
// (first given back the state of a fresh instance, and the same program
// selected for the one-program forms) and saved from there.
// A factory program must come back byte for byte, whatever the stored table says.
inline void AddStateLines (MyEffect& writer, MyEffect& reader, const Bytes& fresh, int p, const juce::File& file,
                           bool factory, std::vector<std::string>& lines)
{
    lines.push_back ("program " + std::to_string (p) + " name=" + Quoted (writer.getProgramName (p)));
    const auto bank = BankOf (writer);
    const auto chunk = ProgramChunkOf (writer);
    const auto programFile = ProgramFileOf (writer, file);
    EXPECT_FALSE (programFile.empty()) << "program " << p << ": the program file was not written";

    const auto freshReader = [&] (bool select)
    {
        reader.setStateInformation (fresh.data(), (int) fresh.size());
        if (select)
            reader.setCurrentProgram (p);
    };
    const auto add = [&] (const char* what, const Bytes& saved, const Bytes& again)
    {
        EXPECT_TRUE (! factory || again == saved)
            << "program " << p << ": the " << what << " differs once loaded and saved again";
        lines.push_back (StateLine (p, what, saved, again));
    };

    freshReader (false);
    reader.setStateInformation (bank.data(), (int) bank.size());
    add ("bank", bank, BankOf (reader));

    freshReader (true);
    reader.setCurrentProgramStateInformation (chunk.data(), (int) chunk.size());
    add ("program-chunk", chunk, ProgramChunkOf (reader));

    freshReader (true);
    EXPECT_TRUE (LoadProgramFile (reader, file, programFile)) << "program " << p << ": the file was refused";
    add ("program-file", programFile, ProgramFileOf (reader, file));
}

// Every factory program selected in turn, then every program customised in turn.
inline std::vector<std::string> StateTable (const MakeEffect& make)
{
    std::vector<std::string> lines;
    const ScratchFolder scratch ("olv-golden");
    const auto file = scratch.file ("program.prog");
    auto writer = make();
    auto reader = make();
    const auto fresh = BankOf (*reader);
    const int programs = writer->getNumPrograms();
    for (int p = 0; p < programs; ++p)
    {
        writer->setCurrentProgram (p);
        AddStateLines (*writer, *reader, fresh, p, file, true, lines);
    }
    lines.push_back ("customised");
    for (int p = 0; p < programs; ++p)
    {
        writer->setCurrentProgram (p);
        Customise (*writer, p);
        AddStateLines (*writer, *reader, fresh, p, file, false, lines);
    }
    return lines;
}

//==============================================================================
inline bool WritesTables()
{
    return juce::SystemStats::getEnvironmentVariable ("OLV_WRITE_GOLDEN", {}) == "1";
}

struct StoredLine
{
    int number; // in the file, from 1
    std::string text;
};

inline std::vector<StoredLine> ReadLines (const juce::File& file)
{
    juce::StringArray read;
    file.readLines (read);
    std::vector<StoredLine> lines;
    for (int n = 0; n < read.size(); ++n)
        if (read[n].isNotEmpty() && ! read[n].startsWithChar ('#'))
            lines.push_back ({ n + 1, read[n].toStdString() });
    return lines;
}

// Compares the lines with the stored table, naming each line that differs (up
// to a screenful) and the count; with OLV_WRITE_GOLDEN=1 first writes the table.
inline void ExpectStoredTable (const juce::File& file, const char* header, const std::vector<std::string>& lines)
{
    if (WritesTables())
    {
        juce::String text (header);
        for (const auto& line : lines)
            text << juce::String::fromUTF8 (line.c_str()) << "\n";
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text, false, false, "\n")) << file.getFullPathName();
    }

    ASSERT_TRUE (file.existsAsFile()) << "no table at " << file.getFullPathName()
                                      << " (OLV_WRITE_GOLDEN=1 writes it from the code as it is)";
    const auto stored = ReadLines (file);
    size_t differing = 0;
    for (size_t n = 0; n < std::max (stored.size(), lines.size()); ++n)
    {
        const std::string was = n < stored.size() ? stored[n].text : "(none)";
        const std::string is = n < lines.size() ? lines[n] : "(none)";
        if (was == is)
            continue;
        if (++differing <= 24)
            ADD_FAILURE() << file.getFileName() << " line "
                          << (n < stored.size() ? std::to_string (stored[n].number) : "past the end")
                          << "\n  stored: " << was << "\n  now:    " << is;
    }
    EXPECT_EQ (differing, 0u) << "lines of " << file.getFullPathName() << " that differ";
    EXPECT_EQ (stored.size(), lines.size());
}

// A product's two tables, in its tests folder's golden/ (testsFolder is the
// tests source folder, product the folder's and the product's name).
struct ProductTables
{
    const char* testsFolder;
    const char* folder;
    const char* product;
    MakeEffect make;

    juce::File file (const char* name) const
    {
        return juce::File (testsFolder).getChildFile (folder).getChildFile ("golden").getChildFile (name);
    }
    void expectDisplayTexts() const
    {
        const std::string header =
            std::string ("# ") + product + "'s parameters as a host sees them (" + "tests/support/GoldenTables.h)\n";
        ExpectStoredTable (file ("display-texts.txt"), header.c_str(), DisplayTextTable (make));
    }
    void expectStates() const
    {
        const std::string header = std::string ("# ") + product + "'s chunks and program files per program (" +
            "tests/support/GoldenTables.h)\n";
        ExpectStoredTable (file ("states.txt"), header.c_str(), StateTable (make));
    }
};
} // namespace GoldenTables
} // namespace olv
