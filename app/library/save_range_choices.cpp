/*
 * Keeps the answers given for saving the selected player's range and derives from them the target
 * pack, the range's name, the notes and whether saving is possible. The pack answer is a pack's
 * name, a marker for a new pack, or a prefix followed by the starter pack to link to; the last two
 * make a new pack. prefill chooses the first answers, and the setters for pack, action and hero
 * end in fixChoices, which brings the positions back among those allowed. Results are worked out
 * on request from the store and the model, and save writes them and makes the stored range the
 * player's source.
 */
#include "app/library/save_range_choices.hpp"

#include <algorithm>
#include <numeric>

#include "app/model/app_model.hpp"
#include "app/views/range_size_text.hpp"
#include "library/letter_case.hpp"
#include "library/range_library.hpp"
#include "library/range_library_store.hpp"
#include "library/starter_packs.hpp"

namespace brindmoor {

namespace {

bool contains(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

}  // namespace

SaveRangeChoices::SaveRangeChoices(AppModel& model, SaveRequest request) : model_(model), request_(std::move(request)) {}

RangeLibraryStore& SaveRangeChoices::store() const { return model_.library(); }

void SaveRangeChoices::setPack(const std::string& pack) {
    if (pack == pack_) return;
    pack_ = pack;
    // A name is proposed only while the field is empty, so one already given survives a change of
    // pack.
    if (const auto starter = linkStarter(); starter && newPack_.empty())
        newPack_ = store().newPackName(*starter + " mine");
    // Another pack may have other positions, so the hero and villain indices may no longer fit.
    fixChoices();
}

void SaveRangeChoices::setAction(SpotAction action) {
    if (action == action_) return;
    action_ = action;
    fixChoices();
}

void SaveRangeChoices::setHero(int hero) {
    if (hero == hero_) return;
    hero_ = hero;
    fixChoices();
}

std::optional<std::string> SaveRangeChoices::linkStarter() const {
    if (!pack_.starts_with(linkPrefix)) return std::nullopt;
    return pack_.substr(linkPrefix.size());
}

bool SaveRangeChoices::makesNewPack() const { return pack_ == newPackValue || linkStarter().has_value(); }

std::vector<std::string> SaveRangeChoices::userPackNames() const {
    std::vector<std::string> out;
    for (const auto& name : store().packNames())
        if (!StarterPacks::pack(name) && store().pack(name)) out.push_back(name);
    return out;
}

std::vector<std::string> SaveRangeChoices::positions() const {
    if (const auto starter = linkStarter()) {
        const RangePack* pack = StarterPacks::pack(*starter);
        return pack ? pack->positions : RangeLibrary::defaultPositions();
    }
    // A pack the store does not find, as one still to be made, gets the default positions.
    const RangePack* pack = store().pack(pack_);
    return pack ? pack->positions : RangeLibrary::defaultPositions();
}

std::vector<int> SaveRangeChoices::heroChoices() const {
    const int n = static_cast<int>(positions().size());
    std::vector<int> out;
    const bool fromSecond = action_ == SpotAction::call || action_ == SpotAction::threeBet;
    // A caller or 3-bettor needs someone before them, an opener or a player facing a 3-bet someone
    // after. With 6 positions that gives 1 to 5 for the former and 0 to 4 for the latter.
    for (int i = fromSecond ? 1 : 0; i < (fromSecond ? n : n - 1); ++i) out.push_back(i);
    return out;
}

std::vector<int> SaveRangeChoices::villainChoices() const {
    const int n = static_cast<int>(positions().size());
    std::vector<int> out;
    // An open has no opponent, so the list is empty.
    if (action_ == SpotAction::open) return out;
    // With 6 positions and hero 2, facing a 3-bet offers 3, 4 and 5; the other actions offer 0 and
    // 1.
    for (int i = 0; i < n; ++i)
        if (action_ == SpotAction::vsThreeBet ? i > hero_ : i < hero_) out.push_back(i);
    return out;
}

std::string SaveRangeChoices::targetPack() const {
    // Only a newly given name is cleaned; an existing pack is addressed by its name exactly as it
    // stands.
    return makesNewPack() ? RangeLibrary::cleanPackName(newPack_) : pack_;
}

bool SaveRangeChoices::nameTaken() const {
    if (!makesNewPack()) return false;
    // Names differing only in letter case count as the same pack, so both sides are lowered.
    const std::string target = LetterCase::lower(targetPack());
    const auto names = store().packNames();
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return LetterCase::lower(n) == target; });
}

