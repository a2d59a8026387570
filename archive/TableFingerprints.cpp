#include "archive/TableFingerprints.h"

#include <algorithm>
#include <utility>

namespace quorlane {

static_assert(sizeof(OfficerSkills) == OfficerSkillsSize && alignof(OfficerSkills) == 1);

bool TableFingerprints::holds(const std::vector<std::uint64_t>& disk) const
{
    if (loaded.empty() || disk == loaded)
        return true;
    return std::find(written.begin(), written.end(), disk) != written.end();
}

void TableFingerprints::willWrite(std::vector<std::uint64_t> fingerprints)
{
    if (loaded.empty() || fingerprints == loaded)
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

std::vector<std::uint64_t> FingerprintsOfBytes(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint64_t> fingerprints((bytes.size() + FingerprintedBoardBytes - 1) / FingerprintedBoardBytes);
    for (std::size_t g = 0; g < fingerprints.size(); ++g)
        fingerprints[g] = Fingerprint64(bytes.subspan(g * FingerprintedBoardBytes).first(
            std::min(FingerprintedBoardBytes, bytes.size() - g * FingerprintedBoardBytes)));
    return fingerprints;
}

} // namespace quorlane
