// Main of the sanitized reader tests.

#include <gtest/gtest.h>

// Leak reports add nothing here and need ptrace, which some CI sandboxes refuse.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
