// Runs the GoogleTest suites of one test program inside an initialised framework, so that
// processors, editors and components can be built in-process.
//
// A run in which cases were skipped (those that need a display, run without one) and none failed
// ends with CTest's skip code, kSkipped, so that CTest reports it as skipped; each skipped case
// has printed the line that says what it needs.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr int kSkipped = 77;
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    const int result = RUN_ALL_TESTS();
    return result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkipped : result;
}
