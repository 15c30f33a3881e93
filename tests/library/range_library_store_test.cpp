/*
 * Drives a RangeLibraryStore against real pack files and a settings file, and compares what it
 * reports with what ends up on disk. The usual path is to build a LibraryScene, put files and
 * settings in place, open the store, act on it, then check its getters, its signals, the stored
 * settings and the bytes of the pack folder. Files and settings come before the store because
 * opening it reads the settings, copies packs from an older folder and reads the packs. Files
 * changed behind an open store need a reload() to show in its list. Pointers into that list hold
 * only until it is read again, so ranges used across a save or delete are mostly copied first.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "library/range_library.hpp"
#include "library/range_library_store.hpp"
#include "library/starter_packs.hpp"
#include "library_fixtures.hpp"
#include "system_calls.hpp"

using namespace brindmoor;
using fixtures::LibraryScene;
using fixtures::parsed;
using fixtures::PermissionsObeyed;
using fixtures::readFile;
using fixtures::snapshot;
using fixtures::writeFile;
namespace fs = std::filesystem;

namespace {

// Kept as a std::string so that it can be joined with literals. It is expected at the top of pack
// files that a save creates, and is not added to files that already have content.
const std::string header(RangeLibrary::header);

// The store works on the scene's settings through a pointer, so the scene has to outlive it.
// Declaring the scene first ensures this, since locals are destroyed in reverse order.
std::unique_ptr<RangeLibraryStore> openStore(LibraryScene& scene) {
    return std::make_unique<RangeLibraryStore>(&scene.settings());
}

// Keeps the store's order, so one comparison checks both which packs were read and how they are
// sorted. Unlike the store's own packNames(), it does not list a chosen name that no pack has.
std::vector<std::string> packNamesOf(const RangeLibraryStore& store) {
    std::vector<std::string> out;
    for (const auto& p : store.packs()) out.push_back(p.name);
    return out;
}

// The match is exact, including case. The result points into the store's own list, so it must be
// fetched again after a save, delete or reload that may have rebuilt that list.
const RangePack* packNamed(const RangeLibraryStore& store, const std::string& name) {
    for (const auto& p : store.packs())
        if (p.name == name) return &p;
    // A pack that was left out gives null, so callers check for it before using the result
    // wherever the pack's presence is itself in question.
    return nullptr;
}

// One counter for each signal, starting at zero. Assigning {} resets them all, which lets a test
// count the signals of a single step.
struct Notifications {
    int packs = 0, fileNote = 0, packName = 0, action = 0, query = 0, showOthers = 0, error = 0;
};

// The lambdas hold n by reference, so n must be alive whenever the store emits. Connections start
// here: whatever the store emitted while it was being opened is not counted.
void watch(RangeLibraryStore& store, Notifications& n) {
    QObject::connect(&store, &RangeLibraryStore::packsChanged, [&n] { ++n.packs; });
    QObject::connect(&store, &RangeLibraryStore::fileNoteChanged, [&n] { ++n.fileNote; });
    QObject::connect(&store, &RangeLibraryStore::packNameChanged, [&n] { ++n.packName; });
    QObject::connect(&store, &RangeLibraryStore::actionChanged, [&n] { ++n.action; });
    QObject::connect(&store, &RangeLibraryStore::queryChanged, [&n] { ++n.query; });
    QObject::connect(&store, &RangeLibraryStore::showOthersChanged, [&n] { ++n.showOthers; });
    QObject::connect(&store, &RangeLibraryStore::errorChanged, [&n] { ++n.error; });
}

// An older pack folder "old" beside the pack folder, holding these files, and the
// setting that names it.
std::string olderFolder(LibraryScene& scene, const std::map<std::string, std::string>& files) {
    const std::string old = scene.root("old");
    fs::create_directory(old);
    for (const auto& [name, text] : files) writeFile(old + "/" + name, text);
    // The setting has to be in the file before a store is opened, because the copy from the older
    // folder is made at that moment.
    scene.writeSettingsFile("[General]\nrangesFolder=" + old + "\n");
    return old;
}

// ---- creation, settings and the folder ----

TEST(RangeLibraryStore, StartsWithTheStarterPackAndWritesNothing) {
    // No pack folder and no settings exist here, so every value checked is a default.
    LibraryScene scene;
    const auto store = openStore(scene);
    EXPECT_EQ(store->folder().toStdString(), scene.packs());
    EXPECT_EQ(packNamesOf(*store), std::vector<std::string>{"8max-100bb"});
    // The starter pack has 94 ranges. Later counts build on this number: 94 when a user's range
    // replaces a starter range, 95 when one more is added.
    EXPECT_EQ(store->packs()[0].ranges.size(), 94u);
    EXPECT_EQ(store->packName(), "8max-100bb");
    EXPECT_EQ(store->action(), SpotAction::open);
    EXPECT_EQ(store->query(), "");
    EXPECT_FALSE(store->showOthers());
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(store->fileNote(), std::nullopt);
    // A default in use is not written back. Both keys stay absent until something assigns them or
    // a stored pack has to be replaced.
    EXPECT_EQ(scene.stored("libraryPack"), std::nullopt);
    EXPECT_EQ(scene.stored("libraryAction"), std::nullopt);
    EXPECT_FALSE(fs::exists(scene.packs()));  // reading creates no folder
}

// A stored action counts only when it matches a known key exactly, including case. Anything else
// reads as open, and the stored text is left as it was rather than corrected.
TEST(RangeLibraryStore, ReadsTheStoredPageStrictly) {
    struct Case {
        const char* ini;
        SpotAction action;
        // What the settings hold once the store has been opened; nullopt means that the key is
        // still absent.
        std::optional<QString> storedAfter;
    };
    // QSettings takes an unquoted comma in an INI value as a list separator, so "open, call"
    // arrives as a list and not as plain text. It must fall back like any other unknown value and
    // still be there afterwards.
    const std::vector<Case> cases = {
        {"libraryAction=threeBet\n", SpotAction::threeBet, "threeBet"},
        {"libraryAction=vsThreeBet\n", SpotAction::vsThreeBet, "vsThreeBet"},
        {"libraryAction=ThreeBet\n", SpotAction::open, "ThreeBet"},
        {"libraryAction=3-bet\n", SpotAction::open, "3-bet"},
        {"libraryAction=open, call\n", SpotAction::open, "open, call"},
        {"", SpotAction::open, std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case, so that no stored value carries over into the next one.
        LibraryScene scene;
        scene.writeSettingsFile(std::string("[General]\n") + c.ini);
        const auto store = openStore(scene);
        EXPECT_EQ(store->action(), c.action) << c.ini;
        EXPECT_EQ(scene.stored("libraryAction"), c.storedAfter) << c.ini;
    }
}

TEST(RangeLibraryStore, AStoredPackThatIsGoneFallsBackToTheStarterPack) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\n");
    scene.writeSettingsFile("[General]\nlibraryPack=Mine\n");
    {
        // The first store is closed again before the file goes. This shows that the setting is
        // valid as long as the pack exists, so the fallback below comes from the missing file
        // alone.
        const auto store = openStore(scene);
        EXPECT_EQ(store->packName(), "Mine");
    }
    fs::remove(scene.pack("Mine.txt"));
    const auto store = openStore(scene);
    EXPECT_EQ(store->packName(), "8max-100bb");
    // Unlike an unknown action, a pack name that leads nowhere is replaced in the settings by the
    // name fallen back to.
    EXPECT_EQ(scene.stored("libraryPack"), "8max-100bb");
}

TEST(RangeLibraryStore, AssignmentsStoreAlwaysAndNotifyOnChange) {
    LibraryScene scene;
    const auto store = openStore(scene);
    Notifications n;
    watch(*store, n);

    // Assigning the value already in use emits nothing, yet it is stored: what was only a default
    // becomes an explicit choice in the settings.
    store->setPackName("8max-100bb");
    EXPECT_EQ(n.packName, 0);
    EXPECT_EQ(scene.stored("libraryPack"), "8max-100bb");
    // The comma is there on purpose: in an INI file it has to be stored so that it comes back as
    // one text and not as a list.
    store->setPackName("Other, pack");
    EXPECT_EQ(n.packName, 1);
    EXPECT_EQ(scene.stored("libraryPack"), "Other, pack");

    store->setAction(SpotAction::open);
    EXPECT_EQ(n.action, 0);
    EXPECT_EQ(scene.stored("libraryAction"), "open");
    store->setAction(SpotAction::call);
    store->setAction(SpotAction::call);
    EXPECT_EQ(n.action, 1);
    EXPECT_EQ(scene.stored("libraryAction"), "call");

    // The query starts as "" and showOthers as false, so the first call of each kind changes
    // nothing, the next one does, and the repeated one does not. That leaves one signal for each.
    store->setQuery("");
    store->setQuery("btn");
    store->setQuery("btn");
    store->setShowOthers(false);
    store->setShowOthers(true);
    store->setShowOthers(true);
    EXPECT_EQ(n.query, 1);
    EXPECT_EQ(n.showOthers, 1);

    // Nothing changed in the folder: the packs stay as they are.
    store->reload();
    // By now the chosen name "Other, pack" belongs to no pack, so the reloads drop it, which is
    // why packNames() below starts with the starter pack alone. The pack list itself must not be
    // announced as changed.
    store->reload();
    EXPECT_EQ(n.packs, 0);
    EXPECT_EQ(n.fileNote, 0);
    EXPECT_EQ(n.error, 0);

    // A name that no pack has stays until a reload; the pack menu lists it.
    EXPECT_EQ(store->packNames(), (std::vector<std::string>{"8max-100bb"}));
    store->setPackName("Other, pack");
    EXPECT_EQ(store->packNames(), (std::vector<std::string>{"8max-100bb", "Other, pack"}));
    // A second settings object on the same file, so that the second store reads what was stored
    // and not the first store's members.
    QSettings reread(scene.settings().fileName(), QSettings::IniFormat);
    // QSettings may hold writes back; sync() puts them into the file before the second store is
    // opened.
    scene.settings().sync();
    RangeLibraryStore second(&reread);
    EXPECT_EQ(second.packName(), "8max-100bb");  // read back as text, then not found
    EXPECT_EQ(second.action(), SpotAction::call);
}

// The folder is worked out from the variable when it holds a path, and from the user's data
// location otherwise. The path is made absolute and tidied in both of the forms checked here.
TEST(RangeLibraryStore, DataFolderComesFromTheVariableOrTheUsersDataFolder) {
    LibraryScene scene;
    // The ".." removes "somewhere" and the slash at the end goes too, which leaves /tmp/packs.
    scene.pointPackFolderAt("/tmp/somewhere/../packs/");
    EXPECT_EQ(RangeLibraryStore::dataFolder(), "/tmp/packs");
    scene.pointPackFolderAt("relative/packs");
    EXPECT_EQ(RangeLibraryStore::dataFolder(), QDir::current().absoluteFilePath("relative/packs"));
    // An empty value counts as no value, so the user's data folder is used instead.
    scene.pointPackFolderAt("");
    // Test mode makes QStandardPaths answer with a separate location. It applies to the whole
    // process, so it is switched off again below.
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(RangeLibraryStore::dataFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Brindmoor/Ranges");
    QStandardPaths::setTestModeEnabled(false);
    // Outside test mode the location depends on the user's environment, so only the end of the
    // path is checked.
    EXPECT_TRUE(RangeLibraryStore::dataFolder().endsWith("/Brindmoor/Ranges"));
}

// ---- reading the folder ----

TEST(RangeLibraryStore, ReadsTxtFilesInTheFileBrowsersOrder) {
    LibraryScene scene;
    // Only names with something before a lower-case ".txt" are packs. "notes.TXT", ".txt" and
    // "x.text" therefore do not appear in the expected list.
    for (const char* name : {"b.txt", "A.txt", "pack 10.txt", "pack 2.txt", "notes.TXT", ".txt", "x.text"})
        scene.writePack(name, "BTN open: AA\n");
    // A folder with a fitting name is not a pack either.
    fs::create_directory(scene.pack("folder.txt"));
    scene.writePack("bad lines.txt", "BTN open: AA\nCO open: XYZ\n");
    // The bytes FF and FE cannot occur in UTF-8, so the whole file is left out, although its first
    // line would be a good range.
    scene.writePack("Broken.txt", "BTN open: AA\n\xff\xfe\n");
    const auto store = openStore(scene);
    // The starter pack comes first. The rest is sorted without regard to case, with numbers
    // compared by value: "A" before "b", and "pack 2" before "pack 10".
    EXPECT_EQ(packNamesOf(*store),
              (std::vector<std::string>{"8max-100bb", "A", "b", "bad lines", "pack 2", "pack 10"}));
    // A line that cannot be understood costs only itself. The pack keeps its good range and
    // records the error with the line's number, counted from 1.
    const RangePack* bad = packNamed(*store, "bad lines");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->ranges.size(), 1u);
    EXPECT_EQ(bad->errors, std::vector<std::string>{"Line 2: Unknown range part: XYZ"});
    // Neither the undecodable file nor the bad line raises a store-wide note or error.
    EXPECT_EQ(store->fileNote(), std::nullopt);
    EXPECT_EQ(store->error(), std::nullopt);
}

TEST(RangeLibraryStore, AFileNamedLikeTheStarterPackIsNotRead) {
    LibraryScene scene;
    // The two names differ only in case, so this needs a file system that tells them apart.
    scene.writePack("8max-100bb.txt", "BTN open: AA\n");
    scene.writePack("8MAX-100BB.txt", "BTN open: KK\n");
    const auto store = openStore(scene);
    EXPECT_EQ(store->fileNote(),
              "8max-100bb.txt has the name of a starter pack, so Brindmoor does not read it. Rename the file.");
    // Only the exact name clashes with the starter pack. The upper-case file is read as a pack of
    // its own.
    EXPECT_EQ(packNamesOf(*store), (std::vector<std::string>{"8max-100bb", "8MAX-100BB"}));
    // Still 94 ranges: the file's single range has not taken the starter pack's place.
    EXPECT_EQ(store->packs()[0].ranges.size(), 94u);

    Notifications n;
    watch(*store, n);
    fs::remove(scene.pack("8max-100bb.txt"));
    store->reload();
    EXPECT_EQ(store->fileNote(), std::nullopt);
    EXPECT_EQ(n.fileNote, 1);
}

TEST(RangeLibraryStore, MergesPacksBasedOnTheStarterPack) {
    LibraryScene scene;
    // Three things at once: a starter range replaced under a name in other case, a range the
    // starter pack lacks, and a base that exists.
    scene.writePack("Mine.txt", "based on: 8max-100bb\nbtn open: 22+\nLimp BTN: 22+\n");
    // No pack is called 6max. The name is remembered in basedOn, but nothing is merged in, so the
    // pack has only its own range.
    scene.writePack("Other.txt", "based on: 6max\nBTN open: AA\n");
    const auto store = openStore(scene);
    const RangePack* mine = packNamed(*store, "Mine");
    ASSERT_NE(mine, nullptr);
    // "btn open" takes the place of the starter's range and "Limp BTN" is added: 94 + 1 = 95.
    EXPECT_EQ(mine->ranges.size(), 95u);
    // The replacement stands at the position of the starter range it replaces, index 5, and not at
    // the end.
    EXPECT_TRUE(mine->ranges[5].replacesStarter());
    const RangePack* other = packNamed(*store, "Other");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->ranges.size(), 1u);
    EXPECT_EQ(other->basedOn, "6max");

    EXPECT_EQ(store->linkedPacks("8max-100bb"), std::vector<std::string>{"Mine"});
    EXPECT_EQ(store->linkedPacks("6max"), std::vector<std::string>{"Other"});
    // Links are found by the exact name; other case finds nothing.
    EXPECT_TRUE(store->linkedPacks("8MAX-100BB").empty());

    // The search goes through the starter pack once and the user's own ranges.
    const auto ranges = store->distinctRanges();
    // 94 starter ranges, two from Mine and one from Other make 97. The user's ranges therefore
    // begin at index 94, and the starter ranges merged into Mine are not counted a second time.
    ASSERT_EQ(ranges.size(), 94u + 2 + 1);
    EXPECT_EQ(ranges[94].id(), "Mine/btn open");
    EXPECT_EQ(ranges[95].id(), "Mine/Limp BTN");
    EXPECT_EQ(ranges[96].id(), "Other/BTN open");
}

TEST(RangeLibraryStore, NewPackNameSkipsTakenNamesIgnoringCase) {
    LibraryScene scene;
    const auto store = openStore(scene);
    EXPECT_EQ(store->newPackName("8max-100bb mine"), "8max-100bb mine");
    // The starter pack's name is taken in any case, so the first free number is added. Counting
    // starts at 2.
    EXPECT_EQ(store->newPackName("8MAX-100BB"), "8MAX-100BB 2");
    // Empty files still take up their names. With the plain name and number 2 both gone, the next
    // free one is 3.
    scene.writePack("8MAX-100BB MINE.txt", "");
    scene.writePack("8max-100bb mine 2.txt", "");
    // The files were written behind the store's back, so it has to read the folder again before it
    // can know these names.
    store->reload();
    EXPECT_EQ(store->newPackName("8max-100bb mine"), "8max-100bb mine 3");
}

// ---- saving ----

TEST(RangeLibraryStore, SavesIntoANewPackAndFindsTheRangeAgain) {
    LibraryScene scene;
    const auto store = openStore(scene);
    Notifications n;
    watch(*store, n);
    // Every text here needs cleaning. The pack name loses its outer spaces, the slash and the dot
    // and becomes "MyPack". The comma in the tag "a,b" becomes a space, because a comma separates
    // tags in the file.
    store->save("BTN open", {"wide", "a,b"}, parsed("22+,A2s+"), " My/Pack. ", std::nullopt);

    EXPECT_EQ(readFile(scene.pack("MyPack.txt")), header + "BTN open [wide, a b]: 22+,A2s+\n");
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(store->packName(), "MyPack");
    // The pack saved into becomes the chosen one, in the settings too.
    EXPECT_EQ(scene.stored("libraryPack"), "MyPack");
    EXPECT_EQ(n.packName, 1);
    // Only a lower bound: the list has to be announced as changed, but how often during one save
    // is left open.
    EXPECT_GE(n.packs, 1);
    const RangePack* pack = packNamed(*store, "MyPack");
    ASSERT_NE(pack, nullptr);
    // The range is looked up in the list read after the save, so this covers the way back from the
    // file as well as the writing.
    const SavedRange* saved = pack->rangeNamed("BTN open");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->spot(), (Spot{SpotAction::open, "BTN", std::nullopt}));
    EXPECT_EQ(saved->range(), parsed("22+,A2s+"));
    EXPECT_EQ(saved->tags(), (std::vector<std::string>{"wide", "a b"}));
    EXPECT_EQ(saved->origin(), RangeOrigin::mine);

    // An empty range is written as "none"; the same name in other case replaces the line.
    store->save("Limp", {}, HandRange{}, "MyPack", std::nullopt);
    store->save("btn OPEN", {}, parsed("QQ+"), "MyPack", std::nullopt);
    // The replaced line keeps its place above "Limp", though it was saved later. Its tags are gone
    // because the second save gave none.
    EXPECT_EQ(readFile(scene.pack("MyPack.txt")), header + "btn OPEN: QQ+\nLimp: none\n");
}

TEST(RangeLibraryStore, SavesANewPackBasedOnTheStarterPack) {
    LibraryScene scene;
    const auto store = openStore(scene);
    // The last argument names the base for a pack that this save creates. It becomes the "based
    // on" line under the header.
    store->save("CO open", {}, parsed("22+"), "Mine", std::string("8max-100bb"));
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), header + "based on: 8max-100bb\nCO open: 22+\n");
    EXPECT_EQ(store->packName(), "Mine");
    const RangePack* mine = packNamed(*store, "Mine");
    ASSERT_NE(mine, nullptr);
    // CO open replaces the starter's range of that name, so the count stays at 94 and the new
    // range sits at index 4.
    ASSERT_EQ(mine->ranges.size(), 94u);
    EXPECT_EQ(mine->ranges[4].name(), "CO open");
    EXPECT_TRUE(mine->ranges[4].replacesStarter());

    // A pack with content gets no based-on line, and its other lines stay.
    scene.writePack("Old.txt", "# mine\nX: AA\n");
    // Old.txt was written after the store was opened, without a reload. The save has to start from
    // the file as it is on disk, or the lines already in it would be lost.
    store->save("Y", {}, parsed("KK"), "Old", std::string("8max-100bb"));
    EXPECT_EQ(readFile(scene.pack("Old.txt")), "# mine\nX: AA\nY: KK\n");
}

// No pack to write into (a name without letters or digits, a starter pack) or no name
// for the range: save() changes nothing and reports nothing. saveRefusal() gives the
// sheet its sentence beforehand, so that it never gets this far.
TEST(RangeLibraryStore, SavingIntoAStarterPackOrUnderNoNameDoesNothing) {
    // A range name and pack name that cannot be saved, and the sentence saveRefusal() must give
    // for them.
    struct Case {
        std::string name, pack, sentence;
    };
    const std::string noPackName = "Give the pack a name with letters or digits (A to Z, 0 to 9).";
    // Names are judged by what cleaning leaves. " ./. " and "ßü" leave nothing for a file name,
    // and ":#[]" and blanks leave nothing for a range name.
    const std::vector<Case> cases = {
        {"BTN open", "8max-100bb",
         "8max-100bb is a starter pack, which does not change. Save the range into a pack of your own."},
        {"BTN open", " ./. ", noPackName},
        {"BTN open", "ßü", noPackName},
        {":#[]", "Mine", "Give the range a name."},
        {" \n ", "Mine", "Give the range a name."},
    };
    // Runs once with no error and once with an earlier one, because a silent refusal must neither
    // set an error nor clear the one that is there.
    for (const bool earlierError : {false, true}) {
        LibraryScene scene;
        const auto store = openStore(scene);
        if (earlierError) {
            // "positions" is a word pack files use for a setting, so this save is refused with a
            // sentence. It leaves an error behind without creating a file.
            store->save("positions", {}, parsed("AA"), "Mine", std::nullopt);
            ASSERT_NE(store->error(), std::nullopt);
        }
        const auto error = store->error();
        Notifications n;
        watch(*store, n);
        for (const auto& c : cases) {
            EXPECT_EQ(store->saveRefusal(c.name, c.pack), c.sentence) << c.pack;
            EXPECT_FALSE(store->save(c.name, {}, parsed("AA"), c.pack, std::nullopt)) << c.pack;
            EXPECT_EQ(store->error(), error) << c.pack;
        }
        EXPECT_FALSE(fs::exists(scene.pack("Mine.txt")));
        // Counters only go up, so a sum of zero means that none of these four signals was emitted.
        EXPECT_EQ(n.packs + n.packName + n.error + n.fileNote, 0);
        EXPECT_EQ(store->packName(), "8max-100bb");
        EXPECT_EQ(scene.stored("libraryPack"), std::nullopt);
    }
}

// What save() refuses with a sentence, which saveRefusal() gives beforehand.
TEST(RangeLibraryStore, RefusesNamesThatCannotBeWrittenWithASentence) {
    LibraryScene scene;
    const auto store = openStore(scene);
    const std::string sentence =
        "Based On is a word that pack files use for their settings. Choose another name for the range.";
    // The double space is cleaned to one before the name is compared with the setting words, and
    // the sentence shows the cleaned form.
    EXPECT_EQ(store->saveRefusal("Based  On", "Mine"), sentence);
    EXPECT_FALSE(store->save("Based  On", {}, parsed("AA"), "Mine", std::nullopt));
    EXPECT_EQ(store->error(), "Could not save: " + sentence);
    // The refusal comes before any work on disk, so not even the pack folder has been created.
    EXPECT_FALSE(fs::exists(scene.packs()));

    EXPECT_EQ(store->saveRefusal("BTN open", "Mine"), std::nullopt);
    EXPECT_TRUE(store->save("BTN open", {}, parsed("AA"), "Mine", std::nullopt));
    // A save that succeeds clears the error of the one before.
    EXPECT_EQ(store->error(), std::nullopt);
}

TEST(RangeLibraryStore, RefusesRangeNamesThatWouldReadAsSettings) {
    LibraryScene scene;
    // The file has a real "positions" setting. A range written under that name would be read back
    // as a setting and not as a range.
    const std::string before = header + "positions: BTN, BB\nBTN open: AA\n";
    scene.writePack("Mine.txt", before);
    const auto store = openStore(scene);
    // The word as it is, the word with a doubled space, and the word in other case with a leading
    // blank and a colon. All three clean to a setting word.
    for (const char* name : {"positions", "Based  On", " POSITIONS:"}) {
        store->save(name, {}, parsed("KK"), "Mine", std::nullopt);
        const std::string cleaned = RangeLibrary::cleanName(name);
        EXPECT_EQ(store->error(), "Could not save: " + cleaned +
                                      " is a word that pack files use for their settings. Choose another name for the "
                                      "range.")
            << name;
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), before) << name;
    }
    // Still only Mine.txt: the refused saves have left no temporary or lock file.
    EXPECT_EQ(snapshot(scene.packs()).size(), 1u);
    store->save("BTN open", {}, parsed("KK"), "Mine", std::nullopt);
    EXPECT_EQ(store->error(), std::nullopt);
}

TEST(RangeLibraryStore, SavesIntoAnExistingPackUnderItsOwnFileName) {
    LibraryScene scene;
    // A pack that exists is written under the very name it was read with. Cleaning would drop the
    // "ü", as it does for a new pack at the end of this test, and the save would go to another
    // file.
    scene.writePack("Müller.txt", "# m\nX: AA\n");
    scene.writePack("BB (old).txt", "X: AA\n");
    const auto store = openStore(scene);

    store->save("BB call vs BTN", {}, parsed("KK"), "Müller", std::nullopt);
    EXPECT_EQ(readFile(scene.pack("Müller.txt")), "# m\nX: AA\nBB call vs BTN: KK\n");
    EXPECT_EQ(store->packName(), "Müller");
    EXPECT_EQ(scene.stored("libraryPack"), "Müller");

    store->save("X", {}, parsed("QQ"), "BB (old)", std::nullopt);
    EXPECT_EQ(readFile(scene.pack("BB (old).txt")), "X: QQ\n");
    EXPECT_EQ(store->packName(), "BB (old)");
    EXPECT_EQ(snapshot(scene.packs()).size(), 2u);  // no new file
    const RangePack* pack = packNamed(*store, "Müller");
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pack->rangeNamed("BB call vs BTN"), nullptr);
    EXPECT_EQ(pack->rangeNamed("BB call vs BTN")->spot(), (Spot{SpotAction::call, "BB", "BTN"}));

    // A new pack's name is still cleaned into a file name.
    store->save("X", {}, parsed("QQ"), "Dürer", std::nullopt);
    // For a new pack the letter outside A to Z is dropped, so "Dürer" becomes Drer.txt.
    EXPECT_EQ(readFile(scene.pack("Drer.txt")), header + "X: QQ\n");
}

TEST(RangeLibraryStore, ALineEndingOtherThanLfKeepsEveryOtherRange) {
    LibraryScene scene;
    // Lines end in a lone carriage return and the last one has no ending at all. If only LF ended
    // a line, the whole file would be one comment.
    scene.writePack("Cr.txt", "# mine\rBTN open: AA\rCO open: KK\rNit: QQ");
    const auto store = openStore(scene);
    ASSERT_EQ(packNamed(*store, "Cr")->ranges.size(), 3u);

    store->save("CO open", {}, parsed("JJ"), "Cr", std::nullopt);
    // The replaced line keeps its own carriage return. The last line had no ending and gets a line
    // feed.
    EXPECT_EQ(readFile(scene.pack("Cr.txt")), "# mine\rBTN open: AA\rCO open: JJ\rNit: QQ\n");
    store->delete_(*packNamed(*store, "Cr")->rangeNamed("BTN open"));
    // The deleted line goes together with its carriage return, so the lines around it neither
    // merge nor leave a gap.
    EXPECT_EQ(readFile(scene.pack("Cr.txt")), "# mine\rCO open: JJ\rNit: QQ\n");
    EXPECT_EQ(store->error(), std::nullopt);
    ASSERT_EQ(packNamed(*store, "Cr")->ranges.size(), 2u);
    EXPECT_EQ(packNamed(*store, "Cr")->rangeNamed("CO open")->range(), parsed("JJ"));
}

// A pack file that must survive a failed save untouched.
struct FailedSave {
    // Label printed when a check for this case fails.
    const char* what;
    std::string pack;
    std::string expectedError;
};

TEST(RangeLibraryStore, AFailedSaveWritesNothingAndSaysWhy) {
    LibraryScene scene;
    scene.writePack("Keep.txt", "# keep\nBTN open: AA\n");
    scene.writePack("Bad.txt", "BTN open: AA\n\xff\n");
    scene.writePack("Secret.txt", "BTN open: AA\n");
    scene.writePack("ReadOnly.txt", "BTN open: AA\n");
    fs::create_directory(scene.pack("Dir.txt"));
    writeFile(scene.root("outside.txt"), "BTN open: AA\n");
    // The link leads out of the pack folder. Writing through it would change a file that is no
    // pack, and renaming over it would turn the link into a plain file; both are checked below.
    fs::create_symlink(scene.root("outside.txt"), scene.pack("Linked.txt"));
    const auto before = snapshot(scene.packs());
    const std::string outside = readFile(scene.root("outside.txt"));

    const auto store = openStore(scene);
    store->save("Nit", {}, parsed("QQ"), "Keep", std::nullopt);  // a success first, so the pack name moves
    // Taken after the successful save and before the permissions change, while every file can
    // still be read. The failed saves are measured against this state.
    const auto afterKeep = snapshot(scene.packs());
    ASSERT_EQ(store->packName(), "Keep");

    const std::vector<FailedSave> cases = {
        {"invalid UTF-8", "Bad", "Could not save: Bad.txt is not UTF-8 text."},
        {"a folder", "Dir", "Could not save: Dir.txt is not a file."},
        {"a link", "Linked",
         "Could not save: Linked.txt is a link to another file, so Brindmoor does not write it. Replace the link with "
         "the file itself."},
        {"unreadable", "Secret", "Could not save: Permission denied"},
        {"read-only", "ReadOnly", "Could not save: Permission denied"},
    };
    // Set only now, so that the store has read both files and the failure comes from the save
    // itself.
    fs::permissions(scene.pack("Secret.txt"), fs::perms::none);
    fs::permissions(scene.pack("ReadOnly.txt"), fs::perms::owner_read);
    for (const auto& c : cases) {
        {
            // The guard covers just the store's call, the one whose permission errors are being
            // checked. The comparisons run after it has ended.
            PermissionsObeyed obeyed;
            store->save("CO open", {}, parsed("KK"), c.pack, std::nullopt);
        }
        EXPECT_EQ(store->error(), c.expectedError) << c.what;
        // A failed save must not move the chosen pack: it stays at the one saved into last.
        EXPECT_EQ(store->packName(), "Keep") << c.what;
    }
    // Secret.txt has to be readable again before the snapshot can compare its bytes. ReadOnly.txt
    // was readable all along.
    fs::permissions(scene.pack("Secret.txt"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(snapshot(scene.packs()), afterKeep);
    EXPECT_EQ(readFile(scene.root("outside.txt")), outside);
    EXPECT_TRUE(fs::is_symlink(scene.pack("Linked.txt")));
    // The successful save into Keep has not touched a neighbouring file either.
    EXPECT_EQ(afterKeep.at("Bad.txt"), before.at("Bad.txt"));

    store->save("CO open", {}, parsed("KK"), "Keep", std::nullopt);
    EXPECT_EQ(store->error(), std::nullopt);
}

// A folder that may not be written, or that may be written but not listed (so that it
// cannot be opened to sync the new name), refuses a save and a delete before anything
// in it changes: "Could not" is only ever said of a pack that is as it was.
TEST(RangeLibraryStore, AFolderThatCannotBeWrittenLeavesThePacksAlone) {
    // With r-x the folder can be listed, but no name can be added or removed. With -wx names can
    // be added, but the folder cannot be opened for reading.
    const std::vector<std::pair<const char*, fs::perms>> modes = {
        {"r-x", fs::perms::owner_read | fs::perms::owner_exec},
        {"-wx", fs::perms::owner_write | fs::perms::owner_exec},
    };
    for (const auto& [what, mode] : modes) {
        LibraryScene scene;
        scene.writePack("Keep.txt", "# keep\nBTN open: AA\n");
        const auto before = snapshot(scene.packs());
        const auto store = openStore(scene);
        // A copy and not a pointer, since the attempts below may make the store read its packs
        // again before the delete uses it.
        const SavedRange open = *packNamed(*store, "Keep")->rangeNamed("BTN open");
        fs::permissions(scene.packs(), mode);
        // Both ways of saving: into a file that exists and into one that would have to be created.
        for (const char* pack : {"Keep", "New"}) {
            PermissionsObeyed obeyed;
            EXPECT_FALSE(store->save("CO open", {}, parsed("KK"), pack, std::nullopt)) << what << pack;
            EXPECT_EQ(store->error(), "Could not save: Permission denied") << what << pack;
        }
        {
            PermissionsObeyed obeyed;
            EXPECT_FALSE(store->delete_(open)) << what;
            EXPECT_EQ(store->error(), "Could not delete: Permission denied") << what;
        }
        // The folder must be open again before the snapshot can list it.
        fs::permissions(scene.packs(), fs::perms::owner_all);
        EXPECT_EQ(snapshot(scene.packs()), before) << what;  // no new pack, no lock, no temporary file
        EXPECT_EQ(store->packName(), "8max-100bb") << what;
    }
}

TEST(RangeLibraryStore, AFolderPathThroughAFileLeavesTheFileAlone) {
    LibraryScene scene;
    writeFile(scene.root("plain.txt"), "not a folder\n");
    // The pack folder would lie under a plain file, so each attempt to reach or create it fails
    // with "Not a directory".
    scene.pointPackFolderAt(scene.root("plain.txt") + "/packs");
    const auto store = openStore(scene);
    // Opening the store copes with that path: it offers the starter pack, and the trouble is only
    // told when something is saved.
    EXPECT_EQ(packNamesOf(*store), std::vector<std::string>{"8max-100bb"});
    store->save("BTN open", {}, parsed("AA"), "Mine", std::nullopt);
    EXPECT_EQ(store->error(), "Could not save: Not a directory");
    EXPECT_EQ(readFile(scene.root("plain.txt")), "not a folder\n");
}

// ---- deleting ----

TEST(RangeLibraryStore, DeletesEveryLineOfAUserRange) {
    LibraryScene scene;
    // "BTN open" and "btn OPEN" are one range name to the store, on two lines. A delete that took
    // only one of them would leave the range in the pack.
    scene.writePack("Mine.txt", header + "BTN open: AA\n\nbtn OPEN [x]: KK\nCO open: QQ\n");
    const auto store = openStore(scene);
    const RangePack* mine = packNamed(*store, "Mine");
    ASSERT_NE(mine, nullptr);
    store->delete_(*mine->rangeNamed("CO open"));
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), header + "BTN open: AA\n\nbtn OPEN [x]: KK\n");
    // Fetched again and not taken from mine, because the first delete has changed the list that
    // pointer leads into.
    store->delete_(*packNamed(*store, "Mine")->rangeNamed("BTN open"));
    // Both lines are gone and the empty line between them stays: after the header only its line
    // break is left.
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), header + "\n");
    EXPECT_EQ(store->error(), std::nullopt);
    // The file stays, as a pack without ranges.
    ASSERT_NE(packNamed(*store, "Mine"), nullptr);
    EXPECT_TRUE(packNamed(*store, "Mine")->ranges.empty());
}

TEST(RangeLibraryStore, DeletingAReplacementBringsTheStarterRangeBack) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "based on: 8max-100bb\nBTN open: 22+\n");
    const auto store = openStore(scene);
    // Copied by value, because both are used after calls that may rebuild the list. Index 5 is the
    // user's replacement, and index 6 is the next range merged in from the starter pack.
    const SavedRange mineOpen = packNamed(*store, "Mine")->ranges[5];
    const SavedRange starterOpen = packNamed(*store, "Mine")->ranges[6];
    ASSERT_TRUE(mineOpen.replacesStarter());
    ASSERT_EQ(starterOpen.origin(), RangeOrigin::starter);

    store->delete_(starterOpen);  // a starter range: nothing happens
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "based on: 8max-100bb\nBTN open: 22+\n");
    store->delete_(StarterPacks::all()[0].ranges[0]);
    // The same starter range, relabelled as the user's own. Its origin no longer marks it as one
    // that cannot be deleted, and the delete must still leave Mine.txt alone.
    const SavedRange inBuiltIn = StarterPacks::all()[0].ranges[0].with(std::nullopt, RangeOrigin::mine, false, std::nullopt);
    store->delete_(inBuiltIn);
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "based on: 8max-100bb\nBTN open: 22+\n");

    store->delete_(mineOpen);
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "based on: 8max-100bb\n");
    // With the user's line gone, the merge puts the starter's range back at the same index.
    const SavedRange& back = packNamed(*store, "Mine")->ranges[5];
    EXPECT_EQ(back.name(), "BTN open");
    EXPECT_EQ(back.origin(), RangeOrigin::starter);
    EXPECT_EQ(back.range(), StarterPacks::all()[0].ranges[5].range());
}

TEST(RangeLibraryStore, AFailedDeleteSaysWhyAndChangesNothing) {
    LibraryScene scene;
    scene.writePack("Mine.txt", "BTN open: AA\nCO open: KK\n");
    const auto store = openStore(scene);
    // A copy that stays usable after the file has been moved away below.
    const SavedRange range = *packNamed(*store, "Mine")->rangeNamed("BTN open");

    fs::permissions(scene.pack("Mine.txt"), fs::perms::none);
    {
        PermissionsObeyed obeyed;
        store->delete_(range);
    }
    EXPECT_EQ(store->error(), "Could not delete: Permission denied");
    fs::permissions(scene.pack("Mine.txt"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), "BTN open: AA\nCO open: KK\n");

    // The range still names the pack Mine, whose file is gone. The delete has to report that and
    // must not create the file again.
    fs::rename(scene.pack("Mine.txt"), scene.pack("Moved.txt"));
    store->delete_(range);
    EXPECT_EQ(store->error(), "Could not delete: No such file or directory");
    EXPECT_FALSE(fs::exists(scene.pack("Mine.txt")));

    // A pack name is only ever one file name inside the folder.
    writeFile(scene.root("Escape.txt"), "BTN open: AA\n");
    // "../Escape" with ".txt" added would lead to the file just written outside the pack folder.
    // The others are names that mean a folder, nothing, or a path of two parts.
    for (const char* pack : {"../Escape", "..", ".", "", "a/b"}) {
        // Built by hand as one of the user's own ranges, so that it is not passed over as a
        // starter range and the pack name has to be judged.
        store->delete_(SavedRange(pack, "BTN open", {}, parsed("AA"), std::nullopt, RangeOrigin::mine, false));
        EXPECT_EQ(readFile(scene.root("Escape.txt")), "BTN open: AA\n") << pack;
    }
    // Moved is found without a reload() in this test, so at least one of the delete calls above
    // has read the folder again, although the file they wanted was missing or refused.
    store->delete_(*packNamed(*store, "Moved")->rangeNamed("CO open"));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack("Moved.txt")), "BTN open: AA\n");
}

// ---- the older folder ----

TEST(RangeLibraryStore, CopiesTheOlderFoldersMissingPacksOnce) {
    LibraryScene scene;
    // A user's pack whose name looks like a writer's temporary file is a pack like any other.
    const std::string old = olderFolder(scene, {{"a.txt", "A: AA\n"},
                                                {"b.txt", "B: KK\n"},
                                                {"notes.md", "no pack\n"},
                                                {".brindmoor-save-mine.txt", "M: 22\n"}});
    // A folder, a link to a file and a link to nothing, next to the plain files. Going by names
    // alone, all three would be packs.
    fs::create_directory(old + "/sub.txt");
    writeFile(scene.root("elsewhere.md"), "C: JJ\n");
    // The link's own name decides, not the ".md" of the file it leads to, so this is copied as
    // c.txt.
    fs::create_symlink(scene.root("elsewhere.md"), old + "/c.txt");
    fs::create_symlink(scene.root("gone.md"), old + "/d.txt");
    // A pack of the same name is already in the pack folder. It must win over the older one.
    scene.writePack("a.txt", "Mine: QQ\n");
    scene.writePack(".brindmoor-copy-3f9a0c", "B: K");  // left by a copy that was cut off

    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack("a.txt")), "Mine: QQ\n");
    EXPECT_EQ(readFile(scene.pack("b.txt")), "B: KK\n");
    EXPECT_EQ(readFile(scene.pack("c.txt")), "C: JJ\n");  // the linked file's content, as a file of its own
    EXPECT_FALSE(fs::is_symlink(scene.pack("c.txt")));
    const auto files = snapshot(scene.packs());
    EXPECT_EQ(files.size(), 4u);  // a, b, c and the look-alike; no notes.md, no broken link, and the leftover is gone
    // symlink_status() looks at the link itself. A plain exists() would follow a copied broken
    // link and report false, hiding that it had been copied.
    EXPECT_FALSE(fs::exists(fs::symlink_status(scene.pack("d.txt"))));
    EXPECT_FALSE(fs::exists(scene.pack("sub.txt")));
    // The setting goes once the copy is complete. That is what keeps the copy from being made
    // again at each start.
    EXPECT_EQ(scene.stored("rangesFolder"), std::nullopt);
    EXPECT_EQ(packNamesOf(*store), (std::vector<std::string>{"8max-100bb", ".brindmoor-save-mine", "a", "b", "c"}));

    // It stays at the next start.
    openStore(scene);
    EXPECT_EQ(readFile(scene.pack(".brindmoor-save-mine.txt")), "M: 22\n");
}

TEST(RangeLibraryStore, OlderFolderSettingWithoutAnythingToCopy) {
    struct Case {
        const char* what;
        // Creates whatever the case needs inside the scene and returns the path for the settings
        // file.
        std::function<std::string(LibraryScene&)> makeFolder;  // gives the stored path
        bool keptSetting;
    };
    // The setting is dropped when there is surely nothing to copy: the same folder, no path, or a
    // path that does not exist. It is kept when something is there that cannot be read as a
    // folder, so that a later start can try again.
    const std::vector<Case> cases = {
        {"the pack folder itself", [](LibraryScene& s) { return s.packs() + "/./"; }, false},
        {"empty", [](LibraryScene&) { return std::string(); }, false},
        {"nothing there", [](LibraryScene& s) { return s.root("missing"); }, false},
        {"a file, not a folder",
         [](LibraryScene& s) {
             writeFile(s.root("file"), "x\n");
             return s.root("file");
         },
         true},
        {"a folder that cannot be listed",
         [](LibraryScene& s) {
             fs::create_directory(s.root("locked"));
             writeFile(s.root("locked") + "/a.txt", "A: AA\n");
             fs::permissions(s.root("locked"), fs::perms::none);
             return s.root("locked");
         },
         true},
    };
    for (const auto& c : cases) {
        LibraryScene scene;
        const std::string folder = c.makeFolder(scene);
        // The quotes make QSettings read the path as one text, whatever characters it holds, and
        // also allow the empty path.
        scene.writeSettingsFile("[General]\nrangesFolder=\"" + folder + "\"\n");
        {
            // The store is opened under the guard here, because the older folder is looked at
            // while it opens.
            PermissionsObeyed obeyed;
            const auto store = openStore(scene);
            EXPECT_EQ(store->error(), std::nullopt) << c.what;
            EXPECT_EQ(packNamesOf(*store), std::vector<std::string>{"8max-100bb"}) << c.what;
        }
        const auto expected = c.keptSetting ? std::optional<QString>(QString::fromStdString(folder)) : std::nullopt;
        EXPECT_EQ(scene.stored("rangesFolder"), expected) << c.what;
        // Opens the locked folder up again. The check skips the cases in which no folder was made.
        if (fs::is_directory(folder)) fs::permissions(folder, fs::perms::owner_all);
    }
}

TEST(RangeLibraryStore, AFailedCopyKeepsTheSettingAndWhatWasCopied) {
    LibraryScene scene;
    const std::string old = olderFolder(scene, {{"a.txt", "A: AA\n"}, {"b.txt", "B: KK\n"}});
    // The folder can be listed but b.txt cannot be read, so the copy fails partway through.
    fs::permissions(old + "/b.txt", fs::perms::none);
    {
        PermissionsObeyed obeyed;
        const auto store = openStore(scene);
        EXPECT_EQ(store->error(), "Could not copy the range packs: Permission denied");
    }
    // The setting stays after a failure, and it is the only thing that makes the next start try
    // again.
    EXPECT_EQ(scene.stored("rangesFolder"), QString::fromStdString(old));
    // The order in which a folder is listed is not fixed, so a.txt may or may not have been copied
    // before b.txt failed. The loop accepts both, but no partial file and no leftover.
    for (const auto& [name, bytes] : snapshot(scene.packs())) {
        EXPECT_EQ(name, "a.txt");  // only a finished copy, whatever the listing order
        EXPECT_EQ(bytes, "A: AA\n");
    }

    fs::permissions(old + "/b.txt", fs::perms::owner_read);
    // The second start finds the setting still there and completes the copy.
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack("b.txt")), "B: KK\n");
    EXPECT_EQ(scene.stored("rangesFolder"), std::nullopt);
}

// A pack of the older folder that exists but cannot be looked at (here a link into a
// folder the user may not enter) is a failed copy, not a file to pass over.
TEST(RangeLibraryStore, AnOlderPackThatCannotBeReachedIsAFailedCopy) {
    LibraryScene scene;
    const std::string old = olderFolder(scene, {{"a.txt", "A: AA\n"}});
    const std::string locked = scene.root("locked");
    fs::create_directory(locked);
    writeFile(locked + "/pack.txt", "L: KK\n");
    fs::create_symlink(locked + "/pack.txt", old + "/Linked.txt");
    // Reading the link works, but following it needs the right to enter this folder. The system
    // answers "Permission denied" and not "no such file", which sets this apart from a link whose
    // target is gone.
    fs::permissions(locked, fs::perms::none);
    {
        PermissionsObeyed obeyed;
        const auto store = openStore(scene);
        EXPECT_EQ(store->error(), "Could not copy the range packs: Permission denied");
    }
    EXPECT_EQ(scene.stored("rangesFolder"), QString::fromStdString(old));
    for (const auto& [name, bytes] : snapshot(scene.packs())) {
        EXPECT_EQ(name, "a.txt");  // what was copied before it stays, whatever the listing order
        EXPECT_EQ(bytes, "A: AA\n");
    }

    // With the folder open again, the next start copies the linked pack under the link's name.
    fs::permissions(locked, fs::perms::owner_all);
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack("Linked.txt")), "L: KK\n");
    EXPECT_EQ(readFile(scene.pack("a.txt")), "A: AA\n");
    EXPECT_EQ(scene.stored("rangesFolder"), std::nullopt);
}

// A pack folder whose entries cannot be looked at (here one the user may list but not
// enter) cannot tell whether a pack is there already: the copy fails and is made at
// the next start that can look.
TEST(RangeLibraryStore, APackFolderThatCannotBeLookedIntoFailsTheCopy) {
    LibraryScene scene;
    const std::string old = olderFolder(scene, {{"a.txt", "A: AA\n"}, {"b.txt", "B: KK\n"}});
    scene.makePackFolder();
    // Without the right to enter, the names in the folder can be listed but nothing can be learned
    // about an entry. "Not there" and "cannot tell" must not be treated alike, or a user's pack
    // could be overwritten.
    fs::permissions(scene.packs(), fs::perms::owner_read | fs::perms::owner_write);
    {
        PermissionsObeyed obeyed;
        const auto store = openStore(scene);
        EXPECT_EQ(store->error(), "Could not copy the range packs: Permission denied");
    }
    EXPECT_EQ(scene.stored("rangesFolder"), QString::fromStdString(old));

    fs::permissions(scene.packs(), fs::perms::owner_all);
    // The failed copy has put nothing into the folder. This can only be checked once the folder
    // may be entered again.
    EXPECT_TRUE(snapshot(scene.packs()).empty());
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack("a.txt")), "A: AA\n");
    EXPECT_EQ(readFile(scene.pack("b.txt")), "B: KK\n");
    EXPECT_EQ(scene.stored("rangesFolder"), std::nullopt);
}

TEST(RangeLibraryStore, APackFolderThatCannotBeMadeStopsTheCopy) {
    LibraryScene scene;
    const std::string old = olderFolder(scene, {{"a.txt", "A: AA\n"}});
    writeFile(scene.root("plain"), "x\n");
    // The parent of the pack folder is a plain file, so the folder can neither be found nor made.
    scene.pointPackFolderAt(scene.root("plain") + "/packs");
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), "Could not copy the range packs: Not a directory");
    // Nothing was copied, so the older folder has to stay known for a later start.
    EXPECT_EQ(scene.stored("rangesFolder"), QString::fromStdString(old));
    EXPECT_EQ(readFile(scene.root("plain")), "x\n");
}

TEST(RangeLibraryStore, CopiedPacksKeepTheirPermissions) {
    LibraryScene scene;
    const std::string old = olderFolder(scene, {{"shared.txt", "A: AA\n"}, {"private.txt", "B: KK\n"}});
    // Modes 644 and 640, named after the way ls shows them. They differ only in whether others may
    // read.
    const auto rw_r__r__ = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const auto rw_r_____ = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(old + "/shared.txt", rw_r__r__);
    fs::permissions(old + "/private.txt", rw_r_____);
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), std::nullopt);
    // The copy takes the source file's mode, so a shared pack stays readable for others and a
    // private one does not become so.
    EXPECT_EQ(fs::status(scene.pack("shared.txt")).permissions(), rw_r__r__);
    EXPECT_EQ(fs::status(scene.pack("private.txt")).permissions(), rw_r_____);
}

// Where the file system has neither a rename that never replaces nor hard links (FAT
// and exFAT through FUSE: renameat2 refuses the flag with EINVAL, link gives EPERM),
// the older folder's packs are copied all the same, each under its pack's lock, and a
// pack already there, or put there while the copy looks, stays byte for byte.
TEST(RangeLibraryStore, TheOlderFoldersCopyWorksWithoutANoReplaceRenameOrLinks) {
    namespace SystemCalls = brindmoor::testing::SystemCalls;
    using Call = SystemCalls::Call;
    // A flock lock belongs to the open file and not to the process, so opening the path again and
    // asking without waiting is refused even when this same process holds the lock. A lock file
    // that is missing, or that is free, gives false.
    const auto heldByAnother = [](const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0) ::close(fd);
        return held;
    };
    std::string big;  // a pack of 12,000 lines, copied whole
    for (int i = 0; i < 12'000; ++i) {
        big += 'r';
        big += std::to_string(i);
        big += ": AA\n";
    }
    {
        LibraryScene scene;
        const std::string old = olderFolder(scene, {{"a.txt", big}, {"b.txt", "B: KK\n"}});
        scene.writePack("b.txt", "Mine: QQ\n");
        bool lockHeld = false;
        // The lock is looked at just when the copy tries its rename, which is then made to fail
        // with EINVAL. This is the moment at which the copy has to hold the lock.
        SystemCalls::runBefore(
            Call::renameat2, "/.brindmoor-copy-", [&] { lockHeld = heldByAnother(scene.pack("a.txt.lock")); }, EINVAL);
        // With the link refused as well, neither way of placing a file without replacing another
        // is left, and the copy has to take its last one.
        SystemCalls::failNext(Call::link, "/.brindmoor-copy-", EPERM);
        const auto store = openStore(scene);
        // Ends the prepared failures, so that they cannot reach a later call.
        SystemCalls::clear();
        EXPECT_EQ(store->error(), std::nullopt);
        EXPECT_TRUE(lockHeld) << "the copy holds the pack's lock";
        // Compared inside EXPECT_TRUE, so a difference does not print the 12,000 lines.
        EXPECT_TRUE(readFile(scene.pack("a.txt")) == big) << "the pack, whole";
        EXPECT_EQ(readFile(scene.pack("b.txt")), "Mine: QQ\n");
        // Two files are a.txt and b.txt, so the lock file and the temporary copy have both been
        // removed.
        EXPECT_EQ(snapshot(scene.packs()).size(), 2u) << "nothing left behind: " << fixtures::leftovers(scene.packs());
        EXPECT_EQ(scene.stored("rangesFolder"), std::nullopt);
    }
    {
        // Another program puts the pack there after the copy found the name free.
        LibraryScene scene;
        olderFolder(scene, {{"c.txt", "C: JJ\n"}});
        SystemCalls::failNext(Call::renameat2, "/.brindmoor-copy-", EINVAL);
        // The other pack appears after the rename has failed and just before the link is tried. A
        // copy that relied on its first look would now overwrite it.
        SystemCalls::runBefore(
            Call::link, "/.brindmoor-copy-", [&] { writeFile(scene.pack("c.txt"), "Theirs: 22\n"); }, EPERM);
        const auto store = openStore(scene);
        SystemCalls::clear();
        EXPECT_EQ(store->error(), std::nullopt);
        EXPECT_EQ(snapshot(scene.packs()), (std::map<std::string, std::string>{{"c.txt", "Theirs: 22\n"}}));
        // A pack that someone else put there counts as dealt with, so the copy is complete and the
        // setting goes.
        EXPECT_EQ(scene.stored("rangesFolder"), std::nullopt);
    }
}

// ---- bounds of a pack file ----

TEST(RangeLibraryStore, APackFileTooLargeIsLeftOutWithANote) {
    LibraryScene scene;
    std::string lines;  // 1.4 million short lines, a few megabytes
    // Each line has 6 bytes, about 8.4 million in all. That is well below 16 MB, so only the
    // number of lines can rule this file out.
    for (int i = 0; i < 1'400'000; ++i) lines += "x: AA\n";
    scene.writePack("Many.txt", lines);
    // The opposite case: two lines, but the first alone is longer than 16 MB.
    scene.writePack("Wide.txt", "# " + std::string(16 * 1024 * 1024, 'x') + "\nBTN open: AA\n");
    std::string most;  // 50,000 lines, each ended by a line break: still read
    for (int i = 0; i < 50'000; ++i) most += i == 0 ? "BTN open: AA\n" : "#\n";
    scene.writePack("Most.txt", most);
    // The "#" without a line break counts as a line of its own, which takes the file one past the
    // bound.
    scene.writePack("Over.txt", most + "#");  // 50,001 lines, the last without a break
    const auto before = snapshot(scene.packs());

    const auto store = openStore(scene);
    EXPECT_EQ(packNamesOf(*store), (std::vector<std::string>{"8max-100bb", "Most"}));
    // Three files are left out, but the note names one: Wide.txt, the last of them in name order.
    EXPECT_EQ(store->fileNote(),
              "Wide.txt is too large for a range pack (more than 16 MB or 50,000 lines), so Brindmoor does not read it. "
              "Split it into smaller packs.");

    // Never written either.
    for (const char* pack : {"Many", "Over", "Wide"}) {
        EXPECT_FALSE(store->save("CO open", {}, parsed("KK"), pack, std::nullopt));
        EXPECT_EQ(store->error(), "Could not save: " + std::string(pack) +
                                      ".txt is too large for a range pack (more than 16 MB or 50,000 lines), so "
                                      "Brindmoor does not change it. Split it into smaller packs.");
        // These packs are not in the store's list, so the range to delete is built by hand.
        EXPECT_FALSE(store->delete_(SavedRange(pack, "x", {}, parsed("AA"), std::nullopt, RangeOrigin::mine, false)));
        EXPECT_TRUE(store->error()->starts_with("Could not delete: " + std::string(pack) + ".txt is too large"));
    }
    EXPECT_EQ(snapshot(scene.packs()), before);
}

// ---- saves that must not be lost ----

// A save that would take a pack past the reader's bounds would make the whole pack
// disappear at the next read: it is refused, and the file stays as it was.
TEST(RangeLibraryStore, ASaveIntoAFullPackIsRefusedAndChangesNothing) {
    LibraryScene scene;
    // Exactly at the line bound, so the pack is still read but has no room for another line.
    std::string lines = "BTN open: AA\n";  // 50,000 lines, each ended by a line break
    for (int i = 1; i < 50'000; ++i) lines += "#\n";
    scene.writePack("Lines.txt", lines);
    const std::string room = lines.substr(lines.find('\n') + 1);  // 49,999 lines: room for one more
    scene.writePack("Room.txt", room);
    // With 13 bytes for the first line, 2 for "# " and 1 for the last line break, the file has 16
    // bytes besides the filler: the bound minus 20 plus 16 is 4 below it. No new range line fits
    // into that.
    const std::string filler(16 * 1024 * 1024 - 20, 'x');  // 4 bytes below the bound
    scene.writePack("Bytes.txt", "BTN open: AA\n# " + filler + "\n");
    const auto before = snapshot(scene.packs());
    const auto store = openStore(scene);
    ASSERT_NE(packNamed(*store, "Lines"), nullptr);
    ASSERT_NE(packNamed(*store, "Bytes"), nullptr);

    for (const char* pack : {"Lines", "Bytes"}) {
        // saveRefusal() judges the names and not the room in the file, so a full pack is only
        // found out by the save itself.
        EXPECT_EQ(store->saveRefusal("CO open", pack), std::nullopt);
        EXPECT_FALSE(store->save("CO open", {}, parsed("22+,A2s+,K2s+"), pack, std::nullopt)) << pack;
        EXPECT_EQ(store->error(), "Could not save: " + std::string(pack) +
                                      ".txt is full: a range pack holds at most 16 MB and 50,000 lines. Save the range "
                                      "into another pack.");
        EXPECT_EQ(store->packName(), "8max-100bb");
        ASSERT_NE(packNamed(*store, pack), nullptr) << pack;
        EXPECT_EQ(packNamed(*store, pack)->rangeNamed("CO open"), nullptr) << pack;
    }
    EXPECT_EQ(snapshot(scene.packs()), before);

    // Replacing a line by one of the same size still fits.
    for (const char* pack : {"Lines", "Bytes"}) {
        // "KK" is as long as "AA", so neither the bytes nor the lines grow. What counts is the
        // size of the result and not that the pack was full before.
        EXPECT_TRUE(store->save("BTN open", {}, parsed("KK"), pack, std::nullopt)) << pack;
        EXPECT_EQ(packNamed(*store, pack)->rangeNamed("BTN open")->range(), parsed("KK")) << pack;
    }
    EXPECT_TRUE(readFile(scene.pack("Lines.txt")).starts_with("BTN open: KK\n#\n"));

    // The 50,000th line fits; the 50,001st does not.
    EXPECT_TRUE(store->save("CO open", {}, parsed("KK"), "Room", std::nullopt));
    EXPECT_EQ(readFile(scene.pack("Room.txt")), room + "CO open: KK\n");
    EXPECT_FALSE(store->save("HJ open", {}, parsed("KK"), "Room", std::nullopt));
    EXPECT_EQ(store->error(), "Could not save: Room.txt is full: a range pack holds at most 16 MB and 50,000 lines. "
                              "Save the range into another pack.");
    EXPECT_EQ(readFile(scene.pack("Room.txt")), room + "CO open: KK\n");
}

// A range read from a hand-written line whose name cleaning would change: saving it
// again under the name the reader gave it (as Replace does) replaces that very line.
TEST(RangeLibraryStore, ReplacingAHandWrittenRangeReplacesItsVeryLine) {
    // The line as written by hand, the name the reader gives it, and the line expected after the
    // save.
    struct Case {
        std::string line, name, replaced;
    };
    // Doubled spaces, a "]" or a "#" in a name would not survive cleaning. If the save looked for
    // the cleaned name, it would miss the line and add a second one. "based  on" with two spaces
    // is read as a range and not as the setting, so it may be saved under that name.
    const std::vector<Case> cases = {
        {"BTN  open: AA", "BTN  open", "BTN  open: JJ"},
        {"Foo]: KK", "Foo]", "Foo]: JJ"},
        {"Nit #2 [a#b]: QQ", "Nit #2", "Nit #2 [a#b]: JJ"},
        {"]: 22+", "]", "]: JJ"},
        {"based  on: 33+", "based  on", "based  on: JJ"},
    };
    std::string text = "# mine\n";
    for (const auto& c : cases) text += c.line + "\n";
    text += "CO open: 22+\n";
    LibraryScene scene;
    scene.writePack("Mine.txt", text);
    const auto store = openStore(scene);
    // Each of the five lines was read as a range, and "CO open" makes six. The count must stay the
    // same after each save below.
    ASSERT_EQ(packNamed(*store, "Mine")->ranges.size(), cases.size() + 1);

    std::string expected = text;
    for (const auto& c : cases) {
        const SavedRange saved = *packNamed(*store, "Mine")->rangeNamed(c.name);
        EXPECT_EQ(store->saveRefusal(saved.name(), "Mine"), std::nullopt) << c.name;
        EXPECT_TRUE(store->save(saved.name(), saved.tags(), parsed("JJ"), "Mine", std::nullopt)) << c.name;
        // Builds on the replacements made so far, and the file is compared after each save, so a
        // wrong line shows up at the case that caused it.
        expected.replace(expected.find(c.line), c.line.size(), c.replaced);
        EXPECT_EQ(readFile(scene.pack("Mine.txt")), expected) << c.name;
        const RangePack* mine = packNamed(*store, "Mine");
        EXPECT_EQ(mine->ranges.size(), cases.size() + 1) << c.name;
        ASSERT_NE(mine->rangeNamed(c.name), nullptr) << c.name;
        EXPECT_EQ(mine->rangeNamed(c.name)->range(), parsed("JJ")) << c.name;
    }
    // The name with two spaces still gives the spot "BTN open".
    EXPECT_EQ(packNamed(*store, "Mine")->rangeAt(Spot{SpotAction::open, "BTN", std::nullopt})->range(), parsed("JJ"));

    // New tags are written after the name as read; a new name is cleaned as ever.
    EXPECT_TRUE(store->save("Foo]", {"wide"}, parsed("TT"), "Mine", std::nullopt));
    EXPECT_TRUE(store->save("Nit #3", {}, parsed("99"), "Mine", std::nullopt));
    // "Nit 2" is what cleaning would make of "Nit #2", but it is a name of its own. It has to be
    // added and must not replace that line.
    EXPECT_TRUE(store->save("Nit 2", {}, parsed("88"), "Mine", std::nullopt));
    // 8 is the length of "Foo]: JJ", the line as the loop left it.
    expected.replace(expected.find("Foo]: JJ"), 8, "Foo] [wide]: TT");
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), expected + "Nit 3: 99\nNit 2: 88\n");
    EXPECT_EQ(packNamed(*store, "Mine")->rangeNamed("Foo]")->tags(), std::vector<std::string>{"wide"});
}

TEST(RangeLibraryStore, APackWithAByteOrderMarkReadsAndKeepsIt) {
    // The three bytes with which some editors begin a UTF-8 file.
    const std::string mark = "\xEF\xBB\xBF";
    LibraryScene scene;
    scene.writePack("Mine.txt", mark + "BTN open: AA\n# note\n");
    const auto store = openStore(scene);
    const RangePack* mine = packNamed(*store, "Mine");
    ASSERT_NE(mine, nullptr);
    // If the mark were read as part of the first name, this line would give no "BTN open" range.
    EXPECT_TRUE(mine->errors.empty());
    ASSERT_NE(mine->rangeAt(Spot{SpotAction::open, "BTN", std::nullopt}), nullptr);

    EXPECT_TRUE(store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt));
    EXPECT_TRUE(store->save("btn open", {}, parsed("QQ"), "Mine", std::nullopt));
    // Replacing the first line must keep the mark in front of it, since a mark means something
    // only at the very start of a file.
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), mark + "btn open: QQ\n# note\nCO open: KK\n");
    EXPECT_TRUE(store->delete_(*packNamed(*store, "Mine")->rangeNamed("BTN open")));
    // The same when the first line goes altogether: the mark moves to the line that is now first.
    EXPECT_EQ(readFile(scene.pack("Mine.txt")), mark + "# note\nCO open: KK\n");
}

// The files "..txt" and "...txt" hold the packs "." and "..": they are written back to
// those files like any other.
TEST(RangeLibraryStore, PacksNamedDotAndDotDotAreWrittenToTheirOwnFiles) {
    LibraryScene scene;
    // A pack's name is its file name without ".txt", which leaves "." here and ".." for the next
    // file. Taken as paths, both would mean folders.
    scene.writePack("..txt", "X: AA\n");
    scene.writePack("...txt", "X: AA\n");
    writeFile(scene.root("Escape.txt"), "X: AA\n");
    const auto store = openStore(scene);
    for (const std::string pack : {".", ".."}) {
        const std::string file = scene.pack(pack + ".txt");
        ASSERT_NE(packNamed(*store, pack), nullptr) << pack;
        EXPECT_EQ(store->saveRefusal("Y", pack), std::nullopt) << pack;
        EXPECT_TRUE(store->save("Y", {}, parsed("KK"), pack, std::nullopt)) << pack;
        EXPECT_EQ(store->packName(), pack);
        // Copied, because the save on the next line rebuilds the list it comes from.
        const SavedRange x = *packNamed(*store, pack)->rangeNamed("X");
        EXPECT_TRUE(store->save(x.name(), x.tags(), parsed("QQ"), pack, std::nullopt)) << pack;
        EXPECT_EQ(readFile(file), "X: QQ\nY: KK\n") << pack;
        EXPECT_TRUE(store->delete_(*packNamed(*store, pack)->rangeNamed("Y"))) << pack;
        EXPECT_EQ(readFile(file), "X: QQ\n") << pack;
        EXPECT_EQ(store->error(), std::nullopt);
    }
    EXPECT_EQ(snapshot(scene.packs()).size(), 2u);
    EXPECT_EQ(readFile(scene.root("Escape.txt")), "X: AA\n");
}

// A pack file whose name is near the file system's limit can still be saved into and
// deleted from (its lock file gets a shorter name); a new pack's name leaves room for
// the lock file's.
TEST(RangeLibraryStore, LongPackNamesStayWithinTheFileNameLimit) {
    LibraryScene scene;
    scene.makePackFolder();
    // Asked of the file system that holds the packs, since the limit can differ. 255 is a common
    // value.
    const long limit = ::pathconf(scene.packs().c_str(), _PC_NAME_MAX);
    // pathconf() gives -1 when it fails or there is no limit. The check also keeps the
    // subtractions below above zero.
    ASSERT_GT(limit, 20);
    const std::string longest(static_cast<size_t>(limit) - 4, 'a');  // "aaa...a.txt" is as long as a file name can be
    scene.writePack(longest + ".txt", "X: AA\n");
    const auto store = openStore(scene);
    ASSERT_NE(packNamed(*store, longest), nullptr);
    EXPECT_TRUE(store->save("Y", {}, parsed("KK"), longest, std::nullopt));
    EXPECT_TRUE(store->delete_(*packNamed(*store, longest)->rangeNamed("X")));
    EXPECT_EQ(store->error(), std::nullopt);
    EXPECT_EQ(readFile(scene.pack(longest + ".txt")), "Y: KK\n");

    // One character too many. With a limit of 255 this name has 247, and ".txt" and ".lock" add 9,
    // which makes 256. The longest that fits is 246, the limit minus 9.
    const std::string tooLong(static_cast<size_t>(limit) - 8, 'b');
    const std::string sentence = "The pack name is too long for a file name. Use at most " + std::to_string(limit - 9) +
                                 " characters.";
    EXPECT_EQ(store->saveRefusal("X", tooLong), sentence);
    EXPECT_FALSE(store->save("X", {}, parsed("AA"), tooLong, std::nullopt));
    EXPECT_EQ(store->error(), "Could not save: " + sentence);
    // At the limit minus 9 the lock file's name is exactly as long as a name may be.
    const std::string longestNew(static_cast<size_t>(limit) - 9, 'c');
    EXPECT_EQ(store->saveRefusal("X", longestNew), std::nullopt);
    EXPECT_TRUE(store->save("X", {}, parsed("AA"), longestNew, std::nullopt));
    EXPECT_EQ(store->packName(), longestNew);
    // No lock file and nothing else left behind.
    const auto files = snapshot(scene.packs());
    // The two packs and nothing else.
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(files.at(longestNew + ".txt"), header + "X: AA\n");
}

// ---- what a failure says ----

// A write cut short by the file-size limit says so in the system's own words, and the
// pack stays as it was. The program ignores the limit's signal from its start (the
// program-start tests run it so); here the test does what the program does.
TEST(RangeLibraryStore, AWriteTheSystemCutsShortIsToldInItsWords) {
    LibraryScene scene;
    // Longer than the 4096 bytes allowed below, so writing the changed pack out in full cannot
    // succeed.
    scene.writePack("Mine.txt", "# " + std::string(6000, 'x') + "\nBTN open: AA\n");
    const auto before = snapshot(scene.packs());
    const auto store = openStore(scene);
    bool saved_ok = false;
    {
        // The limit lasts only for the save and is lifted before anything is compared.
        const fixtures::FileSizeLimit limit(4096);
        saved_ok = store->save("CO open", {}, parsed("KK"), "Mine", std::nullopt);
    }
    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(store->error(), "Could not save: File too large");
    EXPECT_EQ(snapshot(scene.packs()), before);
}

TEST(RangeLibraryStore, APackFolderThatIsABrokenLinkIsNamed) {
    LibraryScene scene;
    // The link exists but its target does not, so the folder can neither be listed nor simply
    // created.
    fs::create_symlink(scene.root("gone"), scene.packs());
    // Names the link and its target, which tells the user more than the system's "No such file or
    // directory" would.
    const std::string sentence = scene.packs() + " is a link to " + scene.root("gone") + ", which does not exist.";
    {
        const auto store = openStore(scene);
        EXPECT_FALSE(store->save("BTN open", {}, parsed("AA"), "Mine", std::nullopt));
        EXPECT_EQ(store->error(), "Could not save: " + sentence);
    }
    // Now with an older folder to copy from, so the next store meets the broken link while it
    // opens and not at a save.
    olderFolder(scene, {{"a.txt", "A: AA\n"}});
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), "Could not copy the range packs: " + sentence);
    // Neither the save nor the copy has created the folder the link leads to.
    EXPECT_FALSE(fs::exists(scene.root("gone")));
}

// ---- reading again ----

// The re-read when the application becomes active reads only the files that changed
// since the last read; when none did, the packs stay as they are.
TEST(RangeLibraryStore, AReloadReadsOnlyTheFilesThatChanged) {
    LibraryScene scene;
    // Writes a file and then sets its date back. The order matters, because writing sets the date
    // to now.
    const auto dated = [&](const std::string& file, std::string_view text, std::chrono::minutes back) {
        scene.writePack(file, text);
        fs::last_write_time(scene.pack(file), fs::file_time_type::clock::now() - back);
    };
    dated("A.txt", "X: AA\n", std::chrono::minutes(10));
    dated("B.txt", "Y: AA\n", std::chrono::minutes(10));
    scene.writePack("Fresh.txt", "Z: AA\n");  // written just now
    const auto store = openStore(scene);
    Notifications n;
    watch(*store, n);
    // The address of a range in the list. If it is the same after a reload, the list was left
    // alone and not rebuilt with equal content.
    const SavedRange* a = &packNamed(*store, "A")->ranges[0];

    store->reload();
    EXPECT_EQ(n.packs, 0);
    EXPECT_EQ(&packNamed(*store, "A")->ranges[0], a);

    // One change to the folder and what the store must show after it. The ranges are those of the
    // first entry in A and B, and an empty bRange means that B is gone.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> packs;  // afterwards
        std::string aRange, bRange;
    };
    // The steps build on each other, so A stays at QQ from the second step on.
    const std::vector<Step> steps = {
        {"B grows", [&] { dated("B.txt", "Y: KK\nW: 22\n", std::chrono::minutes(9)); }, {"8max-100bb", "A", "B", "Fresh"},
         "AA", "KK"},
        {"A changes in place, same size and date",
         [&] {
             // "X: AA" and "X: QQ" have the same length, and the old date is put back after
             // writing. Size and modification time therefore look unchanged, and the store has to
             // notice the change in some other way.
             const auto date = fs::last_write_time(scene.pack("A.txt"));
             writeFile(scene.pack("A.txt"), "X: QQ\n");
             fs::last_write_time(scene.pack("A.txt"), date);
         },
         {"8max-100bb", "A", "B", "Fresh"}, "QQ", "KK"},
        {"a new file", [&] { dated("C.txt", "V: AA\n", std::chrono::minutes(10)); }, {"8max-100bb", "A", "B", "C", "Fresh"},
         "QQ", "KK"},
        {"a file goes", [&] { fs::remove(scene.pack("C.txt")); }, {"8max-100bb", "A", "B", "Fresh"}, "QQ", "KK"},
        {"a file becomes unreadable", [&] { dated("B.txt", "Y: KK\n\xff\n", std::chrono::minutes(8)); },
         {"8max-100bb", "A", "Fresh"}, "QQ", ""},
    };
    for (const auto& step : steps) {
        n = {};
        step.change();
        store->reload();
        // One signal for each change, however many files the store had to look at.
        EXPECT_EQ(n.packs, 1) << step.what;
        EXPECT_EQ(packNamesOf(*store), step.packs) << step.what;
        EXPECT_EQ(packNamed(*store, "A")->ranges[0].range(), parsed(step.aRange)) << step.what;
        if (!step.bRange.empty()) {
            EXPECT_EQ(packNamed(*store, "B")->ranges[0].range(), parsed(step.bRange)) << step.what;
        }
        // A second reload without a change must be silent. This also holds after the last step: a
        // file that cannot be read is not taken for a new change each time.
        n = {};
        store->reload();
        EXPECT_EQ(n.packs, 0) << step.what;
    }
}

// The copy from an older folder never reads a file too large for a pack: it stays
// where it is, the others are copied, and the setting stays for the next start.
TEST(RangeLibraryStore, TheOlderFoldersCopyLeavesOutFilesTooLargeForAPack) {
    LibraryScene scene;
    const std::string old = olderFolder(scene, {{"a.txt", "A: AA\n"}, {"Big.txt", "B: AA\n"}});
    // 17 MB is past the bound of 16, so the size alone is enough to leave the file out.
    fs::resize_file(old + "/Big.txt", 17 * 1024 * 1024);  // a sparse file: no disk space taken
    const auto store = openStore(scene);
    EXPECT_EQ(store->error(), "Could not copy the range packs: Big.txt is too large for a range pack (more than 16 MB or "
                              "50,000 lines), so Brindmoor does not copy it. Split it into smaller packs.");
    // One file that is left out does not stop the others, whichever the listing gives first.
    EXPECT_EQ(readFile(scene.pack("a.txt")), "A: AA\n");
    EXPECT_FALSE(fs::exists(scene.pack("Big.txt")));
    EXPECT_EQ(fs::file_size(old + "/Big.txt"), 17u * 1024 * 1024);
    EXPECT_EQ(scene.stored("rangesFolder"), QString::fromStdString(old));
    EXPECT_EQ(packNamesOf(*store), (std::vector<std::string>{"8max-100bb", "a"}));
}

}  // namespace
