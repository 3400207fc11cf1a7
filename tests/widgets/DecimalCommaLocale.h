#pragma once

#include <clocale>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace olv
{
// Puts the process into a decimal-comma locale for its lifetime, both ways a
// host can: the C locale (de_DE.UTF-8 when the machine has it; `make test`
// makes it) and the C++ global locale (a numpunct with ',' as the decimal mark,
// which needs no installed locale). Both are restored at the end.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
        : savedC (std::setlocale (LC_ALL, nullptr))
        , savedCpp (std::locale::global (std::locale (std::locale::classic(), new CommaPunct)))
    {
        // An unnamed C++ locale leaves the C locale alone, so this order keeps both.
        if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr)
            std::setlocale (LC_ALL, "de_DE.utf8");
    }

    ~DecimalCommaLocale()
    {
        std::locale::global (savedCpp);
        std::setlocale (LC_ALL, savedC.c_str());
    }

    DecimalCommaLocale (const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator= (const DecimalCommaLocale&) = delete;

    // Whether each really writes a comma now, or the run proves less than it says.
    static bool cWritesComma()
    {
        char probe[16];
        std::snprintf (probe, sizeof (probe), "%.1f", 0.5);
        return std::string (probe) == "0,5";
    }
    static bool cppWritesComma()
    {
        std::ostringstream probe;
        probe.setf (std::ios_base::fixed);
        probe.precision (1);
        probe << 0.5;
        return probe.str() == "0,5";
    }

private:
    struct CommaPunct : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    std::string savedC;
    std::locale savedCpp;
};
} // namespace olv
