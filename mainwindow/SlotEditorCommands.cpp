#include "mainwindow/SlotEditorCommands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QTableView>

#include "archive/ArchiveState.h"
#include "session/SessionTypes.h"
#include "mainwindow/ListSelection.h"
#include "mainwindow/OfficerListModel.h"
#include "editors/frmEdit.h"
#include "mainwindow/frmMain.h"
#include "platform/ModalShow.h"

namespace quorlane {

namespace {

// The editor while it is loaded; it loads for one showing and unloads when it closes.
QPointer<frmEdit>& loadedEditor()
{
    static QPointer<frmEdit> editor;
    return editor;
}

// The current row's officer, when there is a current row whose officer has a record.
std::optional<std::int32_t> currentOfficer(frmMain& main)
{
    const std::optional<std::int32_t> officer = main.selectedOfficer();
    if (!officer || *officer < 0
        || *officer >= static_cast<std::int64_t>(main.state().SkillRecords.size()))
        return std::nullopt;
    return officer;
}

QString singleTitle(const frmMain& main)
{
    return QStringLiteral("编辑技能 - ") + main.selectedOfficerName();
}

// Loads the editor on `officer`, titles it, shows it modally over the main window and
// unloads it once it has closed.
void showSlotEditor(frmMain& main, std::int32_t officer, const QString& title)
{
    const QPointer<frmEdit> editor = MakeSlotEditor(main, officer);
    loadedEditor() = editor;
    editor->setWindowTitle(title);
    ShowModal(*editor, &main);
    delete editor.data();  // null when the main window went first and took it along
}

} // namespace

frmEdit* MakeSlotEditor(frmMain& main, std::int32_t officer)
{
    auto* editor = new frmEdit(main, officer, main.state().SkillRecords.at(static_cast<std::size_t>(officer)));
    QObject::connect(editor, &frmEdit::applied, &main, [&main, editor] { main.ApplySlotEdits(editor->changedSlots()); });
    return editor;
}

void OpenSlotEditorForRow(frmMain& main)
{
    const std::optional<std::int32_t> officer = currentOfficer(main);
    if (!officer)
        return;
    showSlotEditor(main, *officer, singleTitle(main));
}

void OpenSlotEditorForSelection(frmMain& main)
{
    const std::optional<std::int32_t> officer = currentOfficer(main);
    if (!officer)
        return;
    const std::int64_t selected = SelectedOfficers(*main.lstMain->selectionModel(), *main.officerList()).count();
    showSlotEditor(main, *officer,
                   selected < 2 ? singleTitle(main) : QStringLiteral("批量编辑技能"));
}

void UnloadSlotEditor()
{
    if (frmEdit* editor = loadedEditor())
        editor->reject();  // closes it as the close box does; its opener then unloads it
}

} // namespace quorlane
