#include "mainwindow/ListSelection.h"

#include <algorithm>

#include <QAbstractItemModel>
#include <QItemSelectionModel>

namespace quorlane {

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

} // namespace quorlane
