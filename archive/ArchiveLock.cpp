/*
 * Counts, per data file path, how deeply this program holds an archive's lock, and asks for the
 * file lock itself when no entry exists yet. The instance that got it keeps it in lock_; a nested
 * one leaves lock_ empty and moves just the count.
 */
#include "archive/ArchiveLock.h"

#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "archive/ArchiveError.h"
#include "archive/GuardMessages.h"

namespace quorlane {

namespace {

// The locks this program holds, by data file, and how deeply each is taken.
std::mutex heldMutex;
std::map<std::string, int>& held()
{
    static std::map<std::string, int> locks;
    return locks;
}

constexpr std::chrono::milliseconds RetryEvery{20};

} // namespace

ArchiveLock::ArchiveLock(const std::string& dataPath) : dataPath_(dataPath)
{
    {
        const std::lock_guard guard(heldMutex);
        const auto found = held().find(dataPath);
        if (found != held().end()) {
            ++found->second;
            return;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + ArchiveLockWait;
    try {
        while (!(lock_ = CurrentFileAccess().tryLock(dataPath))) {
            // Looked at after a failed try, so at least one attempt is made; 2000 ms with 20 ms
            // pauses allows about 100.
            if (std::chrono::steady_clock::now() >= deadline)
                throw ArchiveError(messages::ArchiveBusy(dataPath, ArchiveLockWait.count() / 1000));
            std::this_thread::sleep_for(RetryEvery);
        }
    } catch (const std::system_error& error) {
        throw ArchiveError(messages::LockFailed(dataPath, error.code()));
    }
    // Counted once the lock is really held: a constructor that throws leaves no entry, and no
    // destructor runs to remove one.
    const std::lock_guard guard(heldMutex);
    held()[dataPath] = 1;
}

ArchiveLock::~ArchiveLock()
{
    const std::lock_guard guard(heldMutex);
    const auto found = held().find(dataPath_);
    if (found != held().end() && --found->second == 0)
        held().erase(found);
}

} // namespace quorlane
