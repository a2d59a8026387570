#pragma once

#include <vector>

#include "session/OfficerSet.h"

class QItemSelectionModel;

namespace quorlane {

class OfficerListModel;

// Which rows of a list are selected, entry r for the row at position r, read once from
// the list's selection. A row counts when all its columns are selected, exactly as
// QItemSelectionModel::isRowSelected answers for it, but in time that grows with the
// rows plus the selected ranges, not with their product: ten thousand rows picked one by
// one from a hundred thousand are read in milliseconds.
std::vector<bool> SelectedRows(const QItemSelectionModel& selection);

// The officers of the rows selected in the officer list (`selection` over `list`), rows
// counted as SelectedRows counts them and turned into their officers, so that the rows
// the find bar hides are never among them. Read once from the selection's ranges and made
// in one pass over a bit per row, without a flag per row of the list or a list of ranges
// on the way: every other row of a million is read in a few tens of milliseconds.
OfficerSet SelectedOfficers(const QItemSelectionModel& selection, const OfficerListModel& list);

} // namespace quorlane
