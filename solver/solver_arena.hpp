#pragma once
// Scratch memory of the tree walks: a bump allocator of single-precision values.
// A routine takes what it needs above `used` and gives it back before it returns,
// so a callee's scratch always lies above its caller's.

#include <cassert>
#include <cstdint>

namespace brindmoor {

struct SolverArena {
    float* base = nullptr;
    std::int64_t capacity = 0;  // in floats
    std::int64_t used = 0;
    std::int64_t peak = 0;  // the most ever in use: how far the walks reached

    float* take(std::int64_t count) {
        assert(count >= 0 && used + count <= capacity);
        float* p = base + used;
        used += count;
        peak = used > peak ? used : peak;
        return p;
    }
    // Room for count values of a type other than float (pointers), suitably aligned.
    template <class T>
    T* takeAs(std::int64_t count) {
        static_assert(alignof(T) % alignof(float) == 0 && alignof(T) <= 16);
        const auto misaligned = reinterpret_cast<std::uintptr_t>(base + used) % alignof(T);
        if (misaligned != 0) take(static_cast<std::int64_t>((alignof(T) - misaligned) / sizeof(float)));
        return reinterpret_cast<T*>(take(floatsFor<T>(count)));
    }
    template <class T>
    static constexpr std::int64_t floatsFor(std::int64_t count) {
        return (count * static_cast<std::int64_t>(sizeof(T)) + 3) / 4;
    }
};

// Gives back everything taken from an arena since it was made.
class ArenaMark {
public:
    explicit ArenaMark(SolverArena& arena) : arena_(arena), used_(arena.used) {}
    ~ArenaMark() { arena_.used = used_; }
    ArenaMark(const ArenaMark&) = delete;
    ArenaMark& operator=(const ArenaMark&) = delete;

private:
    SolverArena& arena_;
    std::int64_t used_;
};

}  // namespace brindmoor
