// A long range text laid out as a player card lays it out (two lines of 260 px that
// break between its parts), against the same text laid out as plain text; the tooltip
// of such a text, cut to the screen; and the tooltips of long texts with tabs, in a
// script drawn in a fallback font, and with a line separator after every few words.
// Each text is about 30,000 or 100,000 characters, and 1, 4 and 16 times 25,000; the
// range texts in three shapes: parts joined by commas alone ("AA,KK,QQ,..."), single
// combinations with weights (a solved range sent back), and parts that hold a "-"
// ("KK-QQ"). The time of each should grow with the text's length alone: beside the
// range text's layout and the tooltips, each run times Qt's own layout of the same
// text, the same lines at the same width, and prints the ratio of the two ("over_qt"),
// which stays the same from length to length unless our work grows faster than the
// text.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include <QApplication>
#include <QTextLayout>
#include <QToolTip>

#include "app/theme/as_written.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"
#include "core/combos.hpp"
#include "core/grid.hpp"

using namespace brindmoor;

namespace {

enum Shape { commas, weights, hyphens };

// The names of the grid's hands that begin with a letter: text breaks by itself between
// a comma and a digit ("TT,99"), and never between a comma and a letter.
std::vector<std::string> letterHands() {
    std::vector<std::string> names;
    for (int cell = 0; cell < 169; ++cell)
        if (const std::string name = Grid::name(cell); std::isalpha(static_cast<unsigned char>(name[0])))
            names.push_back(name);
    return names;
}

// The parts a shape repeats. With commas only and with weights the text offers no break
// of its own anywhere: the worst shape for a scan that looks for one.
std::vector<std::string> partsOf(Shape shape) {
    std::vector<std::string> parts;
    const std::vector<std::string> hands = letterHands();
    switch (shape) {
    case commas:
        parts = hands;
        break;
    case weights: {
        const char* const weight[] = {"@12.5", "@25", "@50", "@75", "@33.33"};
        for (int combo = 0; combo < 1326; ++combo)
            parts.push_back(Combos::name(combo) + weight[combo % 5]);
        break;
    }
    case hyphens:
        for (size_t i = 0; i + 1 < hands.size(); ++i) parts.push_back(hands[i] + "-" + hands[i + 1]);
        break;
    }
    return parts;
}

// A range text of the shape of about `length` characters; `variant` changes its last
// part, so that two variants are two texts to lay out in turn.
QString rangeText(Shape shape, qsizetype length, int variant) {
    const std::vector<std::string> parts = partsOf(shape);
    std::string text;
    for (size_t i = 0; static_cast<qsizetype>(text.size()) < length; ++i) {
        if (!text.empty()) text += ',';
        text += parts[i % parts.size()];
    }
    text += variant == 0 ? ",22" : ",33";
    return QString::fromStdString(text);
}

QFont rangeFont() { return Theme::font(11, QFont::Normal, Theme::Design::monospaced); }

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Qt's own layout of a text: its first `count` lines at `width`, as plain text that
// wraps at word boundaries, or anywhere in a word wider than the line.
double qtLayoutSeconds(const QString& text, const QFont& font, double width, qsizetype count) {
    const Clock::time_point start = Clock::now();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (qsizetype k = 0; k < count; ++k) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
    }
    layout.endLayout();
    return secondsSince(start);
}

// The time of each run is ours alone; "over_qt" is the ratio of our time to Qt's own
// layout of the same texts, timed in turn with ours.
void reportAgainstQt(benchmark::State& state, double ours, double qt, qsizetype length) {
    state.counters["chars"] = static_cast<double>(length);
    state.counters["qt_ms"] = benchmark::Counter(qt * 1e3 / static_cast<double>(state.iterations()));
    state.counters["over_qt"] = qt > 0 ? ours / qt : 0;
}

// A player card's range text: two lines of 260 px, read whole on hover when cut. It
// lays out one line more than it shows, to see whether the text goes on.
void BM_RangeText(benchmark::State& state) {
    const Shape shape = static_cast<Shape>(state.range(0));
    const QString texts[] = {rangeText(shape, state.range(1), 0), rangeText(shape, state.range(1), 1)};
    ClampedText view(rangeFont(), Qt::gray, 2);
    view.setFullTextTip(true);
    view.setRangeText(true);
    view.resize(260, view.height());
    view.show();
    int turn = 0;
    double ours = 0, qt = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        view.setText(texts[turn ^= 1]);
        benchmark::DoNotOptimize(view.isCut());
        const double seconds = secondsSince(start);
        ours += seconds;
        qt += qtLayoutSeconds(texts[turn], rangeFont(), 260, 3);
        state.SetIterationTime(seconds);
    }
    reportAgainstQt(state, ours, qt, texts[0].size());
}

