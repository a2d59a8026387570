/*
 * Binds the main window's shortcuts so that a key runs the same path as the mouse, through a
 * button's click() or the list's double-click handler.
 */
#include "mainwindow/MainWindowKeys.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>

#include "mainwindow/frmMain.h"
#include "platform/CommandKeys.h"

namespace quorlane {

namespace {
// The button must exist by the time this runs, as ShowKey dereferences it at once; the key's
// handler looks the member up again at each press.
void bindButton(frmMain& main, QKeyCombination key, const char* name, QPushButton* frmMain::*button)
{
    // click() does nothing on a disabled button, as the button itself would.
    BindKey(main, QKeySequence(key), QString::fromLatin1(name), [&main, button] { (main.*button)->click(); });
    ShowKey(*(main.*button), QKeySequence(key));
}
} // namespace

void AddMainWindowKeys(frmMain& main)
{
    // WidgetShortcut limits the key to the list having the focus, so Return typed in another
    // control stays with that control.
    QAction* open = BindKey(*main.lstMain, QKeySequence(Qt::Key_Return), QStringLiteral("openRowKey"),
                            [&main] { main.lstMain_DblClick(); }, Qt::WidgetShortcut);
    // setShortcuts replaces the whole list of keys, so Return is named again beside the keypad's
    // Enter.
    open->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    bindButton(main, Qt::CTRL | Qt::Key_E, "editKey", &frmMain::cmdEdit);
    bindButton(main, Qt::CTRL | Qt::Key_B, "boardKey", &frmMain::cmdEditSkillTreeUI);
    bindButton(main, Qt::CTRL | Qt::Key_S, "saveKey", &frmMain::cmdSave);
    bindButton(main, Qt::CTRL | Qt::Key_O, "openKey", &frmMain::cmdOpen);
}

} // namespace quorlane
