#pragma once
// Range text: the written form of a hand range, e.g. "QQ+,AKs,AKo@50,Ah5h".

#include <string>
#include <string_view>

#include "core/hand_range.hpp"
#include "core/result.hpp"

namespace brindmoor {

struct RangeTextError {
    enum class Kind { badToken, badWeight };
    Kind kind = Kind::badToken;
    std::string piece;  // the comma-separated piece, whitespace removed

    std::string description() const;
    bool operator==(const RangeTextError&) const = default;
};

namespace RangeText {

Result<HandRange, RangeTextError> parse(std::string_view text);
// The canonical text of a range.
std::string format(const HandRange& range);

}  // namespace RangeText
}  // namespace brindmoor
