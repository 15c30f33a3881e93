// A hover on a text whose characters take little or no room, against a hover on plain
// Latin words of the same length: the tooltip made for the screen it shows on and
// shown, in the application's look, on an offscreen screen of 1366x768. The texts are
// letters each under 200 combining acute accents (U+0301), letters each under 10, one
// letter under all the rest, and zero-width spaces between two letters, of 80,400 and
// 1,005,000 characters. Each run times the plain text's hover in turn with its own and
// prints the ratio of the two ("over_plain"), which stays near 1 when no text costs
// more than a plain one of its length.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>
#include <QHelpEvent>
#include <QWidget>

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

// A window whose tooltip shows `text`, made when it shows.
class Hover {
public:
    Hover() {
        widget_.resize(200, 100);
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

void BM_Hover(benchmark::State& state) {
    const QString text = textOf(static_cast<Shape>(state.range(0)), state.range(1));
    const QString plainText = textOf(plain, state.range(1));
    Hover hover;
    bench::timeAgainstReference(
        state, [&](bool reference) { return hover.seconds(reference ? plainText : text); }, "plain_ms", "over_plain");
    state.counters["chars"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_Hover)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, accented, marked, oneLetter, zeroWidth}, {80'400, 1'005'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv) { return brindmoor::bench::runViewBenchmarks(argc, argv); }
