/*
 * Opens an archive in a shown main window and drives the officer list by key presses and right
 * clicks, so a test goes through the window's own handlers. Results are read from two sides:
 * slotsOf and table take the bytes from the session's state, while cell takes the text from the
 * list's model. The constructor only records whether the window became active; a test that sends
 * keys checks `active` itself first.
 */
#pragma once

// The main window over a generated archive of 16 officers, opened by its own command and
// active, with the clipboard emptied: the officer list as the user meets it.
//
//     OpenedList list;
//     list.select({1, 3});
//     list.copy();

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QtTest>

#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "session/EditSession.h"
#include "session/PasteCommands.h"
#include "session/qt/SessionDocument.h"
#include "support/RightClickMenu.h"
#include "support/SampleFolder.h"

namespace quorlane::test {

struct OpenedList {
    OpenedList()
    {
        folder.write(Edition::Japanese, 16);
        window.cmdOpen_Click();
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
        QGuiApplication::clipboard()->clear();
    }

    // Replaces the selection with whole rows and makes the first one given the current row: {1, 3}
    // selects rows 1 and 3 with row 1 current. The list must not be empty, since its first element
    // is read.
    void select(std::initializer_list<int> rows)
    {
        QItemSelectionModel& selection = *window.lstMain->selectionModel();
        selection.clear();
        for (const int row : rows)
            selection.select(window.officerList()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves only the current index; a selecting flag here could undo the rows just
        // chosen.
        selection.setCurrentIndex(window.officerList()->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
    }
    void copy() { QTest::keyClick(window.lstMain, Qt::Key_C, Qt::ControlModifier); }
    void paste() { QTest::keyClick(window.lstMain, Qt::Key_V, Qt::ControlModifier); }

    SkillRow slotsOf(int officer) const
    {
        SkillRow row{};
        std::copy_n(session.state().SkillRecords[std::size_t(officer)].Slots.begin(), SlotCount, row.begin());
        return row;
    }
    // The 16 matches the number of officers the constructor writes; the two change together.
    std::vector<SkillRow> table() const
    {
        std::vector<SkillRow> rows;
        for (int k = 0; k < 16; ++k)
            rows.push_back(slotsOf(k));
        return rows;
    }
    // A right click on the list at a row's name, choosing `choose`.
    QList<MenuEntry> listMenu(int row, const QString& choose = {})
    {
        const QRect rect = window.lstMain->visualRect(window.officerList()->index(row, 1));
        return RightClickMenu(window.lstMain->viewport(), rect.center(), choose);
    }
    QString cell(int row, int slot)
    {
        return window.officerList()->index(row, OfficerListModel::slotColumn(slot)).data().toString();
    }

    // The order of these members matters: the folder is in force before the window is built, and
    // the window goes before the document and session it refers to.
    test::SampleFolder folder;
    EditSession session;
    SessionDocument document{session};
    frmMain window{document};
    bool active = false;
};

} // namespace quorlane::test
