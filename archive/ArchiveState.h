#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/BoardRecords.h"
#include "archive/IndexEntry.h"
#include "archive/SkillRecords.h"
#include "archive/TableFingerprints.h"

namespace quorlane {

// Everything loaded from the archive. The open archive's instance belongs to the editing
// session (session/EditSession.h), through which every change passes; the windows only
// read it. The three officer arrays are indexed by the officer index 0..OfficerCount-1.
struct ArchiveState {
    std::string DataPath;   // UTF-8; empty until the first successful open
    std::string IndexPath;  // UTF-8; empty until the first successful open
    std::vector<IndexEntry> IndexEntries;  // IndexRecordCount entries once sized
    std::int32_t OfficerCount = 0;
    LocatorArray Locators;     // offsets absolute after loading
    SkillArray SkillRecords;
    std::int32_t FirstRecordOffset = 0;
    std::int32_t BoardTableStart = 0;
    BoardArray BoardRecords;
    // What the two tables held on the disk at their load or last save, which a save checks
    // before it writes (TableFingerprints.h); the saves, which take the state as it is,
    // keep it up to date.
    KnownTable SkillTableOnDisk;
    KnownTable BoardTableOnDisk;

    // Gives IndexEntries its IndexRecordCount zeroed entries (the main window's load).
    void sizeIndexEntries();

    friend bool operator==(const ArchiveState&, const ArchiveState&) = default;
};

} // namespace quorlane
