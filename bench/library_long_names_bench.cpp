// The Library tab on a pack whose one free range is named, and tagged, with a text of
// plain words or of letters each under 200 combining acute accents (U+0301), of 1,000
// characters and of 1,005,000 and 4 times that (16 times would pass the bound of a
// pack's bytes), in the application's look on an offscreen screen of 1366x768: the
// delete confirmation of the range opened from its row's menu and drawn
// (BM_Confirmation), the save sheet opened on the range loaded into Player 1 and drawn
// (BM_SaveSheet), a key typed into the search, whose results hold the range, with the
// tab drawn (BM_SearchKey), and a key typed into the save sheet's tags (BM_SheetKey). Each run of a long name times the name of 1,000
// characters of the same shape in turn and prints the ratio of the two ("over_1000"),
// which stays near 1 when only what can show is laid out and no key reads the names.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "app/library/library_view.hpp"
#include "app/library/range_list.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/model/app_model.hpp"
#include "bench/long_names.hpp"
#include "bench/paired_timing.hpp"
#include "bench/tools/no_scheduler.hpp"
#include "bench/views_main.hpp"
#include "library/range_library_store.hpp"

using namespace brindmoor;

namespace {

using bench::nameOf;
using bench::NameShape;
using enum NameShape;

using Clock = std::chrono::steady_clock;

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The Library tab at the side panel's size on a folder of its own with one pack,
// "Long", whose one line is a free range of that name and of a tag as long; its page
// Other shown.
class Library {
public:
    explicit Library(const QString& name) : settings_(dir_.path() + "/settings.ini", QSettings::IniFormat) {
        // The tag is the name without its commas, which would cut it into many tags.
        const QString tag = QString(name).remove(QLatin1Char(','));
        QFile pack(dir_.path() + "/Long.txt");
        if (pack.open(QIODevice::WriteOnly)) pack.write((name + " [" + tag + "]: AA\n").toUtf8());
        pack.close();
        qputenv("BRINDMOOR_RANGES", dir_.path().toUtf8());
        AppModel::Services services;
        services.settings = &settings_;
        services.scheduler = std::make_unique<bench::NoScheduler>();
        model_ = std::make_unique<AppModel>(std::move(services));
        qunsetenv("BRINDMOOR_RANGES");
        view_ = std::make_unique<LibraryView>(*model_);
        view_->resize(332, 580);
        view_->show();
        model_->library().setPackName("Long");
        model_->library().setShowOthers(true);
        settle();
    }

    // The delete confirmation opened from the row's menu and drawn.
    double confirmation() {
        RangeList* list = view_->rangeList();
        const QPoint at = list->rowRect(0).center();
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Delete\u2026")) action->trigger();
            menu->close();
        });
        const Clock::time_point start = Clock::now();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &event);
        settle();
        if (QMessageBox* box = view_->deleteBox()) box->repaint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (QMessageBox* box = view_->deleteBox()) box->reject();
        settle();
        return seconds;
    }

    // The save sheet opened on the range, loaded into Player 1, and drawn.
    double saveSheet() {
        model_->loadSaved(view_->rangeList()->saved(0));
        settle();
        const Clock::time_point start = Clock::now();
        view_->saveButton()->click();
        settle();
        if (SaveRangeSheet* sheet = view_->saveSheet()) sheet->repaint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (SaveRangeSheet* sheet = view_->saveSheet()) sheet->reject();
        settle();
        return seconds;
    }

    // An "a" typed into the search and the tab drawn with its results, which hold the
    // range; the key is deleted again afterwards.
    double searchKey() {
        QLineEdit* field = view_->searchField();
        const Clock::time_point start = Clock::now();
        typeKey(field, Qt::Key_A, QStringLiteral("a"));
        view_->repaint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        typeKey(field, Qt::Key_Backspace, {});
        return seconds;
    }

    // In the save sheet opened on the range loaded into Player 1, an "a" typed at the
    // end of its tags and the sheet drawn: the name stays as long as it is.
    double sheetKey() {
        model_->loadSaved(view_->rangeList()->saved(0));
        view_->saveButton()->click();
        settle();
        SaveRangeSheet* sheet = view_->saveSheet();
        if (!sheet) return 0;
        sheet->tagsField()->setFocus();
        sheet->tagsField()->end(false);
        const Clock::time_point start = Clock::now();
        typeKey(sheet->tagsField(), Qt::Key_A, QStringLiteral("a"));
        sheet->repaint();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        sheet->reject();
        settle();
        return seconds;
    }

private:
    static void typeKey(QLineEdit* field, int code, const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, code, Qt::NoModifier, text);
            QApplication::sendEvent(field, &event);
        }
        settle();
    }

    QTemporaryDir dir_;
    QSettings settings_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<LibraryView> view_;
};

// The run's step on the library of its name, in turn with the same step on the
// library of a name of 1,000 characters of the same shape.
void timeStep(benchmark::State& state, double (Library::*step)()) {
    const auto shape = static_cast<NameShape>(state.range(0));
    const QString name = nameOf(shape, state.range(1));
    Library library(name), reference(nameOf(shape, 1'000));
    bench::timeAgainstReference(
        state, [&](bool isReference) { return ((isReference ? reference : library).*step)(); }, "ms_1000",
        "over_1000");
    state.counters["chars"] = static_cast<double>(name.size());
}

void BM_Confirmation(benchmark::State& state) { timeStep(state, &Library::confirmation); }
void BM_SaveSheet(benchmark::State& state) { timeStep(state, &Library::saveSheet); }
void BM_SearchKey(benchmark::State& state) { timeStep(state, &Library::searchKey); }
void BM_SheetKey(benchmark::State& state) { timeStep(state, &Library::sheetKey); }

}  // namespace

BENCHMARK(BM_Confirmation)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, marked}, {1'000, 1'005'000, 4'020'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_SaveSheet)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, marked}, {1'000, 1'005'000, 4'020'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_SearchKey)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, marked}, {1'000, 1'005'000, 4'020'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_SheetKey)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, marked}, {1'000, 1'005'000, 4'020'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv) { return brindmoor::bench::runViewBenchmarks(argc, argv); }
