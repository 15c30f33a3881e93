/*
 * Checks the texts that Fmt makes from numbers against a table of expected strings. The table
 * holds calls instead of finished strings, so the same rows can be run under the default locale
 * and again under a German one, where formatting must not change. A separate table feeds
 * Fmt::count totals that carry floating-point error.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>

#include "core/fmt.hpp"

using namespace brindmoor;

namespace {

// The call is stored, not its result: formatting happens when a test invokes run, so it sees the
// locale set at that moment.
struct Case {
    std::function<std::string()> run;
    const char* expected;
};

std::vector<Case> cases() {
    // Both values are captured by copy in their rows, because the lambdas run after cases() has
    // returned.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Many rows sit on a boundary. The unit is chosen before rounding: 999999 is below a million,
    // so it is shown in thousands, and 999.999 rounds to "1000K". In the same way 59.6 seconds
    // stays in seconds and reads 60.
    return {
        {[] { return Fmt::group(0); }, "0"},
        {[] { return Fmt::group(999); }, "999"},
        {[] { return Fmt::group(1000); }, "1,000"},
        {[] { return Fmt::group(-1234567); }, "-1,234,567"},
        {[] { return Fmt::group(INT64_MIN); }, "-9,223,372,036,854,775,808"},
        {[] { return Fmt::count(3); }, "3"},
        {[] { return Fmt::count(2.9999999999); }, "3"},
        {[] { return Fmt::count(2.5); }, "2.5"},
        {[] { return Fmt::count(12345.5); }, "12345.5"},
        {[] { return Fmt::count(1712304); }, "1,712,304"},
        {[] { return Fmt::short_(9999.9); }, "9,999"},
        {[] { return Fmt::short_(10000); }, "10K"},
        {[] { return Fmt::short_(999999); }, "1000K"},
        {[] { return Fmt::short_(1000000); }, "1.0M"},
        {[] { return Fmt::short_(2.5e9); }, "2.5B"},
        {[] { return Fmt::short_(1.5e12); }, "1500.0B"},
        {[] { return Fmt::short_(-5); }, "-5"},
        {[] { return Fmt::pct(0.5, 0); }, "50%"},
        {[] { return Fmt::pct(0.5, 1); }, "50.0%"},
        {[] { return Fmt::pct(1.0 / 3, 2); }, "33.33%"},
        {[] { return Fmt::pct(0.12345, 2); }, "12.35%"},
        {[] { return Fmt::duration(0); }, "about 1 second"},
        {[] { return Fmt::duration(1.4); }, "about 1 second"},
        {[] { return Fmt::duration(-5); }, "about 1 second"},
        {[] { return Fmt::duration(1.5); }, "about 2 seconds"},
        {[] { return Fmt::duration(59.6); }, "about 60 seconds"},
        {[] { return Fmt::duration(90); }, "about 2 minutes"},
        {[] { return Fmt::duration(3600); }, "about 1 hour"},
        {[] { return Fmt::duration(86400 * 3); }, "about 3 days"},
        {[] { return Fmt::duration(31557600); }, "about 1 year"},
        {[] { return Fmt::duration(31557600.0 * 1200); }, "about 1,200 years"},
        {[] { return Fmt::duration(1e14); }, "more than a million years"},
        {[inf] { return Fmt::duration(inf); }, "more than a million years"},
        {[nan] { return Fmt::duration(nan); }, "more than a million years"},
    };
}

}  // namespace

TEST(Fmt, Texts) {
    for (const auto& c : cases()) EXPECT_EQ(c.run(), c.expected);
}

// Totals that are whole numbers but were summed in floating point: the sum of many
// tenths, and a whole number a few ulps off either way.
TEST(Fmt, CountsSummedInFloatingPointReadWhole) {
    const auto sum = [](double term, int times) {
        double s = 0;
        for (int i = 0; i < times; ++i) s += term;
        return s;
    };
    // Moves x by n representable doubles; the sign of n gives the direction, so 60 steps on a
    // negative number bring it closer to zero.
    const auto ulps = [](double x, int n) {
        for (int i = 0; i < std::abs(n); ++i) x = std::nextafter(x, n > 0 ? HUGE_VAL : -HUGE_VAL);
        return x;
    };
    // Near 346890 one ulp is about 6e-11, so 40 of them are far below any real fraction, while
    // 346889.9 must keep its decimal.
    const std::pair<double, const char*> cases[] = {
        {sum(0.1, 3'468'900), "346,890"},
        {sum(0.3, 1'156'300), "346,890"},
        {ulps(346890, 40), "346,890"},
        {ulps(346890, -40), "346,890"},
        {ulps(-1712304, 60), "-1,712,304"},
        {ulps(1e12, 5), "1,000,000,000,000"},
        {ulps(3, 4), "3"},
        {346890.5, "346890.5"},
        {346889.9, "346889.9"},
        {sum(0.1, 25), "2.5"},
        {0.5, "0.5"},
    };
    // Seventeen digits tell any two doubles apart, so a failure shows the drift.
    for (const auto& [x, text] : cases) EXPECT_EQ(Fmt::count(x), text) << std::setprecision(17) << x;
}

TEST(Fmt, TextsIgnoreTheLocale) {
    // A null result means the locale is unknown and nothing was changed, so skipping needs no
    // reset.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // A mismatch here does not leave the test, so the reset below still runs; the locale is shared
    // by the whole process.
    for (const auto& c : cases()) EXPECT_EQ(c.run(), c.expected);
    std::setlocale(LC_ALL, "C");
}
