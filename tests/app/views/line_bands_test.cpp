// A label painted line by line in bands: for a text without marks, which no band cuts,
// it shows exactly what the label itself draws: the same lines, broken where the
// label breaks them, in the same places. A run without a break wider than the label
// runs past its edge there, as in the label, and never makes a line the label has no
// room for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>

#include "app/theme/line_bands.hpp"

using namespace brindmoor;

namespace {

// The label as a confirmation shows its question: plain text that wraps, left and
// vertically centred, `extra` pixels taller than its text.
QImage drawn(const QString& text, int width, int extra, bool inBands) {
    QLabel label;
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(true);
    label.setTextInteractionFlags(Qt::NoTextInteraction);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.setText(text);
    label.resize(width, label.heightForWidth(width) + extra);
    if (inBands) LineBands::paint(&label);
    return label.grab().toImage();
}

int differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++count;
    return count;
}

}  // namespace

TEST(LineBands, ATextWithoutMarksShowsWhatTheLabelItselfDraws) {
    const QString zeroWidthSpace(QChar(0x200B));
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"words", "Delete the range named alpha bravo charlie delta echo foxtrot golf hotel india juliet?"},
        // Wider than every label here, with no break: the label draws it on one line.
        {"a run without a break", "Delete " + QString(60, QLatin1Char('W')) + "? It stays."},
        {"runs between zero-width spaces", "Delete " + (QString(20, QLatin1Char('W')) + zeroWidthSpace).repeated(6) + "?"},
        {"tabs", "Delete a\tb\t\tc " + QStringLiteral("word ").repeated(20) + "?"},
        {"right-to-left words", "Delete " + QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd ").repeated(10) + "?"},
        {"ideographs", "Delete " + QString::fromUtf8("\u6f22\u5b57\u4eee\u540d").repeated(20) + "?"},
    };
    for (const auto& c : cases)
        for (const int width : {160, 320, 560})
            for (const int extra : {0, 7}) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(width) + " px wide, " + std::to_string(extra) +
                             " px to spare");
                EXPECT_EQ(differing(drawn(c.text, width, extra, false), drawn(c.text, width, extra, true)), 0);
            }
}
