#include "platform/foundation/NSRunLoop.h"

#include <gtest/gtest.h>

// The main() of every test program: the thread that runs the tests is the
// main thread of the platform, so the main run loop is made here, first.
int main(int argc, char** argv)
{
    NSRunLoop::mainRunLoop();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
