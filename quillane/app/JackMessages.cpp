#include "quillane/app/JackMessages.h"

#include <dlfcn.h>

namespace olv
{
namespace
{
using MessageFunction = void (*) (const char*);
using SetMessageFunction = void (*) (MessageFunction);

void nowhere (const char*) {}

bool jackSilenced = false;
} // namespace

void JackMessages::silence()
{
    if (jackSilenced)
        return;
    // The library JUCE's JACK type opens, by the same names; kept open, as JUCE keeps it.
    void* jack = dlopen ("libjack.so.0", RTLD_LAZY);
    if (jack == nullptr)
        jack = dlopen ("libjack.so", RTLD_LAZY);
    if (jack == nullptr)
        return;
    auto* setError = reinterpret_cast<SetMessageFunction> (dlsym (jack, "jack_set_error_function"));
    auto* setInfo = reinterpret_cast<SetMessageFunction> (dlsym (jack, "jack_set_info_function"));
    if (setError == nullptr || setInfo == nullptr)
        return;
    setError (nowhere);
    setInfo (nowhere);
    jackSilenced = true;
}

bool JackMessages::silenced()
{
    return jackSilenced;
}
} // namespace olv
