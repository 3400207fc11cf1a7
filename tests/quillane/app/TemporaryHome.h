#pragma once

#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <string>

namespace olv
{
// Points HOME at a scratch folder for the test's lifetime: JUCE resolves
// ~/.config (the settings folder) from HOME at each call.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* old = std::getenv ("HOME"))
            previous = old, hadHome = true;
        ::setenv ("HOME", home.path().getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        if (hadHome)
            ::setenv ("HOME", previous.c_str(), 1);
        else
            ::unsetenv ("HOME");
    }
    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    const juce::File& path() const { return home.path(); }

private:
    ScratchFolder home { "quillane-home" };
    std::string previous;
    bool hadHome = false;
};
} // namespace olv
