/*
 * Registers the product's parameters and keeps two atomic byte flags for each: one for a value
 * changed since it was last asked about, one for exclusion from a running glide. A value coming in
 * through setParameterNotifyingHost goes on to setIndexedParameter, which clamps it, takes the
 * whole-value-set lock, marks the parameter and applies the value. initParameterFlags has to run
 * after the last addOlvParameter; until then the flag count bars access to the arrays. The gesture
 * pair brackets a user's edit for both the host and the undo history.
 */
#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"

namespace olv
{
namespace
{
} // namespace

//==============================================================================
// Parameters

OlvParameter* MyEffect::addOlvParameter()
{
    // The count before the add is the new parameter's own position: with two already in, the third
    // gets 2. addParameter takes ownership, so callers must not delete the returned pointer.
    auto* parameter = new OlvParameter (*this, getParameters().size());
    addParameter (parameter);
    return parameter;
}

int MyEffect::getMyNumParameters()
{
    return getParameters().size();
}

void MyEffect::initParameterFlags()
{
    // A second call must not replace the arrays, or flags already raised would be lost.
    if (numParameterFlags.load() > 0)
        return;

    const int count = getMyNumParameters();
    if (count <= 0)
        return;

    parameterChanged = std::make_unique<std::atomic<uint8_t>[]> ((size_t) count);
    nonInterpolated = std::make_unique<std::atomic<uint8_t>[]> ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        // Each parameter starts as changed, so the first isParameterChanged for it answers true
        // even if nobody has touched it.
        parameterChanged[(size_t) i].store (1, relaxed);
        nonInterpolated[(size_t) i].store (0, relaxed);
    }

    anyNonInterpolated.store (false, relaxed);

    // The agitation nodes come from a pool with one node per parameter.
    agitationLists.prepare (count);
    agitationListsBuilder.store (juce::Thread::getCurrentThreadId());

    // Stored last, because the flag methods use this count as the bound of both arrays: set
    // earlier, it would let an index through before the arrays are filled.
    numParameterFlags.store (count);
}

void MyEffect::setIndexedParameter (int i, float v)
{
    // Tested before the clamp, which would turn an infinity into a plausible 0 or 1.
    if (parameterTable.row (i) == nullptr || ! std::isfinite (v))
        return;
    v = Clip (0.0f, 1.0f, v);

    // Every writer of the program record holds the whole-value-set lock.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::parameter (i, v));
    // The lock may decline the request. The value is then dropped without a mark, and the caller
    // is not told.
    if (! lock.runs())
        return;

    NonInterpolateParameter (i, true);
    applyParameter (i, v);
}

void MyEffect::setParameterNotifyingHost (int i, float v)
{
    if (i < 0 || i >= getMyNumParameters() || ! std::isfinite (v))
        return;

    currentParameter.store (i, relaxed);

    // The live bindings belong to the message thread: a host's own thread (a
    // program change or a state load there) only makes the parameter current.
    const auto* bound = juce::MessageManager::existsAndIsCurrentThread() ? getMidiBinding (i) : nullptr;
    // A parameter without a binding leaves the last control message in place.
    if (bound != nullptr && bound->type != MidiBinding::none)
    {
        const auto& binding = *bound;
        currentControlMessage.type = binding.type;
        currentControlMessage.channel = binding.channel;
        currentControlMessage.number = binding.number;
    }

    setIndexedParameter (i, juce::jlimit (0.0f, 1.0f, v));
}

bool MyEffect::isParameterChanged (int i)
{
    if (i < 0 || i >= numParameterFlags.load (relaxed))
        return false;

    // Reading and clearing are one atomic step, so a change marked in between is not lost. Each
    // change is reported once: a second reader would get false.
    return parameterChanged[(size_t) i].exchange (0, relaxed) != 0;
}

void MyEffect::setParameterChanged (int i, bool v)
{
    if (i >= 0 && i < numParameterFlags.load (relaxed))
        parameterChanged[(size_t) i].store (v ? 1 : 0, relaxed);
}

void MyEffect::initAllParameterChanged (bool v)
{
    const int count = numParameterFlags.load (relaxed);
    for (int i = 0; i < count; ++i)
        parameterChanged[(size_t) i].store (v ? 1 : 0, relaxed);
}

bool MyEffect::isAgitationControlsChanged()
{
    return agitationControlsChanged.exchange (false, relaxed);
}

void MyEffect::setAgitationControlsChanged (bool v)
{
    agitationControlsChanged.store (v, relaxed);
}

