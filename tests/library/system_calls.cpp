#include "system_calls.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <utility>

namespace brindmoor::testing::SystemCalls {

namespace {

// One fault: the text a path must hold, the errors its next calls fail with in turn
// (0: that call goes through), and for a stop the pipe ends to stop on.
struct Fault {
    std::atomic<bool> set{false};
    std::array<char, 512> fragment{};
    size_t length = 0;
    std::array<int, 8> errors{};
    size_t count = 0;
    std::atomic<size_t> next{0};
    int stopped = -1;
    int resume = -1;
    std::function<void()> action;
    bool every = false;  // each call fails with the first error, and the fault stays
};

constexpr size_t callCount = 11;
std::atomic<bool> lockNeedsAccess{false};
std::array<Fault, callCount> faults;
// Of the calling thread only, so that what another thread does is never counted.
thread_local long sleepCount = 0;

// The calls of one kind on one name that count() asked for.
struct Counter {
    std::atomic<bool> on{false};
    Call call = Call::open;
    std::array<char, 512> ending{};
    size_t length = 0;
    std::atomic<long> calls{0};
};
Counter counter;

void countIfAsked(Call call, std::string_view path) {
    if (!counter.on.load(std::memory_order_acquire) || counter.call != call) return;
    if (path.ends_with(std::string_view(counter.ending.data(), counter.length))) counter.calls.fetch_add(1);
}

void arm(Call call, std::string_view fragment, const std::vector<int>& errors, int stopped, int resume,
         std::function<void()> action = {}, bool every = false) {
    Fault& f = faults[static_cast<size_t>(call)];
    f.set.store(false);
    f.length = std::min(fragment.size(), f.fragment.size());
    std::copy_n(fragment.begin(), f.length, f.fragment.begin());
    f.count = std::min(errors.size(), f.errors.size());
    std::copy_n(errors.begin(), f.count, f.errors.begin());
    f.next.store(0);
    f.stopped = stopped;
    f.resume = resume;
    f.action = std::move(action);
    f.every = every;
    f.set.store(f.count > 0, std::memory_order_release);
}

// Acts on a call whose fault is set and whose path holds the fault's text: stops it,
// and gives the error it is to fail with (errno is then set), 0 for none, noLinkLeft
// or oneLinkSeen.
int strike(Call call, std::string_view path) {
    countIfAsked(call, path);
    Fault& f = faults[static_cast<size_t>(call)];
    if (!f.set.load(std::memory_order_acquire)) return 0;
    if (path.find(std::string_view(f.fragment.data(), f.length)) == std::string_view::npos) return 0;
    const size_t turn = f.every ? 0 : f.next.fetch_add(1);
    if (turn >= f.count) return 0;
    if (turn + 1 == f.count && !f.every) f.set.store(false);
    const int error = f.errors[turn];
    if (f.action) {
        const int saved = errno;
        f.action();
        errno = saved;
    }
    if (f.stopped >= 0) {
        const int saved = errno;
        char byte = 's';
        while (::write(f.stopped, &byte, 1) < 0 && errno == EINTR) {
        }
        while (::read(f.resume, &byte, 1) < 0 && errno == EINTR) {
        }
        errno = saved;
    }
    if (error > 0) errno = error;
    return error;
}

// Whether the call is to fail (errno is then set).
bool strikes(Call call, std::string_view path) { return strike(call, path) > 0; }

// What a look that goes through reports when told to see the file otherwise.
template <class Status>
void seeAsTold(int told, Status* status) {
    if (told == noLinkLeft) status->st_nlink = 0;
    if (told == oneLinkSeen && status->st_nlink > 0) status->st_nlink = 1;
}

// An lstat of the C library's, made to fail or to see the links as told.
template <class Status>
int lstatAs(int (*real)(const char*, Status*), const char* path, Status* status) {
    const int told = strike(Call::lstat, path);
    if (told > 0) return -1;
    const int result = real(path, status);
    if (result == 0) seeAsTold(told, status);
    return result;
}

// The path of an open file, as the system shows it; empty when it will not say.
struct FilePath {
    std::array<char, 4096> bytes{};
    size_t length = 0;
    explicit FilePath(int fd) {
        char link[64] = "/proc/self/fd/";
        const size_t at = std::char_traits<char>::length(link);
        *std::to_chars(link + at, link + sizeof link - 1, fd).ptr = '\0';
        const ssize_t n = ::readlink(link, bytes.data(), bytes.size());
        length = n > 0 ? static_cast<size_t>(n) : 0;
    }
    std::string_view view() const { return {bytes.data(), length}; }
};

// What strike gives for a call on an open file.
int strikeFile(Call call, int fd) {
    if (!faults[static_cast<size_t>(call)].set.load(std::memory_order_acquire)) return 0;
    return strike(call, FilePath(fd).view());
}

bool strikesFile(Call call, int fd) { return strikeFile(call, fd) > 0; }

// An fstat of the C library's, made to fail or to see the links as told.
template <class Status>
int fstatAs(int (*real)(int, Status*), int fd, Status* status) {
    const int told = strikeFile(Call::fstat, fd);
    if (told > 0) return -1;
    const int result = real(fd, status);
    if (result == 0) seeAsTold(told, status);
    return result;
}

// The C library's own function of that name.
template <class Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);

int open(OpenFunction real, const char* path, int flags, mode_t mode) {
    if (strikes(Call::open, path)) return -1;
    return real(path, flags, mode);
}

// Whether a network file system's flock would refuse `operation` on `fd` for the
// descriptor's access mode.
bool lacksAccess(int fd, int operation) {
    if (!lockNeedsAccess.load() || (operation & LOCK_UN) != 0) return false;
    const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    if ((operation & LOCK_EX) != 0) return access == O_RDONLY;
    return (operation & LOCK_SH) != 0 && access == O_WRONLY;
}

mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

void failNext(Call call, std::string_view fragment, int error) { arm(call, fragment, {error}, -1, -1); }

void failInTurn(Call call, std::string_view fragment, const std::vector<int>& errors) {
    arm(call, fragment, errors, -1, -1);
}

void failEvery(Call call, std::string_view fragment, int error) { arm(call, fragment, {error}, -1, -1, {}, true); }

void stopNext(Call call, std::string_view fragment, int stopped, int resume, int error) {
    arm(call, fragment, {error}, stopped, resume);
}

void runBefore(Call call, std::string_view fragment, std::function<void()> action, int error) {
    arm(call, fragment, {error}, -1, -1, std::move(action));
}

void flockNeedsAccess(bool on) { lockNeedsAccess.store(on); }

void count(Call call, std::string_view ending) {
    counter.on.store(false);
    counter.call = call;
    counter.length = std::min(ending.size(), counter.ending.size());
    std::copy_n(ending.begin(), counter.length, counter.ending.begin());
    counter.calls.store(0);
    counter.on.store(true, std::memory_order_release);
}

long counted() { return counter.calls.load(); }

void clear() {
    for (auto& f : faults) f.set.store(false);
    counter.on.store(false);
    lockNeedsAccess.store(false);
}

long sleeps() { return sleepCount; }

}  // namespace brindmoor::testing::SystemCalls

