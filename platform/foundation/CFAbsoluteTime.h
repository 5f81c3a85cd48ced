#pragma once

using CFTimeInterval = double;
using CFAbsoluteTime = double;

// Seconds since 2001-01-01 00:00:00 UTC on the main run loop's clock: the
// monotonic real clock in the program, the virtual clock in tests.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();
