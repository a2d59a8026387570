#pragma once

#include <string>

#include <QString>

class QWidget;

namespace quorlane {

// Where a file dialog opens and the name it offers: the archive's folder and a name that
// says what the file holds. An empty name offers none; an empty folder is the current one.
struct FileSuggestion {
    QString folder;
    QString name;

    // The folder and the name joined, as a dialog's starting selection.
    QString path() const;
};

// The archive's folder: the folder of the data file at `dataPath` (UTF-8, native or '/'
// separators); empty for an empty path.
QString ArchiveFolderOf(const std::string& dataPath);

// File dialogs owned by `owner`: they open over it, modal to it, in the suggestion's
// folder with its name filled in. Each returns the chosen path, or an empty one when the
// user cancelled.
QString AskSavePath(QWidget* owner, const QString& title, const FileSuggestion& suggestion, const QString& filter);
QString AskOpenPath(QWidget* owner, const QString& title, const FileSuggestion& suggestion, const QString& filter);
QString AskFolder(QWidget* owner, const QString& title, const FileSuggestion& suggestion);

} // namespace quorlane
