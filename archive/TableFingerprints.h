#pragma once

// What a table held on the disk when this program last read or wrote it, so that a save
// never writes over another program's changes. A version of a table is one Fingerprint64
// (of a cheaper kind) per 4096 bytes of the stretches a save writes (the board table; the
// skill records' stretches, SkillRecords.h). The board save takes them from the bytes it
// reads and writes, in one pass over each. The skill save first compares the bytes it
// reads with the ones its array kept of the last load or save (the buffer, and the pages
// kept aside before an edit): only when they differ are the versions below asked, and it
// fingerprints only the pages edited since the last save; the table as loaded is
// fingerprinted by the first save after the load. Checked against the bytes the next save
// reads before it writes anything.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "archive/Fingerprint.h"
#include "archive/SkillRecords.h"

namespace quorlane {

inline constexpr std::size_t FingerprintedOfficers = 64;
inline constexpr std::size_t FingerprintedBoardBytes = 4096;

// The versions of a table this program has had on the disk: the one it loaded and the
// last ones it wrote, or began to write (a save that failed after writing them may have
// left them, or may be taken back to the one before). A table that is none of these was
// written by another program.
struct TableFingerprints {
    // The table as loaded; empty when this program does not know it (no check then)...
    std::vector<std::uint64_t> loaded;
    // ...unless it is known, by the bytes a load kept, and fingerprinted only by the first
    // save (the skill records, by 4096 bytes of their stretches: SkillRecords.h).
    bool loadedLater = false;
    // What its saves wrote, by 4096 bytes, newest last, at most KeptVersions of them.
    std::vector<std::vector<std::uint64_t>> written;
    static constexpr std::size_t KeptVersions = 8;

    // Set by the benchmarks alone, to measure what the check costs: the saves take the
    // disk for the table they know and neither check nor fingerprint it.
    bool uncheckedForBench = false;

    bool known() const { return !loaded.empty() || loadedLater; }
    // Whether a table of these fingerprints (by 4096 bytes) is one its saves wrote.
    bool wrote(const std::vector<std::uint64_t>& pages) const;
    // Takes note of the table (by 4096 bytes) a save is about to write.
    void willWrite(std::vector<std::uint64_t> pages);
    // No longer knows the table: a save of the other table wrote into it (a record laid
    // inside the board table), so its next save is not checked rather than refused.
    void forget()
    {
        loaded.clear();
        loadedLater = false;
        written.clear();
    }

    friend bool operator==(const TableFingerprints&, const TableFingerprints&) = default;
};

// What one program knows of a table on the disk, shared by every copy of the state that
// one load filled: copies are the same program, so what one of them saved is what the
// others' next save expects to find. A load starts a knowledge of its own. It is no part
// of what a state holds, so any two are equal.
class KnownTable {
public:
    KnownTable() : known_(std::make_shared<TableFingerprints>()) {}
    explicit KnownTable(std::vector<std::uint64_t> fingerprints)
        : known_(std::make_shared<TableFingerprints>(TableFingerprints{std::move(fingerprints), false, {}, false}))
    {
    }

    // A table known by the bytes its load kept, fingerprinted later.
    static KnownTable LoadedLater()
    {
        KnownTable table;
        table->loadedLater = true;
        return table;
    }

    TableFingerprints& operator*() const { return *known_; }
    TableFingerprints* operator->() const { return known_.get(); }

    friend bool operator==(const KnownTable&, const KnownTable&) { return true; }

private:
    std::shared_ptr<TableFingerprints> known_;
};

// The skill records in officer order.
std::vector<std::uint64_t> FingerprintsOfRecords(const SkillArray& records);
// The fingerprint of one page of AppendFingerprintsOfBytes (at most 4096 bytes), in the
// processor's vector units where it has them (PageFingerprint.cpp).
std::uint64_t PageFingerprint(const std::uint8_t* bytes, std::size_t length);
// The same values in a form of the caller's choosing, which the processor must run: the
// plain one is the form for a processor without vector units, and the measure of the
// others in the tests.
enum class PageFingerprintForm { Plain, Avx2 };
std::uint64_t PageFingerprintIn(PageFingerprintForm form, const std::uint8_t* bytes, std::size_t length);
// Contiguous bytes, 4096 at a time, appended to `out` (a fingerprint of its own, at
// several times Fingerprint64's speed: a save takes two of every page it writes).
void AppendFingerprintsOfBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint64_t>& out);
std::vector<std::uint64_t> FingerprintsOfBytes(std::span<const std::uint8_t> bytes);
// Copies `size` bytes and appends the fingerprints of what it copied, as
// AppendFingerprintsOfBytes does, each page taken while it is at hand.
void CopyFingerprintingPages(std::uint8_t* to, const std::uint8_t* from, std::size_t size, std::vector<std::uint64_t>& out);

// The records of `count` officers, officer k's 52 bytes at place(k): the same values as
// FingerprintsOfRecords of records holding those bytes.
template <typename Place>
std::vector<std::uint64_t> FingerprintsOfPlaces(std::size_t count, Place&& place)
{
    std::vector<std::uint64_t> fingerprints((count + FingerprintedOfficers - 1) / FingerprintedOfficers);
    std::uint8_t group[FingerprintedOfficers * OfficerSkillsSize];
    for (std::size_t g = 0; g < fingerprints.size(); ++g) {
        const std::size_t first = g * FingerprintedOfficers;
        const std::size_t n = std::min(FingerprintedOfficers, count - first);
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(group + i * OfficerSkillsSize, place(first + i), OfficerSkillsSize);
        fingerprints[g] = Fingerprint64({group, n * OfficerSkillsSize});
    }
    return fingerprints;
}

} // namespace quorlane
