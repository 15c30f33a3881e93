#pragma once
// Single system calls made to fail or to stop, for the library tests: the next call of
// open, flock, fstat or rename on a file whose path holds a given text fails with a
// given error, or stops until the test lets it go on (the moment a loaded machine, a
// swapping one or a stopped process would take). The test program defines these
// calls itself, so the library's code reaches them first; while nothing is set they
// pass every call straight on to the C library. They also count the sleeps of each
// thread, so that a test can tell that nothing was waited for.
//
// One fault of each kind at a time; a fault set before a fork() acts in the child.

#include <string_view>

namespace brindmoor::testing::SystemCalls {

enum class Call { open, flock, fstat, rename };

// The next `call` on a path that holds `fragment` fails with `error` (for rename, the
// path of the file renamed; for flock and fstat, the path of the open file).
void failNext(Call call, std::string_view fragment, int error);

// The next `call` on a path that holds `fragment` first writes one byte to the file
// descriptor `stopped`, then waits for one byte from `resume`, then goes on.
void stopNext(Call call, std::string_view fragment, int stopped, int resume);

// No call fails or stops.
void clear();

// The sleeps (nanosleep) of the calling thread so far.
long sleeps();

}  // namespace brindmoor::testing::SystemCalls
