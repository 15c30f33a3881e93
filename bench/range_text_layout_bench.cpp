// A long range text laid out as a player card lays it out (two lines of 260 px that
// break between its parts), against the same text laid out as plain text; the tooltip
// of such a text, cut to the screen. Each text is about 30,000 or 100,000 characters,
// and 1, 4 and 16 times 25,000, in three shapes: parts joined by commas alone
// ("AA,KK,QQ,..."), single combinations with weights (a solved range sent back), and
// parts that hold a "-" ("KK-QQ"). The time of each should grow with the text's length
// alone.
#include <benchmark/benchmark.h>

#include <cctype>
#include <string>
#include <vector>

#include <QApplication>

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

// A player card's range text: two lines of 260 px, read whole on hover when cut.
void layOut(benchmark::State& state, bool asRangeText) {
    const Shape shape = static_cast<Shape>(state.range(0));
    const QString texts[] = {rangeText(shape, state.range(1), 0), rangeText(shape, state.range(1), 1)};
    ClampedText view(rangeFont(), Qt::gray, 2);
    view.setFullTextTip(true);
    view.setRangeText(asRangeText);
    view.resize(260, view.height());
    view.show();
    int turn = 0;
    for (auto _ : state) {
        view.setText(texts[turn ^= 1]);
        benchmark::DoNotOptimize(view.isCut());
    }
    state.counters["chars"] = static_cast<double>(texts[0].size());
}

void BM_RangeText(benchmark::State& state) { layOut(state, true); }
void BM_PlainText(benchmark::State& state) { layOut(state, false); }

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

// The tooltip of a cut range text, made to fit the screen.
void BM_RangeTextTip(benchmark::State& state) {
    const QString text = rangeText(static_cast<Shape>(state.range(0)), state.range(1), 0);
    for (auto _ : state) benchmark::DoNotOptimize(AsWritten::rangeTextTip(text, true));
    state.counters["chars"] = static_cast<double>(text.size());
}

void shapesAndLengths(benchmark::internal::Benchmark* b) {
    b->ArgNames({"shape", "length"});
    for (const int shape : {commas, weights, hyphens})
        for (const int length : {25'000, 30'000, 100'000, 400'000}) b->Args({shape, length});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_RangeText)->Apply(shapesAndLengths);
BENCHMARK(BM_PlainText)->Apply(shapesAndLengths);
BENCHMARK(BM_RangeTextResized)->Apply(shapesAndLengths);
BENCHMARK(BM_RangeTextTip)->Apply(shapesAndLengths);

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
