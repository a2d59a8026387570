#pragma once

#include <string>

#include <QObject>

#include "archive/ArchivePaths.h"
#include "archive/ArchiveState.h"

class QUndoStack;

namespace quorlane {

class EditSession;
class SessionSignals;

// The open archive as the windows share it: the editing session, its notices as signals,
// and the two undo histories, the skill edits' (the main window's, cleared by every open)
// and the board edits' (the board window's, cleared whenever the boards are read again).
// Every window and every command acts on the document, never on another window. The
// session is held, not owned: it must outlive the document.
class SessionDocument : public QObject {
    Q_OBJECT

public:
    explicit SessionDocument(EditSession& session, QObject* parent = nullptr);
    ~SessionDocument() override;

    EditSession& session() { return session_; }
    const EditSession& session() const { return session_; }
    const ArchiveState& state() const;
    // The session's notices; they follow the session for the document's whole life.
    SessionSignals& notices() { return *notices_; }
    QUndoStack& skillHistory() { return *skillHistory_; }
    QUndoStack& boardHistory() { return *boardHistory_; }

    // An archive is open: its paths are known and every officer's skill record is loaded.
    bool isOpen() const;
    // The open archive's edition, by the name of its data file.
    Edition edition() const;
    // The edition of the archive whose data file is `dataPath`, by the file's name.
    static Edition editionOf(const std::string& dataPath);
    // The folder of the open archive's data file (UTF-8); empty when none is open.
    std::string dataFolder() const;
    // The skill or the board table was changed since it was last loaded or saved.
    bool isModified() const;

    // Opens the archive of the open one's paths again, so that the tables follow the
    // files as they are now (after a save was taken back). Throws ArchiveError (Chinese);
    // a refused open leaves everything as it was.
    void reopen();

signals:
    // isModified() now answers `modified`; sent only when the answer changed.
    void modifiedChanged(bool modified);

private:
    void updateModified();

    EditSession& session_;
    SessionSignals* notices_ = nullptr;
    QUndoStack* skillHistory_ = nullptr;
    QUndoStack* boardHistory_ = nullptr;
    bool modified_ = false;
};

} // namespace quorlane
