#pragma once
// The Library tab of the side panel: a search over every saved range, the pack menu,
// the page picker (Open, Call, 3-bet, Vs 3-bet, Other), the spot matrix with its
// caption or the list of the pack's other ranges, one footer line (the store's error,
// its note about a skipped file, or the pack file's first bad line), and the bottom
// bar with Save and Undo. It loads a saved range into the selected player, opens the
// save sheet, and confirms replacing and deleting saved ranges.
//
// Everything it shows is read from the main window model and its library store. A
// change of either rebuilds the view once the event that caused it has been handled,
// so a row, cell or menu that starts a load, save, delete or reload is never deleted
// while its own handler runs.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/library/save_request.hpp"
#include "library/range_pack.hpp"

class QBoxLayout;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace brindmoor {

class AppModel;
class ClampedText;
class PlayerState;
class RangeLibraryStore;
class RangeList;
class SaveRangeSheet;
class SegmentedPicker;
class SpotMatrix;

class LibraryView : public QWidget {
public:
    static constexpr double labelWidth = 38;
    // The caption under the matrix holds three lines (the two sentences need them in
    // this font), and its box keeps that height whatever it shows.
    static constexpr int captionLines = 3;
    static int captionHeight();

    explicit LibraryView(AppModel& model, QWidget* parent = nullptr);
    ~LibraryView() override;

    // ---- what the view shows, as pure functions of the model and the store
    // A query holds something other than spaces and tabs.
    static bool searching(const std::string& query);
    // The places of the ranges the query finds among those of the given search texts
    // (RangeLibrary::searchText), in their order.
    static std::vector<size_t> searchResults(const std::vector<std::string>& searchTexts, const std::string& query);
    // "3 of 94 ranges", or "No range matches. Try fewer words."
    static std::string resultsHeader(size_t found, size_t total);
    // "Ranges of 8max-100bb that are not spots · 3", or "No other ranges in Mine. ..."
    static std::string othersHeader(const std::string& pack, size_t count);
    // The caption under the matrix when the pointer rests on no cell.
    static std::string caption(SpotAction action, const std::string& pack);
    // The rows of the matrix of a spot page, for a pack of n positions.
    static int pageRows(SpotAction action, size_t positions);
    // A spot page asks for 22 pixels a row of its matrix, but never for more rows than
    // the eight seats of a table have: a larger matrix scrolls.
    static constexpr int mostRowsAskedFor = 7;
    struct Footer {
        std::string text;
        bool error;  // red; otherwise orange (a pack file's bad lines)
        bool operator==(const Footer&) const = default;
    };
    // The store's error, else its file note, else the pack's first bad line.
    static std::optional<Footer> footer(const std::optional<std::string>& error,
                                        const std::optional<std::string>& fileNote, const RangePack& pack);
    // "Save as…" for a player whose range came from the library, else "Save Player 1's range…".
    static std::string saveButtonText(const PlayerState& player);
    // The texts of the replace and delete confirmations. A title names the range by
    // `name` where given (what the box shows of a long name), else by its own name.
    static std::string replaceTitle(const std::string& playerName, const SavedRange& saved,
                                    std::optional<std::string_view> name = std::nullopt);
    static std::string replaceButton(const SavedRange& saved);
    static std::string replaceMessage(const std::string& playerName, const SavedRange& saved);
    static std::string deleteTitle(const SavedRange& saved, std::optional<std::string_view> name = std::nullopt);
    static std::string deleteButton(const SavedRange& saved);
    static std::string deleteMessage(const SavedRange& saved);

    // ---- the pieces, for tests
    QLineEdit* searchField() const { return search_; }
    QToolButton* packButton() const { return pack_; }
    SegmentedPicker* pagePicker() const { return picker_; }
    SpotMatrix* matrix() const { return matrix_; }
    QWidget* spotPage() const { return spotPage_; }
    ClampedText* captionText() const { return caption_; }
    QWidget* listPage() const { return listPage_; }
    ClampedText* listHeader() const { return listHeader_; }
    RangeList* rangeList() const { return list_; }
    // The footer line shown, if any.
    ClampedText* footerText() const;
    QPushButton* saveButton() const { return save_; }
    QPushButton* undoButton() const { return undo_; }
    SaveRangeSheet* saveSheet() const;
    QMessageBox* replaceBox() const;
    QMessageBox* deleteBox() const;

private:
    // The pack shown: the first of the selected name, or an empty pack of that name and
    // the default positions.
    const RangePack& currentPack();
    void scheduleRefresh();
    void refresh();
    void refreshMatrix(const RangePack& pack);
    void refreshCaption();
    void rebuildMenu();
    void setRows(std::shared_ptr<const std::vector<SavedRange>> ranges, std::vector<size_t> rows, bool showPack);
    void choosePage(int tag);

    // The actions of rows, cells and menus.
    void load(const SavedRange& saved);
    void saveOver(const SavedRange& saved);
    void askToDelete(const SavedRange& saved);
    void openSheet(SaveRequest request);
    void replace(const SavedRange& saved);

    AppModel& model_;
    RangeLibraryStore& store_;
    bool pending_ = false;
    std::optional<std::string> hover_;
    RangePack missingPack_;  // the pack shown when no pack has the selected name
    // What the search goes through, copied from the store once after each change of its
    // packs, not at every key.
    std::shared_ptr<const std::vector<SavedRange>> searched_;
    std::vector<std::string> searchTexts_;  // of the ranges searched, made with them

    QVBoxLayout* column_;
    QLineEdit* search_;
    QToolButton* pack_;
    SegmentedPicker* picker_;
    QWidget* spotPage_;
    QScrollArea* matrixScroll_;
    SpotMatrix* matrix_;
    ClampedText* caption_;
    QWidget* listPage_;
    ClampedText* listHeader_;  // as many lines as it needs: a long pack name is read whole
    RangeList* list_;
    ClampedText* errorFooter_;
    ClampedText* noteFooter_;
    QPushButton* save_;
    QPushButton* undo_;

    QPointer<SaveRangeSheet> sheet_;
    std::optional<SavedRange> replaceTarget_;
    QPointer<QMessageBox> replaceBox_;
    std::optional<SavedRange> deleteTarget_;
    QPointer<QMessageBox> deleteBox_;
};

}  // namespace brindmoor
