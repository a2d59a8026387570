#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include "archive/ArchiveState.h"
#include "session/SessionTypes.h"

namespace quorlane {

class SavedSlots;
class SessionDocument;

// The officer list (lstMain) as a view of the loaded tables: row r is officer r, column 0
// its index, column 1 its name, column s + 2 the name of the skill in slot s. Texts are
// made when the view asks for them, so a hundred thousand officers cost nothing until
// they scroll into sight. The columns and the rows appear only once an archive is open,
// as the report list's own columns and items would.
//
// The find bar may show some officers only (showOnly): the others' rows are hidden, the
// shown ones stay in officer order, and row r is then the r-th shown officer; officerAt
// and rowOf translate. Followed by a document, a cell whose slot holds another id than
// when the archive was last opened or saved is tinted (ChangedCellColour) and its tool
// tip says what it was ("原为 12-耐炎").
class OfficerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int IndexColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int ListColumnCount = 51;

    explicit OfficerListModel(const ArchiveState& state, QObject* parent = nullptr);
    // Follows the document: every open builds the list afresh (rebuild) and every slot
    // change redraws its cells.
    explicit OfficerListModel(SessionDocument& document, QObject* parent = nullptr);
    ~OfficerListModel() override;

    // Removes all rows, then all columns.
    void clear();
    // Adds the 51 columns ("序号", "武将名字", "技能 0" .. "技能 48"); the list must have none.
    void BuildColumns();
    // Adds one row per loaded officer; the list must have no rows.
    void FillOfficerList();
    // What clear, BuildColumns and FillOfficerList leave, in one reset: a view keeps the
    // sections of a header whose count the reset leaves as it was, where removing every
    // row and adding them again makes the view drop and remake one section per row.
    // (rebuilt follows it; the find bar's showOnly is a reset too, and no rebuild).
    void rebuild();

    // The width a column is built with, in twips.
    static int columnWidthTwips(int column);
    // The column that shows slot s (0..48).
    static int slotColumn(int slot) { return slot + 2; }

    // Tells the view that the cells of `slotMask` (bit s for slot s) in the rows of
    // `officers` must be read again: one notice per range and run of adjacent slots. Of
    // more than a few ranges, only those in the rows the view shows (setRowsInSight) are
    // told one by one, as a view reads the others' texts anew when it shows them; without
    // a view's rows, they are told as one span.
    void slotsChanged(const quorlane::OfficerRanges& officers, quint64 slotMask);
    // The first and last row the view shows now, for slotsChanged.
    void setRowsInSight(std::function<std::pair<int, int>()> sight) { sight_ = std::move(sight); }

    // Shows the officers of `shown` alone (sorted, inside the table), or every officer for
    // nullopt; the view's rows are made afresh (its selection is the caller's to keep).
    void showOnly(std::optional<std::vector<std::int32_t>> shown);
    bool isFiltered() const { return filtered_; }
    // How many officers the table has, shown or not.
    int officerCount() const { return rows_; }
    // The officer of row `row` (row r is officer r unless some are hidden).
    std::int32_t officerAt(int row) const;
    // The row of `officer`, -1 when it is hidden or outside the table.
    int rowOf(std::int32_t officer) const;
    // The first row showing an officer of `first` or after.
    int firstRowFrom(std::int64_t first) const;

    // The tint of a changed cell and its tool tip's text; nullopt when the cell's slot is
    // as last opened or saved.
    std::optional<QString> changedCellTip(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A rebuild is over: the list shows a newly opened table.
    void rebuilt();

private:
    QString cellText(int row, int column) const;
    void marksCleared();

    const ArchiveState& state_;
    int columns_ = 0;
    int rows_ = 0;
    bool filtered_ = false;
    std::vector<std::int32_t> shown_;  // while filtered: the shown officers, sorted
    std::unique_ptr<SavedSlots> saved_;
    std::function<std::pair<int, int>()> sight_;
};

// The background of a list cell whose slot changed since the last open or save: a light
// blue, unlike the slot editor's yellow.
QColor ChangedCellColour();

} // namespace quorlane
