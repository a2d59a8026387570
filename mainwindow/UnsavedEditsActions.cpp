/*
 * Puts the keeping and restoring of unsaved edits within reach of the windows. Keeping has two
 * steps: the collecting runs while the session still holds the edits, the writing needs just its
 * result and can follow later. Both run inside guarded, which turns an exception into a report.
 * Restoring goes the other way, from the sets listed for the open archive through a dialog to a
 * ChangeList applied to the document.
 */
#include "mainwindow/UnsavedEditsActions.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>
#include <QtGlobal>

#include "archive/ArchiveError.h"
#include "archive/ErrorText.h"
#include "mainwindow/ChangeSetActions.h"
#include "mainwindow/KeptSetsDialog.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "session/qt/SessionDocument.h"
#include "toolkit/ChangeSetJson.h"
#include "toolkit/TableValues.h"

namespace quorlane {

namespace {

const QString KeepTitle = QStringLiteral("保留未保存的修改");
const QString RestoreTitle = QStringLiteral("恢复未保存的修改");

void reportKeepFailure(QWidget* reportTo, const QString& reason)
{
    const QString text = QStringLiteral("未能保留未保存的修改：\n%1").arg(reason);
    if (reportTo == nullptr)
        qWarning("%s", qUtf8Printable(text));
    else
        ShowMessage(reportTo, text, KeepTitle, MessageIcon::Error);
}

// Runs `keep`, reporting what it throws: whatever happens, the moment goes on.
template <typename Keep>
void guarded(QWidget* reportTo, Keep keep)
{
    try {
        keep();
    } catch (...) {
        reportKeepFailure(reportTo, CoreText(CurrentErrorText()));
    }
}

} // namespace

std::optional<UnsavedEditsKeeper::Pending> CollectUnsavedEdits(const UnsavedEditsKeeper& keeper, EditScope scope,
                                                               QWidget* reportTo)
{
    // Stays empty when collect throws, so WriteUnsavedEdits treats a failed read like having
    // nothing to keep.
    std::optional<UnsavedEditsKeeper::Pending> pending;
    guarded(reportTo, [&] { pending = keeper.collect(scope); });
    return pending;
}

void WriteUnsavedEdits(UnsavedEditsKeeper& keeper, const std::optional<UnsavedEditsKeeper::Pending>& pending,
                       KeepMoment moment, QWidget* reportTo)
{
    if (!pending)
        return;
    // The set is stamped with the time of writing, not of collecting.
    guarded(reportTo, [&] { keeper.keep(*pending, moment, QDateTime::currentDateTimeUtc()); });
}

void KeepUnsavedEdits(UnsavedEditsKeeper& keeper, EditScope scope, KeepMoment moment, QWidget* reportTo)
{
    // A failed collect yields nullopt, which ends the write at once, so at most one failure is
    // reported.
    WriteUnsavedEdits(keeper, CollectUnsavedEdits(keeper, scope, reportTo), moment, reportTo);
}

void RestoreUnsavedEdits(SessionDocument& document, QWidget& owner)
{
    if (!document.isOpen())
        return;
    std::vector<KeptSet> sets = KeptSetsOf(document.state().DataPath);
    if (sets.empty()) {
        ShowMessage(&owner, QStringLiteral("本存档没有保留下来的未保存的修改。"), RestoreTitle, MessageIcon::Information);
        return;
    }
    KeptSetsDialog dialog(std::move(sets), &owner);
    dialog.exec();
    // The choice decides, not the result of exec: a dialog left without one changes nothing.
    const std::optional<KeptSet> chosen = dialog.chosen();
    if (!chosen)
        return;
    ChangeList set;
    // The listing read just the name and the side file, so the set itself may still prove missing
    // or unreadable here. It is read completely before anything is applied.
    try {
        const QByteArray path = chosen->setPath.toUtf8();
        const std::string file(path.constData(), std::size_t(path.size()));
        set = ReadChangeSetJson(ReadTextFile(file), file);
    } catch (...) {
        ShowCurrentError(&owner, RestoreTitle);
        return;
    }
    ApplyChangeList(document, owner, set, RestoreTitle);
}

void AddUnsavedEditsActions(QMenu& menu, SessionDocument& document, QWidget& owner)
{
    QAction* restore = menu.addAction(QStringLiteral("恢复未保存的修改…"));
    restore->setObjectName(QStringLiteral("actRestoreUnsavedEdits"));
    // Set once, while the menu is being filled; RestoreUnsavedEdits checks again when triggered.
    restore->setEnabled(document.isOpen());
    // With `owner` as context the connection ends when it is destroyed. `document` is held by
    // reference and must live as long as the action can be triggered.
    QObject::connect(restore, &QAction::triggered, &owner,
                     [&document, &owner] { RestoreUnsavedEdits(document, owner); });
}

} // namespace quorlane
