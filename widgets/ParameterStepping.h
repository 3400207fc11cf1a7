#pragma once

namespace olv
{
class MyEffect;
struct AgitationParameters;

// One text step of a parameter, as a product editor does it while a value label
// is dragged: the converters of the parameter's unit rewrite its display text one
// step up or down, and the parsed text is applied. Each product gives the family
// of each of its indexes.
struct ConverterFamily
{
    void (*increment) (char* text, bool large);
    void (*decrement) (char* text, bool large);
    void (*parse) (const char* text, float* value);
};

// The framework's families that more than one product steps.
namespace ConverterFamilies
{
extern const ConverterFamily interSpeed;
extern const ConverterFamily perCent;
extern const ConverterFamily agitationAmpl;
extern const ConverterFamily agitationSpeed;
// The depth and speed parameters of a product's generators step alike in every
// product: agitationAmpl and agitationSpeed; null for any other index.
const ConverterFamily* ofAgitation (const AgitationParameters& generators, long index);
} // namespace ConverterFamilies

namespace ParameterStepping
{
// A synced parameter steps its tempo-sync value instead (IncSync / DecSync). The
// step is large while Command is held. A null family (an index without a unit)
// does nothing.
void step (MyEffect& effect, long index, bool up, const ConverterFamily* family);
} // namespace ParameterStepping
} // namespace olv
