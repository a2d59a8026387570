/*
 * Gives the windows one shared view of an editing session: its notices as signals, two undo
 * histories and a remembered answer to whether anything is unsaved. Changes arrive through
 * SessionSignals. A load clears the history of the table it replaced, and every kind of notice
 * leads to updateModified(), which passes the answer on only when it flips. Paths and tables are
 * read from the session on each call, not kept here.
 */
#include "session/qt/SessionDocument.h"

#include <QUndoStack>

#include "session/EditSession.h"
#include "session/qt/SessionSignals.h"
#include "toolkit/OutputGuard.h"

namespace quorlane {

// The notices and both histories are children of the document, so Qt deletes them with it.
// modified_ comes last because isModified() reads session_; it starts from the session's present
// answer, so a session that already has unsaved edits causes no signal.
SessionDocument::SessionDocument(EditSession& session, QObject* parent)
    : QObject(parent), session_(session), notices_(new SessionSignals(session, this)),
      skillHistory_(new QUndoStack(this)), boardHistory_(new QUndoStack(this)), modified_(isModified())
{
    // The steps taken were steps of the tables read before, however they were read again.
    connect(notices_, &SessionSignals::skillsLoaded, skillHistory_, &QUndoStack::clear);
    connect(notices_, &SessionSignals::boardsLoaded, boardHistory_, &QUndoStack::clear);
    // These four signals take no arguments and so share one pointer type, which lets a loop
    // connect them; the two with arguments are connected singly below.
    for (auto notice : {&SessionSignals::skillsLoaded, &SessionSignals::boardsLoaded, &SessionSignals::skillsSaved,
                        &SessionSignals::boardsSaved})
        connect(notices_, notice, this, &SessionDocument::updateModified);
    connect(notices_, &SessionSignals::slotsChanged, this, &SessionDocument::updateModified);
    connect(notices_, &SessionSignals::nodeChanged, this, &SessionDocument::updateModified);
}

SessionDocument::~SessionDocument() = default;

const ArchiveState& SessionDocument::state() const
{
    return session_.state();
}

bool SessionDocument::isOpen() const
{
    const ArchiveState& state = session_.state();
    // A record table whose size differs from OfficerCount counts as not open, even when a path is
    // set.
    return !state.DataPath.empty() && state.OfficerCount > 0
        && state.SkillRecords.size() == std::size_t(state.OfficerCount);
}

Edition SessionDocument::edition() const
{
    return editionOf(session_.state().DataPath);
}

Edition SessionDocument::editionOf(const std::string& dataPath)
{
    // Only the end of the path is compared, so the folder plays no part. A path without that
    // ending falls to Japanese, so the answer does not show that an archive is open.
    return dataPath.ends_with(FilesOf(Edition::TraditionalChinese).DataName) ? Edition::TraditionalChinese
                                                                             : Edition::Japanese;
}

std::string SessionDocument::dataFolder() const
{
    const std::string& dataPath = session_.state().DataPath;
    return dataPath.empty() ? std::string() : FolderOfFile(dataPath);
}

bool SessionDocument::isModified() const
{
    return session_.skillsModified() || session_.boardsModified();
}

void SessionDocument::reopen()
{
    const ArchiveState& state = session_.state();
    // Copied: the open replaces the state the paths live in.
    const std::string dataPath = state.DataPath;
    const std::string indexPath = state.IndexPath;
    session_.open(dataPath, indexPath);
}

void SessionDocument::updateModified()
{
    const bool modified = isModified();
    if (modified == modified_)
        return;
    // Stored before the signal goes out, so a receiver that causes another update is compared with
    // the new answer.
    modified_ = modified;
    emit modifiedChanged(modified);
}

} // namespace quorlane