// An empty result means that the answers make no name, and canSave() then refuses.
std::string SaveRangeChoices::finalName() const {
    if (!isSpot_) return given_.of(name_);
    const auto names = positions();
    const int n = static_cast<int>(names.size());
    const auto valid = [n](int i) { return i >= 0 && i < n; };
    if (!valid(hero_)) return {};
    const std::string& hero = names[static_cast<size_t>(hero_)];
    // The last position cannot open: with 6 positions, hero 5 gives an empty name.
    if (action_ == SpotAction::open) return hero_ < n - 1 ? Spot{SpotAction::open, hero, std::nullopt}.name() : "";
    if (!valid(villain_)) return {};
    // The order is checked again because fixChoices leaves an index alone when there is nothing to
    // choose from, as in a pack with a single position.
    const bool isSpot = action_ == SpotAction::vsThreeBet ? hero_ < villain_ : villain_ < hero_;
    return isSpot ? Spot{action_, hero, names[static_cast<size_t>(villain_)]}.name() : "";
}

// Remembers the last name and its cleaned form, so that repeated questions do not clean it again.
// The returned reference points into this object and holds until another name is passed.
const std::string& SaveRangeChoices::Cleaned::of(const std::string& given) {
    // made tells an empty name already cleaned from a cache not yet filled.
    if (!made || given != name) {
        name = given;
        clean = RangeLibrary::cleanName(given);
        // A clean name, as most are, is kept once.
        same = clean == name;
        // Swapping with a temporary gives the memory back, which clear() need not do.
        if (same) std::string().swap(clean);
        made = true;
    }
    return same ? name : clean;
}

// Usually the final name, but a source range whose stored name cleaning would alter keeps that
// stored name. If X was read, X cleans to Y and the answers give Y, the result is X, so that
// saving replaces X and does not add Y beside it.
std::string SaveRangeChoices::saveName() const {
    // A free range's name is read where it is kept, and copied only to be handed on.
    const std::string spotName = isSpot_ ? finalName() : std::string();
    const std::string& name = isSpot_ ? spotName : given_.of(name_);
    const auto& source = model_.selectedPlayer().source;
    // The stored name matters only when saving into the very pack the player's range came from.
    if (name.empty() || makesNewPack() || !source || source->pack() != pack_) return name;
    // Only a name that cleaning would change is handed on as read; a name given in the
    // sheet that cleans to another one is a new range.
    const std::string& asRead = source->name();
    // asRead_ is a cache of its own: name may refer into given_, which must not be refilled with
    // another name here.
    const std::string& cleanedAsRead = asRead == name_ ? given_.of(name_) : asRead_.of(asRead);
    if (cleanedAsRead == asRead || !LetterCase::equalIgnoringCase(cleanedAsRead, name)) return name;
    const RangePack* pack = store().pack(pack_);
    const SavedRange* found = pack ? pack->rangeNamed(asRead) : nullptr;
    // The stored name is used only if the pack still holds that range as the user's own.
    return found && found->origin() == RangeOrigin::mine ? found->name() : name;
}

