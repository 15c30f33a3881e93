#pragma once
// The range library as the application sees it: the pack folder, the packs read from
// it after the built-in packs, the selected pack and spot page, the search text, and
// saving and deleting single ranges in pack files. Main thread only; every operation
// finishes before it returns. A failure reaches the views only as the text in error().
//
// Observed fields notify through their signals: packsChanged on every write, the
// others only when the value changes.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "core/hand_range.hpp"
#include "library/range_pack.hpp"
#include "library/saved_range.hpp"
#include "library/spot.hpp"

class QSettings;

namespace brindmoor {

class RangeLibraryStore final : public QObject {
    Q_OBJECT

public:
    // The settings store is the application's default one when none is given. Reads
    // the pack folder, the settings, copies the packs of an older folder setting once,
    // and reads the packs.
    explicit RangeLibraryStore(QSettings* settings = nullptr, QObject* parent = nullptr);
    ~RangeLibraryStore() override;

    // The folder of BRINDMOOR_RANGES when set and not empty, else "Brindmoor/Ranges" in
    // the user's data folder (~/.local/share/Brindmoor/Ranges).
    static QString dataFolder();

    // The pack folder, fixed at creation.
    const QString& folder() const { return folder_; }
    // The built-in packs, then one pack per ".txt" file of the folder.
    const std::vector<RangePack>& packs() const { return packs_; }
    // The first pack of that name, if any.
    const RangePack* pack(const std::string& name) const;
    // Why a pack file was not read, if one was not.
    const std::optional<std::string>& fileNote() const { return fileNote_; }
    // The pack the library tab shows; every assignment is stored under "libraryPack".
    const std::string& packName() const { return packName_; }
    void setPackName(const std::string& name);
    // The spot page the library tab shows; every assignment is stored under "libraryAction".
    SpotAction action() const { return action_; }
    void setAction(SpotAction action);
    // The search text of the library tab; not stored.
    const std::string& query() const { return query_; }
    void setQuery(const std::string& query);
    // Whether the page of free ranges is shown instead of a spot page; not stored.
    bool showOthers() const { return showOthers_; }
    void setShowOthers(bool show);
    // The message of the last failed copy, save or delete.
    const std::optional<std::string>& error() const { return error_; }

    // Reads the folder again. A pack file above the bounds of a pack (16 MB, 50,000
    // lines) is left out with a file note. A file whose size, dates and identity are
    // those of the last reload is not read again, and when no file changed, the packs
    // stay as they are (no packsChanged).
    void reload();
    // Writes one range into a user pack (replacing the line of the same name, or adding
    // one), then reloads. A new pack based on a starter pack gets a "based on" line.
    // True when the file was written; a failure is told in error(). Each change of a
    // pack file holds a lock file beside it, so that two running copies of the program
    // never lose each other's saves.
    //
    // The name of a range the pack holds, as its reader gave it (its name()), replaces
    // that very line, whatever cleaning would make of the name; any other name is
    // cleaned. A pack name of a user pack is its file's name; any other is cleaned into
    // a new pack's file name. A save that would take the pack file past the bounds of a
    // pack is refused and leaves the file as it was, and so does a write the system
    // refuses (a full disk, a file-size limit), whose reason error() then gives.
    //
    // A pack name that cleans to nothing or names a starter pack, or a range name that
    // cleans to nothing, changes nothing and reports nothing.
    bool save(const std::string& name, const std::vector<std::string>& tags, const HandRange& range,
              const std::string& pack, const std::optional<std::string>& basedOn);
    // Why save() with that range name and pack name would be refused before it reads
    // the pack file, as the sentence that error() then reads after "Could not save: ";
    // none when it would go ahead. The grounds: a pack name without letters or digits,
    // a starter pack, a new pack name too long for a file name, a range name that is
    // empty or a word of the pack settings once cleaned. save() stops silently on the
    // first two and an empty range name, and refuses on the others with this sentence.
    std::optional<std::string> saveRefusal(const std::string& name, const std::string& pack) const;
    // Removes a user range's lines from its pack file, then reloads. True when the file
    // was written.
    bool delete_(const SavedRange& saved);

    // The names of the packs, and the selected pack's name when no pack has it.
    std::vector<std::string> packNames() const;
    // The base name, or the base with " 2", " 3" ... that no pack name equals ignoring case.
    std::string newPackName(const std::string& base) const;
    // The user packs based on the built-in pack of that name.
    std::vector<std::string> linkedPacks(const std::string& starterName) const;
    // What the search goes through: every range of a built-in pack, and the user's own
    // ranges of the other packs.
    std::vector<SavedRange> distinctRanges() const;

signals:
    void packsChanged();
    void fileNoteChanged();
    void packNameChanged();
    void actionChanged();
    void queryChanged();
    void showOthersChanged();
    void errorChanged();

private:
    void copyOldFolder();
    void setPacks(std::vector<RangePack> packs);
    void setFileNote(const std::optional<std::string>& note);
    void setError(const std::optional<std::string>& error);
    // The exact name of a pack read from a file of the folder.
    bool isUserPack(const std::string& name) const;
    QString packPath(const std::string& pack) const;
    // The pack a save writes into: a user pack by its own name, else the cleaned name.
    std::string targetPack(const std::string& pack) const;
    // The name the range's line gets: the name as the pack's reader gave it, for a
    // range of that pack whose name cleaning would change; else the cleaned name.
    std::string lineName(const std::string& target, const std::string& name) const;

    // What the last reload found in each ".txt" file of the folder, in pack order.
    struct PackFile;
    std::vector<PackFile> files_;

    std::unique_ptr<QSettings> ownedSettings_;
    QSettings* settings_;
    QString folder_;
    std::vector<RangePack> packs_;
    std::optional<std::string> fileNote_;
    std::string packName_;
    SpotAction action_ = SpotAction::open;
    std::string query_;
    bool showOthers_ = false;
    std::optional<std::string> error_;
};

}  // namespace brindmoor
