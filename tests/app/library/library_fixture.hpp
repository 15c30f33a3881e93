#pragma once
// The library views on a main window model with a temporary settings file and pack
// folder: pack files written before the model opens, and the events the views defer
// let run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <string>

#include "app/views/view_fixture.hpp"
#include "library/range_library_store.hpp"

namespace brindmoor::testing {

class LibraryTest : public ViewTest {
protected:
    std::string packPath(const std::string& pack) const { return (dir.path() + "/packs/").toStdString() + pack + ".txt"; }
    void writePack(const std::string& pack, const std::string& text) const {
        QDir().mkpath(dir.path() + "/packs");
        QFile file(QString::fromStdString(packPath(pack)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string readPack(const std::string& pack) const {
        QFile file(QString::fromStdString(packPath(pack)));
        if (!file.open(QIODevice::ReadOnly)) return "<missing>";
        return file.readAll().toStdString();
    }
    RangeLibraryStore& store() { return model->library(); }
    const RangePack* pack(const std::string& name) { return store().pack(name); }
};

// Lets the deferred rebuilds of the views run.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace brindmoor::testing
