#pragma once

// Answers the next modal window a test opens. A modal window blocks the test in its own
// event loop, so the answer has to be armed before the click that opens it: the answerer
// polls QApplication::activeModalWidget() and hands the first new modal window to the
// answer. When none appears in time it closes whatever modal windows are open, so a
// failing test ends instead of hanging, and reports it through timedOut().
//
//     ModalAnswerer answerer([](QWidget* modal) { ...; modal->close(); });
//     QTest::mouseClick(window.cmdEdit, Qt::LeftButton);
//     QVERIFY(answerer.answered());

#include <functional>
#include <utility>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quorlane::test {

class ModalAnswerer {
public:
    using Answer = std::function<void(QWidget* modal)>;

    explicit ModalAnswerer(Answer answer, int timeLimitMs = 5000)
        : answer_(std::move(answer)), deadline_(timeLimitMs),
          before_(QApplication::activeModalWidget())
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    // Whether a modal window appeared and was handed to the answer.
    bool answered() const { return answered_; }
    // Whether the time ran out and the open modal windows were closed.
    bool timedOut() const { return timedOut_; }
    // The modal window that was answered (null once it is destroyed).
    QWidget* modal() const { return modal_; }

private:
    void poll()
    {
        QWidget* active = QApplication::activeModalWidget();
        if (active != nullptr && active != before_ && active->isVisible()) {
            timer_.stop();
            answered_ = true;
            modal_ = active;
            answer_(active);
            return;
        }
        if (deadline_.hasExpired()) {
            timer_.stop();
            timedOut_ = true;
            closeModalWindows();
        }
    }

    static void closeModalWindows()
    {
        for (int guard = 0; guard < 16; ++guard) {
            QWidget* active = QApplication::activeModalWidget();
            if (active == nullptr)
                return;
            if (auto* dialog = qobject_cast<QDialog*>(active))
                dialog->reject();
            else
                active->close();
            QApplication::processEvents();
        }
    }

    Answer answer_;
    QDeadlineTimer deadline_;
    QPointer<QWidget> before_;
    QPointer<QWidget> modal_;
    QTimer timer_;
    bool answered_ = false;
    bool timedOut_ = false;
};

} // namespace quorlane::test
