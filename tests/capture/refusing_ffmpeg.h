// For a binary that tests FFmpeg running out of memory: the FFmpeg calls that allocate, as the
// video file makes them, counted, and one of them refused. Link this file's source into such a
// binary only, linked with --wrap for each of those calls (see its CMakeLists).
#pragma once

// From now on the n-th call fails; 0 refuses none.
void refuseAllocation(int n);
// How many calls were made since refuseAllocation.
int allocationsMade();
