#include "app/library/library_view.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <utility>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/library/range_list.hpp"
#include "app/library/save_range_sheet.hpp"
#include "app/library/spot_matrix.hpp"
#include "app/model/app_model.hpp"
#include "app/theme/as_written.hpp"
#include "app/theme/line_bands.hpp"
#include "app/theme/sheet.hpp"
#include "app/theme/theme.hpp"
#include "app/views/clamped_text.hpp"
#include "app/views/model_watch.hpp"
#include "app/views/segmented_picker.hpp"
#include "core/fmt.hpp"
#include "library/range_library.hpp"
#include "library/range_library_store.hpp"
#include "library/starter_packs.hpp"

namespace brindmoor {

namespace {

constexpr SpotAction pageActions[] = {SpotAction::open, SpotAction::call, SpotAction::threeBet,
                                      SpotAction::vsThreeBet};
constexpr int otherTag = 4;
// The pack menu's button is never wider than this; a longer name is cut.
constexpr int packButtonWidth = 150;
// Nor is an item of the pack menu, so that the menu stays within any screen; a cut
// name is read whole in the item's tooltip.
constexpr int packItemWidth = 480;
QString packHelp() { return QStringLiteral("Range pack"); }
// The pack's name as the pack button shows it: on one line, cut to its width.
QString shownPackLabel(const QString& label, const QFont& font) {
    return AsWritten::elided(AsWritten::oneLine(label), font, packButtonWidth);
}

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string plain(size_t n) { return Fmt::fixed(static_cast<double>(n), 0); }

bool hasWeight(const HandRange& range) {
    return std::any_of(range.weights.begin(), range.weights.end(), [](double w) { return w > 0; });
}

// The page of a spot action: its ideal height is 44 per row, the matrix's header and
// the caption, it never gets less than 22 per row and those, and it tells its new
// height.
class SpotPage : public QWidget {
    static int extra() { return static_cast<int>(SpotMatrix::headerHeight) + LibraryView::captionHeight() + 8; }

public:
    SpotPage(std::function<void()> resized, QWidget* parent) : QWidget(parent), resized_(std::move(resized)) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    void setRows(int rows) {
        if (rows == rows_) return;
        rows_ = rows;
        setMaximumHeight(heightFor(44));
        updateGeometry();
    }
    QSize sizeHint() const override { return {330, heightFor(44)}; }
    QSize minimumSizeHint() const override {
        return {0, 22 * std::min(rows_, LibraryView::mostRowsAskedFor) + extra()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (resized_) resized_();
    }

private:
    // The height of `perRow` pixels a row, within the largest a widget may have.
    int heightFor(int perRow) const {
        return static_cast<int>(std::min<long long>(static_cast<long long>(perRow) * rows_ + extra(), QWIDGETSIZE_MAX));
    }

    std::function<void()> resized_;
    int rows_ = 1;
};

// A question names a range on at most this many lines as wide as the widest box; a
// longer name shows its start, cut with "…".
constexpr double nameLines = 3;

// The widest a message box gets on `screen`, as Qt sizes one: the width of the
// screen's free area less 480 pixels, at most 1,000, or all of it where it is at most
// 1,024 pixels wide.
double widestBox(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() : 1024;
    return width <= 1024 ? width : std::min(width - 480, 1000);
}

// What a question shows of a range's name in `font`: whole where it fits `width` on one
// line, otherwise its start cut with "…". Only that start is measured (see
// AsWritten::lineStart), so a name of any length and any characters costs about what
// a short one does.
QString nameShown(std::string_view name, const QFont& font, double width) {
    const AsWritten::Start start = AsWritten::lineStart(name, font, width);
    return AsWritten::elided(AsWritten::oneLine(start.text), font, width, start.cut);
}

// A window-modal alert over the window, gone once it has been answered. Its question
// is `title` of the range's name, which shows on a few lines at most.
QMessageBox* confirmation(QWidget* window, QMessageBox::Icon icon, const std::string& name,
                          const std::function<std::string(std::optional<std::string_view>)>& title,
                          const std::string& message) {
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle("Brindmoor");
    box->setIcon(icon);
    // Names are shown as written, never read as markup. The box gives its format to
    // its text only; the label of the informative text, which it makes on the first
    // such text, is set here.
    box->setTextFormat(Qt::PlainText);
    // Qt lays out every character of a label's text: a name of a million characters
    // would take seconds and make a box far taller than the screen. The question
    // holds only what a few lines show of it.
    const QString written = q(title(std::nullopt));
    const QString shownName = nameShown(name, box->font(), nameLines * widestBox(box->screen()));
    const QString question = q(title(shownName.toStdString()));
    // A long name without a break wraps within the box instead of running past its edge:
    // it gets break points, which are characters of their own. So that nobody selects
    // and copies them with the name, neither text can be selected. A name's tabs and line
    // breaks show as blanks, as in every sentence; a screen reader reads the texts as
    // written, the whole name too (a description is only kept, never laid out).
    const QString shown[] = {AsWritten::oneLine(question), AsWritten::oneLine(q(message))};
    const std::pair<const char*, QString> labels[] = {{"qt_msgbox_label", written},
                                                      {"qt_msgbox_informativelabel", q(message)}};
    // Every character of a name is drawn, U+009C too, and each line is painted inside
    // itself: the marks stacked on a name's letters never stand on the line above.
    box->setText(AsWritten::drawable(AsWritten::breakable(shown[0])));
    box->setInformativeText(AsWritten::drawable(AsWritten::breakable(shown[1])));
    for (size_t k = 0; k < std::size(labels); ++k)
        if (auto* label = box->findChild<QLabel*>(QLatin1String(labels[k].first))) {
            label->setTextFormat(Qt::PlainText);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            if (AsWritten::drawable(shown[k]) != labels[k].second) label->setAccessibleDescription(labels[k].second);
            LineBands::paint(label);
        }
    return box;
}

}  // namespace

// ---- pure texts

int LibraryView::captionHeight() {
    return static_cast<int>(std::ceil(QFontMetricsF(Theme::font(11)).lineSpacing() * captionLines));
}

bool LibraryView::searching(const std::string& query) {
    // Spaces and tabs of any kind are no search; anything else is, line breaks too.
    return !RangeLibrary::isBlank(query);
}

std::vector<size_t> LibraryView::searchResults(const std::vector<std::string>& searchTexts, const std::string& query) {
    const std::vector<std::string> words = RangeLibrary::searchWords(query);
    std::vector<size_t> found;
    for (size_t i = 0; i < searchTexts.size(); ++i)
        if (RangeLibrary::matches(searchTexts[i], words)) found.push_back(i);
    return found;
}

std::string LibraryView::resultsHeader(size_t found, size_t total) {
    if (found == 0) return "No range matches. Try fewer words.";
    return plain(found) + " of " + plain(total) + " ranges";
}

std::string LibraryView::othersHeader(const std::string& pack, size_t count) {
    if (count == 0) return "No other ranges in " + pack + ". Save one with Type: Other.";
    return "Ranges of " + pack + " that are not spots \u00B7 " + plain(count);
}

std::string LibraryView::caption(SpotAction action, const std::string& pack) {
    std::string out;
    switch (action) {
    case SpotAction::open: out = "Columns: the position that opens. Click a picture to load it."; break;
    case SpotAction::call:
    case SpotAction::threeBet: out = "Rows: hero. Columns: the opener. Click a picture to load it."; break;
    case SpotAction::vsThreeBet: out = "Rows: hero, who opened. Columns: the 3-bettor. Click to load."; break;
    }
    out += StarterPacks::pack(pack) ? " This starter pack does not change: Save as\u2026 makes your own pack."
                                    : " A dot marks your ranges.";
    return out;
}

int LibraryView::pageRows(SpotAction action, size_t positions) {
    if (action == SpotAction::open) return 1;
    return std::max(1, static_cast<int>(positions) - 1);
}

std::optional<LibraryView::Footer> LibraryView::footer(const std::optional<std::string>& error,
                                                       const std::optional<std::string>& fileNote,
                                                       const RangePack& pack) {
    if (error) return Footer{*error, true};
    if (fileNote) return Footer{*fileNote, true};
    if (pack.errors.empty()) return std::nullopt;
    std::string text = pack.name + ".txt \u00B7 " + pack.errors.front();
    if (pack.errors.size() >= 2) text += " (+" + plain(pack.errors.size() - 1) + " more)";
    return Footer{text, false};
}

std::string LibraryView::saveButtonText(const PlayerState& player) {
    return player.source ? "Save as\u2026" : "Save " + player.name + "'s range\u2026";
}

std::string LibraryView::replaceTitle(const std::string& playerName, const SavedRange& saved,
                                      std::optional<std::string_view> name) {
    return "Save " + playerName + "'s range as " + std::string(name.value_or(saved.name())) + "?";
}

std::string LibraryView::replaceButton(const SavedRange& saved) {
    return saved.origin() == RangeOrigin::mine ? "Replace" : "Save as mine";
}

std::string LibraryView::replaceMessage(const std::string& playerName, const SavedRange& saved) {
    if (saved.origin() == RangeOrigin::mine)
        return "Your saved range in " + saved.pack() + ".txt becomes the range of " + playerName + ".";
    return "Your version takes the place of the starter range in the matrix. Right-click it, then Back to starter, to "
           "see the starter range again.";
}

std::string LibraryView::deleteTitle(const SavedRange& saved, std::optional<std::string_view> name) {
    const std::string named(name.value_or(saved.name()));
    return saved.replacesStarter() ? "Back to the starter " + named + "?" : "Delete " + named + "?";
}

std::string LibraryView::deleteButton(const SavedRange& saved) {
    return saved.replacesStarter() ? "Back to starter" : "Delete";
}

std::string LibraryView::deleteMessage(const SavedRange& saved) {
    if (saved.replacesStarter())
        return "This removes your version from " + saved.pack() + ".txt. The starter range shows again.";
    return "This removes its line from " + saved.pack() + ".txt.";
}

// ---- the view

LibraryView::LibraryView(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model), store_(model.library()) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText("Search all ranges: bb call btn");
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { store_.setQuery(text.toStdString()); });
    top->addWidget(search_, 1);
    pack_ = new QToolButton(this);
    pack_->setAutoRaise(true);
    pack_->setPopupMode(QToolButton::InstantPopup);
    pack_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A name cut on the button, or put on one line, is read as written in its tooltip.
    AsWritten::tipWhenShown(pack_, [this](const QScreen* screen) {
        const QString packLabel = q(store_.packName());
        return AsWritten::cutTextTip(packLabel, shownPackLabel(packLabel, pack_->font()) != packLabel, packHelp(),
                                     screen);
    });
    // The menu's arrow follows the name instead of sitting in the button's corner.
    pack_->setStyleSheet("QToolButton::menu-indicator { image: none; width: 0px; }");
    pack_->setMenu(new QMenu(pack_));
    // An item cut to the menu's width, or put on one line, holds the name as written,
    // read on hover.
    AsWritten::menuTipsWhenShown(pack_->menu(), [](const QAction* item, const QScreen* screen) {
        return AsWritten::toolTip(item->data().toString(), screen);
    });
    top->addWidget(pack_);
    column_->addLayout(top);

