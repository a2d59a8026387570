#pragma once

#include <QObject>

class QAction;
class QMenu;

namespace quorlane {

class ContextMenu;
class frmMain;

// Copy and paste of whole rows of the officer list. "复制技能" (Ctrl+C) puts the selected
// rows on the clipboard as tab-separated text (WriteSkillRowsText: the list's titles,
// then each officer's index, name and slots as numbered entries), which a spreadsheet
// takes as it is. "粘贴技能" (Ctrl+V) reads the clipboard's text (ReadSkillRowsText) and
// pastes it onto the selected rows as one step of the skill history ("粘贴技能 - N 名
// 武将"): one copied row onto every selected row, or n rows onto n selected rows in list
// order; anything else, and a value that is no skill, is refused in a box saying why.
// The keys are the main window's (with its children, never inside its editors); the
// list's menu shows the same two actions.
class SkillClipboard : public QObject {
public:
    // Adds the two actions and their keys to `main`, which owns them.
    explicit SkillClipboard(frmMain& main);

    // The commands, as the keys and the menu run them.
    void copySelection();
    void pasteOnSelection();

    // Adds "复制技能" and "粘贴技能" to `menu` (the list's right-click menu); both are enabled
    // once an archive is open.
    void addTo(QMenu& menu);

    QAction* copyAction() const { return copy_; }
    QAction* pasteAction() const { return paste_; }

private:
    frmMain& main_;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
};

// The list's part of copy, paste and replace: makes the window's SkillClipboard and adds
// "复制技能", "粘贴技能" and "替换技能…" to `menu` as one part.
void AddSkillEditPart(frmMain& main, ContextMenu& menu);

} // namespace quorlane
