/*
 * Adds a menu action that saves the board's picture as a PNG file. The action asks the chooser for
 * a path, and exportImageTo() checks that path, renders the picture and writes it. The archive is
 * held by reference and its folder is read at each export, so it must outlive this object.
 */
#include "editors/BoardImageExport.h"

#include <utility>

#include <QAction>
#include <QDir>
#include <QImageWriter>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "archive/ArchiveError.h"
#include "archive/ArchiveState.h"
#include "editors/BoardMenu.h"
#include "platform/ErrorBox.h"
#include "platform/MessageBox.h"
#include "toolkit/OutputGuard.h"

namespace quorlane {

namespace {

QString chooseImagePath(QWidget* owner, const FileSuggestion& suggestion)
{
    return AskSavePath(owner, QStringLiteral("导出图片"), suggestion, QStringLiteral("PNG 图片 (*.png)"));
}

} // namespace

BoardImageExport::BoardImageExport(QWidget& board, BoardMenu& menu, Render render, const ArchiveState& archive)
    : QObject(&board), board_(board), render_(std::move(render)), archive_(archive), chooser_(chooseImagePath)
{
    setObjectName(QStringLiteral("boardImageExport"));
    // The pointer turns null when the exporter is destroyed, so an action left in a menu cannot
    // call into it.
    menu.addPart([exporter = QPointer<BoardImageExport>(this)](QMenu& built, int) {
        QAction* action = built.addAction(QStringLiteral("导出图片…"));
        action->setObjectName(QStringLiteral("exportImage"));
        QObject::connect(action, &QAction::triggered, exporter, [exporter] {
            if (exporter)
                exporter->chooseAndExport();
        });
    });
}

void BoardImageExport::chooseAndExport()
{
    const QString path = chooser_(&board_, suggestion_);
    if (!path.isEmpty())
        exportImageTo(path);
}

bool BoardImageExport::exportImageTo(const QString& path)
{
    try {
        // The check refuses a path by throwing, and runs before anything is written, so a refused
        // file keeps its contents.
        const QByteArray utf8 = path.toUtf8();
        CheckOutputPath(std::string(utf8.constData(), std::size_t(utf8.size())), FolderOfFile(archive_.DataPath));
    } catch (...) {
        ShowCurrentError(&board_, QStringLiteral("导出图片"));
        return false;
    }
    // The format is given outright, so a path without a .png ending still gets a PNG.
    QImageWriter writer(path, "png");
    // The picture is rendered only now, once the path has passed, and shows the board as it is at
    // this moment.
    if (writer.write(render_()))
        return true;
    ShowMessage(&board_,
                QStringLiteral("无法保存图片 %1：%2").arg(QDir::toNativeSeparators(path), writer.errorString()),
                QStringLiteral("导出图片"), MessageIcon::Error);
    return false;
}

} // namespace quorlane
