#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/AgitationID.h"
#include "framework/OlvParameter.h"
#include "framework/RandomGenerator.h"
#include "framework/ValueConverters.h"

#include <chrono>
#include <thread>

namespace olv
{
namespace
{
} // namespace

//==============================================================================
// Interpolation-and-agitation step

void MyEffect::threadCallback()
{
    bool expected = false;
    if (! stepRunning.compare_exchange_strong (expected, true))
        return; // the other thread is inside the step

    // Checked after taking the step, so stopFrameworkServices either sees this
    // step running and waits, or this step sees the services stopped.
    if (servicesStopped.load())
    {
        stepRunning.store (false);
        return;
    }

    // The whole step is one whole-value-set operation: the parameters it writes
    // belong to records whose every writer holds that lock, and it is taken before
    // the agitation lists' lock, in the order the other writers take both. Inside
    // a block (offline) it is only tried: a busy lock skips the step, and the next
    // one covers the time.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::glideStep());
    if (lock.runs())
        runStep();

    stepRunning.store (false);
}

void MyEffect::runStep()
{
    interpolTask();

    // Assignments made while the lists were busy wait for this, agitation on or off.
    applyPendingAgitation();

    if (agitationOn.load (relaxed) && interpolationProgress.load (relaxed) >= 1.0f)
    {
        bool anyAmplitude = false;
        for (const auto& amplitude : agitationAmplitudes)
            anyAmplitude = anyAmplitude || amplitude.load (relaxed) > 0.0f;

        if (anyAmplitude)
        {
            // Counted before DoAgitation reads agitationSuspended, so a pause
            // either sees this step or the step sees the pause.
            agitationStepsRunning.fetch_add (1);
            DoAgitation();
            agitationStepsRunning.fetch_sub (1);
        }
    }
}

void MyEffect::interpolTask() {}

void MyEffect::DoAgitation()
{
    if (agitationSuspended.load() || agitationLists.capacity() == 0)
        return;

    const auto now = (int64_t) TickCount();
    int64_t last = agitationStartTick.load();
    if (last + 2 >= now)
        return; // a step acts only when more than two ticks have passed

    // The records' lock before the lists' one, the order every writer takes both
    // (the agitator's step holds it already; Tambrel's blocks and tests call this
    // directly). The audio thread only tries either lock; its step is then left to
    // the next one, which covers the time this one skipped.
    const WholeValueSet::Scoped valueSetLock (wholeValueSet, WholeValueSet::Request::glideStep());
    if (! valueSetLock.runs())
        return;
    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
        return;

    // One compare-exchange claims the interval: a step on another thread, or a
    // clock rebase, since the reading above leaves this step nothing to do.
    if (! agitationStartTick.compare_exchange_strong (last, now))
        return;

    applyPendingAgitationLocked();

    const auto elapsed = (float) (now - last);

    for (int k = 0; k < AgitationLists::numGenerators; ++k)
    {
        const float speed = agitationSpeeds[k].load (relaxed);

        agitationLists.forEach (k,
                                [&] (AgitationNode& node)
                                {
                                    if (node.t < 1.0f)
                                    {
                                        node.t = std::min (1.0f, node.t + elapsed * speed);
                                        if (! doSpecificAgitation (node.param, node.t))
                                            setParameterNoAgit (node.param,
                                                                (1.0f - node.t) * node.start + node.t * node.target);
                                    }
                                    else
                                    {
                                        const float spread = agitationSpread (k);
                                        if (! doSpecificRandomizeAgitation (node.param, spread))
                                        {
                                            node.start = getIndexedParameter (node.param);
                                            node.target = Clip (0.0f, 1.0f, node.centre + RandC() * spread);
                                        }
                                        node.t = 0.0f;
                                    }
                                });
    }

    // Changes the product made from inside the step were posted; apply them now.
    applyPendingAgitationLocked();
}

MyEffect::ScopedAgitationPause::ScopedAgitationPause (MyEffect& effect)
    : owner (effect)
    , previous (effect.agitationSuspended.exchange (true))
{
    // A step takes a few milliseconds at most; a host thread never waits long.
    for (int waited = 0; owner.agitationStepsRunning.load() > 0 && waited < 200; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

MyEffect::ScopedAgitationPause::~ScopedAgitationPause()
{
    owner.agitationSuspended.store (previous);
}

//==============================================================================
// Agitation: neutral defaults

int MyEffect::getLastAgitatedParameters()
{
    return 0;
}

namespace
{
// Depth of setParameterNoAgit calls on this thread.
thread_local int agitationWriteDepth = 0;
} // namespace

bool MyEffect::isAgitationWrite()
{
    return agitationWriteDepth > 0;
}

void MyEffect::setParameterNoAgit (int i, float v)
{
    if (i < 0 || i >= getMyNumParameters())
        return;

    agitating.store (true, relaxed);
    ++agitationWriteDepth;
    setIndexedParameter (i, v);
    --agitationWriteDepth;
    agitating.store (false, relaxed);
}

bool MyEffect::mayWaitForAgitationLists() const
{
    if (isHostDelivery())
        return false;
    const auto self = juce::Thread::getCurrentThreadId();
    return self == agitationListsBuilder.load() || self == agitatorThread.getThreadId();
}

float MyEffect::agitationSpread (int generator) const
{
    float spread = 0.0f;
    FloatToAgitationAmpl (agitationAmplitudes[generator].load (relaxed), &spread);
    return spread;
}

float MyEffect::setAgitationForParam (int param, int idParam, float idValue)
{
    const int count = getMyNumParameters();
    const float oldValue = idParam >= 0 && idParam < count ? getIndexedParameter (idParam) : 0.0f;

    // A non-finite value changes nothing: the assignment keeps its value.
    if (! std::isfinite (idValue))
        return oldValue;

    const float newValue = Clip (0.0f, 1.0f, idValue);
    if (param < 0 || param >= count || param >= agitationLists.capacity())
        return newValue;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
    {
        // Busy (or held by this thread, inside the step): the next holder applies it.
        agitationLists.postAssignment (param, oldValue, newValue);
        return newValue;
    }

    applyPendingAgitationLocked();
    assignAgitationLocked (param, oldValue, newValue);
    return newValue;
}

void MyEffect::assignAgitationLocked (int param, float oldValue, float newValue)
{
    int oldGen = AgitationIDFromAgitationIDValue (oldValue);
    const int newGen = AgitationIDFromAgitationIDValue (newValue);
    const bool newOn = StateFromAgitationIDValue (newValue);

    int foundGen = -1;
    if (const auto* node = agitationLists.find (param, &foundGen))
    {
        oldGen = AgitationIDFromAgitationIDValue (node->idValue);
        const bool oldOn = StateFromAgitationIDValue (node->idValue);
        if (oldOn == newOn && oldGen == newGen)
            return;
    }

    if (oldGen != newGen)
    {
        agitationLists.remove (oldGen, param);
        if (newOn)
        {
            currentAgitation.store (newGen, relaxed);
            agitationControlsChanged.store (true, relaxed);
            updateEditor();
        }
    }

    auto* parameter = dynamic_cast<OlvParameter*> (getParameters()[param]);

    if (newOn)
    {
        const float spread = agitationSpread (newGen);
        const float centre = getIndexedParameter (param);
        const float target = Clip (0.0f, 1.0f, centre + RandC() * spread);
        setSpecificAgitationInitialization (param);
        doSpecificRandomizeAgitation (param, spread);

        // t = 1: the next step draws a fresh target from the present value.
        agitationLists.append (newGen, AgitationNode { param, newValue, centre, target, centre, 1.0f });
        if (parameter != nullptr)
            parameter->agitationGroup = newGen;
    }
    else
    {
        agitationLists.remove (newGen, param);
        if (parameter != nullptr)
            parameter->agitationGroup = agitationLists.getGenerator (param);
    }
}

void MyEffect::restartAgitationNodeLocked (AgitationNode& node, float spread)
{
    setSpecificAgitationInitialization (node.param);
    if (! doSpecificRandomizeAgitation (node.param, spread))
    {
        node.centre = node.start = getIndexedParameter (node.param);
        node.target = Clip (0.0f, 1.0f, node.centre + RandC() * spread);
    }
    node.t = 0.0f;
}

void MyEffect::restartAllAgitationLocked()
{
    for (int k = 0; k < AgitationLists::numGenerators; ++k)
    {
        const float spread = agitationSpread (k);
        agitationLists.forEach (k, [&] (AgitationNode& node) { restartAgitationNodeLocked (node, spread); });
    }

    agitationStartTick.store ((int64_t) TickCount());
}

void MyEffect::recentreAgitationLocked (int param)
{
    int generator = -1;
    if (auto* node = agitationLists.find (param, &generator))
        restartAgitationNodeLocked (*node, agitationSpread (generator));
}

void MyEffect::SetAgitation()
{
    if (! agitationOn.load (relaxed) || isAgitationWrite() || agitationLists.capacity() == 0)
        return;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
    {
        agitationLists.postRestart();
        return;
    }

    applyPendingAgitationLocked();
    restartAllAgitationLocked();
}

void MyEffect::resetAgitation (int param)
{
    if (! agitationOn.load (relaxed) || isAgitationWrite())
        return;

    // Most parameter changes are of parameters that no list holds: no lock for them.
    if (agitationLists.getGenerator (param) < 0 && ! agitationLists.hasPending())
        return;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
    {
        agitationLists.postRecentre (param);
        return;
    }

    applyPendingAgitationLocked();
    recentreAgitationLocked (param);
}

void MyEffect::applyPendingAgitation()
{
    if (! agitationLists.hasPending())
        return;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (lock.isLocked())
        applyPendingAgitationLocked();
}

void MyEffect::applyPendingAgitationLocked()
{
    // Bounded, so a product that posts again from every change cannot keep the lock.
    const int limit = agitationLists.capacity();
    AgitationLists::Pending pending;

    for (int n = 0; n < limit && agitationLists.popPending (pending); ++n)
    {
        if ((pending.kinds & AgitationLists::pendingAssignment) != 0)
            assignAgitationLocked (pending.param, pending.oldValue, pending.newValue);

        if ((pending.kinds & AgitationLists::pendingRecentre) != 0 && agitationOn.load (relaxed))
            recentreAgitationLocked (pending.param);
    }

    if (agitationLists.takeRestart() && agitationOn.load (relaxed))
        restartAllAgitationLocked();
}

int MyEffect::getAgitationForParameter (int param) const
{
    return agitationLists.getGenerator (param);
}

namespace
{
// Row i's agitation control and its generator (0 to 3); none outside the table.
AgitationControl agitationControlOf (const ParameterTable& table, int i, int& generator)
{
    const ParameterRow* row = table.row (i);
    if (row == nullptr)
        return AgitationControl::none;
    generator = juce::jlimit (0, 3, row->generator);
    return row->agitation;
}
} // namespace

bool MyEffect::getAgitationControlValue (int i, float& v) const
{
    int g = 0;
    switch (agitationControlOf (parameterTable, i, g))
    {
        case AgitationControl::amplitude:
            v = agitationAmplitudes[g].load (relaxed);
            return true;
        case AgitationControl::speed:
            v = agitationSpeedValues[g].load (relaxed);
            return true;
        case AgitationControl::master:
            v = agitationMasterValue.load (relaxed);
            return true;
        case AgitationControl::none:
        case AgitationControl::assignment:
            break;
    }
    return false;
}

bool MyEffect::applyAgitationControl (int i, float v, float& kept)
{
    int g = 0;
    switch (agitationControlOf (parameterTable, i, g))
    {
        case AgitationControl::amplitude:
            kept = v;
            agitationAmplitudes[g].store (v, relaxed);
            return true;
        case AgitationControl::speed:
        {
            kept = SearchSyncValue (i, v);
            agitationSpeedValues[g].store (kept, relaxed);
            float perTick = 1.0f;
            if (kept != 0.0f)
                FloatToAgitationSpeed (kept, &perTick);
            agitationSpeeds[g].store (perTick, relaxed);
            return true;
        }
        case AgitationControl::assignment:
            kept = setAgitationForParam (parameterTable.agitationTarget (i), i, v);
            return true;
        case AgitationControl::none:
        case AgitationControl::master:
            break;
    }
    return false;
}

void MyEffect::applyAgitationSwitch (float v, bool restart)
{
    agitationMasterValue.store (v, relaxed);
    agitationOn.store (v > 0.5f, relaxed);
    // SetAgitation leaves a write of the agitation step itself alone.
    if (v > 0.5f && restart)
        SetAgitation();
}

float MyEffect::applyInterpolationSpeed (int i, float v)
{
    const float snapped = SearchSyncValue (i, v);
    float perTick = 1.0f;
    if (snapped != 0.0f)
        FloatToInterSpeed (snapped, &perTick);
    interpolationSpeed.store (perTick, relaxed);
    return snapped;
}

float MyEffect::getOriginalValue (int param)
{
    const int generator = agitationLists.getGenerator (param);
    if (generator >= 0)
    {
        // State writers are not real-time: they may wait for the step to finish.
        AgitationLists::ScopedLock lock (agitationLists, true);
        if (lock.isLocked() || agitationLists.isHeldByThisThread())
            if (const auto* node = agitationLists.find (generator, param))
                return node->centre;
    }

    // No node: the live value, rather than a 0 that would be saved as the value.
    return getIndexedParameter (param);
}

void MyEffect::setWrapperGain (float v)
{
    FloatToGain24 (v, &wrapperGain);
}
bool MyEffect::doSpecificAgitation (int, float)
{
    return false;
}
bool MyEffect::doSpecificRandomizeAgitation (int, float)
{
    return false;
}
void MyEffect::setSpecificAgitationInitialization (int) {}
} // namespace olv
