// A hover on a text whose characters take little or no room, against a hover on plain
// Latin words of the same length: the tooltip made for the screen it shows on and
// shown, in the application's look, on an offscreen screen of 1366x768 (BM_Hover), and
// on screens of 3840x2160 and 5120x2880 beside it (BM_HoverOnLargeScreen, the screen's
// size in the row's label), where a tooltip has room for many more characters. The
// texts are letters each under 200 combining acute accents (U+0301), letters each under
// 10, one letter under all the rest, and zero-width spaces between two letters, of
// 80,400 and 1,005,000 characters. Each run times the plain text's hover in turn with
// its own and prints the ratio of the two ("over_plain"), which stays near 1 when no
// text costs more than a plain one of its length. BRINDMOOR_TEST_SCREENS lists other
// screens ("5120x2880": BM_Hover on that screen alone); a large screen's rows for
// which it lists no screen are skipped.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QWidget>

#include <string>

#include "app/theme/as_written.hpp"
#include "bench/paired_timing.hpp"
#include "bench/views_main.hpp"

using namespace brindmoor;

namespace {

enum Shape { plain, accented, marked, oneLetter, zeroWidth };

// A text of the shape, `length` characters long.
QString textOf(Shape shape, qsizetype length) {
    const QString acute(QChar(0x0301));
    QString unit;
    switch (shape) {
    case plain: unit = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. "); break;
    case accented: unit = "a" + acute.repeated(200); break;
    case marked: unit = "a" + acute.repeated(10); break;
    case oneLetter: return "a" + acute.repeated(length - 1);
    case zeroWidth: return "a" + QString(length - 2, QChar(0x200B)) + "b";
    }
    return unit.repeated(length / unit.size() + 1).first(length);
}

using Clock = std::chrono::steady_clock;

// A window on `screen` whose tooltip shows `text`, made when it shows.
class Hover {
public:
    explicit Hover(const QScreen& screen) {
        widget_.resize(200, 100);
        widget_.move(screen.geometry().topLeft() + QPoint(20, 20));
        widget_.show();
        AsWritten::tipWhenShown(&widget_, [this](const QScreen* screen) { return AsWritten::toolTip(text_, screen); });
    }

    // The time of a hover on the window: the tooltip made and shown, and drawn. Any
    // tooltip shown before is taken away first, so that this one is laid out anew.
    double seconds(const QString& text) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel")) delete w;
        text_ = text;
        const QPoint at(10, 10);
        const Clock::time_point start = Clock::now();
        QHelpEvent help(QEvent::ToolTip, at, widget_.mapToGlobal(at));
        QApplication::sendEvent(&widget_, &help);
        QApplication::processEvents();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    QWidget widget_;
    QString text_;
};

// The hover of the run's shape and length on the screen of that place in the list.
void hoverOn(benchmark::State& state, qsizetype screenIndex) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screenIndex >= screens.size()) {
        state.SkipWithError("no such screen");
        return;
    }
    const QScreen& screen = *screens[screenIndex];
    state.SetLabel(std::to_string(screen.size().width()) + "x" + std::to_string(screen.size().height()));
    const QString text = textOf(static_cast<Shape>(state.range(0)), state.range(1));
    const QString plainText = textOf(plain, state.range(1));
    Hover hover(screen);
    bench::timeAgainstReference(
        state, [&](bool reference) { return hover.seconds(reference ? plainText : text); }, "plain_ms", "over_plain");
    state.counters["chars"] = static_cast<double>(text.size());
}

void BM_Hover(benchmark::State& state) { hoverOn(state, 0); }
void BM_HoverOnLargeScreen(benchmark::State& state) { hoverOn(state, state.range(2)); }

}  // namespace

BENCHMARK(BM_Hover)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, accented, marked, oneLetter, zeroWidth}, {80'400, 1'005'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_HoverOnLargeScreen)
    ->ArgNames({"shape", "length", "screen"})
    ->ArgsProduct({{plain, accented, marked, oneLetter, zeroWidth}, {80'400, 1'005'000}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Screens of 1366x768, 3840x2160 and 5120x2880 side by side on the offscreen platform;
// the first is the primary screen.
int main(int argc, char** argv) {
    return brindmoor::bench::runViewBenchmarks(argc, argv, "1366x768,3840x2160,5120x2880");
}
