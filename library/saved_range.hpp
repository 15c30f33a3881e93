#pragma once
// One saved range of a pack: its name, tags and weights, the spot its name describes
// and where it comes from. A plain value; every field is fixed at creation, and the
// cell means always agree with the weights. The weights never change, so copies share
// them: a pack of thousands of ranges is copied and merged without copying its weights.
// They are kept as half a byte per combination into a table of the range's distinct
// weights (under 1 KB where 1326 doubles and the cell means took 12 KB); a range of
// more distinct weights takes a byte per combination, or, above 256, every weight.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/grid.hpp"
#include "core/hand_range.hpp"
#include "core/raw_value.hpp"
#include "library/spot.hpp"

namespace brindmoor {

enum class RangeOrigin {
    starter,  // from the built-in starter pack
    mine,     // from one of the user's pack files
};

template <>
struct RawValues<RangeOrigin> {
    static constexpr std::array<std::pair<RangeOrigin, std::string_view>, 2> table{{
        {RangeOrigin::starter, "starter"},
        {RangeOrigin::mine, "mine"},
    }};
};

class SavedRange {
public:
    SavedRange(std::string pack, std::string name, std::vector<std::string> tags, const HandRange& range,
               std::optional<Spot> spot, RangeOrigin origin, bool replacesStarter);

    // The name of the pack the range is shown in.
    const std::string& pack() const { return pack_; }
    // The name as read from its pack line.
    const std::string& name() const { return name_; }
    const std::vector<std::string>& tags() const { return tags_; }
    HandRange range() const;
    // None for a free range.
    const std::optional<Spot>& spot() const { return spot_; }
    RangeOrigin origin() const { return origin_; }
    // A user range that took the place of the starter range of the same name.
    bool replacesStarter() const { return replacesStarter_; }
    // The mean weight of each grid cell, in cell order: the range's thumbnail.
    std::array<double, Grid::cellCount> cells() const { return cellMeans(range()); }

    // pack + "/" + name.
    std::string id() const;

    // A copy in another pack (none keeps the pack) with the given origin, flag and spot.
    SavedRange with(const std::optional<std::string>& pack, RangeOrigin origin, bool replacesStarter,
                    const std::optional<Spot>& spot) const;

    // Equal ids, tags in the same order, equal weights and equal origins; the spot, the
    // flag and the cells take no part.
    bool operator==(const SavedRange& other) const;

    // The mean weight of each cell's combinations.
    static std::array<double, Grid::cellCount> cellMeans(const HandRange& range);

private:
    struct Weights {
        // A range of at most 16 distinct weights (nearly every one): half a byte per
        // combination into `few`. With more, one byte per combination into `many`
        // (up to 256 weights), or every weight in `many`. Weights are told apart by
        // their bits, so every one comes back exactly.
        std::array<std::uint8_t, (Combos::count + 1) / 2> nibbles{};
        std::uint8_t count = 0;
        std::array<double, 16> few{};
        std::vector<std::uint8_t> bytes;
        std::vector<double> many;

        explicit Weights(const HandRange& range);
        HandRange range() const;

    private:
        void indexSorted(const HandRange& range);
    };

    std::string pack_;
    std::string name_;
    std::vector<std::string> tags_;
    std::shared_ptr<const Weights> weights_;
    std::optional<Spot> spot_;
    RangeOrigin origin_;
    bool replacesStarter_;
};

}  // namespace brindmoor
