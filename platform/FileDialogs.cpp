#include "platform/FileDialogs.h"
#include "platform/ErrorBox.h"

#include <string>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

namespace quorlane {

namespace {

// One dialog object with its owner as parent, rather than the static helpers: the parent
// is what places the dialog over its owner (the native dialog on Windows takes its owner
// window from it), and the starting folder and name are set on it explicitly.
QString ask(QWidget* owner, const QString& title, const FileSuggestion& suggestion, const QString& filter,
            QFileDialog::AcceptMode accept, QFileDialog::FileMode mode)
{
    QFileDialog dialog(owner, title, suggestion.folder, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (!suggestion.folder.isEmpty())
        dialog.setDirectory(suggestion.folder);
    if (!suggestion.name.isEmpty())
        dialog.selectFile(suggestion.name);
    dialog.setWindowModality(owner != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

QString FileSuggestion::path() const
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    return QDir(folder).filePath(name);
}

QString ArchiveFolderOf(const std::string& dataPath)
{
    if (dataPath.empty())
        return {};
    QString path = CoreText(dataPath);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(path).absolutePath();
}

QString AskSavePath(QWidget* owner, const QString& title, const FileSuggestion& suggestion, const QString& filter)
{
    return ask(owner, title, suggestion, filter, QFileDialog::AcceptSave, QFileDialog::AnyFile);
}

QString AskOpenPath(QWidget* owner, const QString& title, const FileSuggestion& suggestion, const QString& filter)
{
    return ask(owner, title, suggestion, filter, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString AskFolder(QWidget* owner, const QString& title, const FileSuggestion& suggestion)
{
    return ask(owner, title, suggestion, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory);
}

} // namespace quorlane
