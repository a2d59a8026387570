// The editors' lists under the mouse: the wheel turns a list only when it has the focus,
// and a list's drop-down shows a bounded number of entries with a scroll bar, whatever
// the style.
#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QWheelEvent>
#include <QtTest>
#include <qtestspontaneevent.h>

#include "editors/frmEdit.h"
#include "editors/frmEdit2A.h"
#include "editors/frmSkillTreeUI.h"
#include "platform/ChoiceList.h"
#include "support/OfficerTable.h"
#include "support/SlotEditorView.h"
#include "BoardFixture.h"

using namespace quorlane;

namespace {

enum class Editor { Slot, Node };

constexpr int SlotRow = 5;
constexpr int StartEntry = 12;

// One list of a shown editor with its box and something else to hold the focus: row 5 of
// the slot editor, or the first link row of the node editor.
struct ListBench {
    explicit ListBench(Editor which) : which(which)
    {
        if (which == Editor::Slot) {
            table.putSlot(1, SlotRow, StartEntry);
            slotEditor = std::make_unique<frmEdit>(table.main, 1, table.record(1));
            window = slotEditor.get();
            list = slotEditor->cmb[SlotRow];
            box = slotEditor->txtEdit[SlotRow];
            elsewhere = slotEditor->cmdCancel;
        } else {
            sample = std::make_unique<test::SampleBoards>();
            board = std::make_unique<frmSkillTreeUI>(sample->document, 0);
            nodeEditor = std::make_unique<frmEdit2A>(sample->skills(0), sample->board(0), 0, *board);
            nodeEditor->txtEdit[0]->setText(QString::number(StartEntry));
            window = nodeEditor.get();
            list = nodeEditor->cmb[0];
            box = nodeEditor->txtEdit[0];
            elsewhere = nodeEditor->cmdCancel;
        }
        window->show();
        window->activateWindow();
    }

    // The row's yellow mark; the node editor marks no rows.
    bool marked() const
    {
        return which == Editor::Slot && test::LookOfRow(*slotEditor, SlotRow) != test::RowLook::Plain;
    }

    Editor which;
    test::OfficerTable table{3};
    std::unique_ptr<test::SampleBoards> sample;
    std::unique_ptr<frmEdit> slotEditor;
    std::unique_ptr<frmSkillTreeUI> board;
    std::unique_ptr<frmEdit2A> nodeEditor;
    QDialog* window = nullptr;
    QComboBox* list = nullptr;
    QLineEdit* box = nullptr;
    QWidget* elsewhere = nullptr;
};

// Counts the wheel events that reach a widget itself.
class WheelCounter : public QObject {
public:
    explicit WheelCounter(QWidget& watched) : watched_(watched) { watched.installEventFilter(this); }
    ~WheelCounter() override { watched_.removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == &watched_ && event->type() == QEvent::Wheel)
            ++count;
        return false;
    }

private:
    QWidget& watched_;
};

// Turns the wheel `notches` notches towards the user over the middle of `widget`, as the
// window system delivers it: a spontaneous event, which gives the focus to a widget whose
// policy takes it from the wheel and goes on to the parents when it is ignored.
// QApplication::sendEvent would deliver it as the program's own (neither happens), so
// it goes straight to the application's notify.
void turnWheel(QWidget& widget, int notches)
{
    const QPointF at = QRectF(widget.rect()).center();
    for (int i = 0; i < notches; ++i) {
        QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(&widget, &wheel);
    }
}

} // namespace

Q_DECLARE_METATYPE(Editor)

class ListInputTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void wheelTurnsOnlyAFocusedList_data();
    void wheelTurnsOnlyAFocusedList();
    void dropDownShowsABoundedScrolledList_data();
    void dropDownShowsABoundedScrolledList();

private:
    QString styleAtStart_ = QApplication::style()->name();
};

void ListInputTest::cleanup()
{
    if (QApplication::style()->name() != styleAtStart_)
        QApplication::setStyle(QStyleFactory::create(styleAtStart_));
}

void ListInputTest::wheelTurnsOnlyAFocusedList_data()
{
    QTest::addColumn<Editor>("editor");
    QTest::addColumn<bool>("focused");

    QTest::newRow("slot editor, list scrolled past") << Editor::Slot << false;
    QTest::newRow("slot editor, list in focus") << Editor::Slot << true;
    QTest::newRow("node editor, list scrolled past") << Editor::Node << false;
    QTest::newRow("node editor, list in focus") << Editor::Node << true;
}

