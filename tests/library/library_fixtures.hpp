#pragma once
// Fixtures of the library tests: temporary folders, temporary settings files, the
// pack folder variable pointed at a temporary folder, and file helpers. Nothing here
// touches the user's settings or pack folder.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/hand_range.hpp"
#include "core/range_text.hpp"

namespace brindmoor::fixtures {

inline HandRange parsed(std::string_view text) {
    auto r = RangeText::parse(text);
    EXPECT_TRUE(r.ok()) << text;
    return r.ok() ? *r : HandRange{};
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every file of a folder with its bytes, by name (a pipe, which is never read, as
// "(a pipe)").
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    QDir dir(QString::fromStdString(folder));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const std::string path = dir.filePath(name).toStdString();
        struct stat entry {};
        const bool pipe = ::lstat(path.c_str(), &entry) == 0 && S_ISFIFO(entry.st_mode);
        out[name.toStdString()] = pipe ? "(a pipe)" : readFile(path);
    }
    return out;
}

// The names of a folder's files that a save or copy may leave: temporary files and
// lock files.
inline std::string leftovers(const std::string& folder) {
    std::string names;
    for (const auto& [name, bytes] : snapshot(folder))
        if (name.starts_with(".brindmoor") || name.ends_with(".lock")) names += name + " ";
    return names;
}

// The lock file of a copy of the program that is gone, as it was when the copy was
// killed: its process number, the program's name and this machine's name.
inline void writeDeadCopysLock(const std::string& path) {
    const pid_t gone = ::fork();
    if (gone == 0) std::_Exit(0);
    ::waitpid(gone, nullptr, 0);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    writeFile(path, std::to_string(gone) + "\nBrindmoor\n" + host + "\n");
}

// A temporary folder for one test, with a settings file in INI form beside the pack
// folder, and BRINDMOOR_RANGES pointing at the pack folder while it lives.
class LibraryScene {
public:
    LibraryScene() {
        EXPECT_TRUE(root_.isValid());
        packs_ = root_.filePath("packs").toStdString();
        settingsPath_ = root_.filePath("settings.ini").toStdString();
        hadVariable_ = qEnvironmentVariableIsSet("BRINDMOOR_RANGES");
        oldVariable_ = qgetenv("BRINDMOOR_RANGES");
        pointPackFolderAt(packs_);
        settings_ = std::make_unique<QSettings>(QString::fromStdString(settingsPath_), QSettings::IniFormat);
    }
    ~LibraryScene() {
        if (hadVariable_) qputenv("BRINDMOOR_RANGES", oldVariable_);
        else qunsetenv("BRINDMOOR_RANGES");
    }

    void pointPackFolderAt(const std::string& path) { qputenv("BRINDMOOR_RANGES", QByteArray::fromStdString(path)); }

    // The folder of the pack files (not created).
    const std::string& packs() const { return packs_; }
    std::string pack(const std::string& name) const { return packs_ + "/" + name; }
    std::string root(const std::string& name) const { return root_.filePath(QString::fromStdString(name)).toStdString(); }
    void makePackFolder() const { QDir().mkpath(QString::fromStdString(packs_)); }
    void writePack(const std::string& fileName, std::string_view text) const {
        makePackFolder();
        writeFile(pack(fileName), text);
    }

    QSettings& settings() { return *settings_; }
    // A key of the settings file as written so far, read by a settings object of its
    // own; a list reads as its items joined by ", ".
    std::optional<QString> stored(const QString& key) {
        settings_->sync();
        QSettings fresh(QString::fromStdString(settingsPath_), QSettings::IniFormat);
        if (!fresh.contains(key)) return std::nullopt;
        return fresh.value(key).toStringList().join(", ");
    }
    // Writes the settings file by hand, as a user editing it would.
    void writeSettingsFile(std::string_view ini) {
        settings_.reset();
        writeFile(settingsPath_, ini);
        settings_ = std::make_unique<QSettings>(QString::fromStdString(settingsPath_), QSettings::IniFormat);
    }

private:
    QTemporaryDir root_;
    std::string packs_;
    std::string settingsPath_;
    bool hadVariable_ = false;
    QByteArray oldVariable_;
    std::unique_ptr<QSettings> settings_;
};

// While it lives, the calling thread obeys file permissions even when it runs as root:
// the capabilities that override them are taken out of its effective set (and put back
// afterwards). Without those capabilities it changes nothing.
class PermissionsObeyed {
public:
    PermissionsObeyed() {
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
        reduced[0].effective &= ~mask;
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionsObeyed() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }
    PermissionsObeyed(const PermissionsObeyed&) = delete;
    PermissionsObeyed& operator=(const PermissionsObeyed&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// While it lives, a file the process writes grows to `bytes` at the most: a write past
// that fails with EFBIG. Its signal is ignored meanwhile, as the program ignores it
// from its start, so that the write fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace brindmoor::fixtures
