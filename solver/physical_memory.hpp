#pragma once
// How much memory this process may count on: the machine's physical memory, or the
// memory limit of its control group when that is smaller.

namespace brindmoor {

double physicalMemoryBytes();

}  // namespace brindmoor
