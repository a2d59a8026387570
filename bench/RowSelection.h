#pragma once

#include <QItemSelection>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTableView>

#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"

namespace quorlane::bench {

// Selects every `step`-th row of the officer list from the first, which becomes the
// current row, unheard by the view and without comparing the new selection to the one it
// replaces: with fifty thousand ranges either would take minutes. The view is not drawn.
inline void SelectRowsQuietly(frmMain& window, int step)
{
    const OfficerListModel& model = *window.officerList();
    const int lastColumn = model.columnCount() - 1;
    QItemSelection rows;
    if (step == 1) {
        rows.select(model.index(0, 0), model.index(model.rowCount() - 1, lastColumn));
    } else {
        for (int row = 0; row < model.rowCount(); row += step)
            rows.select(model.index(row, 0), model.index(row, lastColumn));
    }
    QItemSelectionModel& selection = *window.lstMain->selectionModel();
    const QSignalBlocker quiet(selection);
    selection.reset();
    selection.select(rows, QItemSelectionModel::Select);
    selection.setCurrentIndex(model.index(0, 0), QItemSelectionModel::NoUpdate);
}

} // namespace quorlane::bench
