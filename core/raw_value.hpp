#pragma once
// Enumerations whose value is stored or compared as text carry their case name as
// raw value. Each such enumeration specialises RawValues<E> with its table of cases
// in declaration order; the functions below then give the raw value of a case, the
// case of a raw value (exact, case-sensitive match) and all cases in order.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace brindmoor {

template <class E>
struct RawValues;  // static constexpr std::array<std::pair<E, std::string_view>, N> table;

template <class E>
constexpr std::string_view rawValue(E e) {
    for (const auto& [value, raw] : RawValues<E>::table)
        if (value == e) return raw;
    return {};
}

template <class E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
    for (const auto& [value, text] : RawValues<E>::table)
        if (text == raw) return value;
    return std::nullopt;
}

template <class E>
constexpr auto allCases() {
    constexpr auto& table = RawValues<E>::table;
    std::array<E, table.size()> out{};
    for (size_t i = 0; i < table.size(); ++i) out[i] = table[i].first;
    return out;
}

}  // namespace brindmoor
