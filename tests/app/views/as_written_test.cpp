// Texts from files and users shown as written: tooltips that show every character and
// wrap, and control texts in which "&" is an ampersand.
#include <gtest/gtest.h>

#include "app/shown_text.hpp"
#include "app/theme/as_written.hpp"

using namespace brindmoor;
using namespace brindmoor::testing;

namespace {

const QString names[] = {
    "Tom & Jerry",
    "Squeeze <i>wide</i>",
    "a &amp; b",
    "<b>bold</b>",
    "<qt>whole</qt>",
    "Caf\u00E9 cr\u00E8me, Cafe\u0301 a\u0300 la carte",
    "two\nlines",
    "  spaces  kept  ",
    "https://example.com/x?a=1&b=2",
};

}  // namespace

TEST(AsWritten, ATooltipShowsEveryCharacterAsWritten) {
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString tip = AsWritten::toolTip(name);
        EXPECT_TRUE(Qt::mightBeRichText(tip));  // read as the markup it is, never guessed
        EXPECT_EQ(shownTip(tip), name);
    }
    EXPECT_EQ(AsWritten::toolTip(""), "");
}

// A run too long for a line gets a break opportunity between every two characters, an
// accent staying on its letter; words of a usual length get none.
TEST(AsWritten, ALongRunGetsBreaksBetweenItsCharacters) {
    const QChar breakChance(0x200B);
    EXPECT_EQ(AsWritten::toolTip("8max-100bb vs a 3-bet, as read").count(breakChance), 0);
    EXPECT_EQ(AsWritten::toolTip(QString(AsWritten::longestUnbrokenRun, 'Q')).count(breakChance), 0);

    const QString run(2000, 'Q');
    const QString tip = AsWritten::toolTip("Unknown range part: " + run);
    EXPECT_EQ(tip.count(breakChance), 1999);
    EXPECT_EQ(shownTip(tip), "Unknown range part: " + run);
    // The tooltip grows with the text, never faster than twice its length.
    EXPECT_LE(tip.size(), 2 * run.size() + 100);

    const QString accented = QString("Cafe\u0301").repeated(20);  // 100 characters, no break
    const QString accentedTip = AsWritten::toolTip(accented);
    EXPECT_EQ(accentedTip.count(breakChance), 79);
    EXPECT_FALSE(accentedTip.contains(QString("e") + breakChance + QChar(0x0301)));
    EXPECT_EQ(shownTip(accentedTip), accented);
}

TEST(AsWritten, ACutTextIsReadWholeBeforeItsHelpLine) {
    EXPECT_EQ(AsWritten::cutTextTip("Tom & Jerry", false, "Range pack"), "Range pack");
    EXPECT_EQ(AsWritten::cutTextTip("Tom & Jerry", false), "");
    EXPECT_EQ(shownTip(AsWritten::cutTextTip("Tom & Jerry", true, "Range pack")), "Tom & Jerry\nRange pack");
    EXPECT_EQ(shownTip(AsWritten::cutTextTip("<b>bold</b>", true)), "<b>bold</b>");
}

TEST(AsWritten, AControlTextShowsItsAmpersandsAndGivesNoShortcut) {
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString text = AsWritten::control(name);
        EXPECT_EQ(shownControl(text), name);
        EXPECT_FALSE(givesShortcut(text));
    }
    EXPECT_EQ(AsWritten::control("Tom & Jerry"), "Tom && Jerry");
}
