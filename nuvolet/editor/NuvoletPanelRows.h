#pragma once

// The value rows of Nuvolet's panel, one entry per sound parameter: its
// caption, its place in its band and its tips. The panel makes each row's
// caption, slider, value label and agitation button from its entry, lays them
// out from its place, binds them to the parameter (the button to the row's
// assignment) and refreshes them. A new row is one entry here.

#include "nuvolet/editor/NuvoletComponent.h"
#include "nuvolet/engine/Nuvolet.h"

namespace olv
{
namespace NuvoletPanelRows
{
// The four columns of value rows: the upper band's two, the lower band's two.
enum class Band
{
    upperLeft,
    upperRight,
    lowerLeft,
    lowerRight,
};

// A row's place: its band and line, the caption's box and the drawing's
// one-pixel shifts, kept as they are.
struct Place
{
    Band band = Band::lowerLeft;
    int line = 0;
    int captionWidth = 93;
    int captionHeight = 14;
    int captionDx = 0; // from the slider's left edge
    int captionDy = -9; // from the row's top
    int dx = 0; // caption and slider
    int sliderDy = 0;
    int sliderHeight = 14;

    constexpr Place caption (int width, int height = 14) const
    {
        Place p = *this;
        p.captionWidth = width;
        p.captionHeight = height;
        return p;
    }
    constexpr Place captionShift (int x, int y) const
    {
        Place p = *this;
        p.captionDx = x;
        p.captionDy = y;
        return p;
    }
    constexpr Place shift (int x) const
    {
        Place p = *this;
        p.dx = x;
        return p;
    }
    constexpr Place slider (int y, int height) const
    {
        Place p = *this;
        p.sliderDy = y;
        p.sliderHeight = height;
        return p;
    }
};

constexpr Place At (Band band, int line)
{
    Place p;
    p.band = band;
    p.line = line;
    return p;
}

// The child numbers of a row's controls; a row without them gets the next
// numbers after the panel's named children, in the order of this list.
struct RowChildren
{
    int caption = -1, slider = -1, label = -1, agit = -1;
};

struct Row
{
    int parameter;
    const char* caption; // null: the row has no caption of its own (a pop-up stands there)
    Place place;
    const char* sliderTip; // in UTF-8; null: none
    const char* labelTip; // null: the slider's
    RowChildren children {};
};

using P = Nuvolet;
using C = NuvoletComponent;

constexpr Row kRows[] = {
    { P::pMix,
      "mix",
      At (Band::upperLeft, 0).caption (36),
      "mix between the original sound and the processed sound",
      nullptr,
      { C::kMixCaption, C::kMixSlider, C::kMixLabel, C::kMixAgit } },
    { P::pSpread,
      "spread",
      At (Band::upperLeft, 1).caption (51),
      "area of influence of each speaker",
      "controls the spread of the influence of the output channels",
      { C::kSpreadCaption, C::kSpreadSlider, C::kSpreadLabel, C::kSpreadAgit } },
    { P::pGain,
      "gain",
      At (Band::upperRight, 0).caption (61),
      "output level from \xe2\x80\x93"
      "96 to +24 dB",
      nullptr,
      { C::kGainCaption, C::kGainSlider, C::kGainLabel, C::kGainAgit } },
    { P::pRandomGain,
      "random gain",
      At (Band::upperRight, 1).caption (61).shift (1),
      "random variation on the amplitude of each grain",
      nullptr,
      { C::kRandomGainCaption, C::kRandomGainSlider, C::kRandomGainLabel, C::kRandomGainAgit } },
    { P::pNumberOfGrains,
      "number of grains",
      At (Band::lowerLeft, 0).caption (120, 12),
      "number of grains  from 1 to 50",
      nullptr,
      { C::kNumberOfGrainsCaption, C::kNumberOfGrainsSlider, C::kNumberOfGrainsLabel, C::kNumberOfGrainsAgit } },
    { P::pGrainEnvelope,
      "envelope",
      At (Band::lowerLeft, 1).caption (61),
      "amplitude envelope of each grain. \n0% rectangular envelope, 100% triangular envelope",
      nullptr,
      { C::kGrainEnvelopeCaption, C::kGrainEnvelopeSlider, C::kGrainEnvelopeLabel, C::kGrainEnvelopeAgit } },
    { P::pLeftRight,
      "left / right",
      At (Band::lowerLeft, 2).caption (109),
      "left/right coordinate of the position of the centre of the source.\nfrom -1 (left) to 1 (right)",
      "left/right coordinate of the position of the centre of the source. \nfrom -1 (left) to 1 (right)",
      { C::kLeftRightCaption, C::kLeftRightSlider, C::kLeftRightLabel, C::kLeftRightAgit } },
    { P::pBackFront,
      "back / front",
      At (Band::lowerLeft, 3).caption (114),
      "back/front coordinate of the position of the centre of the source. \nfrom -1 (back) to 1 (front)",
      nullptr,
      { C::kBackFrontCaption, C::kBackFrontSlider, C::kBackFrontLabel, C::kBackFrontAgit } },
    { P::pRandomPosition,
      "random position",
      At (Band::lowerLeft, 4),
      "random intitial position of the grains",
      nullptr,
      { C::kRandomPositionCaption, C::kRandomPositionSlider, C::kRandomPositionLabel, C::kRandomPositionAgit } },
    { P::pDensity,
      "density",
      At (Band::lowerLeft, 5),
      "density of active grains. \nat 0% no grain is active, and 100% all grains are active",
      nullptr,
      { C::kDensityCaption, C::kDensitySlider, C::kDensityLabel, C::kDensityAgit } },
    { P::pMotion,
      "dispersion",
      At (Band::lowerLeft, 6),
      "random move of grains",
      nullptr,
      { C::kMotionCaption, C::kMotionSlider, C::kMotionLabel, C::kMotionAgit } },
    { P::pDuration,
      "duration",
      At (Band::lowerRight, 0).caption (120, 12),
      "duration of grains from 1 ms to 10 s",
      nullptr,
      { C::kDurationCaption, C::kDurationSlider, C::kDurationLabel, C::kDurationAgit } },
    { P::pRandomDuration,
      "random duration",
      At (Band::lowerRight, 1).caption (104),
      "random variation of duration of grains",
      nullptr,
      { C::kRandomDurationCaption, C::kRandomDurationSlider, C::kRandomDurationLabel, C::kRandomDurationAgit } },
    { P::pDelay,
      "delay",
      At (Band::lowerRight, 2).caption (109),
      "delay of each grain relative to direct sound",
      nullptr,
      { C::kDelayCaption, C::kDelaySlider, C::kDelayLabel, C::kDelayAgit } },
    { P::pRandomDelay,
      "random delay",
      At (Band::lowerRight, 3).caption (114).slider (0, 13),
      "random variation of delay",
      nullptr,
      { C::kRandomDelayCaption, C::kRandomDelaySlider, C::kRandomDelayLabel, C::kRandomDelayAgit } },
    { P::pPitch,
      nullptr,
      At (Band::lowerRight, 4).slider (1, 13),
      "transposition of + or \xe2\x80\x93 one octave",
      nullptr,
      { -1, C::kPitchSlider, C::kPitchLabel, C::kPitchAgit } },
    { P::pRandomPitch,
      nullptr,
      At (Band::lowerRight, 5).slider (2, 13),
      "random transposition of + or \xe2\x80\x93 one octave",
      nullptr,
      { -1, C::kRandomPitchSlider, C::kRandomPitchLabel, C::kRandomPitchAgit } },
    { P::pForwardBackward,
      "forward",
      At (Band::lowerRight, 6).caption (49).captionShift (-1, -6).slider (2, 13),
      "playback direction (forward/backward)",
      nullptr,
      { C::kForwardCaption, C::kForwardSlider, C::kForwardLabel, C::kForwardAgit } },
};

constexpr bool InUpperBand (Band band)
{
    return band == Band::upperLeft || band == Band::upperRight;
}

// The lines of the upper or of the lower band: as many as its deepest column
// holds. A band grows with its lines, and the space view gives way.
constexpr int LinesOf (bool upper)
{
    int n = 0;
    for (const auto& row : kRows)
        if (InUpperBand (row.place.band) == upper && row.place.line + 1 > n)
            n = row.place.line + 1;
    return n;
}
constexpr int kUpperLines = LinesOf (true);
constexpr int kLowerLines = LinesOf (false);

// The row of parameter p, -1 when it has none.
constexpr int RowOf (int p)
{
    for (int r = 0; r < (int) (sizeof (kRows) / sizeof (kRows[0])); ++r)
        if (kRows[r].parameter == p)
            return r;
    return -1;
}

// Where the children of the rows without numbers of their own begin.
constexpr int kFirstAppendedChild = C::kNumChildren;

// The number of children of the panel with the rows' appended ones.
constexpr int CountChildren()
{
    int n = kFirstAppendedChild;
    for (const auto& row : kRows)
        if (row.children.slider < 0)
            n += row.caption != nullptr ? 4 : 3;
    return n;
}

// Every row's children, numbered: the given numbers, else the next free ones.
constexpr RowChildren ChildrenOf (int r)
{
    int next = kFirstAppendedChild;
    for (int k = 0; k < r; ++k)
        if (kRows[k].children.slider < 0)
            next += kRows[k].caption != nullptr ? 4 : 3;
    const Row& row = kRows[r];
    if (row.children.slider >= 0)
        return row.children;
    RowChildren c;
    if (row.caption != nullptr)
        c.caption = next++;
    c.slider = next++;
    c.label = next++;
    c.agit = next++;
    return c;
}
} // namespace NuvoletPanelRows
} // namespace olv