    picker_ = new SegmentedPicker({"Open", "Call", "3-bet", "Vs 3-bet", "Other"}, this);
    picker_->setAccessibleName("Page");
    connect(picker_, &SegmentedPicker::chosen, this, [this](int tag) { choosePage(tag); });
    column_->addWidget(picker_);

    spotPage_ = new SpotPage([this] { refreshMatrix(currentPack()); }, this);
    auto* spotColumn = new QVBoxLayout(spotPage_);
    spotColumn->setContentsMargins(0, 0, 0, 0);
    spotColumn->setSpacing(8);
    SpotMatrix::Actions cellActions;
    cellActions.range = {[this](const SavedRange& s) { load(s); }, [this](const SavedRange& s) { saveOver(s); },
                         [this](const SavedRange& s) { askToDelete(s); }};
    cellActions.empty = [this](const Spot& spot) {
        SaveRequest request;
        request.spot = spot;
        request.fromPack = store_.packName();
        openSheet(std::move(request));
    };
    cellActions.hover = [this](const std::optional<std::string>& text) {
        hover_ = text;
        refreshCaption();
    };
    matrixScroll_ = new QScrollArea(spotPage_);
    matrixScroll_->setFrameShape(QFrame::NoFrame);
    matrixScroll_->setWidgetResizable(false);
    matrixScroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    matrix_ = new SpotMatrix(std::move(cellActions), labelWidth, matrixScroll_);
    matrixScroll_->setWidget(matrix_);
    Theme::clearBackground(matrixScroll_);
    spotColumn->addWidget(matrixScroll_, 1);
    auto* captionBox = new QWidget(spotPage_);
    captionBox->setFixedHeight(captionHeight());
    auto* captionColumn = new QVBoxLayout(captionBox);
    captionColumn->setContentsMargins(0, 0, 0, 0);
    caption_ = new ClampedText(Theme::font(11), Theme::textDim, captionLines, captionBox);
    caption_->setFullTextTip(true);  // a pack's long name may cut it; it is read whole on hover
    captionColumn->addWidget(caption_);
    captionColumn->addStretch(1);
    spotColumn->addWidget(captionBox);
    column_->addWidget(spotPage_);