const SavedRange* SaveRangeChoices::existingRange(const std::string& name) const {
    const RangePack* pack = nullptr;
    // A linked pack does not exist yet, so the starter pack is searched for the range that the
    // save would cover. A new pack without a link has nothing to replace.
    if (const auto starter = linkStarter()) pack = StarterPacks::pack(*starter);
    else if (!makesNewPack()) pack = store().pack(targetPack());
    return pack ? pack->rangeNamed(name) : nullptr;
}

std::optional<SavedRange> SaveRangeChoices::existing() const {
    const SavedRange* found = existingRange(saveName());
    return found ? std::optional<SavedRange>(*found) : std::nullopt;
}

bool SaveRangeChoices::hasWeight() const {
    const auto& w = model_.selectedPlayer().range.weights;
    return std::any_of(w.begin(), w.end(), [](double x) { return x > 0; });
}

std::optional<std::string> SaveRangeChoices::refusal() const { return store().saveRefusal(saveName(), targetPack()); }

bool SaveRangeChoices::canSave() const {
    const bool named = isSpot_ ? !finalName().empty() : !given_.of(name_).empty();
    // The name is tested before the store's refusal is asked for, and a range without a positive
    // weight cannot be saved.
    return !targetPack().empty() && !nameTaken() && named && hasWeight() && !refusal();
}

std::vector<std::string> SaveRangeChoices::tagList() const { return RangeLibrary::splitTags(tags_); }

void SaveRangeChoices::prefill() {
    const PlayerState& player = model_.selectedPlayer();
    std::optional<Spot> spot;
    std::optional<std::string> freeName;
    std::vector<std::string> tagList;
    std::string p;
    // If one of these three is given, the request decides alone and the player's source is not
    // consulted; tags by themselves do not count.
    if (request_.spot || request_.freeName || request_.fromPack) {
        spot = request_.spot;
        freeName = request_.freeName;
        tagList = request_.tags;
        p = request_.fromPack.value_or(store().packName());
    } else if (const auto& s = player.source) {
        spot = s->spot();
        if (!s->spot()) freeName = s->name();
        tagList = s->tags();
        p = s->pack();
    } else {
        p = store().packName();
    }

    const auto userPacks = userPackNames();
    // The starter pack itself is not the target: its first linked pack is chosen, or else a new
    // linked pack is proposed.
    if (StarterPacks::pack(p)) {
        const auto linked = store().linkedPacks(p);
        if (!linked.empty()) {
            pack_ = linked.front();
        } else {
            pack_ = linkValue(p);
            newPack_ = store().newPackName(p + " mine");
        }
    } else if (std::find(userPacks.begin(), userPacks.end(), p) != userPacks.end()) {
        pack_ = p;
    } else if (!userPacks.empty()) {
        // The wanted pack is neither a starter nor one of the user's, so the first user pack
        // stands in, or failing that a new pack linked to the first starter.
        pack_ = userPacks.front();
    } else {
        const std::string first = StarterPacks::all().front().name;
        pack_ = linkValue(first);
        newPack_ = store().newPackName(first + " mine");
    }

    if (freeName) {
        isSpot_ = false;
        name_ = std::move(*freeName);
    }
    tags_.clear();
    for (size_t i = 0; i < tagList.size(); ++i) {
        if (i > 0) tags_ += ", ";
        tags_ += tagList[i];
    }
    action_ = spot ? spot->action : store().action();
    if (spot) {
        // positions() depends on pack_, so the pack has to be settled before the names are looked
        // up.
        const auto names = positions();
        const auto indexOf = [&names](const std::optional<std::string>& name) {
            if (!name) return 0;
            const auto at = std::find(names.begin(), names.end(), *name);
            // An unknown or absent position becomes 0, which fixChoices() then corrects if the
            // action does not allow it.
            return at == names.end() ? 0 : static_cast<int>(at - names.begin());
        };
        hero_ = indexOf(spot->hero);
        villain_ = indexOf(spot->villain);
    }
    fixChoices();
}

