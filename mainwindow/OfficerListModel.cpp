#include "mainwindow/OfficerListModel.h"

#include <algorithm>
#include <cstddef>

#include "archive/SkillRecords.h"
#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/ErrorBox.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"

namespace quorlane {

namespace {
constexpr int IndexColumnTwips = 550;
constexpr int NameColumnTwips = 950;
constexpr int SlotColumnTwips = 1200;

} // namespace

OfficerListModel::OfficerListModel(const ArchiveState& state, QObject* parent)
    : QAbstractTableModel(parent), state_(state)
{
}

OfficerListModel::OfficerListModel(SessionDocument& document, QObject* parent)
    : OfficerListModel(document.state(), parent)
{
    connect(&document.notices(), &SessionSignals::slotsChanged, this, &OfficerListModel::slotsChanged);
    connect(&document.notices(), &SessionSignals::skillsLoaded, this, &OfficerListModel::rebuild);
}

void OfficerListModel::clear()
{
    beginResetModel();
    rows_ = 0;
    columns_ = 0;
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
    rows_ = std::max(state_.OfficerCount, 0);
    endResetModel();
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
    if (columns_ == 0)
        return;
    for (const OfficerRange& range : officers) {
        const int top = std::max(range.first, 0);
        const int bottom = static_cast<int>(std::min<std::int64_t>(std::int64_t{range.first} + range.count, rows_)) - 1;
        if (top > bottom)
            continue;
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
    return parent.isValid() ? 0 : rows_;
}

int OfficerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant OfficerListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return cellText(index.row(), index.column());
}

QString OfficerListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return {};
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
    return QStringLiteral("技能 %1").arg(section - 2);
}

Qt::ItemFlags OfficerListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace quorlane
