/*
 * Filters the officer list by the words typed into a bar at its bottom edge. Typing, Return,
 * opening the bar and loading a new table all lead to apply(), which parses the text and passes
 * the matching officers to showOfficers(). That function resets the model's rows and then puts the
 * selection and the current row back. While the bar is hidden, apply() and fitToList() do nothing,
 * so the list keeps its full height and rows.
 */
#include "mainwindow/OfficerFindBar.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QTableView>
#include <QToolButton>

#include "archive/ErrorText.h"
#include "mainwindow/ListSelection.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/frmMain.h"
#include "platform/CommandKeys.h"
#include "platform/ErrorBox.h"
#include "session/OfficerFilter.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"

namespace quorlane {

namespace {

// Shared by the key binding and the menu entry, so the key shown and the key bound cannot differ.
const QKeySequence FindKey(Qt::CTRL | Qt::Key_F);

// Shows `shown` officers (every one for nullopt), keeping the current row and the
// selected rows whose officers stay shown.
void showOfficers(QTableView& list, OfficerListModel& model, std::optional<std::vector<std::int32_t>> shown)
{
    QItemSelectionModel& selection = *list.selectionModel();
    // Selection and current row are noted as officer numbers before showOnly: the model reset
    // drops both, and afterwards the same row number may stand for another officer.
    const OfficerSet selected = SelectedOfficers(selection, model);
    const QModelIndex current = list.currentIndex();
    const std::int32_t currentOfficer = current.isValid() ? model.officerAt(current.row()) : -1;

    model.showOnly(std::move(shown));

    // Officers in a run are shown in a run of rows: one range each, joined where only
    // hidden officers lay between.
    const int lastColumn = model.columnCount() - 1;
    QItemSelection rows;
    int top = -1;
    // Starts at -2 so that bottom + 1 is -1, which is no row. With -1, a first run at row 0 would
    // look like a continuation, top would stay -1 and flush would drop it.
    int bottom = -2;
    auto flush = [&] {
        if (top >= 0 && bottom >= top)
            rows.append(QItemSelectionRange(model.index(top, 0), model.index(bottom, lastColumn)));
    };
    // With officers 2, 3, 7 and 9 shown and 3 to 5 and 7 selected, the first run becomes row 1 and
    // the second row 2. As 2 follows bottom 1, they join into one range, rows 1 to 2.
    selected.forEachRun([&](std::int32_t first, std::int32_t count) {
        const int from = model.firstRowFrom(first);
        const int to = model.firstRowFrom(std::int64_t{first} + count) - 1;
        // Every officer of this run is hidden. They drop out of the selection for good, as the
        // next call reads it from the rows again.
        if (from > to)
            return;
        if (from == bottom + 1) {
            bottom = to;
            return;
        }
        flush();
        top = from;
        bottom = to;
    });
    // The last range is still pending when the runs end.
    flush();
    if (lastColumn >= 0 && !rows.isEmpty())
        selection.select(rows, QItemSelectionModel::Select);
    // A hidden or absent current officer gives -1 and leaves no current row. NoUpdate below moves
    // the current index without touching the selection just restored.
    const int currentRow = model.rowOf(currentOfficer);
    if (currentRow >= 0)
        selection.setCurrentIndex(model.index(currentRow, current.column()), QItemSelectionModel::NoUpdate);
}

} // namespace

// The list model must already be connected to skillsLoaded when the bar is made: Qt runs slots in
// connection order, and a rebuild after apply() would drop the filter again.
OfficerFindBar::OfficerFindBar(frmMain& main) : QWidget(&main), main_(main)
{
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* caption = new QLabel(QStringLiteral("查找："), this);
    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setPlaceholderText(QStringLiteral("序号、范围、名字、技能或 s5=耐炎"));
    findText->setClearButtonEnabled(true);
    findStatus = new QLabel(this);
    findStatus->setObjectName(QStringLiteral("findStatus"));
    findClose = new QToolButton(this);
    findClose->setObjectName(QStringLiteral("findClose"));
    findClose->setText(QStringLiteral("×"));
    findClose->setToolTip(QStringLiteral("关闭查找栏（Esc）"));
    findClose->setAutoRaise(true);
    layout->addWidget(caption);
    layout->addWidget(findText, 2);
    layout->addWidget(findStatus, 3);
    layout->addWidget(findClose);
    // Without an explicit hide, showing the main window would show this child widget too.
    hide();

    connect(findText, &QLineEdit::textChanged, this, [this] { apply(); });
    connect(findText, &QLineEdit::returnPressed, this, [this] { apply(); });
    connect(findClose, &QToolButton::clicked, this, [this] { close(); });
    BindKey(main, FindKey, QStringLiteral("findKey"), [this] { open(); });
    QAction* escape = BindKey(main, QKeySequence(Qt::Key_Escape), QStringLiteral("findCloseKey"), [this] { close(); });
    // Esc is the bar's only while it is shown.
    escape->setEnabled(false);
    escapeKey_ = escape;
    // An open shows the new table's every officer: the words still in the bar are read
    // against it.
    connect(&main.document().notices(), &SessionSignals::skillsLoaded, this, [this] { apply(); });
}

void OfficerFindBar::open()
{
    if (!main_.lstMain->isEnabled())
        return;
    // If the bar is already shown, the key just returns the focus to the text and selects it.
    if (isHidden()) {
        show();
        escapeKey_->setEnabled(true);
        main_.Form_Resize();
        fitToList();
        // close() leaves the words in the text field but lifts their filter, so they have to be
        // applied again here.
        apply();
    }
    findText->setFocus(Qt::ShortcutFocusReason);
    findText->selectAll();
}

void OfficerFindBar::close()
{
    if (isHidden())
        return;
    // Hidden before Form_Resize runs, so that fitToList takes nothing off the list's height any
    // more.
    hide();
    escapeKey_->setEnabled(false);
    OfficerListModel& model = *main_.officerList();
    if (model.isFiltered())
        showOfficers(*main_.lstMain, model, std::nullopt);
    main_.Form_Resize();
    main_.lstMain->setFocus(Qt::OtherFocusReason);
    if (main_.lstMain->currentIndex().isValid())
        main_.lstMain->scrollTo(main_.lstMain->currentIndex());
}

void OfficerFindBar::apply()
{
    if (isHidden())
        return;
    OfficerListModel& model = *main_.officerList();
    std::optional<OfficerFilter> filter;
    // A text that cannot be parsed leaves the model alone: the reason is shown in dark red and the
    // rows of the last good filter stay.
    try {
        filter = OfficerFilter::Parse(findText->text().toStdString());
    } catch (...) {
        findStatus->setText(CoreText(CurrentErrorText()));
        QPalette refused = findStatus->palette();
        refused.setColor(QPalette::WindowText, QColor(192, 0, 0));
        findStatus->setPalette(refused);
        return;
    }
    // No words means every officer. The reset is skipped if no filter is on, which spares the view
    // a needless rebuild of its rows.
    if (filter->empty()) {
        if (model.isFiltered())
            showOfficers(*main_.lstMain, model, std::nullopt);
    } else {
        // The officers must come sorted, as the model finds rows in this list by binary search.
        showOfficers(*main_.lstMain, model, filter->matching(main_.state()));
    }
    // Takes back the red that a refused text may have left.
    findStatus->setPalette(palette());
    findStatus->setText(QStringLiteral("显示 %1 / %2 名武将").arg(model.rowCount()).arg(model.officerCount()));
}

// Takes the bar's height off the list's present geometry, so the list must be laid out anew
// between two calls or it shrinks twice. A list at y 40 and 350 high with a bar of 30 becomes 320
// high, and the bar sits at y 360, ending at the old bottom edge, 390.
void OfficerFindBar::fitToList()
{
    if (isHidden())
        return;
    QTableView& list = *main_.lstMain;
    const int height = sizeHint().height();
    const QRect area = list.geometry();
    const int listHeight = std::max(area.height() - height, 0);
    list.resize(area.width(), listHeight);
    setGeometry(area.x(), area.y() + listHeight, area.width(), height);
    raise();
}

void AddFindActions(QMenu& menu, OfficerFindBar& bar)
{
    QAction* find = menu.addAction(QStringLiteral("查找…"));
    find->setObjectName(QStringLiteral("find"));
    ShowKey(*find, FindKey);
    // The bar is the connection's context object, so the connection ends with the bar and the
    // lambda cannot reach a destroyed one.
    QObject::connect(find, &QAction::triggered, &bar, [&bar] { bar.open(); });
}

} // namespace quorlane
