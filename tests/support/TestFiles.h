#pragma once

// Small file helpers for the core's tests: a temporary folder that removes itself, and
// whole-file reads, patches and truncation.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/LittleEndian.h"

namespace quorlane::testing {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir()
    {
        std::random_device entropy;
        path_ = std::filesystem::temp_directory_path() / ("quorlane-test-" + std::to_string(entropy()) + std::to_string(entropy()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // UTF-8, as the core takes paths (on Windows path::string() would be the ANSI code
    // page, which breaks under a user folder with a Chinese name).
    std::string path() const { return utf8(path_); }
    std::string file(const std::string& name) const { return utf8(path_ / name); }

private:
    static std::string utf8(const std::filesystem::path& path)
    {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }

    std::filesystem::path path_;
};

inline Bytes ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

inline void PatchInt32(const std::string& path, std::uint64_t offset, std::int32_t value)
{
    Bytes bytes = ReadWholeFile(path);
    WriteInt32LE(bytes.data() + offset, value);
    WriteWholeFile(path, bytes);
}

inline void ResizeFile(const std::string& path, std::uint64_t length)
{
    std::filesystem::resize_file(path, length);
}

// Permissions through std::filesystem, which on Windows maps the write bits to the
// read-only attribute.
inline void SetPermissions(const std::string& path, std::filesystem::perms perms)
{
    std::filesystem::permissions(path, perms, std::filesystem::perm_options::replace);
}

inline std::filesystem::perms Permissions(const std::string& path)
{
    return std::filesystem::status(path).permissions();
}

inline bool OwnerCanWrite(const std::string& path)
{
    return (Permissions(path) & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
}

inline std::uint64_t FileLength(const std::string& path)
{
    return std::filesystem::file_size(path);
}

} // namespace quorlane::testing
