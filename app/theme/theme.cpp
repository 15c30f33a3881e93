/*
 * Supplies the colours, fonts and label helpers the views build with, and sets up the
 * application-wide look. apply() installs the style, the palette, an event filter for focus, the
 * base font and a style sheet on the application. The font helpers start from the application
 * font, so fonts made before apply() may differ from later ones. Labels and captions combine the
 * font helpers with a palette change on the single widget.
 */
#include "app/theme/theme.hpp"

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPalette>
#include <QScrollArea>
#include <QStyleFactory>
#include <QToolTip>

#include "app/theme/line_bands.hpp"

namespace brindmoor::Theme {

QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), 1.0f);
}

QColor white(double opacity) { return QColor::fromRgbF(1.0f, 1.0f, 1.0f, static_cast<float>(opacity)); }

// The alphas multiply: a colour at 0.52 faded by 0.35 ends at about 0.18. An opaque colour simply
// takes the given opacity.
QColor faded(const QColor& color, double opacity) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return c;
}

const QColor& player(int position) {
    // In C++ the remainder keeps the sign of its left side, so 6 is added before the second %:
    // position -1 gives -1, then 5, and position 7 gives 1. The index is therefore within 0..5 for
    // negative positions too.
    const int i = ((position % 6) + 6) % 6;
    return players[static_cast<size_t>(i)];
}

QColor suit(int s) {
    switch (s) {
    case 0: return rgb(0.36, 0.78, 0.42);
    case 1: return rgb(0.36, 0.62, 0.98);
    case 2: return rgb(0.96, 0.36, 0.38);
    default: return rgb(0.88, 0.88, 0.88);
    }
}

QFont font(double pixels, QFont::Weight weight, Design design) {
    QFont f = design == Design::monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                           : QApplication::font();
    // Qt refuses a pixel size of zero or less, so the rounded size is held at 1 or more: 12.5
    // becomes 13, and 0.2 becomes 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    f.setWeight(weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return f;
}

QFont captionFont() {
    QFont f = font(11, QFont::DemiBold);
    // This must follow font(), which sets the letter spacing to 0.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

void setTextColor(QWidget* widget, const QColor& color) {
    // Starting from the widget's own palette keeps its other roles. The colour goes into all three
    // groups, so a disabled label looks the same as an enabled one.
    QPalette p = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::WindowText, color);
        p.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(p);
}

void clearBackground(QAbstractScrollArea* scroll) {
    QPalette p = scroll->palette();
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(p);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns the content's background filling on, so call this function
    // after the content is set; before that there is no content to change here.
    if (auto* area = qobject_cast<QScrollArea*>(scroll))
        if (QWidget* content = area->widget()) content->setAutoFillBackground(false);
}

// Works outwards from the text: its advance in the field's font, Qt's inner room, the margins, and
// last the frame the style adds. The result holds for the font and style in force at the call.
int fieldWidth(const QLineEdit* field, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    // A line edit describes itself to the style as sunken, so the option has to match for the
    // style to size the same frame.
    option.state |= QStyle::State_Sunken;
    const QMargins margins = field->textMargins() + field->contentsMargins();
    // Qt keeps 2 px beside the text on each side, and the cursor takes one more.
    const int inner = field->fontMetrics().horizontalAdvance(text) + 2 * 2 + 1 + margins.left() + margins.right();
    return field->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, field->sizeHint().height()), field)
        .width();
}

QLabel* label(const QString& text, const QFont& f, const QColor& color, QWidget* parent) {
    // With a null parent the caller owns the label until it is put under another widget.
    auto* l = new QLabel(parent);
    // Every label shows its text as written, never as markup: many hold a name or a
    // sentence with text from a pack file or the user.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(f);
    setTextColor(l, color);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent) {
    return label(text.toUpper(), captionFont(), textDim, parent);
}

namespace {

// Buttons, tick boxes and scroll areas take the focus from the keyboard only, as on
// the Mac: a click on one leaves the focus where it was, so that the focus ring never
// jumps to a neighbour when the clicked control turns itself off or goes away.
class KeyboardFocusOnly final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        // As a filter on the application this sees the events of all its objects, so the cheap
        // type test comes first. Polish arrives before a widget is first shown, when its
        // constructor has set its focus policy; a policy set after that is not altered.
        if (event->type() != QEvent::Polish) return false;
        // Text fields match neither class and still take the focus from a click.
        if (!qobject_cast<QAbstractButton*>(watched) && !qobject_cast<QScrollArea*>(watched)) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Only the click bit is cleared, so a widget with StrongFocus can still be reached with
        // Tab.
        if (widget->focusPolicy() & Qt::ClickFocus)
            widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(widget->focusPolicy() & ~Qt::ClickFocus));
        // False lets the event go on to the widget, which still needs its polishing.
        return false;
    }
};

}  // namespace

