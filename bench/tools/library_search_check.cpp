// Checks the Library tab's search on a large library: it writes --ranges ranges into
// pack files of a temporary folder (10,000 lines a pack), opens the Library tab at the
// side panel's size on Qt's offscreen platform, and types queries into its search
// field one key at a time: each keystroke is timed from the key press until the tab
// has rebuilt its results and painted them. The queries match every range, many, a
// few and none, and are deleted again key by key.
//
//   library_search_check [--ranges 50000] [--rounds 3] [--limit 50]
//
// It prints the median and the slowest keystroke of each round and exits with 1 when
// the median of all keystrokes is above --limit milliseconds.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include "../command_line.hpp"
#include "no_scheduler.hpp"
#include "app/library/library_view.hpp"
#include "app/library/range_list.hpp"
#include "app/model/app_model.hpp"
#include "app/theme/theme.hpp"
#include "core/fmt.hpp"
#include "library/range_library.hpp"
#include "library/range_library_store.hpp"

using namespace brindmoor;
using bench::die;
using bench::NoScheduler;
using bench::number;
using bench::say;

namespace {

constexpr int packLines = 10000;

// Pack files of `count` ranges in all: "Range 17 [wide, t7]: ...", a few range texts.
void writePacks(const QString& folder, int count) {
    const char* const texts[] = {"22+,A2s+,K9s+,QTs+,JTs,ATo+,KJo+", "AKs,AKo,QQ+", "77-99,ATs-AQs", "random"};
    for (int first = 0, pack = 1; first < count; first += packLines, ++pack) {
        std::string text(RangeLibrary::header);
        for (int i = first; i < std::min(count, first + packLines); ++i)
            text += "Range " + std::to_string(i) + " [wide, t" + std::to_string(i % 10) + "]: " + texts[i % 4] + "\n";
        QFile file(folder + QString("/Big %1.txt").arg(pack));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) < 0)
            die("Cannot write " + file.fileName().toStdString());
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One keystroke into the search field, in milliseconds until the tab is drawn again.
double keystroke(LibraryView& view, int key, const QString& text = {}) {
    QElapsedTimer timer;
    timer.start();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(view.searchField(), &event);
    }
    // The tab rebuilds once the key's event is handled, then paints.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    view.repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    Theme::apply(qapp);
    std::map<std::string, std::string> args = {{"--ranges", "50000"}, {"--rounds", "3"}, {"--limit", "50"}};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!args.count(argv[i])) die(std::string("Unknown option: ") + argv[i]);
        args[argv[i]] = argv[i + 1];
    }
    if (argc % 2 == 0) die("Usage: library_search_check [--ranges 50000] [--rounds 3] [--limit 50]");
    const int count = static_cast<int>(number(args["--ranges"], "--ranges"));
    const int rounds = static_cast<int>(number(args["--rounds"], "--rounds"));
    const double limit = number(args["--limit"], "--limit");
    if (count < 1 || rounds < 1) die("--ranges and --rounds take a positive number");

    // A folder and settings of its own, never the user's.
    QTemporaryDir dir;
    if (!dir.isValid()) die("Cannot make a temporary folder");
    qputenv("BRINDMOOR_RANGES", dir.path().toUtf8());
    writePacks(dir.path(), count);
    QSettings settings(dir.path() + "/settings.ini", QSettings::IniFormat);
    AppModel::Services services;
    services.settings = &settings;
    services.scheduler = std::make_unique<NoScheduler>();
    AppModel model(std::move(services));
    LibraryView view(model);
    view.resize(332, 580);
    view.show();
    QCoreApplication::processEvents();
    say(Fmt::count(static_cast<double>(model.library().distinctRanges().size())) + " ranges to search");

    // Every range, then fewer and fewer ("range 4" finds a tenth, "range 49" a hundredth),
    // a tag, a query that finds nothing; each deleted again.
    const std::vector<std::string> queries = {"range 49", "t3 wide", "zzz"};
    std::vector<double> all;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> times;
        for (const std::string& query : queries) {
            for (char c : query) times.push_back(keystroke(view, QChar(c).toUpper().unicode(), QString(QChar(c))));
            if (round == 0 && query == queries.front())
                say("\"" + query + "\" finds " + Fmt::count(view.rangeList()->count()) + " ranges");
            for (size_t i = 0; i < query.size(); ++i) times.push_back(keystroke(view, Qt::Key_Backspace));
        }
        say("round " + std::to_string(round + 1) + ": " + std::to_string(times.size()) + " keystrokes, median " +
            Fmt::fixed(median(times), 1) + " ms, slowest " + Fmt::fixed(*std::max_element(times.begin(), times.end()), 1) +
            " ms");
        all.insert(all.end(), times.begin(), times.end());
    }
    const double m = median(all);
    say("median of all keystrokes: " + Fmt::fixed(m, 1) + " ms (limit " + Fmt::fixed(limit, 0) + " ms)");
    qunsetenv("BRINDMOOR_RANGES");
    return m > limit ? 1 : 0;
}
