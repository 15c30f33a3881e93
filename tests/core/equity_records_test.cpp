/*
 * Fixes the small values that surround an equity run: the raw names of its modes, the sentences
 * for its errors, the summary line of its result and the token that cancels it. The texts are
 * compared literally, so a change of wording, rounding or separators in the core code must be
 * repeated here.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/cancel_token.hpp"
#include "core/equity_error.hpp"
#include "core/equity_mode.hpp"
#include "core/equity_result.hpp"

using namespace brindmoor;

TEST(EquityMode, RawValuesInOrder) {
    const auto all = allCases<EquityMode>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(rawValue(all[0]), "auto");
    EXPECT_EQ(rawValue(all[1]), "exact");
    EXPECT_EQ(rawValue(all[2]), "mc");
    EXPECT_EQ(fromRawValue<EquityMode>("mc"), EquityMode::mc);
    // Matching is exact, capitals included, and an unknown name gives no value instead of a
    // default.
    EXPECT_EQ(fromRawValue<EquityMode>("Auto"), std::nullopt);
    EXPECT_EQ(fromRawValue<EquityMode>(""), std::nullopt);
}

TEST(EquityError, Sentences) {
    const std::pair<EquityError, const char*> cases[] = {
        {EquityError::playerCount(7), "Equity needs 2 to 6 players, not 7."},
        {EquityError::playerCount(1000), "Equity needs 2 to 6 players, not 1000."},
        {EquityError::board(EquityError::boardTooLong), "The board has more than 5 cards."},
        {EquityError::board(EquityError::badCardId), "A card id is not valid."},
        {EquityError::board(EquityError::cardTwice), "A card is on the board or in the dead cards two times."},
        {EquityError::emptyRange(1), "Player 1 has no hands that can be dealt with this board."},
        {EquityError::noHands(2), "Player 2 has no hands. Add hands to the range."},
        {EquityError::tooLarge(6690.45), "Exact needs about 2 hours. Use Auto or Monte Carlo."},
        {EquityError::tooLarge(42), "Exact needs about 42 seconds. Use Auto or Monte Carlo."},
        {EquityError::cannotDeal(), "These ranges cannot be dealt together."},
    };
    // The estimate is passed in seconds and rounded for the reader: 6690.45 is about 1.86 hours
    // and reads as 2 hours.
    for (const auto& [error, sentence] : cases) EXPECT_EQ(error.description(), sentence);
}

TEST(EquityResult, Summary) {
    EquityResult exact;
    exact.mode = EquityMode::exact;
    exact.total = 1712304;
    exact.seconds = 0.4217;
    EXPECT_EQ(exact.summary(), "Exact · 1,712,304 runouts · 0.42 s");
    // Exact totals can be fractions, and the fraction must stay visible. Times of 10 seconds or
    // more lose their decimals, so 12.6 reads as 13.
    exact.total = 2.5;
    exact.seconds = 12.6;
    EXPECT_EQ(exact.summary(), "Exact · 2.5 runouts · 13 s");

    EquityResult mc;
    mc.mode = EquityMode::mc;
    mc.total = 250000;
    mc.stderr_ = 0.0012;
    mc.seconds = 1.3;
    EXPECT_EQ(mc.summary(), "Monte Carlo · 250K samples · ±0.12% · 1.30 s");
    // 9,999 samples are still written out, while 250,000 above is shortened to 250K. The standard
    // error is a fraction, shown as a percentage.
    mc.total = 9999;
    mc.seconds = 10;
    EXPECT_EQ(mc.summary(), "Monte Carlo · 9,999 samples · ±0.12% · 10 s");
}

TEST(CancelToken, StartsClearAndStaysSet) {
    CancelToken token;
    EXPECT_FALSE(token.isSet());
    EXPECT_FALSE(cancelled(&token));
    // A null token counts as never cancelled, so a run can go without one.
    EXPECT_FALSE(cancelled(nullptr));
    token.set();
    token.set();
    EXPECT_TRUE(token.isSet());
    EXPECT_TRUE(cancelled(&token));
}
