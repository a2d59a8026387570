#pragma once

#include <QApplication>

namespace quorlane {

// The program's application object: an error that escapes a window's command, whatever
// it is, is shown in Chinese over the active window, and the program goes on. The
// commands show their own errors first; this is the net under them.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace quorlane
