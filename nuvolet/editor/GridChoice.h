#pragma once

namespace olv
{
// The grid a Nuvolet view draws over its square: none, rectangular or polar,
// never both.
struct GridChoice
{
    bool rectangular = false, polar = false;

    // 1 toggles the rectangular grid and 2 the polar one, each switching the
    // other off; any other value changes nothing.
    void choose (int choice)
    {
        if (choice == 1)
        {
            polar = false;
            rectangular = ! rectangular;
        }
        else if (choice == 2)
        {
            rectangular = false;
            polar = ! polar;
        }
    }

    // 1 rectangular, 2 polar, 0 none.
    int current() const { return rectangular ? 1 : (polar ? 2 : 0); }
};
} // namespace olv
