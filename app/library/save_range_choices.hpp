#pragma once
// What the save sheet holds and decides, apart from its form: the pack choice (one of
// the user's packs, a new empty pack, or a new pack based on a starter pack), the new
// pack's name, spot or free range, the spot's action, hero and villain, the free
// range's name and the tags; the values derived from them (the pack and name a save
// writes, whether they are taken or refused, the range a save replaces); the prefill
// from the request, the rule that keeps hero and villain valid, and the save itself.
// Needs only the main window model and its library store, so tests drive it without
// widgets.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/library/save_request.hpp"
#include "library/saved_range.hpp"
#include "library/spot.hpp"

namespace brindmoor {

class AppModel;
class RangeLibraryStore;

class SaveRangeChoices {
public:
    // The pack choice of a new empty pack, and the beginning of a new pack based on a
    // starter pack (followed by the starter's name).
    static constexpr std::string_view newPackValue = "\x01new";
    static constexpr std::string_view linkPrefix = "\x01link:";
    static std::string linkValue(std::string_view starter) { return std::string(linkPrefix) + std::string(starter); }

    SaveRangeChoices(AppModel& model, SaveRequest request);

    // ---- the choices (what the form binds)
    const std::string& pack() const { return pack_; }
    const std::string& newPack() const { return newPack_; }
    bool isSpot() const { return isSpot_; }
    SpotAction action() const { return action_; }
    int hero() const { return hero_; }
    int villain() const { return villain_; }
    const std::string& name() const { return name_; }
    const std::string& tags() const { return tags_; }
    // A new pack choice fills an empty new-pack name; then hero and villain are fixed.
    void setPack(const std::string& pack);
    void setNewPack(const std::string& name) { newPack_ = name; }
    void setIsSpot(bool spot) { isSpot_ = spot; }
    // A new action or hero fixes the hero and villain.
    void setAction(SpotAction action);
    void setHero(int hero);
    void setVillain(int villain) { villain_ = villain; }
    void setName(const std::string& name) { name_ = name; }
    void setTags(const std::string& tags) { tags_ = tags; }

    // ---- derived
    std::optional<std::string> linkStarter() const;
    bool makesNewPack() const;
    // The user's packs offered: no starter pack, and no name that no pack carries.
    std::vector<std::string> userPackNames() const;
    std::vector<std::string> positions() const;
    std::vector<int> heroChoices() const;
    std::vector<int> villainChoices() const;
    // The pack a save writes into, and whether it is a new pack's name already taken.
    std::string targetPack() const;
    bool nameTaken() const;
    // The name the range is saved under, as given in the sheet (cleaned, or the spot's
    // name); empty when there is none yet.
    std::string finalName() const;
    // The name handed to the store. Saving the player's range again into the pack it
    // came from, under the name it has there, is that range's name as the pack's reader
    // gave it, so that its very line is replaced, however the name was written by hand;
    // any other name is finalName().
    std::string saveName() const;
    // The saved range a save would replace or take the place of.
    std::optional<SavedRange> existing() const;
    // The player's range has a weight above 0.
    bool hasWeight() const;
    // Why the store would refuse the pack and name, in its own sentence; none when it
    // would write them.
    std::optional<std::string> refusal() const;
    // Save is possible: a pack, a name not taken, nothing the store refuses, a range.
    bool canSave() const;
    // The tags text cut at commas, each piece trimmed of spaces, empty ones dropped.
    std::vector<std::string> tagList() const;

    // ---- when the sheet is shown, and after a change
    void prefill();
    void fixChoices();

    // Writes the range. Only a write that succeeded makes the saved range the player's
    // source; a failure is the store's error text. A spot shows its action's page.
    // True when the pack file was written.
    bool save();

    // ---- the form's texts
    std::string title() const;         // "Save the range of Player 1"
    std::string summary() const;       // "3 combos · 0.2%"
    std::string location() const;      // "Saved as: BTN open  ·  in Mine.txt", or "Give the range a name."
    std::optional<std::string> linkNote() const;
    std::optional<std::string> takenNote() const;
    // The store's refusal, unless the taken note or the location line already says why.
    std::optional<std::string> refusalNote() const;
    // The line on what the save replaces, and whether it is a warning (the user's own
    // range is replaced) rather than a note (a starter range's place is taken).
    std::optional<std::pair<std::string, bool>> existingNote() const;
    std::string saveButtonText() const;  // "Replace" or "Save"
    std::string newPackPlaceholder() const;
    std::string villainLabel() const;    // "Opener" or "3-bettor"

private:
    RangeLibraryStore& store() const;
    // The saved range of that name a save would replace or take the place of, if any.
    const SavedRange* existingRange(const std::string& name) const;

    // A name and what RangeLibrary::cleanName makes of it, made again only for another
    // name: the form asks for saveName() many times for each change, and cleaning reads
    // the whole name, which a pack file may make a million characters long.
    struct Cleaned {
        std::string name;
        std::string clean;  // empty where cleaning leaves the name as it is
        bool same = false;  // cleaning leaves the name as it is
        bool made = false;
        const std::string& of(const std::string& given);
    };

    AppModel& model_;
    SaveRequest request_;
    std::string pack_;
    std::string newPack_;
    bool isSpot_ = true;
    SpotAction action_ = SpotAction::open;
    int hero_ = 0;
    int villain_ = 0;
    std::string name_;
    std::string tags_;
    mutable Cleaned given_;   // the name given
    mutable Cleaned asRead_;  // the source's name as read
};

}  // namespace brindmoor
