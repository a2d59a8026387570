#include "archive/TableFingerprints.h"

#include "archive/LittleEndian.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace quorlane {

static_assert(sizeof(OfficerSkills) == OfficerSkillsSize && alignof(OfficerSkills) == 1);

bool TableFingerprints::wrote(const std::vector<std::uint64_t>& pages) const
{
    return std::find(written.begin(), written.end(), pages) != written.end();
}

void TableFingerprints::willWrite(std::vector<std::uint64_t> fingerprints)
{
    if (!known())
        return;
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

namespace {

// A page's fingerprint, cheaper than Fingerprint64 for a save that takes two of every page
// it writes: one 64 x 64 -> 128-bit multiply per 16 bytes, folded, each block's words
// mixed with its position (so that moved blocks tell), two chains side by side. It tells
// any change another program makes from none; it is no defence against a crafted one.
std::uint64_t load64(const std::uint8_t* p)
{
    return ReadUInt64LE(p);
}

__extension__ typedef unsigned __int128 Wide;

std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t K0 = 0xa0761d6478bd642full;
constexpr std::uint64_t K1 = 0xe7037ed1a0b428dbull;
constexpr std::uint64_t K2 = 0x8ebc6af09c88c6e3ull;

std::uint64_t pageFingerprint(const std::uint8_t* p, std::size_t length)
{
    std::uint64_t even = K0;
    std::uint64_t odd = K1;
    std::uint64_t position = K2;
    std::size_t at = 0;
    for (; at + 32 <= length; at += 32, position += 2 * K0) {
        even ^= mix(load64(p + at) ^ position, load64(p + at + 8) ^ K1);
        odd ^= mix(load64(p + at + 16) ^ (position + K0), load64(p + at + 24) ^ K2);
    }
    std::uint8_t tail[32] = {};
    std::memcpy(tail, p + at, length - at);
    even ^= mix(load64(tail) ^ position, load64(tail + 8) ^ K1);
    odd ^= mix(load64(tail + 16) ^ (position + K0), load64(tail + 24) ^ K2);
    return mix(even ^ K2, odd ^ length);
}

} // namespace

std::uint64_t PageFingerprint(const std::uint8_t* bytes, std::size_t length)
{
    return pageFingerprint(bytes, length);
}

void AppendFingerprintsOfBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint64_t>& out)
{
    for (std::size_t at = 0; at < bytes.size(); at += FingerprintedBoardBytes)
        out.push_back(pageFingerprint(bytes.data() + at, std::min(FingerprintedBoardBytes, bytes.size() - at)));
}

void CopyFingerprintingPages(std::uint8_t* to, const std::uint8_t* from, std::size_t size, std::vector<std::uint64_t>& out)
{
    for (std::size_t at = 0; at < size; at += FingerprintedBoardBytes) {
        const std::size_t length = std::min(FingerprintedBoardBytes, size - at);
        std::memcpy(to + at, from + at, length);
        out.push_back(pageFingerprint(from + at, length));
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
