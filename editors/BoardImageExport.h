#pragma once

#include <functional>
#include <utility>

#include <QImage>
#include <QObject>
#include <QString>

#include "platform/FileDialogs.h"

class QWidget;

namespace quorlane {

class BoardMenu;
struct ArchiveState;

// "导出图片…" on the board's right-click menu: saves the picture `render` gives as PNG
// under a path the user chooses.
class BoardImageExport : public QObject {
public:
    using Render = std::function<QImage()>;
    using PathChooser = std::function<QString(QWidget* owner, const FileSuggestion& suggestion)>;

    // Adds its action to `menu`, after the menu's undo and redo. No picture is saved over
    // a file of an archive in the folder of `archive` (CheckOutputPath).
    BoardImageExport(QWidget& board, BoardMenu& menu, Render render, const ArchiveState& archive);

    // Where the picture goes: a save dialog over the board unless replaced (tests),
    // offered the suggestion's folder and name; an empty path saves nothing.
    void setPathChooser(PathChooser chooser) { chooser_ = std::move(chooser); }
    // The folder and name the dialog offers: the archive's folder and
    // "技能盘-<officer name>.png", as the board sets them.
    void setSuggestion(FileSuggestion suggestion) { suggestion_ = std::move(suggestion); }
    const FileSuggestion& suggestion() const { return suggestion_; }

    // What the menu's action does: asks for the path, then saves there.
    void chooseAndExport();

    // Saves the picture as PNG at `path`; a failure, or a path that is one of the
    // archive's files, is shown in a message box.
    // Returns whether the file was written.
    bool exportImageTo(const QString& path);

private:
    QWidget& board_;
    Render render_;
    const ArchiveState& archive_;
    PathChooser chooser_;
    FileSuggestion suggestion_{QString(), QStringLiteral("技能盘.png")};
};

} // namespace quorlane
