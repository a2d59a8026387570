#pragma once

#include <QAbstractTableModel>

#include "archive/ArchiveState.h"
#include "session/SessionTypes.h"

namespace quorlane {

class SessionDocument;

// The officer list (lstMain) as a view of the loaded tables: row r is officer r, column 0
// its index, column 1 its name, column s + 2 the name of the skill in slot s. Texts are
// made when the view asks for them, so a hundred thousand officers cost nothing until
// they scroll into sight. The columns and the rows appear only once an archive is open,
// as the report list's own columns and items would.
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

    // Removes all rows, then all columns.
    void clear();
    // Adds the 51 columns ("序号", "武将名字", "技能 0" .. "技能 48"); the list must have none.
    void BuildColumns();
    // Adds one row per loaded officer; the list must have no rows.
    void FillOfficerList();
    // What clear, BuildColumns and FillOfficerList leave, in one reset: a view keeps the
    // sections of a header whose count the reset leaves as it was, where removing every
    // row and adding them again makes the view drop and remake one section per row.
    void rebuild();

    // The width a column is built with, in twips.
    static int columnWidthTwips(int column);
    // The column that shows slot s (0..48).
    static int slotColumn(int slot) { return slot + 2; }

    // Tells the view that the cells of `slotMask` (bit s for slot s) in the rows of
    // `officers` must be read again: one notice per range and run of adjacent slots.
    void slotsChanged(const quorlane::OfficerRanges& officers, quint64 slotMask);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cellText(int row, int column) const;

    const ArchiveState& state_;
    int columns_ = 0;
    int rows_ = 0;
};

} // namespace quorlane
