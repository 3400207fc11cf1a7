#pragma once

namespace olv
{
class MyEffect;

// One text step of a parameter, as a product editor does it while a value label
// is dragged: the converters of the parameter's unit rewrite its display text one
// step up or down, and the parsed text is applied. An editor steps by the
// parameter's row unit; a family of its own serves where no row is at hand.
struct ConverterFamily
{
    void (*increment) (char* text, bool large);
    void (*decrement) (char* text, bool large);
    void (*parse) (const char* text, float* value);
};

namespace ParameterStepping
{
// A synced parameter steps its tempo-sync value instead (IncSync / DecSync). The
// step is large while Command is held. A null family (an index without a unit)
// does nothing.
void step (MyEffect& effect, long index, bool up, const ConverterFamily* family);
// The same with the steps and the reader of index's row unit as the effect stands.
void step (MyEffect& effect, long index, bool up);
// Whether index's row unit has both steps and a reader.
bool stepsByRow (const MyEffect& effect, long index);
} // namespace ParameterStepping
} // namespace olv