    listPage_ = new QWidget(this);
    auto* listColumn = new QVBoxLayout(listPage_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(6);
    listHeader_ = new ClampedText(Theme::font(11), Theme::textDim, ClampedText::noLineLimit, listPage_);
    listColumn->addWidget(listHeader_);
    list_ = new RangeList({[this](const SavedRange& s) { load(s); }, [this](const SavedRange& s) { saveOver(s); },
                           [this](const SavedRange& s) { askToDelete(s); }},
                          listPage_);
    listColumn->addWidget(list_, 1);
    column_->addWidget(listPage_, 1);

    column_->addStretch(1);  // under a spot page only

    errorFooter_ = new ClampedText(Theme::font(11), Theme::error, 2, this);
    noteFooter_ = new ClampedText(Theme::font(11), Theme::faded(Theme::orange, 0.9), 2, this);
    // A sentence cut after its two lines can still be read whole.
    errorFooter_->setFullTextTip(true);
    noteFooter_->setFullTextTip(true);
    column_->addWidget(errorFooter_);
    column_->addWidget(noteFooter_);

    auto* bar = new QHBoxLayout;
    save_ = new QPushButton(this);
    save_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, [this] { openSheet(SaveRequest{}); });
    AsWritten::tipWhenShown(save_, [this](const QScreen* screen) {
        return AsWritten::toolTip(q("Save the range of " + model_.selectedPlayer().name + " in a pack"), screen);
    });
    undo_ = new QPushButton("Undo", this);
    undo_->setAutoDefault(false);
    connect(undo_, &QPushButton::clicked, this, [this] { model_.undo(); });
    bar->addWidget(save_);
    bar->addStretch(1);
    bar->addWidget(undo_);
    column_->addLayout(bar);

