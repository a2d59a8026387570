/*
 * Serves a flat vector of findings as a read-only table, one row per finding, and makes the cell
 * texts when a view asks for them. The vector must stay sorted by officer, with each officer's
 * findings next to each other, because replacing an officer's rows finds them by binary search.
 * Appending and replacing both keep the count of distinct officers in step with the rows.
 */
#include "mainwindow/BoardProblemsModel.h"

#include <algorithm>
#include <iterator>

#include "names/OfficerNames.h"
#include "names/SkillNames.h"
#include "platform/ErrorBox.h"

namespace quorlane {

void BoardProblemsModel::clear()
{
    beginResetModel();
    findings_.clear();
    officers_ = 0;
    endResetModel();
}

void BoardProblemsModel::append(std::vector<BoardFinding>& findings)
{
    // An empty batch would give beginInsertRows a last row before its first, which Qt does not
    // accept.
    if (findings.empty())
        return;
    // Counts the places where the officer number changes: officers 4, 4, 7 add two. The first
    // finding counts as a new officer without a look at the rows already listed, so one officer's
    // findings must not be split over two calls.
    for (std::size_t f = 0; f < findings.size(); ++f)
        if (f == 0 || findings[f - 1].officer != findings[f].officer)
            ++officers_;
    const int first = int(findings_.size());
    beginInsertRows({}, first, first + int(findings.size()) - 1);
    // The findings are moved out: the caller's vector keeps its length, but its elements should
    // not be read afterwards.
    findings_.insert(findings_.end(), std::make_move_iterator(findings.begin()),
                     std::make_move_iterator(findings.end()));
    endInsertRows();
}

void BoardProblemsModel::replaceOfficer(std::int32_t officer, std::vector<BoardFinding> findings)
{
    const auto byOfficer = [](const BoardFinding& finding, std::int32_t o) { return finding.officer < o; };
    // Finds the officer's first row, or the row where it would go. With rows for officers 2, 5, 5,
    // 9, officer 5 gives first 1 and had 2, while officer 6 gives first 3 and had 0.
    const auto begin = std::lower_bound(findings_.begin(), findings_.end(), officer, byOfficer);
    auto end = begin;
    while (end != findings_.end() && end->officer == officer)
        ++end;
    const int first = int(begin - findings_.begin());
    const int had = int(end - begin);
    const int has = int(findings.size());
    // Changes only when the officer gains its first row or loses its last: from two rows to none
    // is -1, from two to three is 0.
    officers_ += (has > 0 ? 1 : 0) - (had > 0 ? 1 : 0);

    // The same number of rows: they stay, so that the selection stays on them.
    if (had == has) {
        std::move(findings.begin(), findings.end(), begin);
        if (has > 0)
            emit dataChanged(index(first, 0), index(first + has - 1, ColumnCount - 1));
        return;
    }
    if (had > 0) {
        beginRemoveRows({}, first, first + had - 1);
        findings_.erase(begin, end);
        endRemoveRows();
    }
    if (has > 0) {
        beginInsertRows({}, first, first + has - 1);
        // The position is worked out again from `first`, since the erase above makes `begin` and
        // `end` invalid.
        findings_.insert(findings_.begin() + first, std::make_move_iterator(findings.begin()),
                         std::make_move_iterator(findings.end()));
        endInsertRows();
    }
}

const BoardFinding* BoardProblemsModel::findingAt(int row) const
{
    if (row < 0 || std::size_t(row) >= findings_.size())
        return nullptr;
    return &findings_[std::size_t(row)];
}

int BoardProblemsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(findings_.size());
}

int BoardProblemsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BoardProblemsModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, so it ends here as nullptr and yields no data.
    const BoardFinding* finding = findingAt(index.row());
    if (finding == nullptr || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case OfficerColumn:
        return QString::number(finding->officer);
    case NameColumn:
        return CoreText(OfficerName(finding->officer));
    case SlotColumn:
        return QString::number(finding->fault.slot);
    case SkillColumn:
        // A negative id leaves the cell blank; the test must come before the cast, which would
        // turn -1 into 255.
        return finding->skillId < 0 ? QString() : CoreText(SkillName(std::uint8_t(finding->skillId)));
    case FaultColumn:
        return CoreText(finding->text);
    default:
        return {};
    }
}

QVariant BoardProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case OfficerColumn:
        return QStringLiteral("序号");
    case NameColumn:
        return QStringLiteral("武将名字");
    case SlotColumn:
        return QStringLiteral("技能格");
    case SkillColumn:
        return QStringLiteral("技能");
    case FaultColumn:
        return QStringLiteral("问题");
    default:
        return {};
    }
}

} // namespace quorlane
