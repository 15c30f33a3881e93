// A one-line label (FittedLabel) 300 pixels wide given a name, then sized, cut and
// painted, in the application's look on an offscreen screen of 1366x768: names of
// plain words and of letters each under 200 combining acute accents (U+0301), of 1,000
// characters and of 1,005,000 and 4 and 16 times that. Each run of a long name times
// the name of 1,000 characters of the same shape in turn and prints the ratio of the
// two ("over_1000"), which stays near 1 when the label measures and lays out only what
// can show.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QImage>

#include "app/theme/theme.hpp"
#include "app/views/fitted_label.hpp"
#include "bench/long_names.hpp"
#include "bench/paired_timing.hpp"
#include "bench/views_main.hpp"

using namespace brindmoor;

namespace {

using bench::nameOf;
using bench::NameShape;
using enum NameShape;

using Clock = std::chrono::steady_clock;

// A label of the player card's source line, 300 pixels wide.
class Label {
public:
    Label() : label_(Theme::font(11), Theme::textDim, 1.0), image_(300, 20, QImage::Format_ARGB32_Premultiplied) {
        label_.setFullTextTip(true);
        label_.resize(300, 20);
    }

    // The time to give the label `name` and then size, cut and paint it, at a width
    // one pixel off the last one's, as a step of a resize.
    double seconds(const QString& name) {
        label_.setText(QString());
        width_ = width_ == 300 ? 301 : 300;
        const Clock::time_point start = Clock::now();
        label_.setText(name);
        label_.resize(width_, 20);
        benchmark::DoNotOptimize(label_.sizeHint());
        benchmark::DoNotOptimize(label_.isCut());
        label_.render(&image_);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    FittedLabel label_;
    QImage image_;
    int width_ = 300;
};

void BM_FittedLabel(benchmark::State& state) {
    const auto shape = static_cast<NameShape>(state.range(0));
    const QString name = nameOf(shape, state.range(1));
    const QString shortName = nameOf(shape, 1'000);
    Label label;
    bench::timeAgainstReference(
        state, [&](bool reference) { return label.seconds(reference ? shortName : name); }, "ms_1000", "over_1000");
    state.counters["chars"] = static_cast<double>(name.size());
}

}  // namespace

BENCHMARK(BM_FittedLabel)
    ->ArgNames({"shape", "length"})
    ->ArgsProduct({{plain, marked}, {1'000, 1'005'000, 4'020'000, 16'080'000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

int main(int argc, char** argv) { return brindmoor::bench::runViewBenchmarks(argc, argv); }