    watchModel(model_, this, [this] { scheduleRefresh(); }, &AppModel::playersChanged, &AppModel::selectedChanged);
    for (auto signal : {&RangeLibraryStore::packsChanged, &RangeLibraryStore::packNameChanged,
                        &RangeLibraryStore::actionChanged, &RangeLibraryStore::queryChanged,
                        &RangeLibraryStore::showOthersChanged, &RangeLibraryStore::errorChanged,
                        &RangeLibraryStore::fileNoteChanged})
        connect(&store_, signal, this, [this] { scheduleRefresh(); });
    connect(&store_, &RangeLibraryStore::packsChanged, this, [this] { searched_.reset(); });
    refresh();
}

LibraryView::~LibraryView() {
    // The sheet and the confirmations belong to the window; they go with the view.
    for (QWidget* w : std::initializer_list<QWidget*>{sheet_, replaceBox_, deleteBox_})
        if (w) delete w;
}

SaveRangeSheet* LibraryView::saveSheet() const { return sheet_; }
QMessageBox* LibraryView::replaceBox() const { return replaceBox_; }
QMessageBox* LibraryView::deleteBox() const { return deleteBox_; }

ClampedText* LibraryView::footerText() const {
    if (!errorFooter_->isHidden()) return errorFooter_;
    if (!noteFooter_->isHidden()) return noteFooter_;
    return nullptr;
}

