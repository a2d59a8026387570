#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "archive/FileAccess.h"

namespace quorlane {

// How long a writer waits for another one's save, undo or recovery to end.
inline constexpr std::chrono::milliseconds ArchiveLockWait{2000};

// One writer of an archive at a time: held for the length of a save, an undo of a save
// or a recovery, as an exclusive lock on the data file (followed through a link, as
// players keep it; the journal may not exist yet, and nothing else may be made beside
// the archive). Taking it waits up to ArchiveLockWait for another program's, then throws
// ArchiveError saying so, before anything is written. Within one program it may be taken
// again while held (a save inside a recovery); only the outermost lets it go.
class ArchiveLock {
public:
    explicit ArchiveLock(const std::string& dataPath);
    ~ArchiveLock();
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

private:
    std::string dataPath_;
    std::unique_ptr<FileLock> lock_;
};

} // namespace quorlane
