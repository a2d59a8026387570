#pragma once

// A generated archive in its own temporary folder, with patches for making it malformed
// in one place.

#include <cstdint>
#include <string>

#include "archive/ArchiveState.h"
#include "archive/SkillTable.h"
#include "support/TestFiles.h"
#include "tools/SampleArchive.h"

namespace quorlane::testing {

struct SampleFiles {
    Bytes data;
    Bytes index;
    friend bool operator==(const SampleFiles&, const SampleFiles&) = default;
};

class SampleArchive {
public:
    explicit SampleArchive(const sample::SampleOptions& options = {})
        : layout_(sample::WriteSampleArchive(dir_.path(), options))
    {
    }

    const sample::SampleLayout& layout() const { return layout_; }
    const std::string& dataPath() const { return layout_.dataPath; }
    const std::string& indexPath() const { return layout_.indexPath; }
    std::string folder() const { return dir_.path(); }

    // A fresh state with this archive opened as the open command opens it.
    ArchiveState open() const
    {
        ArchiveState state;
        state.sizeIndexEntries();
        OpenArchive(state, dataPath(), indexPath());
        return state;
    }

    SampleFiles files() const { return {ReadWholeFile(dataPath()), ReadWholeFile(indexPath())}; }

    void setOfficerCount(std::int32_t count) const { PatchInt32(dataPath(), layout_.skillTableStart, count); }
    // The locator's stored offset, relative to the skill table.
    void setRelativeOffset(std::int32_t officer, std::int32_t relative) const
    {
        PatchInt32(dataPath(), std::uint64_t(layout_.skillTableStart) + 4 + 8 * std::uint64_t(officer), relative);
    }
    // Points an officer's locator at an absolute offset.
    void pointOfficerAt(std::int32_t officer, std::int32_t absolute) const
    {
        setRelativeOffset(officer, absolute - layout_.skillTableStart);
    }
    void setIndexEntry(int k, std::int32_t size, std::int32_t storedSize) const
    {
        PatchInt32(indexPath(), 12 * std::uint64_t(k), size);
        PatchInt32(indexPath(), 12 * std::uint64_t(k) + 4, storedSize);
    }

private:
    TempDir dir_;
    sample::SampleLayout layout_;
};

} // namespace quorlane::testing
