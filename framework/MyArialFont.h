#pragma once

#include <juce_graphics/juce_graphics.h>

namespace olv
{
// The one shared, reference-counted typeface of the kit. "Arial" is not on Linux,
// so the first installed of Arial, Liberation Sans (metric-compatible) and any sans
// face is used; text widths then match what the layouts expect.
class MyArialFont
{
public:
    struct MyTypeFace
    {
        juce::Typeface::Ptr typeface;
        juce::String familyName;
    };

    void initFont();
    void releaseFont();

    juce::Font getArialFont (float height, bool bold, bool unused = false) const;

    // The family chosen by the lookup ("Arial", "Liberation Sans" or a fallback).
    juce::String getFamilyName() const;
    bool isInitialised() const { return holder != nullptr; }

    static juce::String chooseFamily (const juce::StringArray& installedFamilies);

    static int initCount; // message thread only
    static MyArialFont sShared;

private:
    // The font directories are scanned at the first use of a font, not when an
    // effect is made: hosts make effects without an editor (scans, renders), and
    // the lookup costs them more than a megabyte each.
    MyTypeFace& resolved() const;

    MyTypeFace* holder = nullptr;
};
} // namespace olv