void LibraryView::scheduleRefresh() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

const RangePack& LibraryView::currentPack() {
    if (const RangePack* pack = store_.pack(store_.packName())) return *pack;
    if (missingPack_.name != store_.packName() || missingPack_.positions.empty())
        missingPack_ = RangePack{store_.packName(), RangeLibrary::defaultPositions(), {}, {}, std::nullopt};
    return missingPack_;
}

void LibraryView::refresh() {
    const RangePack& pack = currentPack();
    const PlayerState& player = model_.selectedPlayer();

    if (search_->text() != q(store_.query())) search_->setText(q(store_.query()));
    const QString packLabel = q(store_.packName());
    pack_->setText(AsWritten::control(shownPackLabel(packLabel, pack_->font())) + QStringLiteral(" \u25BE"));
    // Read out as written, whatever the button shows of it.
    if (pack_->accessibleName() != packLabel) pack_->setAccessibleName(packLabel);
    rebuildMenu();

    const bool isSearching = searching(store_.query());
    picker_->setVisible(!isSearching);
    picker_->setCurrent(store_.showOthers() ? otherTag : static_cast<int>(store_.action()));
    const bool showSpots = !isSearching && !store_.showOthers();
    spotPage_->setVisible(showSpots);
    listPage_->setVisible(!showSpots);
    column_->setStretch(column_->indexOf(listPage_) + 1, showSpots ? 1 : 0);

    // Made with the packs, so that no key of a search pays for them: the ranges and
    // what the search looks through in each.
    if (!searched_) {
        searched_ = std::make_shared<const std::vector<SavedRange>>(store_.distinctRanges());
        searchTexts_.clear();
        searchTexts_.reserve(searched_->size());
        for (const SavedRange& range : *searched_) searchTexts_.push_back(RangeLibrary::searchText(range));
    }
    if (isSearching) {
        auto found = searchResults(searchTexts_, store_.query());
        listHeader_->setText(q(resultsHeader(found.size(), searched_->size())));
        setRows(searched_, std::move(found), true);
    } else if (store_.showOthers()) {
        auto others = std::make_shared<const std::vector<SavedRange>>(pack.others());
        listHeader_->setText(q(othersHeader(pack.name, others->size())));
        std::vector<size_t> rows(others->size());
        std::iota(rows.begin(), rows.end(), size_t{0});
        setRows(std::move(others), std::move(rows), false);
    } else {
        setRows(nullptr, {}, false);
    }
    // Read out as the text of a label is.
    listHeader_->setAccessibleName(listHeader_->text());
    static_cast<SpotPage*>(spotPage_)->setRows(pageRows(store_.action(), pack.positions.size()));
    refreshMatrix(pack);
    refreshCaption();

    const auto line = footer(store_.error(), store_.fileNote(), pack);
    errorFooter_->setVisible(line && line->error);
    noteFooter_->setVisible(line && !line->error);
    if (line) (line->error ? errorFooter_ : noteFooter_)->setText(q(line->text));

    save_->setText(AsWritten::control(q(saveButtonText(player))));
    save_->setEnabled(hasWeight(player.range));
    undo_->setEnabled(player.undo.has_value());
}

void LibraryView::refreshMatrix(const RangePack& pack) {
    if (!spotPage_->isVisibleTo(this)) return;
    const double height = std::max(0, spotPage_->height() - captionHeight() - 8);
    matrix_->set(pack, store_.action(), Theme::player(model_.selected()), model_.selectedPlayer().name,
                 height);
}

