#pragma once
// Single system calls made to fail or to stop, for the library tests: the next calls of
// open, flock, fstat, lstat, rename, renameat2, link, unlink, fchmod, fchown or
// fsetxattr on a file whose path holds a given text fail with given errors (or, for lstat and fstat,
// see the file as another process's removal of one of its names lets it be seen), or
// one stops until the test lets it go on (the moment a loaded machine, a swapping one
// or a stopped process would take), or one first does what the test asks (what another
// process might do in that moment). The test program defines these calls itself, so the
// library's code reaches them first; while nothing is set they pass every call straight
// on to the C library. They also count the sleeps of each thread, so that a test can
// tell that nothing was waited for, and, when asked, the calls of one kind on one name,
// so that a test can tell that nothing was tried again and again.
//
// One fault of each kind of call at a time; a fault set before a fork() acts in the
// child.

#include <functional>
#include <string_view>
#include <vector>

namespace brindmoor::testing::SystemCalls {

enum class Call { open, flock, fstat, lstat, rename, unlink, fchmod, renameat2, link, fchown, fsetxattr };

// The "error" of an lstat that goes through and reports the file with no link left, as
// an lstat may while another process removes the file's last name.
inline constexpr int noLinkLeft = -1;
// The "error" of an lstat or fstat that goes through and reports the file with one
// link, as a look may while another process removes a second name of the file.
inline constexpr int oneLinkSeen = -2;

// The next `call` on a path that holds `fragment` fails with `error` (for rename,
// renameat2 and link, the path of the file renamed or linked; for flock, fstat, fchmod,
// fchown and fsetxattr, the path of the open file).
void failNext(Call call, std::string_view fragment, int error);

// The next calls on such a path, one error each in turn; an error of 0 lets its call
// through to the C library, and so do noLinkLeft and oneLinkSeen, with that change.
// At most eight.
void failInTurn(Call call, std::string_view fragment, const std::vector<int>& errors);

// Every `call` on a path that holds `fragment` fails with `error`, until clear().
void failEvery(Call call, std::string_view fragment, int error);

// The next `call` on a path that holds `fragment` first writes one byte to the file
// descriptor `stopped`, then waits for one byte from `resume`, then goes on: to the C
// library, or, with an `error`, to fail with it.
void stopNext(Call call, std::string_view fragment, int stopped, int resume, int error = 0);

// The next `call` on a path that holds `fragment` first runs `action` (in the process
// and thread of the call), then goes on: to the C library, or, with an `error`, to
// fail with it.
void runBefore(Call call, std::string_view fragment, std::function<void()> action, int error = 0);

// While `on`, flock acts as it does on a network file system (NFS) that makes it a
// lock of the whole file: an exclusive lock needs a descriptor open for writing, a
// shared one a descriptor open for reading, and either fails with EBADF without.
void flockNeedsAccess(bool on);

// From now on, counts the calls `call` made on a path that ends with `ending` (of the
// calls given a path: open, lstat, rename, renameat2, link, unlink), in every thread;
// the count starts at 0.
void count(Call call, std::string_view ending);

// The calls counted since count().
long counted();

// No call fails or stops, nothing is counted, and flock is the C library's own.
void clear();

// The sleeps (nanosleep) of the calling thread so far.
long sleeps();

}  // namespace brindmoor::testing::SystemCalls
