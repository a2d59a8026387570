// The selected rows read at once agree with the selection model's own answer row by row,
// for whole rows, for cells that together make up a row, and while a Ctrl-click is
// still being merged into the selection.
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QtTest>

#include "mainwindow/ListSelection.h"

using namespace quorlane;

namespace {

struct Selection {
    QStandardItemModel model{8, 4};
    QItemSelectionModel selection{&model};

    void select(int top, int left, int bottom, int right, QItemSelectionModel::SelectionFlags how)
    {
        selection.select(QItemSelection(model.index(top, left), model.index(bottom, right)), how);
    }

    std::vector<bool> byModel()
    {
        std::vector<bool> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.push_back(selection.isRowSelected(row, QModelIndex()));
        return rows;
    }
};

using Flags = QItemSelectionModel::SelectionFlag;

} // namespace

class ListSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithTheSelectionModel();
};

void ListSelectionTest::agreesWithTheSelectionModel()
{
    Selection s;
    QVERIFY(SelectedRows(s.selection) == std::vector<bool>(8, false));

    s.select(1, 0, 2, 0, Flags::Select | Flags::Rows);         // rows 1 and 2
    s.select(4, 0, 4, 1, Flags::Select);                       // half of row 4
    s.select(5, 0, 5, 1, Flags::Select);                       // row 5 in two halves
    s.select(5, 2, 5, 3, Flags::Select);
    s.select(7, 0, 7, 0, Flags::Select | Flags::Rows);
    const std::vector<bool> expected{false, true, true, false, false, true, false, true};
    QVERIFY(s.byModel() == expected);
    QVERIFY(SelectedRows(s.selection) == expected);

    // A Ctrl-click in progress takes row 2 out again.
    s.select(2, 0, 2, 0, Flags::Toggle | Flags::Rows | Flags::Current);
    QVERIFY(s.byModel()[2] == false);
    QVERIFY(SelectedRows(s.selection) == s.byModel());
}

QTEST_MAIN(ListSelectionTest)
#include "test_list_selection.moc"
