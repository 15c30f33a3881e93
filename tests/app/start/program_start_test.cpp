// The program under a file-size limit (`ulimit -f`), started as main() starts it: a
// write past the limit ends in the system's sentence, never in the end of the
// process, and leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <QTemporaryDir>

#include "app/shell/brindmoor_app.hpp"
#include "app/shell/program.hpp"
#include "app/shell/study_notice_sheet.hpp"
#include "core/range_text.hpp"
#include "child_report.hpp"
#include "library/range_library_store.hpp"

using namespace brindmoor;
namespace fs = std::filesystem;

namespace {

using brindmoor::testing::Report;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A user's folders in a temporary folder: the settings, the data folder and the pack
// folder, as the program finds them through its environment.
class UserFolders {
public:
    UserFolders() {
        EXPECT_TRUE(root_.isValid());
        for (const auto& [variable, folder] : {std::pair{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"},
                                              {"XDG_DATA_HOME", "data"}, {"BRINDMOOR_RANGES", "packs"}}) {
            fs::create_directories(path(folder));
            ::setenv(variable, path(folder).c_str(), 1);
        }
    }
    std::string path(const std::string& name) const { return root_.filePath(QString::fromStdString(name)).toStdString(); }
    std::string pack(const std::string& file) const { return path("packs/" + file); }
    std::string settingsFile() const { return path("config/Brindmoor/Brindmoor.conf"); }

    // The names of a folder's entries, hidden ones included, joined by blanks.
    static std::string entries(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        std::string joined;
        for (const auto& name : names) joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }

private:
    QTemporaryDir root_;
};

// Starts the program as main() does, in a child process whose files may grow to
// `limit` bytes at most, runs `body` on it, and gives what the body reported. A
// process ended by a signal fails the test.
brindmoor::testing::ChildOutcome startUnderLimit(rlim_t limit, const std::function<void(Program&, Report&)>& body) {
    const auto outcome = brindmoor::testing::inChild([&](Report& report) {
        rlimit limited{};
        ::getrlimit(RLIMIT_FSIZE, &limited);
        limited.rlim_cur = limit;
        if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) std::_Exit(2);
        int argc = 1;
        char name[] = "brindmoor";
        char* argv[] = {name, nullptr};
        Program program(argc, argv);
        body(program, report);
    });
    if (WIFSIGNALED(outcome.status)) ADD_FAILURE() << "the program was ended by signal " << WTERMSIG(outcome.status);
    else EXPECT_TRUE(outcome.exitedWith(0)) << "status " << outcome.status;
    return outcome;
}

std::string lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += 'r';
        text += std::to_string(i);
        text += ": AA\n";
    }
    return text;
}

// The copy of an older folder's packs at start: a pack larger than the limit is not
// copied, and the program starts.
TEST(ProgramStart, ACopyPastTheFileSizeLimitIsRefusedInItsWords) {
    UserFolders user;
    const std::string old = user.path("old");
    writeFile(old + "/Big.txt", lines(20'000));  // about 200 KB
    const std::string settings = "[General]\nrangesFolder=" + old + "\nstudyNoticeShown=true\n";
    writeFile(user.settingsFile(), settings);

    const auto report = startUnderLimit(50 * 1024, [](Program& program, Report& out) {
        out["error"] = program.app().model().library().error().value_or("none");
    });
    EXPECT_EQ(report.told("error"), "Could not copy the range packs: File too large");
    EXPECT_EQ(UserFolders::entries(user.path("packs")), "");
    EXPECT_EQ(readFile(old + "/Big.txt"), lines(20'000));
    EXPECT_NE(readFile(user.settingsFile()).find("rangesFolder=" + old), std::string::npos);
}

// A save into a pack past the limit: the pack stays byte for byte, nothing is left
// in the folder, and the program goes on.
TEST(ProgramStart, ASavePastTheFileSizeLimitIsRefusedInItsWords) {
    UserFolders user;
    writeFile(user.pack("Big.txt"), lines(12'000));  // about 110 KB
    writeFile(user.settingsFile(), "[General]\nstudyNoticeShown=true\n");

    const auto report = startUnderLimit(100 * 1024, [](Program& program, Report& out) {
        RangeLibraryStore& library = program.app().model().library();
        const bool saved = library.save("CO open", {}, *RangeText::parse("KK"), "Big", std::nullopt);
        out["save"] = saved ? "saved" : library.error().value_or("none");
        // Small enough, it still saves.
        const bool small = library.save("CO open", {}, *RangeText::parse("KK"), "Small", std::nullopt);
        out["small save"] = small ? "saved" : library.error().value_or("none");
    });
    EXPECT_EQ(report.told("save"), "Could not save: File too large");
    EXPECT_EQ(report.told("small save"), "saved");
    EXPECT_EQ(readFile(user.pack("Big.txt")), lines(12'000));
    EXPECT_EQ(UserFolders::entries(user.path("packs")), "Big.txt Small.txt");
}

// A limit smaller than the settings file and what a lock file holds: the settings are
// not written, the save is refused in the system's words, and the program goes on with
// nothing left behind.
TEST(ProgramStart, SettingsAndLocksPastTheFileSizeLimitAreRefused) {
    UserFolders user;
    const std::string settings = "[General]\nbrush=0.5\n";
    writeFile(user.settingsFile(), settings);

    const auto report = startUnderLimit(32, [](Program& program, Report& out) {
        // Acknowledging the study notice writes the settings at once.
        StudyNoticeSheet* notice = program.app().noticeSheet();
        out["notice"] = notice ? "shown" : "none";
        if (notice) notice->accept();
        out["acknowledged"] = program.app().noticeShown() ? "yes" : "no";
        RangeLibraryStore& library = program.app().model().library();
        const bool saved = library.save("CO open", {}, *RangeText::parse("KK"), "Mine", std::nullopt);
        out["save"] = saved ? "saved" : library.error().value_or("none");
    });
    EXPECT_EQ(report.told("notice"), "shown");
    EXPECT_EQ(report.told("acknowledged"), "yes");
    EXPECT_EQ(report.told("save"), "Could not save: File too large");
    EXPECT_EQ(readFile(user.settingsFile()), settings);
    EXPECT_EQ(UserFolders::entries(user.path("config/Brindmoor")), "Brindmoor.conf");
    EXPECT_EQ(UserFolders::entries(user.path("packs")), "");
}

}  // namespace
