#pragma once

// A peer's settings as a table: each row sets a parameter to a known normalised
// value and names the text the peer must show for it, its display and its unit
// ("0.005 s"). The display alone rounds: a Delta Time of 4.53 ms reads "0.005"
// too. So for a row on a continuous range the peer also reads its own text
// back, and the value it takes from it must be the one it holds: a value one
// step of the peer's grid off the wanted one shows the same text and is refused.
#include "bench/HostedVst2.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace olv
{
namespace bench
{
struct PeerSetting
{
    const char* name;
    float value;
    const char* text;
    bool continuous; // false for a choice, whose texts are exact
};

// A text without the blanks around it: some plug-ins pad their displays to a width.
inline std::string Trimmed (const std::string& s)
{
    const size_t first = s.find_first_not_of (' ');
    return first == std::string::npos ? std::string() : s.substr (first, s.find_last_not_of (' ') - first + 1);
}

// The text a host shows for parameter index: the display, a blank and the unit.
inline std::string ShownText (HostedVst2& peer, int index)
{
    char unit[256] = {};
    peer.dispatch (effGetParamLabel, index, 0, unit);
    const std::string display = Trimmed (peer.display (index));
    const std::string label = Trimmed (unit);
    return label.empty() ? display : display + " " + label;
}

// Applies every row in order; the first row the peer does not take as written
// is described, and nothing more is set. Empty when all hold.
inline std::string ApplyPeerSettings (HostedVst2& peer, const PeerSetting* table, size_t rows)
{
    for (const PeerSetting* row = table; row != table + rows; ++row)
    {
        const int index = peer.parameter (row->name);
        if (index < 0)
            return std::string ("the peer has no parameter \"") + row->name + "\"";
        peer.set (index, row->value);
        const float held = peer.get (index);
        const std::string shown = ShownText (peer, index);
        char value[32];
        std::snprintf (value, sizeof value, "%.7g", double (row->value));
        if (shown != row->text)
            return std::string (row->name) + " at " + value + " reads \"" + shown + "\", not \"" + row->text + "\"";
        if (! row->continuous)
            continue;
        std::string text = row->text;
        peer.dispatch (effString2Parameter, index, 0, &text[0]);
        const float read = peer.get (index);
        peer.set (index, row->value);
        if (std::fabs (read - held) > 1e-6f)
        {
            char values[96];
            std::snprintf (values, sizeof values, "%.7g, where \"%s\" gives %.7g", double (held), row->text,
                           double (read));
            return std::string (row->name) + " at " + value + " holds " + values;
        }
    }
    return {};
}

template <size_t N>
std::string ApplyPeerSettings (HostedVst2& peer, const PeerSetting (&table)[N])
{
    return ApplyPeerSettings (peer, table, N);
}

inline std::string ApplyPeerSettings (HostedVst2& peer, const std::vector<PeerSetting>& table)
{
    return ApplyPeerSettings (peer, table.data(), table.size());
}
} // namespace bench
} // namespace olv
