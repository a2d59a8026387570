#include "archive/TableFingerprints.h"

#include <algorithm>
#include <utility>

namespace quorlane {

static_assert(sizeof(OfficerSkills) == OfficerSkillsSize && alignof(OfficerSkills) == 1);

bool TableFingerprints::wrote(const std::vector<std::uint64_t>& pages) const
{
    return std::find(written.begin(), written.end(), pages) != written.end();
}

void TableFingerprints::willWrite(std::vector<std::uint64_t> fingerprints)
{
    if (loaded.empty())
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
    // The records lie back to back in memory, in officer order, as a group is gathered.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(records.data());
    std::vector<std::uint64_t> fingerprints((records.size() + FingerprintedOfficers - 1) / FingerprintedOfficers);
    for (std::size_t g = 0; g < fingerprints.size(); ++g) {
        const std::size_t first = g * FingerprintedOfficers;
        const std::size_t n = std::min(FingerprintedOfficers, records.size() - first);
        fingerprints[g] = Fingerprint64({bytes + first * OfficerSkillsSize, n * OfficerSkillsSize});
    }
    return fingerprints;
}

void AppendFingerprintsOfBytes(std::span<const std::uint8_t> bytes, std::vector<std::uint64_t>& out)
{
    for (std::size_t at = 0; at < bytes.size(); at += FingerprintedBoardBytes)
        out.push_back(Fingerprint64(bytes.subspan(at, std::min(FingerprintedBoardBytes, bytes.size() - at))));
}

std::vector<std::uint64_t> FingerprintsOfBytes(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint64_t> fingerprints;
    fingerprints.reserve((bytes.size() + FingerprintedBoardBytes - 1) / FingerprintedBoardBytes);
    AppendFingerprintsOfBytes(bytes, fingerprints);
    return fingerprints;
}

} // namespace quorlane
