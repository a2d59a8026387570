#pragma once

#include <functional>

#include <QImage>
#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace quorlane {

// The board's right-click menu. It starts with "导出图片…", which saves the picture
// `render` gives as PNG under a path the user chooses; more actions join it through
// menu().
class BoardMenu : public QObject {
public:
    using Render = std::function<QImage()>;
    using PathChooser = std::function<QString(QWidget* owner)>;

    BoardMenu(QWidget& board, Render render);

    QMenu& menu() { return *menu_; }
    QAction* exportImage() const { return exportImage_; }

    // Where the picture goes: a save dialog unless replaced (tests); an empty path
    // saves nothing.
    void setPathChooser(PathChooser chooser) { chooser_ = std::move(chooser); }

    // Saves the picture as PNG at `path`; a failure is shown in a message box.
    // Returns whether the file was written.
    bool exportImageTo(const QString& path);

private:
    void chooseAndExport();

    QWidget& board_;
    Render render_;
    PathChooser chooser_;
    QMenu* menu_ = nullptr;
    QAction* exportImage_ = nullptr;
};

} // namespace quorlane
