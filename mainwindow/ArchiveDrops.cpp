/*
 * Decides what a drag or drop on the main window means and passes the result to the folder-opening
 * functions. An event filter on the window accepts or ignores drags by their URLs alone; on a
 * drop, ReadDrop sorts the content into a folder, an archive or a refusal while the event is still
 * being handled. That result is a plain value, which open acts on in a later turn of the event
 * loop.
 */
#include "mainwindow/ArchiveDrops.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "mainwindow/ArchiveFolders.h"
#include "mainwindow/frmMain.h"
#include "platform/MessageBox.h"

namespace quorlane {

namespace {

const QString DropTitle = QStringLiteral("打开文件");

// The edition a data or index file's name tells; false for any other name.
bool editionOfName(const QString& name, Edition& edition)
{
    // The whole name has to match, so LINKDATA.BIN.bak is no archive. The edition is written only
    // on a match.
    for (const Edition candidate : {Edition::Japanese, Edition::TraditionalChinese}) {
        const EditionFiles files = FilesOf(candidate);
        for (const char* known : {files.DataName, files.IndexName}) {
            if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0) {
                edition = candidate;
                return true;
            }
        }
    }
    return false;
}

DroppedArchive refused(const QString& reason)
{
    // The kind is not set here: a new DroppedArchive starts as Refused, and changing that default
    // would break this.
    DroppedArchive drop;
    drop.refusal = reason;
    return drop;
}

// Reads the window's drops and opens them, from the event loop once the drop returned.
class DropTarget : public QObject {
public:
    // The window is the parent, so Qt deletes the filter along with the window it refers to.
    explicit DropTarget(frmMain& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData() != nullptr && IsDroppableDrag(*drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData() == nullptr)
                return false;
            // The MIME data belongs to the drag and can't be relied on after this event, so it is
            // read now and the timer's lambda holds a copy of the result.
            const DroppedArchive dropped = ReadDrop(*drop->mimeData());
            // A refused drop is accepted too; the box shown later gives the reason.
            drop->acceptProposedAction();
            // With the window as context, the call is dropped if the window is destroyed first.
            QTimer::singleShot(0, &window_, [this, dropped] { open(dropped); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    void open(const DroppedArchive& dropped)
    {
        switch (dropped.kind) {
        case DroppedArchive::Kind::Folder:
            OpenArchiveFolder(window_, dropped.folder);
            return;
        case DroppedArchive::Kind::Archive:
            OpenArchiveIn(window_, dropped.folder, dropped.edition);
            return;
        case DroppedArchive::Kind::Refused:
            ShowMessage(&window_, dropped.refusal, DropTitle, MessageIcon::Information);
            return;
        }
    }

    frmMain& window_;
};

} // namespace

bool IsDroppableDrag(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    return urls.size() == 1 && urls.front().isLocalFile();
}

DroppedArchive ReadDrop(const QMimeData& data)
{
    if (!IsDroppableDrag(data))
        return refused(QStringLiteral("一次只能拖入本机上的一个文件或文件夹；没有打开任何文件。"));
    const QFileInfo file(data.urls().front().toLocalFile());
    DroppedArchive drop;
    // Tested before the name, so a folder that happens to be called LINKDATA.BIN opens as a
    // folder.
    if (file.isDir()) {
        drop.kind = DroppedArchive::Kind::Folder;
        drop.folder = QDir::toNativeSeparators(file.absoluteFilePath());
        return drop;
    }
    if (!editionOfName(file.fileName(), drop.edition))
        return refused(QStringLiteral("只能打开 LINKDATA.BIN、LINKDATA_T.BIN、它们的索引文件（.IDX）或存档所在的文件夹；"
                                      "“%1”不是，没有打开。")
                           .arg(QDir::toNativeSeparators(file.absoluteFilePath())));
    drop.kind = DroppedArchive::Kind::Archive;
    // Here absolutePath gives the folder holding the file: C:\Games\LINKDATA.IDX yields C:\Games.
    // The folder case above keeps the dropped path itself.
    drop.folder = QDir::toNativeSeparators(file.absolutePath());
    return drop;
}

void AcceptArchiveDrops(frmMain& window)
{
    // Without this Qt sends the window no drag or drop events, and the filter would have nothing
    // to handle.
    window.setAcceptDrops(true);
    window.installEventFilter(new DropTarget(window));
}

} // namespace quorlane
