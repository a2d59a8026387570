#include "editors/BoardMenu.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QImageWriter>
#include <QMenu>
#include <QWidget>

#include "platform/MessageBox.h"

namespace quorlane {

namespace {

QString chooseImagePath(QWidget* owner)
{
    return QFileDialog::getSaveFileName(owner, QStringLiteral("导出图片"), QStringLiteral("技能盘.png"),
                                        QStringLiteral("PNG 图片 (*.png)"));
}

} // namespace

BoardMenu::BoardMenu(QWidget& board, Render render)
    : QObject(&board), board_(board), render_(std::move(render)), chooser_(chooseImagePath)
{
    setObjectName(QStringLiteral("boardMenu"));
    menu_ = new QMenu(&board);
    menu_->setObjectName(QStringLiteral("boardContextMenu"));
    exportImage_ = menu_->addAction(QStringLiteral("导出图片…"));
    connect(exportImage_, &QAction::triggered, this, [this] { chooseAndExport(); });

    board.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&board, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(board_.mapToGlobal(at)); });
}

void BoardMenu::chooseAndExport()
{
    const QString path = chooser_(&board_);
    if (!path.isEmpty())
        exportImageTo(path);
}

bool BoardMenu::exportImageTo(const QString& path)
{
    QImageWriter writer(path, "png");
    if (writer.write(render_()))
        return true;
    ShowMessage(&board_,
                QStringLiteral("无法保存图片 %1：%2").arg(QDir::toNativeSeparators(path), writer.errorString()),
                QStringLiteral("导出图片"), MessageIcon::Error);
    return false;
}

} // namespace quorlane
