#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/SampleArchive.h"

namespace quorlane::bench {

// Generated archives for the benchmarks, one folder per officer count under a fresh
// temporary folder (under $QUORLANE_BENCH_DIR when set, else the system's temporary
// folder), all removed again when the object goes. Once written, every file is flushed
// to the disk and read through once, so that every measurement starts from the same
// state: the files in the page cache, nothing dirty waiting to be written.
class BenchArchives {
public:
    explicit BenchArchives(const std::vector<std::int32_t>& officerCounts);
    ~BenchArchives();

    BenchArchives(const BenchArchives&) = delete;
    BenchArchives& operator=(const BenchArchives&) = delete;

    const sample::SampleLayout& layout(std::int32_t officers) const { return layouts_.at(officers); }
    // The folder that holds the archive of `officers` (the program's folder for the windows).
    std::string folder(std::int32_t officers) const;
    // Bytes of the data and index files of all the archives together.
    std::uint64_t diskBytes() const;

private:
    std::filesystem::path root_;
    std::map<std::int32_t, sample::SampleLayout> layouts_;
};

// Flushes a file's dirty pages to the disk and reads it through once, so that it sits in
// the page cache with nothing left to write. Throws std::runtime_error on failure.
void SettleInPageCache(const std::string& path);

// Takes "--officers=N,N,..." out of the arguments (before Google Benchmark sees them);
// the counts given, or `defaults` without it. Throws std::invalid_argument on a bad list.
std::vector<std::int32_t> TakeOfficerCounts(int& argc, char** argv, std::vector<std::int32_t> defaults);

} // namespace quorlane::bench