void ListInputTest::wheelTurnsOnlyAFocusedList()
{
    QFETCH(Editor, editor);
    QFETCH(bool, focused);

    ListBench bench(editor);
    QVERIFY(QTest::qWaitForWindowActive(bench.window));
    QWidget* holder = focused ? static_cast<QWidget*>(bench.list) : bench.elsewhere;
    holder->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(holder->hasFocus());
    QCOMPARE(bench.list->currentIndex(), StartEntry);
    QVERIFY(!bench.marked());

    WheelCounter window(*bench.window);
    turnWheel(*bench.list, 3);

    QCOMPARE(bench.list->hasFocus(), focused);
    if (focused) {
        QCOMPARE(bench.list->currentIndex(), StartEntry + 3);
        QCOMPARE(bench.box->text(), QString::number(StartEntry + 3));
        QCOMPARE(bench.marked(), editor == Editor::Slot);
        QCOMPARE(window.count, 0);
    } else {
        QCOMPARE(bench.list->currentIndex(), StartEntry);
        QCOMPARE(bench.box->text(), QString::number(StartEntry));
        QVERIFY(!bench.marked());
        QCOMPARE(window.count, 3);  // passed on to the window
    }
}

void ListInputTest::dropDownShowsABoundedScrolledList_data()
{
    QTest::addColumn<Editor>("editor");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("marked");

    // Every style this Qt has: Fusion and Windows, and on Windows windowsvista.
    for (const QString& style : QStyleFactory::keys()) {
        const QByteArray name = style.toLatin1();
        QTest::addRow("slot editor, %s", name.constData()) << Editor::Slot << style << false;
        QTest::addRow("slot editor, %s, row marked", name.constData()) << Editor::Slot << style << true;
        QTest::addRow("node editor, %s", name.constData()) << Editor::Node << style << false;
    }
}

void ListInputTest::dropDownShowsABoundedScrolledList()
{
    QFETCH(Editor, editor);
    QFETCH(QString, style);
    QFETCH(bool, marked);

    QStyle* applied = QStyleFactory::create(style);
    QVERIFY(applied != nullptr);
    QApplication::setStyle(applied);
    ListBench bench(editor);
    QVERIFY(QTest::qWaitForWindowExposed(bench.window));
    QComboBox& list = *bench.list;
    QVERIFY(list.count() > 2 * ChoiceListVisibleEntries);
    if (marked) {  // a changed row draws its list through a style sheet, yellow on every style
        list.setCurrentIndex(StartEntry + 1);
        QCOMPARE(test::LookOfRow(*bench.slotEditor, SlotRow), test::RowLook::Yellow);
    }

    list.showPopup();
    QAbstractItemView& view = *list.view();
    QWidget& popup = *view.window();
    QTRY_VERIFY(popup.isVisible());

    // About twenty entries, not the whole list, and a scroll bar for the rest.
    const int entryHeight = view.sizeHintForRow(0);
    QVERIFY(entryHeight > 0);
    const int entriesShown = view.viewport()->height() / entryHeight;
    QVERIFY2(entriesShown >= ChoiceListVisibleEntries - 2 && entriesShown <= ChoiceListVisibleEntries,
             qPrintable(QStringLiteral("%1 entries shown").arg(entriesShown)));
    QVERIFY(view.verticalScrollBar()->isVisible());
    QVERIFY(view.verticalScrollBar()->maximum() > 0);

    // Below the list (or above it, where the screen ends), not over it.
    const QRect face(list.mapToGlobal(QPoint(0, 0)), list.size());
    const QRect dropped = popup.frameGeometry();
    QVERIFY2(dropped.top() >= face.bottom() || dropped.bottom() <= face.top(),
             qPrintable(QStringLiteral("list %1,%2 %3x%4, drop-down %5,%6 %7x%8")
                            .arg(face.x()).arg(face.y()).arg(face.width()).arg(face.height())
                            .arg(dropped.x()).arg(dropped.y()).arg(dropped.width()).arg(dropped.height())));

    list.hidePopup();
    QTRY_VERIFY(!popup.isVisible());
}

QTEST_MAIN(ListInputTest)
#include "test_list_input.moc"
