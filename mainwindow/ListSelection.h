#pragma once

#include <vector>

class QItemSelectionModel;

namespace quorlane {

// Which rows of a list are selected, entry r for the row at position r, read once from
// the list's selection. A row counts when all its columns are selected, exactly as
// QItemSelectionModel::isRowSelected answers for it, but in time that grows with the
// rows plus the selected ranges, not with their product: ten thousand rows picked one by
// one from a hundred thousand are read in milliseconds.
std::vector<bool> SelectedRows(const QItemSelectionModel& selection);

} // namespace quorlane
