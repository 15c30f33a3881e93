#pragma once
// The stop request of one equity run or solve: one atomic flag shared between the
// caller, who may set it at any time from any thread, and the workers, who read it
// between units of work. Once set it stays set; each job gets a new token.

#include <atomic>

namespace brindmoor {

struct CancelToken {
    // Relaxed loads and stores suffice: the flag publishes nothing else.
    std::atomic<bool> flag{false};

    void set() { flag.store(true, std::memory_order_relaxed); }
    bool isSet() const { return flag.load(std::memory_order_relaxed); }
};

// True when a token is present and its flag is set.
inline bool cancelled(const CancelToken* token) { return token != nullptr && token->isSet(); }

}  // namespace brindmoor