void MyEffect::InitNonInterpolatedParameters()
{
    // startPresetGlide calls this so that exclusions from the previous glide do not carry over
    // into the new one.
    const int count = numParameterFlags.load (relaxed);
    for (int i = 0; i < count; ++i)
        nonInterpolated[(size_t) i].store (0, relaxed);

    anyNonInterpolated.store (false, relaxed);
}

void MyEffect::NonInterpolateParameter (int i, bool excluded)
{
    // Before the product has finished adding its parameters there is nothing to mark.
    if (i < 0 || i >= numParameterFlags.load (relaxed))
        return;

    parameterChanged[(size_t) i].store (1, relaxed);

    if (settingAllParameters.load (relaxed))
        return;

    // Progress runs from 0 to 1, and below 1 a glide is under way. A value set at 0.4 is marked as
    // excluded; at 1.0 only the changed flag above is raised.
    if (interpolationProgress.load (relaxed) < 1.0f)
    {
        nonInterpolated[(size_t) i].store (excluded ? 1 : 0, relaxed);
        // Raised even when excluded is false, so true means that a byte may be set, not that one
        // is.
        anyNonInterpolated.store (true, relaxed);
    }
}

bool MyEffect::isParameterNonInterpolated (int i) const
{
    if (i < 0 || i >= numParameterFlags.load (relaxed))
        return false;

    return nonInterpolated[(size_t) i].load (relaxed) != 0;
}

bool MyEffect::getParameterVisibility (int i)
{
    if (i < 0 || i >= getMyNumParameters())
        return false;

    const auto name = getIndexedParameterName (i).trim();

    // These names must match whole, apart from case and outer blanks: " preset " is hidden,
    // "Preset 2" is not. "Agit" below hides a name that contains it anywhere.
    for (const char* hidden : { "Preset", "Super Slider", "SuperSlider", "InterSpeed", "LoadSpeed", "Load Speed" })
        if (name.equalsIgnoreCase (hidden))
            return false;

    return ! name.containsIgnoreCase ("Agit");
}

juce::String MyEffect::getCurrentParameterName()
{
    // Loaded once, so the index that is checked is also the one used if another thread changes it
    // meanwhile.
    const int current = currentParameter.load (relaxed);
    if (current < 0 || current >= getMyNumParameters())
        return {};

    return getIndexedParameterName (current);
}

// Outside the table (or without one): continuous, 1024 steps, default 0, no name, no flag.
bool MyEffect::getIndexedParameterDiscrete (int i)
{
    return parameterTable.has (i, kDiscrete);
}
bool MyEffect::getIndexedParameterStat (int i)
{
    return parameterTable.has (i, kStat);
}
bool MyEffect::isMetaIndexedParameter (int i) const
{
    return parameterTable.has (i, kMeta);
}
bool MyEffect::isIndexedParameterAutomatable (int i) const
{
    return parameterTable.has (i, kAutomatable);
}
bool MyEffect::isAgitatorParam (int i)
{
    return parameterTable.has (i, kAgitatorParam);
}

int MyEffect::getIndexedParameterNumSteps (int i)
{
    const ParameterRow* row = parameterTable.row (i);
    return row != nullptr ? row->steps : 1024;
}

float MyEffect::getIndexedDefaultValue (int i)
{
    const ParameterRow* row = parameterTable.row (i);
    return row != nullptr ? row->defaultValue : 0.0f;
}

juce::String MyEffect::getIndexedParameterName (int i)
{
    const ParameterRow* row = parameterTable.row (i);
    return row != nullptr ? juce::String (row->name) : juce::String();
}

void MyEffect::beginParameterChangeGesture (int i)
{
    if (i < 0 || i >= getMyNumParameters())
        return;

    getParameters()[i]->beginChangeGesture();

    // The preset selector and the super slider change many parameters at once.
    if (isPreset (i) || isSuperSlider (i))
    {
        // Single-value steps recorded earlier do not fit the new set of values, so they are
        // dropped.
        undoHistory.clear();
        return;
    }

    // This is the value before the edit; endParameterChangeGesture passes the one after it.
    if (! noUndoRedo (i))
        undoHistory.recordBegin (i, getIndexedParameter (i));
}

void MyEffect::endParameterChangeGesture (int i)
{
    if (i < 0 || i >= getMyNumParameters())
        return;

    // The gesture's last value reaches the host inside the gesture.
    hostValues.tellHost (i);
    getParameters()[i]->endChangeGesture();

    // The same exclusions as at the beginning, so that recordEnd is not called for a gesture that
    // had no recordBegin.
    if (! isPreset (i) && ! isSuperSlider (i) && ! noUndoRedo (i))
        undoHistory.recordEnd (i, getIndexedParameter (i));
}
} // namespace olv
