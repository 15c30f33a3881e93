#pragma once
// A zero-filled array obtained from the system allocator, which may refuse it.
// Large blocks come straight from fresh pages, so no pass writes them before use.

#include <cstdint>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

namespace brindmoor {

template <class T>
class ZeroBuffer {
public:
    ZeroBuffer() = default;
    ~ZeroBuffer() { std::free(data_); }
    ZeroBuffer(ZeroBuffer&& o) noexcept : data_(std::exchange(o.data_, nullptr)), size_(std::exchange(o.size_, 0)) {}
    ZeroBuffer& operator=(ZeroBuffer&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        return *this;
    }
    ZeroBuffer(const ZeroBuffer&) = delete;
    ZeroBuffer& operator=(const ZeroBuffer&) = delete;

    // Count zeroed entries, or false (and nothing held) when the system refuses them.
    bool allocate(std::int64_t count) {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
        if (count <= 0) return false;
        data_ = static_cast<T*>(std::calloc(static_cast<std::size_t>(count), sizeof(T)));
        if (data_ == nullptr) return false;
        size_ = count;
        adviseHugePages();
        return true;
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::int64_t size() const { return size_; }
    T& operator[](std::int64_t i) { return data_[i]; }
    const T& operator[](std::int64_t i) const { return data_[i]; }

private:
    // The solver's storage is walked in strides across hundreds of megabytes; backing
    // it with 2 MB pages where the system allows spares most of the address
    // translation misses. Only whole 2 MB pages inside the block are advised.
    void adviseHugePages() {
        constexpr std::uintptr_t huge = std::uintptr_t{1} << 21;
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        const std::uintptr_t end = begin + static_cast<std::uintptr_t>(size_) * sizeof(T);
        const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
        const std::uintptr_t last = end & ~(huge - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }

    T* data_ = nullptr;
    std::int64_t size_ = 0;
};

}  // namespace brindmoor
