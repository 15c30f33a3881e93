#pragma once

namespace brindmoor::testing {

// How long a test waits for the window system (a window shown, exposed or activated):
// the bound only guards against a hang, so a starved machine never fails a test.
constexpr int windowWaitMs = 600'000;

}  // namespace brindmoor::testing
