/*
 * Serves the officer table to the view cell by cell, reading texts from the archive state when
 * asked and storing none. Rows pass through officerAt(), rowOf() and firstRowFrom(), which
 * translate between rows and officers while a filter is on. The document's notices drive the
 * updates: a load resets everything and lifts the filter, an edit announces the touched cells, and
 * a save refreshes the marks of changed slots. Each change to the row or column count happens
 * between Qt's begin and end calls, which keeps attached views in step.
 */
#include "mainwindow/OfficerListModel.h"

#include <algorithm>
#include <climits>
#include <cstddef>

#include <QBrush>
#include <QColor>

#include "archive/SkillRecords.h"
#include "names/EntryTexts.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/ErrorBox.h"
#include "session/SavedSlots.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"

namespace quorlane {

namespace {
// A twip is 1/1440 inch, so a slot column of 1200 twips is 80 pixels wide at 96 dpi.
constexpr int IndexColumnTwips = 550;
constexpr int NameColumnTwips = 950;
constexpr int SlotColumnTwips = 1200;

// Many ranges are told as one span of rows: the view redraws what it shows either way,
// and half a million notices would cost more than the edit.
constexpr std::size_t SeparateRanges = 16;

} // namespace

QColor ChangedCellColour()
{
    return QColor(198, 224, 255);
}

OfficerListModel::OfficerListModel(const ArchiveState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state)
{
}

OfficerListModel::OfficerListModel(SessionDocument& document, QObject* parent)
    : OfficerListModel(document.state(), parent)
{
    // A model made from the state alone has no saved_ and therefore tints no cell.
    saved_ = std::make_unique<SavedSlots>(document.session());
    connect(&document.notices(), &SessionSignals::slotsChanged, this, &OfficerListModel::slotsChanged);
    connect(&document.notices(), &SessionSignals::skillsLoaded, this, &OfficerListModel::rebuild);
    connect(&document.notices(), &SessionSignals::skillsSaved, this, &OfficerListModel::marksCleared);
}

OfficerListModel::~OfficerListModel() = default;

// A save can change the mark of any slot, so the whole slot area is announced. An empty table is
// left out, as it has no valid corner cells to name.
void OfficerListModel::marksCleared()
{
    if (columns_ == 0 || rowCount() == 0)
        return;
    emit dataChanged(index(0, slotColumn(0)), index(rowCount() - 1, slotColumn(SlotCount - 1)),
                     {Qt::BackgroundRole, Qt::ToolTipRole});
}

void OfficerListModel::showOnly(std::optional<std::vector<std::int32_t>> shown)
{
    beginResetModel();
    // Kept apart from shown_ being empty: a filter that matches nobody must show no rows, not all
    // of them.
    filtered_ = shown.has_value();
    shown_ = shown ? std::move(*shown) : std::vector<std::int32_t>{};
    if (!filtered_)
        shown_.shrink_to_fit();
    endResetModel();
}

// Unfiltered, the row comes back unchecked, so callers must keep it in range themselves; filtered,
// a row outside the list gives -1.
std::int32_t OfficerListModel::officerAt(int row) const
{
    if (!filtered_)
        return row;
    return row >= 0 && static_cast<std::size_t>(row) < shown_.size() ? shown_[static_cast<std::size_t>(row)] : -1;
}

int OfficerListModel::rowOf(std::int32_t officer) const
{
    if (officer < 0 || officer >= rows_)
        return -1;
    if (!filtered_)
        return officer;
    // Needs shown_ sorted. With officers 2, 3 and 7 shown, officer 7 is row 2, while 5 lands on 7,
    // does not match and gives -1.
    const auto found = std::lower_bound(shown_.begin(), shown_.end(), officer);
    return found != shown_.end() && *found == officer ? static_cast<int>(found - shown_.begin()) : -1;
}

// Turns a run of officers into rows: the last row is firstRowFrom(first + count) - 1. With 2, 3, 7
// and 9 shown, officers 3 to 6 give 1 and 2 - 1 = 1, so row 1 alone; officers 4 to 6 give 2 and 1,
// an empty span. The argument is 64 bits wide because first + count may pass the 32-bit range.
int OfficerListModel::firstRowFrom(std::int64_t first) const
{
    if (!filtered_)
        return static_cast<int>(std::clamp<std::int64_t>(first, 0, rows_));
    return static_cast<int>(std::lower_bound(shown_.begin(), shown_.end(), first) - shown_.begin());
}

void OfficerListModel::clear()
{
    beginResetModel();
    rows_ = 0;
    columns_ = 0;
    // A new table shows every officer.
    filtered_ = false;
    shown_.clear();
    shown_.shrink_to_fit();
    endResetModel();
}

void OfficerListModel::BuildColumns()
{
    if (columns_ != 0)
        return;
    beginInsertColumns(QModelIndex(), 0, ListColumnCount - 1);
    columns_ = ListColumnCount;
    endInsertColumns();
}

void OfficerListModel::FillOfficerList()
{
    const int count = state_.OfficerCount;
    // Rows already present, or an empty table, make this do nothing; beginInsertRows must not be
    // given a last row before the first.
    if (rows_ != 0 || count <= 0)
        return;
    beginInsertRows(QModelIndex(), 0, count - 1);
    rows_ = count;
    endInsertRows();
}

void OfficerListModel::rebuild()
{
    beginResetModel();
    columns_ = ListColumnCount;
    // A negative count is taken as an empty table.
    rows_ = std::max(state_.OfficerCount, 0);
    // A new table shows every officer.
    filtered_ = false;
    shown_.clear();
    shown_.shrink_to_fit();
    endResetModel();
    // Sent after the reset has ended, so receivers already find the new rows.
    emit rebuilt();
}

int OfficerListModel::columnWidthTwips(int column)
{
    if (column == IndexColumn)
        return IndexColumnTwips;
    if (column == NameColumn)
        return NameColumnTwips;
    return SlotColumnTwips;
}

void OfficerListModel::slotsChanged(const OfficerRanges& officers, quint64 slotMask)
{
    if (columns_ == 0 || officers.empty())
        return;
    // A notice over many rows makes the view draw all it shows, and every cell it draws
    // asks the selection whether it is selected, which takes as long as the selection has
    // ranges: half a million of them would cost more than the edit itself.
    OfficerRanges told;
    if (officers.size() <= SeparateRanges) {
        told = officers;
    } else if (sight_) {
        // The rows in sight are clamped to the table and turned into officers. If the top row has
        // none, first is -1 and the loop below tells nothing.
        const auto [top, bottom] = sight_();
        const std::int32_t first = officerAt(std::max(top, 0));
        const std::int32_t last = officerAt(std::min(bottom, rowCount() - 1));
        // Finds the first range that ends after the top officer, which needs the ranges sorted and
        // apart. With first at 12, a range of 10 to 14 is kept although it starts above the sight,
        // since 10 + 5 = 15 is past 12.
        auto from = std::lower_bound(officers.begin(), officers.end(), first, [](const OfficerRange& range, std::int32_t at) {
            return std::int64_t{range.first} + range.count <= at;
        });
        for (; from != officers.end() && from->first <= last && first >= 0; ++from)
            told.push_back(*from);
    } else {
        // One span from the first range's start to the last one's end: ranges starting at 3 and
        // ending with 100 to 109 give a count of 100 + 10 - 3 = 107. The sum is made in 64 bits
        // and capped to fit the count.
        told.push_back({officers.front().first,
                        static_cast<std::int32_t>(std::min<std::int64_t>(
                            std::int64_t{officers.back().first} + officers.back().count - officers.front().first, INT32_MAX))});
    }
    for (const OfficerRange& range : told) {
        const int top = firstRowFrom(std::max(range.first, 0));
        const int bottom = firstRowFrom(std::int64_t{range.first} + range.count) - 1;
        // All officers of the range are hidden, so there is no cell to announce.
        if (top > bottom)
            continue;
        // Adjacent slots share one notice: a mask with bits 0, 1, 2 and 5 gives columns 2 to 4,
        // then column 7.
        for (int slot = 0; slot < SlotCount;) {
            if ((slotMask & SlotBit(slot)) == 0) {
                ++slot;
                continue;
            }
            int last = slot;
            while (last + 1 < SlotCount && (slotMask & SlotBit(last + 1)) != 0)
                ++last;
            emit dataChanged(index(top, slotColumn(slot)), index(bottom, slotColumn(last)), {Qt::DisplayRole});
            slot = last + 1;
        }
    }
}

int OfficerListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    if (parent.isValid())
        return 0;
    return filtered_ ? static_cast<int>(shown_.size()) : rows_;
}

int OfficerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant OfficerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole) {
        // One lookup decides both roles: without a tip the cell has no tint either.
        const std::optional<QString> tip = changedCellTip(index.row(), index.column());
        if (!tip)
            return {};
        return role == Qt::ToolTipRole ? QVariant(*tip) : QVariant(QBrush(ChangedCellColour()));
    }
    return {};
}

std::optional<QString> OfficerListModel::changedCellTip(int row, int column) const
{
    if (!saved_ || saved_->empty() || column < slotColumn(0) || column >= columns_)
        return std::nullopt;
    const std::int32_t officer = officerAt(row);
    const int slot = column - slotColumn(0);
    if (officer < 0 || !saved_->isChanged(officer, slot))
        return std::nullopt;
    // The dereference relies on isChanged holding only for slots that have a saved id.
    const std::uint8_t was = *saved_->savedId(officer, slot);
    return QStringLiteral("原为 ") + CoreText(NumberedEntry(was, SkillName(was)));
}

QString OfficerListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns_)
        return {};
    // From here on row is an officer number, so the index column shows the officer's own number:
    // with 2, 3 and 7 shown, the third row reads 7. The range check has to come first, as
    // officerAt does not check an unfiltered row.
    row = officerAt(row);
    if (column == IndexColumn)
        return QString::number(row);
    if (column == NameColumn)
        return CoreText(OfficerName(row));
    // The rows were built from the table loaded then; a cell never reads past it.
    const auto officer = static_cast<std::size_t>(row);
    if (officer >= state_.SkillRecords.size())
        return {};
    return CoreText(SkillName(state_.SkillRecords[officer].Slots[column - 2]));
}

QVariant OfficerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= columns_)
        return {};
    if (section == IndexColumn)
        return QStringLiteral("序号");
    if (section == NameColumn)
        return QStringLiteral("武将名字");
    // Slot numbers start at 0, so column 2 is headed 技能 0 and column 50 技能 48.
    return QStringLiteral("技能 %1").arg(section - 2);
}

Qt::ItemFlags OfficerListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable the view opens no editor in a cell.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace quorlane
