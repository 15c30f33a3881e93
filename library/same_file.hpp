#pragma once
// Whether two descriptions of files describe one file: the same device and the same
// inode, whatever names it has.

#include <sys/stat.h>

namespace brindmoor {

inline bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace brindmoor
