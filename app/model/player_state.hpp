#pragma once
// One player of the main window: a stable id, the name that follows its position,
// its range and the range text shown in the field, and the state of its edits.

#include <array>
#include <optional>
#include <string>

#include <QUuid>

#include "core/cards.hpp"
#include "core/hand_range.hpp"
#include "library/saved_range.hpp"

namespace brindmoor {

// The two hole-card slots while an exact hand is being picked.
using HoleDraft = std::array<std::optional<CardId>, 2>;

struct PlayerState {
    QUuid id;                               // fixed for the player's life
    std::string name;                       // "Player " + position + 1
    HandRange range;
    std::string text;                       // canonical after each edit, as typed while typing
    std::optional<std::string> textError;   // why the typed text does not parse
    std::optional<HandRange> undo;          // the single undo snapshot
    std::optional<HoleDraft> holeDraft;
    std::optional<SavedRange> source;       // the saved range this came from or was saved as

    // A new player whose range is read from `text` (empty when it does not parse) and
    // whose text is that range's canonical text.
    PlayerState(std::string name, std::string_view text);

    // "BTN open · starter", "BTN open · yours · edited"; none without a source.
    std::optional<std::string> sourceLabel() const;
};

}  // namespace brindmoor
