// Work put off until a window has been drawn: run once, after the whole first paint of
// the window and its controls, never before it; dropped unrun with a window that goes
// before it is ever drawn.
#include <memory>

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include "platform/AfterFirstPaint.h"

using namespace quorlane;

namespace {

// Counts the paint events a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class AfterFirstPaintTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheWholeFirstPaint();
    void aWindowNeverDrawnDropsTheWorkUnrun();
};

void AfterFirstPaintTest::runsOnceAfterTheWholeFirstPaint()
{
    QWidget window;
    window.resize(200, 100);
    auto* control = new QLabel(QStringLiteral("技能"), &window);
    const PaintCount windowPainted(window);
    const PaintCount controlPainted(*control);
    int runs = 0;
    int windowPaintsThen = -1;
    int controlPaintsThen = -1;
    AfterFirstPaint(window, [&] {
        ++runs;
        windowPaintsThen = windowPainted.count;
        controlPaintsThen = controlPainted.count;
    });

    QCoreApplication::processEvents();
    QCOMPARE(runs, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(runs, 1);
    QVERIFY(windowPaintsThen >= 1);
    QVERIFY(controlPaintsThen >= 1);

    window.repaint();
    window.update();
    QTest::qWait(20);
    QCOMPARE(runs, 1);
}

void AfterFirstPaintTest::aWindowNeverDrawnDropsTheWorkUnrun()
{
    const auto held = std::make_shared<int>(7);
    const std::weak_ptr<int> watched = held;
    bool ran = false;
    {
        QWidget window;
        AfterFirstPaint(window, [&ran, kept = held] { ran = *kept == 7; });
    }
    QCoreApplication::processEvents();
    QVERIFY(!ran);
    QCOMPARE(watched.use_count(), 1);  // the work went with the window
}

QTEST_MAIN(AfterFirstPaintTest)
#include "test_after_first_paint.moc"
