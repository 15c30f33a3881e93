#pragma once
// The path of the node the solver window shows, shared by the main thread, which
// writes it when the user moves, and the solver's queue, which reads it at the end of
// every slice to read out that node. The lock guards nothing but the copy.

#include <mutex>

#include "solver/solver_step.hpp"

namespace brindmoor {

class SolverPathBox {
public:
    void set(SolverPath steps) {
        std::lock_guard guard(lock_);
        steps_ = std::move(steps);
    }
    SolverPath get() const {
        std::lock_guard guard(lock_);
        return steps_;
    }

private:
    mutable std::mutex lock_;
    SolverPath steps_;
};

}  // namespace brindmoor