void LibraryView::refreshCaption() {
    caption_->setText(q(hover_.value_or(caption(store_.action(), store_.packName()))));
}

void LibraryView::rebuildMenu() {
    QMenu* menu = pack_->menu();
    menu->clear();
    menu->addSection("Range packs");
    for (const std::string& name : store_.packNames()) {
        const QString label = q(StarterPacks::pack(name) ? name + " \u00B7 starter" : name);
        const QString shown = AsWritten::elided(AsWritten::oneLine(label), menu->font(), packItemWidth);
        QAction* action = menu->addAction(AsWritten::control(shown));
        if (shown != label) action->setData(label);
        if (name == store_.packName()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        connect(action, &QAction::triggered, this, [this, action, name] {
            store_.setPackName(name);
            // Choosing the selected pack again changes nothing and rebuilds nothing: its
            // item, which the choice unticked, stays the one ticked.
            action->setChecked(name == store_.packName());
        });
    }
}

void LibraryView::setRows(std::shared_ptr<const std::vector<SavedRange>> ranges, std::vector<size_t> rows,
                          bool showPack) {
    list_->set(std::move(ranges), std::move(rows), Theme::player(model_.selected()), showPack,
               model_.selectedPlayer().name);
}

void LibraryView::choosePage(int tag) {
    store_.setShowOthers(tag == otherTag);
    if (!store_.showOthers()) store_.setAction(pageActions[tag]);
}

void LibraryView::load(const SavedRange& saved) { model_.loadSaved(saved); }

void LibraryView::saveOver(const SavedRange& saved) {
    if (StarterPacks::pack(saved.pack())) {
        // The starter pack never changes: the sheet proposes a pack of the user's.
        SaveRequest request;
        request.spot = saved.spot();
        if (!saved.spot()) request.freeName = saved.name();
        request.tags = saved.tags();
        request.fromPack = saved.pack();
        openSheet(std::move(request));
        return;
    }
    if (replaceBox_) replaceBox_->close();
    replaceTarget_ = saved;
    const std::string playerName = model_.selectedPlayer().name;
    auto* box = confirmation(
        window(), QMessageBox::Question, saved.name(),
        [&](std::optional<std::string_view> name) { return replaceTitle(playerName, saved, name); },
        replaceMessage(playerName, saved));
    QPushButton* confirm = box->addButton(q(replaceButton(saved)), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(confirm);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        const auto target = replaceTarget_;
        replaceTarget_.reset();
        if (target && box->clickedButton() == confirm) replace(*target);
    });
    replaceBox_ = box;
    box->open();
}

void LibraryView::replace(const SavedRange& saved) {
    const PlayerState& player = model_.selectedPlayer();
    // Only a range that was written becomes the player's source.
    if (!store_.save(saved.name(), saved.tags(), player.range, saved.pack(), std::nullopt)) return;
    if (const RangePack* pack = store_.pack(saved.pack()))
        if (const SavedRange* found = pack->rangeNamed(saved.name())) model_.setSource(*found);
}

void LibraryView::askToDelete(const SavedRange& saved) {
    if (deleteBox_) deleteBox_->close();
    deleteTarget_ = saved;
    auto* box = confirmation(
        window(), QMessageBox::Warning, saved.name(),
        [&](std::optional<std::string_view> name) { return deleteTitle(saved, name); }, deleteMessage(saved));
    QPushButton* confirm = box->addButton(q(deleteButton(saved)), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        const auto target = deleteTarget_;
        deleteTarget_.reset();
        if (target && box->clickedButton() == confirm) store_.delete_(*target);
    });
    deleteBox_ = box;
    box->open();
}

void LibraryView::openSheet(SaveRequest request) {
    // Each request is a sheet of its own.
    if (sheet_) sheet_->close();
    auto* sheet = new SaveRangeSheet(model_, std::move(request), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet_ = sheet;
    Sheet::open(sheet);
}

}  // namespace brindmoor
