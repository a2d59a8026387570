#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QDateTime>
#include <QString>

#include "toolkit/ChangeList.h"

namespace quorlane {

class EditSession;

// The edits that were never saved, kept when the windows drop them (the main window
// closing, an open replacing the archive, the board window closing) as change sets in
// the user's data folder, never beside the archive: `<folder>/<key>-<yyyyMMdd-hhmmss>.json`
// (the time in UTC, "-2", "-3"… for more in the same second) and beside it the same name
// ending in `.archive`, a small JSON of the archive's data file, the time, the moment and
// the counts. The newest KeptSetsPerArchive of each archive stay.

inline constexpr int KeptSetsPerArchive = 10;

// When a set was kept.
enum class KeepMoment { MainWindowClosed, ArchiveReplaced, BoardWindowClosed };

// One kept set, as listed.
struct KeptSet {
    QString setPath;       // the change set's file
    QString dataPath;      // the archive's data file it was made on
    QDateTime time;        // UTC
    KeepMoment moment = KeepMoment::MainWindowClosed;
    qsizetype slotChanges = 0;
    qsizetype nodeChanges = 0;
    QString stamp;         // yyyyMMdd-hhmmss of the name
    int sequence = 1;      // 1, or the number after the stamp
};

// The folder the sets go into: `unsaved` in the user's data folder
// (QStandardPaths::AppDataLocation, `%APPDATA%` on Windows), or the folder set below.
QString UnsavedEditsFolder();
// Keeps the sets in `folder` instead (tests, benchmarks); empty goes back to the user's
// data folder. Returns the folder set before.
QString SetUnsavedEditsFolder(QString folder);

// The start of the names of an archive's sets: its edition ("jp", "tc") and a hash of
// its data file's folder.
QString ArchiveKey(const std::string& dataPath);

// The sets kept for the archive of `dataPath`, newest first. A set without its side file,
// or whose side file names another archive, is not listed.
std::vector<KeptSet> KeptSetsOf(const std::string& dataPath);

// Writes `set` as a kept set of the archive of `dataPath` at `now`, then drops the
// archive's sets beyond the newest KeptSetsPerArchive. Throws ArchiveError (Chinese)
// when the folder or a file cannot be written; nothing half written is left listed.
KeptSet KeepChangeSet(const std::string& dataPath, const ChangeList& set, KeepMoment moment,
                      const QDateTime& now);

// Drops the archive's sets beyond the newest `keep`. A file that cannot be removed stays
// until the next keeping tries again.
void PruneKeptSets(const std::string& dataPath, int keep = KeptSetsPerArchive);

// Which of the unsaved edits a moment keeps.
enum class EditScope { All, Boards };

// The unsaved edits of a session as the windows leave them: it follows the session's
// notices, so that an edit is kept once (the board window's at its close, not again when
// the main window closes later) and boards left in memory by a board window that closed,
// or read for the archive open before, are never taken for edits. An edit counts when the
// session says its table was modified since its last load or save and it was changed
// since then or since it was last kept. `session` must outlive the object.
class UnsavedEditsKeeper {
public:
    explicit UnsavedEditsKeeper(EditSession& session);
    ~UnsavedEditsKeeper();
    UnsavedEditsKeeper(const UnsavedEditsKeeper&) = delete;
    UnsavedEditsKeeper& operator=(const UnsavedEditsKeeper&) = delete;

    // The edits of `scope` not kept yet, as the change set from the archive's files as
    // they are now to the tables in memory; nullopt when there is none (also when every
    // edit was taken back). Reads the archive's files: throws ArchiveError when they
    // cannot be read or no longer hold the table's officers.
    struct Pending {
        std::string dataPath;
        ChangeList set;
        EditScope scope = EditScope::All;
    };
    std::optional<Pending> collect(EditScope scope) const;

    // Writes what collect gave (KeepChangeSet at `now`) and counts those edits as kept.
    // Throws ArchiveError, with the edits still counted as unsaved.
    KeptSet keep(const Pending& pending, KeepMoment moment, const QDateTime& now);

private:
    EditSession& session_;
    int subscription_ = 0;
    bool slotsChanged_ = false;
    bool nodesChanged_ = false;
};

} // namespace quorlane
