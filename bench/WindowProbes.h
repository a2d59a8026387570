#pragma once

// Ways for the window benchmarks to see when a window has really been drawn on the
// offscreen platform, rather than when the call that asked for it returned.

#include <chrono>
#include <optional>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace quorlane::bench {

using Clock = std::chrono::steady_clock;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~PaintCounter() override { widget_.removeEventFilter(this); }

    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count_;
        return false;
    }

private:
    QWidget& widget_;
    int count_ = 0;
};

// Delivers pending events until `widget` has been painted at least once more than
// `before` times: the layouts the view postponed, then the paint of the next update.
// Returns false when it never was.
inline bool WaitForPaint(const PaintCounter& counter, int before)
{
    for (int round = 0; round < 1000 && counter.count() <= before; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return counter.count() > before;
}

// Watches for the first paint of a modal dialog opened after it is armed. The paint of a
// window and of all its controls is one pass, handled within one event; a call queued
// from inside that pass runs once the pass is over. That call takes the time and closes
// the dialog, so the command that opened it returns.
// A dialog never drawn is closed after ten seconds, so that a run ends instead of hanging.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe()
    {
        QCoreApplication::instance()->installEventFilter(this);
        watchdog_.setSingleShot(true);
        watchdog_.setInterval(10'000);
        QObject::connect(&watchdog_, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
    }
    ~FirstPaintProbe() override { QCoreApplication::instance()->removeEventFilter(this); }

    void arm()
    {
        armed_ = true;
        drawn_.reset();
        watchdog_.start();
    }
    // When the opened dialog had been drawn completely; empty when it never was.
    std::optional<Clock::time_point> drawn() const { return drawn_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!armed_ || event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
        if (dialog == nullptr || !dialog->isModal())
            return false;
        armed_ = false;
        watchdog_.stop();
        QMetaObject::invokeMethod(
            dialog,
            [this, dialog] {
                drawn_ = Clock::now();
                dialog->reject();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool armed_ = false;
    std::optional<Clock::time_point> drawn_;
    QTimer watchdog_;
};

} // namespace quorlane::bench
