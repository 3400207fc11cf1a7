#pragma once

namespace olv
{
// The About box's link targets and credits. The maker's addresses are
// placeholders in the reserved ".example" domain until the maker gives real ones.
namespace AboutTexts
{
inline constexpr const char* juceURL = "https://juce.com";
inline constexpr const char* juceText = "Powered by JUCE";

inline constexpr const char* makerURL = "https://www.pemra-olv.example/";
inline constexpr const char* makerText = "www.pemra-olv.example";

inline constexpr const char* shopURL = "https://shop.pemra-olv.example/";
inline constexpr const char* shopText = "shop.pemra-olv.example";

// Each product's credits in two parts: the short one beside the logo, the long
// one under the picture. Role headings, names on indented lines.
struct Credits
{
    const char* first;
    const char* second;
};

inline constexpr Credits nuvoletCredits {
    "Concept\n"
    "    Pemra Olv\n"
    "Sound design\n"
    "    Pemra Olv studio\n",

    "Granular engine\n"
    "    Pemra Olv DSP team\n"
    "Spatialisation\n"
    "    Pemra Olv DSP team\n"
    "User interface\n"
    "    Pemra Olv design team\n"
    "Speaker layouts\n"
    "    Pemra Olv studio\n"
    "Testing\n"
    "    The Olv Tools testers\n",
};

// Tambrel and Quillane share theirs.
inline constexpr Credits tambrelQuillaneCredits {
    "Concept\n"
    "    Pemra Olv\n"
    "Presets\n"
    "    Pemra Olv studio\n",

    "Signal processing\n"
    "    Pemra Olv DSP team\n"
    "User interface\n"
    "    Pemra Olv design team\n"
    "Documentation\n"
    "    Pemra Olv\n"
    "Testing\n"
    "    The Olv Tools testers\n",
};
} // namespace AboutTexts
} // namespace olv