using brindmoor::testing::SystemCalls::Call;
namespace calls = brindmoor::testing::SystemCalls;

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = calls::modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = calls::next<calls::OpenFunction>("open");
    return calls::open(real, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = calls::modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = calls::next<calls::OpenFunction>("open64");
    return calls::open(real, path, flags, mode);
}

int flock(int fd, int operation) noexcept {
    if (calls::strikesFile(Call::flock, fd)) return -1;
    if (calls::lacksAccess(fd, operation)) {
        errno = EBADF;
        return -1;
    }
    static const auto real = calls::next<int (*)(int, int)>("flock");
    return real(fd, operation);
}

int fstat(int fd, struct stat* status) noexcept {
    static const auto real = calls::next<int (*)(int, struct stat*)>("fstat");
    return calls::fstatAs(real, fd, status);
}

int fstat64(int fd, struct stat64* status) noexcept {
    static const auto real = calls::next<int (*)(int, struct stat64*)>("fstat64");
    return calls::fstatAs(real, fd, status);
}

int fchmod(int fd, mode_t mode) noexcept {
    if (calls::strikesFile(Call::fchmod, fd)) return -1;
    static const auto real = calls::next<int (*)(int, mode_t)>("fchmod");
    return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) noexcept {
    if (calls::strikesFile(Call::fchown, fd)) return -1;
    static const auto real = calls::next<int (*)(int, uid_t, gid_t)>("fchown");
    return real(fd, owner, group);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) noexcept {
    if (calls::strikesFile(Call::fsetxattr, fd)) return -1;
    static const auto real = calls::next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    return real(fd, name, value, size, flags);
}

int lstat(const char* path, struct stat* status) noexcept {
    static const auto real = calls::next<int (*)(const char*, struct stat*)>("lstat");
    return calls::lstatAs(real, path, status);
}

int lstat64(const char* path, struct stat64* status) noexcept {
    static const auto real = calls::next<int (*)(const char*, struct stat64*)>("lstat64");
    return calls::lstatAs(real, path, status);
}

int rename(const char* from, const char* to) noexcept {
    if (calls::strikes(Call::rename, from)) return -1;
    static const auto real = calls::next<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept {
    if (calls::strikes(Call::renameat2, from)) return -1;
    static const auto real = calls::next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to) noexcept {
    if (calls::strikes(Call::link, from)) return -1;
    static const auto real = calls::next<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

int unlink(const char* path) noexcept {
    if (calls::strikes(Call::unlink, path)) return -1;
    static const auto real = calls::next<int (*)(const char*)>("unlink");
    return real(path);
}

int nanosleep(const struct timespec* length, struct timespec* left) {
    ++calls::sleepCount;
    static const auto real = calls::next<int (*)(const struct timespec*, struct timespec*)>("nanosleep");
    return real(length, left);
}

}  // extern "C"
