#pragma once
// What opens the save sheet of the Library tab: the spot or the free range's name it
// proposes, the tags, and the pack it starts from. Every request has an id of its own,
// so that each one opens a sheet of its own even when its other fields equal an
// earlier one's.

#include <optional>
#include <string>
#include <vector>

#include <QUuid>

#include "library/spot.hpp"

namespace brindmoor {

struct SaveRequest {
    QUuid id = QUuid::createUuid();
    std::optional<Spot> spot;
    std::optional<std::string> freeName;
    std::vector<std::string> tags;
    std::optional<std::string> fromPack;
};

}  // namespace brindmoor
