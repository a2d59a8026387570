#include "mainwindow/SkillClipboard.h"

#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTableView>

#include "mainwindow/ListSelection.h"
#include "mainwindow/OfficerListModel.h"
#include "mainwindow/ReplaceSkillDialog.h"
#include "mainwindow/frmMain.h"
#include "platform/ContextMenu.h"
#include "platform/ErrorBox.h"
#include "session/EditSession.h"
#include "session/qt/SessionDocument.h"
#include "session/qt/SessionSignals.h"
#include "session/qt/UndoSteps.h"
#include "toolkit/SkillRowsText.h"

namespace quorlane {

namespace {

// The officers of the selected rows, as ranges: while the find bar filters, row r is not
// officer r, and the rows it hides are never among them.
OfficerRanges selectedOfficers(frmMain& main)
{
    return SelectedOfficers(*main.lstMain->selectionModel(), *main.officerList()).ranges();
}

QAction* keyedAction(frmMain& main, const QString& text, const char* name, QKeySequence::StandardKey key)
{
    auto* action = new QAction(text, &main);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // The main window and its children: the list, its buttons; not the editors over it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    main.addAction(action);
    return action;
}

} // namespace

SkillClipboard::SkillClipboard(frmMain& main) : QObject(&main), main_(main)
{
    copy_ = keyedAction(main, QStringLiteral("复制技能"), "actCopySkills", QKeySequence::Copy);
    paste_ = keyedAction(main, QStringLiteral("粘贴技能"), "actPasteSkills", QKeySequence::Paste);
    // Usable once an archive is open, however it came.
    const auto follow = [this] {
        copy_->setEnabled(main_.document().isOpen());
        paste_->setEnabled(main_.document().isOpen());
    };
    follow();
    connect(&main.document().notices(), &SessionSignals::skillsLoaded, this, follow);
    // While an editor is shown over the window, its keys are its own, wherever the system
    // left the focus.
    connect(copy_, &QAction::triggered, this, [this] {
        if (QApplication::activeModalWidget() == nullptr)
            copySelection();
    });
    connect(paste_, &QAction::triggered, this, [this] {
        if (QApplication::activeModalWidget() == nullptr)
            pasteOnSelection();
    });
}

void SkillClipboard::copySelection()
{
    if (!main_.document().isOpen())
        return;
    const OfficerRanges officers = selectedOfficers(main_);
    if (officers.empty())
        return;
    const std::string text = WriteSkillRowsText(main_.state(), officers);
    QGuiApplication::clipboard()->setText(CoreText(text));
}

void SkillClipboard::pasteOnSelection()
{
    if (!main_.document().isOpen())
        return;
    try {
        SkillRows rows = ReadSkillRowsText(QGuiApplication::clipboard()->text().toStdString());
        PushEdit(main_.skillHistory(), main_.session().pasteSkills(selectedOfficers(main_), std::move(rows)));
    } catch (...) {
        ShowCurrentError(&main_, QStringLiteral("粘贴技能"));
    }
}

void SkillClipboard::addTo(QMenu& menu)
{
    // The window's own actions, so that the keys shown are the keys bound.
    menu.addAction(copy_);
    menu.addAction(paste_);
}

void AddSkillEditPart(frmMain& main, ContextMenu& menu)
{
    auto* clipboard = new SkillClipboard(main);
    menu.addPart([&main, clipboard](QMenu& part) {
        clipboard->addTo(part);
        AddReplaceSkillAction(part, main);
    });
}

} // namespace quorlane
