#include "mainwindow/ListSelection.h"

#include <algorithm>
#include <bit>

#include <cstdint>
#include <optional>

#include <QAbstractItemModel>
#include <QItemSelectionModel>

#include "mainwindow/OfficerListModel.h"
#include "mainwindow/RowSelectionModel.h"

namespace quorlane {

namespace {

constexpr int WordBits = RowBitsPerWord;

struct RowSpan {
    int top = 0;
    int bottom = 0;
    bool wholeRows = false;
};

// The selected rows read from the selection's ranges: bit i for row top + i; empty when
// no row is selected.
std::vector<std::uint64_t> readRows(const QItemSelectionModel& selection, const OfficerListModel& list, int& top)
{
    const int rows = list.rowCount();
    const int columns = list.columnCount();
    // The ranges read once: each of their ends is a persistent index, dear to ask twice.
    // The list's model has no children, so no range needs its parent checked.
    std::vector<RowSpan> spans;
    top = rows;
    int bottom = -1;
    {
        const QItemSelection ranges = selection.selection();
        spans.reserve(static_cast<std::size_t>(ranges.size()));
        for (const QItemSelectionRange& range : ranges) {
            const RowSpan span{std::max(range.top(), 0), std::min(range.bottom(), rows - 1),
                               range.left() == 0 && range.right() == columns - 1};
            if (span.top > span.bottom)
                continue;
            top = std::min(top, span.top);
            bottom = std::max(bottom, span.bottom);
            spans.push_back(span);
        }
    }
    if (bottom < top)
        return {};
    std::vector<std::uint64_t> bits(static_cast<std::size_t>((bottom - top) / WordBits + 1), 0);
    for (const RowSpan& span : spans) {
        if (span.wholeRows) {
            SetRowBits(bits, span.top - top, span.bottom - top);
            continue;
        }
        // A narrower range selects its rows only together with others.
        for (int row = span.top; row <= span.bottom; ++row)
            if (selection.isRowSelected(row, QModelIndex()))
                SetRowBits(bits, row - top, row - top);
    }
    return bits;
}

// The officers of the rows top + i for every bit i of `bits`.
OfficerSet officersOf(const OfficerListModel& list, int top, std::vector<std::uint64_t> bits)
{
    while (!bits.empty() && bits.back() == 0)
        bits.pop_back();
    if (bits.empty())
        return {};
    if (!list.isFiltered())
        return OfficerSet::FromBits(top, std::move(bits));

    // Rows shown by the find bar: row r is the r-th shown officer, in officer order.
    std::size_t lead = 0;
    while (bits[lead] == 0)
        ++lead;
    const int firstRow = top + static_cast<int>(lead) * WordBits + std::countr_zero(bits[lead]);
    const int lastRow = top + static_cast<int>(bits.size() - 1) * WordBits + (WordBits - 1 - std::countl_zero(bits.back()));
    const std::int32_t first = list.officerAt(firstRow);
    const std::int32_t last = list.officerAt(lastRow);
    std::vector<std::uint64_t> officers(static_cast<std::size_t>((last - first) / WordBits + 1), 0);
    for (std::size_t word = lead; word < bits.size(); ++word) {
        for (std::uint64_t left = bits[word]; left != 0; left &= left - 1) {
            const int row = top + static_cast<int>(word) * WordBits + std::countr_zero(left);
            const std::int32_t at = list.officerAt(row) - first;
            officers[static_cast<std::size_t>(at / WordBits)] |= std::uint64_t{1} << (at % WordBits);
        }
    }
    return OfficerSet::FromBits(first, std::move(officers));
}

} // namespace

std::vector<bool> SelectedRows(const QItemSelectionModel& selection)
{
    const QAbstractItemModel* model = selection.model();
    if (model == nullptr)
        return {};
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    std::vector<bool> selected(static_cast<std::size_t>(rows), false);
    for (const QItemSelectionRange& range : selection.selection()) {
        if (range.parent().isValid())
            continue;
        // A range as wide as the list selects its rows outright; a narrower one may do so
        // only together with others, which the selection model itself decides.
        const bool wholeRows = range.left() == 0 && range.right() == columns - 1;
        const int bottom = std::min(range.bottom(), rows - 1);
        for (int row = std::max(range.top(), 0); row <= bottom; ++row) {
            const auto at = static_cast<std::size_t>(row);
            if (!selected[at] && (wholeRows || selection.isRowSelected(row, QModelIndex())))
                selected[at] = true;
        }
    }
    return selected;
}

OfficerSet SelectedOfficers(const QItemSelectionModel& selection, const OfficerListModel& list)
{
    if (list.rowCount() == 0 || list.columnCount() == 0 || selection.model() != &list)
        return {};
    // The list's own selection model keeps the rows as bits; any other is read.
    if (const auto* rows = qobject_cast<const RowSelectionModel*>(&selection)) {
        if (std::optional<std::vector<std::uint64_t>> bits = rows->selectedRowBits())
            return officersOf(list, 0, std::move(*bits));
    }
    int top = 0;
    std::vector<std::uint64_t> bits = readRows(selection, list, top);
    return officersOf(list, top, std::move(bits));
}

} // namespace quorlane