void apply(QApplication& app) {
    app.setStyle(QStyleFactory::create("Fusion"));

    // Colours over the window background are blended here, because some controls
    // paint palette colours without their alpha.
    auto over = [](const QColor& top, const QColor& under) {
        // The usual blend of a colour on an opaque ground: white at 0.92 over a red of 0.115 gives
        // 0.92 + 0.115 * 0.08, about 0.929. The alpha of `under` is ignored and the result is
        // opaque.
        const double a = top.alphaF();
        return rgb(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                   top.blueF() * a + under.blueF() * (1 - a));
    };
    const QColor textSolid = over(text, panel);
    const QColor dimSolid = over(textDim, panel);
    const QColor accent = rgb(0.36, 0.66, 0.98);

    QPalette p;
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, textSolid);
    p.setColor(QPalette::Base, rgb(0.095, 0.104, 0.12));
    p.setColor(QPalette::AlternateBase, panel);
    p.setColor(QPalette::ToolTipBase, panelRaised);
    p.setColor(QPalette::ToolTipText, textSolid);
    p.setColor(QPalette::PlaceholderText, dimSolid);
    p.setColor(QPalette::Text, textSolid);
    p.setColor(QPalette::Button, panelRaised);
    p.setColor(QPalette::ButtonText, textSolid);
    p.setColor(QPalette::BrightText, rgb(1, 0.4, 0.4));
    p.setColor(QPalette::Light, rgb(0.24, 0.255, 0.285));
    p.setColor(QPalette::Midlight, rgb(0.2, 0.214, 0.242));
    p.setColor(QPalette::Mid, rgb(0.13, 0.14, 0.16));
    p.setColor(QPalette::Dark, rgb(0.05, 0.055, 0.065));
    p.setColor(QPalette::Shadow, rgb(0.02, 0.02, 0.025));
    p.setColor(QPalette::Highlight, rgb(0.2, 0.42, 0.72));
    p.setColor(QPalette::HighlightedText, rgb(1, 1, 1));
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::LinkVisited, accent);
    // setColor() without a group writes all three groups, so the disabled colours must come after
    // the general ones or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, over(white(0.3), panel));
    }
    p.setColor(QPalette::Disabled, QPalette::Button, panel);
    app.setPalette(p);
    // Tooltips keep a palette of their own, which app.setPalette() does not reach reliably.
    QToolTip::setPalette(p);

    // The named child marks the filter as installed, so a repeated call does not add a second one.
    // The application is its parent and deletes it.
    if (!app.findChild<QObject*>("keyboardFocusOnly", Qt::FindDirectChildrenOnly)) {
        auto* filter = new KeyboardFocusOnly(&app);
        filter->setObjectName("keyboardFocusOnly");
        app.installEventFilter(filter);
    }
    // Tooltips paint each of their lines inside itself, as the views do.
    LineBands::paintTips(app);

    // Only the size is changed; the family stays the one the application already had.
    QFont base = QApplication::font();
    base.setPixelSize(13);
    app.setFont(base);

    // Flat rounded buttons and fields in the panels' tones.
    app.setStyleSheet(QStringLiteral(
        "QPushButton { color: rgba(255,255,255,235); background-color: rgb(43,46,53);"
        " border: 1px solid rgba(255,255,255,28); border-radius: 6px; padding: 4px 12px; }"
        "QPushButton:hover { background-color: rgb(52,56,64); }"
        "QPushButton:pressed { background-color: rgb(33,36,41); }"
        "QPushButton:disabled { color: rgba(255,255,255,80); background-color: rgb(35,38,43);"
        " border-color: rgba(255,255,255,14); }"
        "QPushButton:default { border-color: rgba(92,168,250,170); }"
        "QLineEdit { color: rgba(255,255,255,235); background-color: rgb(24,26,30);"
        " border: 1px solid rgba(255,255,255,34); border-radius: 6px; padding: 3px 6px;"
        " selection-background-color: rgb(51,107,184); }"
        "QLineEdit:focus { border-color: rgba(92,168,250,190); }"
        // Tooltips keep the dark look whatever tooltip colours the platform's theme sets.
        "QToolTip { color: rgba(255,255,255,235); background-color: rgb(41,44,50);"
        " border: 1px solid rgba(255,255,255,40); padding: 1px 2px; }"));
}

}  // namespace brindmoor::Theme
