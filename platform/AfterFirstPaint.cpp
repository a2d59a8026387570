#include "platform/AfterFirstPaint.h"

#include <utility>

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace quorlane {

namespace {

// A child of the window, so that it goes with it. The window is painted before its
// controls in the one pass, so its own paint is the pass's first; the call queued from
// there runs once the pass is over.
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> then) : QObject(&window), then_(std::move(then))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const std::function<void()> then = std::move(then_);
                    then_ = nullptr;
                    then();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> then)
{
    if (then)
        new FirstPaintWatch(window, std::move(then));
}

} // namespace quorlane
