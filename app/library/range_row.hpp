#pragma once
// One line of a list of saved ranges (the search results and the page Other): the
// range's thumbnail, its name, a subtitle (pack, tags, "yours" or "starter") and its
// share of all hands, on a raised background under the pointer. The texts are worked
// out once per range and cut to what a row can show; RangeList draws the rows in view
// with them.

#include <cstddef>
#include <string>

#include <QColor>
#include <QRectF>
#include <QString>

#include "library/saved_range.hpp"

class QPainter;
class QScreen;

namespace brindmoor {

class RangeRow {
public:
    static constexpr int thumbSize = 26;
    // The row's height; a gap of `gap` separates it from the next.
    static constexpr int height = 38;
    static constexpr int gap = 2;
    // No row is wide enough to show more of its name or subtitle than this many
    // characters, a letter with its marks being one (the side panel is 360 pixels
    // wide); the rest would be cut anyway.
    static constexpr size_t longestShown = 512;

    // "Mine · read · yours": the pack (when shown), the tags, then the origin. With a
    // limit, the text stops once it is longer (at a character's start), so that a
    // range of a million tags costs no more than one of a few.
    static std::string subtitle(const SavedRange& saved, bool showPack, size_t limit = std::string::npos);
    // The mean weight of the 1326 combinations in percent: "12.4%".
    static std::string shareText(const HandRange& range);

    // What a row shows of a range, worked out once: the start of the name and of the
    // subtitle on one line, at most longestShown characters of each, and of a letter
    // no more marks than stand within the line (see AsWritten::startOf).
    struct Texts {
        QString name;
        QString subtitle;
        QString share;
        bool nameGoesOn = false;  // the name goes on after the start kept
        bool subtitleGoesOn = false;
        bool nameAsWritten = true;  // the start kept is the whole name as written
        bool subtitleAsWritten = true;
    };
    static Texts texts(const SavedRange& saved, bool showPack);

    // The name and the subtitle as a row in `rect` draws them, each cut with "…" to
    // the room beside the thumbnail and the share, and the share's width. A text that
    // goes on after what the row shows ends with "…", whatever its characters.
    struct Lines {
        QString name;
        QString subtitle;
        double shareWidth;
        bool nameAsWritten;  // the line is the whole name as written
        bool subtitleAsWritten;
    };
    static Lines lines(const QRectF& rect, const Texts& texts);
    // The row's tooltip: the whole name and the whole subtitle as written, each only
    // when the row in `rect` does not show it so (cut, or on one line), then the help
    // line; made for `screen` (see AsWritten::cutTextTip).
    static QString toolTip(const QRectF& rect, const SavedRange& saved, const Texts& texts, bool showPack,
                           const QString& help, const QScreen* screen = nullptr);

    // Draws a row into `rect`, and nothing outside it (letters under many marks would
    // reach into the rows above): lit while `hovering`, framed while `focused`.
    static void paint(QPainter& painter, const QRectF& rect, const SavedRange& saved, const Texts& texts,
                      const QColor& color, bool hovering, bool focused);
};

}  // namespace brindmoor
