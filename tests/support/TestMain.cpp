// Test main: one JUCE GUI initialiser per process (the tests run under Xvfb),
// except when CTest only lists the tests.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "tests/support/ParkedPointer.h"
#include "tests/support/X11Atoms.h"

#include <cstring>
#include <memory>

namespace olv
{
namespace
{
constexpr int skippedExitCode = 77;
}
} // namespace olv

int main (int argc, char** argv)
{
    using namespace olv;
    bool listingOnly = false;
    for (int i = 1; i < argc; ++i)
        listingOnly = listingOnly || std::strcmp (argv[i], "--gtest_list_tests") == 0;

    ::testing::InitGoogleTest (&argc, argv);

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    if (! listingOnly)
    {
        makeWindowManagerAtoms();
        parkPointerInTheCorner();
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        logXErrorsAndCarryOn();
    }

    const int result = RUN_ALL_TESTS();
    // A run whose every case skipped itself says so to CTest by this code; a
    // failed case never does (see OlvTestSuitesAtCTest.cmake).
    const auto& run = *::testing::UnitTest::GetInstance();
    if (result == 0 && ! listingOnly && run.successful_test_count() == 0 && run.skipped_test_count() > 0)
        return skippedExitCode;
    return result;
}
