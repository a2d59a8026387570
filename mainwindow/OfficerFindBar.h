#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace quorlane {

class frmMain;

// The officer list's find bar, along the bottom edge of the list: hidden until Ctrl+F or
// "查找…" on the list's menu asks for it, so that the window is laid out as designed
// while it is not used. Its words (OfficerFilter: an index or a range, part of a name, a
// skill, a slot and a skill) hide the rows of the officers that do not hold them all, as
// they are typed; the shown rows keep their order and the selection of those still
// shown, and the bar says how many are shown ("显示 37 / 41 名武将"), or, for a word it
// does not understand, why. Esc or its close button hides it and shows every row again.
class OfficerFindBar : public QWidget {
    Q_OBJECT

public:
    // Made hidden over `main`'s officer list, with its key (Ctrl+F) and Esc bound on
    // `main`.
    explicit OfficerFindBar(frmMain& main);

    // Shows the bar (once an archive is open) with the focus in its text, all of it
    // selected; the rows it hid stay hidden.
    void open();
    // Hides the bar and shows every row again.
    void close();
    // Hides the rows the text's words do not match, or says why the text cannot be read
    // (the rows then stay as they were).
    void apply();
    // Lays the bar along the bottom edge of the list, the list made shorter by its height;
    // nothing while it is hidden. After every resize of the window.
    void fitToList();

    QLineEdit* findText = nullptr;
    QLabel* findStatus = nullptr;
    QToolButton* findClose = nullptr;

private:
    frmMain& main_;
    QAction* escapeKey_ = nullptr;
};

// The list's menu part: "查找…" (Ctrl+F), which opens the bar.
void AddFindActions(QMenu& menu, OfficerFindBar& bar);

} // namespace quorlane