// The same card with its range text as plain text.
void BM_PlainText(benchmark::State& state) {
    const Shape shape = static_cast<Shape>(state.range(0));
    const QString texts[] = {rangeText(shape, state.range(1), 0), rangeText(shape, state.range(1), 1)};
    ClampedText view(rangeFont(), Qt::gray, 2);
    view.setFullTextTip(true);
    view.resize(260, view.height());
    view.show();
    int turn = 0;
    for (auto _ : state) {
        view.setText(texts[turn ^= 1]);
        benchmark::DoNotOptimize(view.isCut());
    }
    state.counters["chars"] = static_cast<double>(texts[0].size());
}

// The same card, its width changed: what a resize or a window that grows costs.
void BM_RangeTextResized(benchmark::State& state) {
    const QString text = rangeText(static_cast<Shape>(state.range(0)), state.range(1), 0);
    ClampedText view(rangeFont(), Qt::gray, 2);
    view.setFullTextTip(true);
    view.setRangeText(true);
    view.setText(text);
    view.show();
    int turn = 0;
    for (auto _ : state) {
        view.resize(259 + (turn ^= 1), view.height());
        benchmark::DoNotOptimize(view.isCut());
    }
    state.counters["chars"] = static_cast<double>(text.size());
}

// A tooltip made to fit the screen, against Qt's own layout of its text in the
// tooltip's font at the screen's width, as many lines as the tooltip shows.
void timeTip(benchmark::State& state, const QString& text, QString (*make)(const QString&)) {
    const double width = QGuiApplication::primaryScreen()->availableGeometry().width();
    double ours = 0, qt = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const QString tip = make(text);
        const double seconds = secondsSince(start);
        ours += seconds;
        qt += qtLayoutSeconds(text, QToolTip::font(), width, tip.count(QStringLiteral("<br>")) + tip.count('\n') + 1);
        state.SetIterationTime(seconds);
    }
    reportAgainstQt(state, ours, qt, text.size());
}

// The tooltip of a cut range text.
void BM_RangeTextTip(benchmark::State& state) {
    timeTip(state, rangeText(static_cast<Shape>(state.range(0)), state.range(1), 0),
            [](const QString& text) { return AsWritten::rangeTextTip(text, true); });
}

enum TipShape { tabs, chinese, lineSeparators };

// A text of the shape of about `length` characters: words and tabs, Chinese
// characters (in a fallback font where the tooltip's font has none), or a few words
// ended by U+2028 again and again.
QString tipText(TipShape shape, qsizetype length) {
    const QString unit = shape == tabs      ? QStringLiteral("word\tmore\t")
                         : shape == chinese ? QString::fromUtf8("漢字")
                                            : QStringLiteral("line of a note\u2028");
    return unit.repeated(length / unit.size() + 1);
}

// The tooltip of such a text.
void BM_TextTip(benchmark::State& state) {
    timeTip(state, tipText(static_cast<TipShape>(state.range(0)), state.range(1)),
            [](const QString& text) { return AsWritten::toolTip(text); });
}

void shapesAndLengths(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "length"});
    for (const int shape : {commas, weights, hyphens})
        for (const int length : {25'000, 30'000, 100'000, 400'000}) b->Args({shape, length});
    b->Unit(benchmark::kMillisecond);
}

void tipShapesAndLengths(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "length"});
    for (const int shape : {tabs, chinese, lineSeparators})
        for (const int length : {25'000, 100'000, 400'000}) b->Args({shape, length});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RangeText)->Apply(shapesAndLengths)->UseManualTime();
BENCHMARK(BM_PlainText)->Apply(shapesAndLengths);
BENCHMARK(BM_RangeTextResized)->Apply(shapesAndLengths);
BENCHMARK(BM_RangeTextTip)->Apply(shapesAndLengths)->UseManualTime();
BENCHMARK(BM_TextTip)->Apply(tipShapesAndLengths)->UseManualTime();

int main(int argc, char** argv) {
    // Laid out on Qt's offscreen platform unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
