#pragma once

#include <atomic>
#include <memory>

namespace olv
{
class MyEffect;

// What the host holds of each value. A host keeps its own copy of every
// parameter (a VST3 host always, a VST 2 host that saves values beside the
// chunk) and learns a change only when the plug-in reports it; it later sets
// that copy again (a reopened project, a VST3 host passing its edits on to the
// processor), rounded to the digits it stores.
//
// - The message thread's tick reports every value that differs from the host's
//   copy, through the parameter's listeners (the wrappers' way to the host):
//   one report per value and tick, however often it moved, so a glide costs a
//   bounded number. The value reported is the one a state saves: the centre of
//   an agitated value, never its moving position.
// - A value the host sets that repeats its own copy or the plug-in's value at
//   the precision hosts store changes nothing: the exact value stays, and an
//   echo of a report that the plug-in's value has since left is no step back.
//
// Threads: reports on the message thread only, and in a VST3 host only once
// that is the host's thread; a host's set on any thread, its audio thread
// included (atomics only).
class HostValueMirror
{
public:
    explicit HostValueMirror (MyEffect& effect);
    ~HostValueMirror();
    HostValueMirror (const HostValueMirror&) = delete;
    HostValueMirror& operator= (const HostValueMirror&) = delete;

    // The copies as a host reads them when it loads the plug-in: the values of
    // the moment. The product's constructor has made every parameter by then.
    void start();

    // A host's set of v for parameter i. True when v repeats what the host
    // holds or what the plug-in has at the precision hosts store: the caller
    // then leaves the value as it is. Either way the host holds v now.
    bool takeHostValue (int i, float v);

    // A state the host loads, held for the length of the load: the host then
    // holds what the state saves (it sets its own saved values again, compares
    // them, or reads them), so none of it is reported; a host told of it would
    // count the reopened project as changed. Meanwhile the tick reports nothing.
    // A state the plug-in loads itself (a program file from the editor) is
    // reported as any other change.
    class HostLoad
    {
    public:
        explicit HostLoad (HostValueMirror& mirror);
        ~HostLoad();
        HostLoad (const HostLoad&) = delete;
        HostLoad& operator= (const HostLoad&) = delete;

        // The state's values are in (a refused state changes nothing).
        void taken() { loaded = true; }

    private:
        HostValueMirror& mirror;
        bool loaded = false;
    };

    // Reports every value that left the host's copy, or only i's (the end of a
    // gesture reports its value before the host hears of the end). Message
    // thread only (see onTheHostsThread); anywhere else it does nothing.
    void tellHost();
    void tellHost (int i);

    // The host's copy of i as far as the plug-in knows; 0 before start().
    float getHostCopy (int i) const;

    // Half a unit in the sixth significant digit of a value below 1, and of the
    // sixth decimal ("%g" or "%f" text), with the float's own rounding on top.
    static constexpr float kHostPrecision = 6.0e-7f;
    static bool sameAtHostPrecision (float a, float b);

private:
    void report (int i);
    bool onTheHostsThread() const;

    MyEffect& effect;
    void takeSavedValues();

    std::unique_ptr<std::atomic<float>[]> copies;
    std::atomic<int> count { 0 };
    std::atomic<int> hostLoads { 0 };
};
} // namespace olv
