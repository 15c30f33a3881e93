#pragma once
// The names the benchmarks of long names give the views: plain words, or letters each
// under 200 combining acute accents (U+0301), of any length.

#include <QString>

namespace brindmoor::bench {

enum NameShape { plain, marked };

// A name of the shape, `length` characters long.
inline QString nameOf(NameShape shape, qsizetype length) {
    const QString unit = shape == plain ? QStringLiteral("Squeeze wide vs the button, deep stacks. ")
                                        : "a" + QString(QChar(0x0301)).repeated(200);
    return unit.repeated(length / unit.size() + 1).first(length);
}

}  // namespace brindmoor::bench