void SaveRangeChoices::fixChoices() {
    // The hero comes first because the villain's choices depend on it. Going from open with hero 0
    // to call moves the hero to 1, and the villain can then only be 0.
    if (const auto heroes = heroChoices(); !heroes.empty() && !contains(heroes, hero_)) hero_ = heroes.front();
    // The villain is left as it was, so it can serve again when another action is chosen.
    if (action_ == SpotAction::open) return;
    if (const auto villains = villainChoices(); !villains.empty() && !contains(villains, villain_))
        villain_ = villains.front();
}

bool SaveRangeChoices::save() {
    // Both are fixed before the write, since saveName() looks into the store that the write
    // changes.
    const std::string target = targetPack(), name = saveName();
    const bool wrote = store().save(name, tagList(), model_.selectedPlayer().range, target, linkStarter());
    if (wrote) {
        // The range is read back from the store, so the player's source is what was stored and not
        // what was asked for.
        if (const RangePack* pack = store().pack(target))
            if (const SavedRange* saved = pack->rangeNamed(name)) model_.setSource(*saved);
    }
    // Remembered whether or not the write succeeded; prefill() starts from it when there is no
    // spot to go by.
    if (isSpot_) store().setAction(action_);
    return wrote;
}

std::string SaveRangeChoices::title() const { return "Save the range of " + model_.selectedPlayer().name; }

std::string SaveRangeChoices::summary() const {
    const auto& w = model_.selectedPlayer().range.weights;
    const double sum = std::accumulate(w.begin(), w.end(), 0.0);
    return rangeSizeText(sum);
}

std::string SaveRangeChoices::location() const {
    const std::string name = saveName();
    if (name.empty()) return "Give the range a name.";
    const std::string target = targetPack();
    // A new pack still without a usable name shows as an ellipsis before the extension.
    return "Saved as: " + name + "  \u00B7  in " + (target.empty() ? "\u2026" : target) + ".txt";
}

std::optional<std::string> SaveRangeChoices::linkNote() const {
    const auto starter = linkStarter();
    if (!starter) return std::nullopt;
    return "The starter pack " + *starter + " does not change. The new pack shows its ranges, with yours in their place.";
}

std::optional<std::string> SaveRangeChoices::takenNote() const {
    if (!nameTaken()) return std::nullopt;
    return "A pack named " + targetPack() + " exists. Choose another name, or pick that pack above.";
}

std::optional<std::string> SaveRangeChoices::refusalNote() const {
    // takenNote() already explains this case, so the two notes do not appear together.
    if (nameTaken()) return std::nullopt;
    auto reason = refusal();
    // Without a name, the location line already reads as the store's sentence.
    if (reason && *reason == location()) return std::nullopt;
    return reason;
}

std::optional<std::pair<std::string, bool>> SaveRangeChoices::existingNote() const {
    const std::string name = saveName();
    const SavedRange* saved = existingRange(name);
    if (!saved) return std::nullopt;
    // The flag is true when the user's own range would be overwritten, and false when a starter
    // range is only covered and can be brought back.
    if (saved->origin() == RangeOrigin::mine) return std::pair{"This replaces your saved range " + name + ".", true};
    return std::pair{"Your version takes the place of the starter range " + name +
                         ". Right-click it, then Back to starter, to undo.",
                     false};
}

std::string SaveRangeChoices::saveButtonText() const {
    // Covering a starter range still reads Save, since only a range of the user's own is lost.
    const SavedRange* saved = existingRange(saveName());
    return saved && saved->origin() == RangeOrigin::mine ? "Replace" : "Save";
}

std::string SaveRangeChoices::newPackPlaceholder() const {
    const auto starter = linkStarter();
    return starter ? *starter + " mine" : "6max-100bb";
}

std::string SaveRangeChoices::villainLabel() const {
    return action_ == SpotAction::vsThreeBet ? "3-bettor" : "Opener";
}

}  // namespace brindmoor
