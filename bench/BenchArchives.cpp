/*
 * Writes one sample archive per officer count into a fresh temporary folder, settles its files in
 * the page cache and deletes the folder when the owning object is destroyed. A map from count to
 * layout ties this together: the constructor fills it, and the size total walks it. The command
 * line parser at the end supplies the counts and must run before an argument parser that would
 * reject its flag.
 */
#include "bench/BenchArchives.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace quorlane::bench {

namespace {

std::filesystem::path makeRoot()
{
    const char* chosen = std::getenv("QUORLANE_BENCH_DIR");
    const std::filesystem::path parent = chosen != nullptr && *chosen != '\0'
                                             ? std::filesystem::path(chosen)
                                             : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(parent);
    // mkdtemp replaces the six X's in place, so the string is both the template and, on success,
    // the name of the new folder.
    std::string pattern = (parent / "quorlane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
    return pattern;
}

} // namespace

BenchArchives::BenchArchives(const std::vector<std::int32_t>& officerCounts) : root_(makeRoot())
{
    try {
        for (const std::int32_t officers : officerCounts) {
            // A repeated count, as in 41,41, reuses the archive already written.
            if (layouts_.count(officers) != 0)
                continue;
            const std::string folder = (root_ / std::to_string(officers)).string();
            sample::SampleLayout layout = sample::WriteSampleArchive(folder, {Edition::Japanese, officers, 1});
            SettleInPageCache(layout.dataPath);
            SettleInPageCache(layout.indexPath);
            layouts_.emplace(officers, std::move(layout));
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the half-filled
        // folder is removed here. The error code overload keeps a failed removal from replacing
        // the original exception.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        throw;
    }
}

BenchArchives::~BenchArchives()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string BenchArchives::folder(std::int32_t officers) const
{
    // Only builds the path: unlike layout(), it does not throw for a count that was never
    // generated.
    return (root_ / std::to_string(officers)).string();
}

std::uint64_t BenchArchives::diskBytes() const
{
    std::uint64_t total = 0;
    for (const auto& [officers, layout] : layouts_)
        total += std::filesystem::file_size(layout.dataPath) + std::filesystem::file_size(layout.indexPath);
    return total;
}

void SettleInPageCache(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "open " + path);
    bool ok = ::fsync(fd) == 0;
    std::vector<char> chunk(std::size_t{1} << 20);
    // Advances by what each read returned, so short reads are fine. A 2.5 MiB file takes reads up
    // to its end and then one returning 0, which is the success exit; an empty file gets there at
    // once.
    for (off_t at = 0; ok;) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        at += n;
    }
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!ok)
        throw std::system_error(error, std::generic_category(), "settle " + path);
}

std::vector<std::int32_t> TakeOfficerCounts(int& argc, char** argv, std::vector<std::int32_t> defaults)
{
    constexpr std::string_view Flag = "--officers=";
    std::vector<std::int32_t> counts;
    bool given = false;
    // Other arguments are moved down over the removed ones, starting after the program's name.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with(Flag)) {
            argv[kept++] = argv[i];
            continue;
        }
        given = true;
        std::string_view list = arg.substr(Flag.size());
        while (!list.empty()) {
            // For "41,100" the first comma is at 2, giving "41"; the second search finds none and
            // is cut to the length 3, giving "100". The prefix removed below is capped likewise,
            // since it may not exceed the view.
            const std::size_t comma = std::min(list.find(','), list.size());
            const std::string_view item = list.substr(0, comma);
            std::int32_t value = 0;
            const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
            // Checking the end as well rejects items with trailing characters, such as "41x".
            if (error != std::errc{} || end != item.data() + item.size() || value < 1 || value > sample::MaxOfficers)
                throw std::invalid_argument("bad officer count in " + std::string(arg));
            counts.push_back(value);
            list.remove_prefix(std::min(comma + 1, list.size()));
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    if (!given)
        return defaults;
    // A bare "--officers=" is an error and does not fall back to the defaults.
    if (counts.empty())
        throw std::invalid_argument("no officer count in --officers=");
    return counts;
}

} // namespace quorlane::bench
