// The selected rows read at once agree with the selection model's own answer row by row,
// for whole rows, for cells that together make up a row, and while a Ctrl-click is
// still being merged into the selection; so do the officers of the list's selection, kept
// as bits by its own selection model, over random changes of every kind, over clicks and
// keys in the list, and with rows hidden by the find bar.
#include <random>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "mainwindow/ListSelection.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/RowSelectionModel.h"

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

ArchiveState tableOf(int officers)
{
    ArchiveState table;
    table.OfficerCount = officers;
    table.SkillRecords.resize(std::size_t(officers));
    return table;
}

// The officer list over a table, with its own selection model.
struct OfficerRows {
    explicit OfficerRows(int officers) : table(tableOf(officers))
    {
        model.BuildColumns();
        model.FillOfficerList();
    }

    // The officers of the selected rows as the selection model answers row by row.
    OfficerRanges answered()
    {
        std::vector<bool> officers(std::size_t(model.officerCount()), false);
        for (int row = 0; row < model.rowCount(); ++row)
            if (selection.isRowSelected(row, QModelIndex()))
                officers[std::size_t(model.officerAt(row))] = true;
        return RangesOf(officers);
    }

    ArchiveState table;
    OfficerListModel model{table};
    RowSelectionModel selection{&model};
};

} // namespace

class ListSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void agreesWithTheSelectionModel();
    void theListsSelectedOfficersFollowEveryChange();
    void theListsSelectedOfficersFollowClicksAndKeys();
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

void ListSelectionTest::theListsSelectedOfficersFollowEveryChange()
{
    const QItemSelectionModel::SelectionFlags commands[] = {
        Flags::Select | Flags::Rows,          Flags::ClearAndSelect | Flags::Rows, Flags::Deselect | Flags::Rows,
        Flags::Toggle | Flags::Rows,          Flags::Select | Flags::Current | Flags::Rows,
        Flags::Toggle | Flags::Current | Flags::Rows, Flags::Deselect | Flags::Current | Flags::Rows,
        Flags::Select,                        Flags::Toggle | Flags::Current, Flags::Clear,
    };
    std::mt19937 random(5);
    for (int round = 0; round < 40; ++round) {
        OfficerRows rows(300);
        if (round % 4 == 3) {
            std::vector<std::int32_t> shown;
            for (std::int32_t k = 0; k < 300; k += 1 + int(random() % 3))
                shown.push_back(k);
            rows.model.showOnly(shown);
        }
        const int count = rows.model.rowCount();
        const int lastColumn = rows.model.columnCount() - 1;
        for (int step = 0; step < 30; ++step) {
            const auto command = commands[random() % std::size(commands)];
            QItemSelection ranges;
            for (int k = 0, n = 1 + int(random() % 3); k < n; ++k) {
                const int top = int(random() % count);
                const int bottom = std::min(count - 1, top + int(random() % 70));
                // Now and then a range narrower than the list, which the bits cannot follow.
                const int right = random() % 25 == 0 ? lastColumn / 2 : lastColumn;
                ranges.append(QItemSelectionRange(rows.model.index(top, 0), rows.model.index(bottom, right)));
            }
            rows.selection.select(ranges, command);
            QCOMPARE(SelectedOfficers(rows.selection, rows.model).ranges(), rows.answered());
        }
        rows.selection.reset();
        QVERIFY(SelectedOfficers(rows.selection, rows.model).empty());
    }
}

void ListSelectionTest::theListsSelectedOfficersFollowClicksAndKeys()
{
    OfficerRows rows(60);
    rows.model.showOnly(std::vector<std::int32_t>{1, 2, 3, 10, 11, 20, 30, 31, 32, 33, 40, 50, 59});
    QTableView list;
    list.setModel(&rows.model);
    list.setSelectionModel(&rows.selection);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.verticalHeader()->setDefaultSectionSize(20);
    list.resize(400, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    auto rowAt = [&](int row) { return list.visualRect(rows.model.index(row, 0)).center(); };
    auto check = [&] { QCOMPARE(SelectedOfficers(rows.selection, rows.model).ranges(), rows.answered()); };

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rowAt(1));
    check();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ShiftModifier, rowAt(6));
    check();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(3));
    check();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(9));
    check();
    QTest::mousePress(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(11));
    QTest::mouseMove(list.viewport(), rowAt(12));
    check();
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::ControlModifier, rowAt(12));
    check();
    QTest::keyClick(list.viewport(), Qt::Key_Up, Qt::ShiftModifier);
    check();
    QTest::keyClick(list.viewport(), Qt::Key_A, Qt::ControlModifier);
    check();
    QCOMPARE(SelectedOfficers(rows.selection, rows.model).count(), 13);
}

QTEST_MAIN(ListSelectionTest)
#include "test_list_selection.moc"
