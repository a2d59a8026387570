/*
 * Keeps the list of table versions that saves have written and computes the page fingerprints such
 * versions consist of. A save asks whether the disk holds a listed version before it notes its
 * own, since noting adds to the same list.
 */
#include "archive/TableFingerprints.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorlane {

static_assert(sizeof(OfficerSkills) == OfficerSkillsSize && alignof(OfficerSkills) == 1);

// Whole lists are compared, so a version matches only with the same pages in the same order.
bool TableFingerprints::wrote(const std::vector<std::uint64_t>& pages) const
{
    return std::find(written.begin(), written.end(), pages) != written.end();
}

void TableFingerprints::willWrite(std::vector<std::uint64_t> fingerprints)
{
    if (!known())
        return;
    // A version already listed moves to the newest place instead of appearing twice: A, B and then
    // A again leaves B, A. Only a new version drops the oldest from a full list.
    const auto same = std::find(written.begin(), written.end(), fingerprints);
    if (same != written.end())
        written.erase(same);
    else if (written.size() == KeptVersions)
        written.erase(written.begin());
    written.push_back(std::move(fingerprints));
}

std::vector<std::uint64_t> FingerprintsOfRecords(const SkillArray& records)
{
    return FingerprintsOfPlaces(records.size(), [&](std::size_t k) { return records[k].Slots.data(); });
}

void AppendFingerprintsOfBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint64_t>& out)
{
    // The last page may be short: 10000 bytes give pages of 4096, 4096 and 1808.
    for (std::size_t at = 0; at < bytes.size(); at += FingerprintedBoardBytes)
        out.push_back(PageFingerprint(bytes.data() + at, std::min(FingerprintedBoardBytes, bytes.size() - at)));
}

// The two ranges must not overlap, as memcpy requires.
void CopyFingerprintingPages(std::uint8_t* to, const std::uint8_t* from, std::size_t size, std::vector<std::uint64_t>& out)
{
    for (std::size_t at = 0; at < size; at += FingerprintedBoardBytes) {
        const std::size_t length = std::min(FingerprintedBoardBytes, size - at);
        std::memcpy(to + at, from + at, length);
        out.push_back(PageFingerprint(from + at, length));
    }
}

std::vector<std::uint64_t> FingerprintsOfBytes(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint64_t> fingerprints;
    fingerprints.reserve((bytes.size() + FingerprintedBoardBytes - 1) / FingerprintedBoardBytes);
    AppendFingerprintsOfBytes(bytes, fingerprints);
    return fingerprints;
}

} // namespace quorlane
