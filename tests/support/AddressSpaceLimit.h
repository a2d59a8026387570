#pragma once

// Runs a piece of a test in a child process whose address space is limited, so that a
// large allocation fails there as it does on a machine short of memory, and nothing of
// it reaches the test's own process. POSIX only.
//
//     if (const char* why = testing::AddressSpaceLimitUnavailable()) GTEST_SKIP() << why;
//     EXPECT_EQ(testing::RunInChildProcess([] { ...; return LimitAddressSpace(256 << 20) && ...; }), 0);

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlane::testing {

#if defined(__SANITIZE_ADDRESS__)
#define QUORLANE_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORLANE_TESTS_UNDER_ASAN 1
#endif
#endif

// Why the limit cannot be used here, or nullptr when it can.
inline const char* AddressSpaceLimitUnavailable()
{
#ifdef QUORLANE_TESTS_UNDER_ASAN
    return "AddressSanitizer reserves terabytes of address space for its shadow memory, so "
           "RLIMIT_AS cannot limit an allocation here";
#else
    return nullptr;
#endif
}

// The bytes this process's address space spans now.
inline std::size_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * std::size_t(::sysconf(_SC_PAGESIZE));
}

// Limits this process's address space to what it uses now plus `headroom` bytes; false
// (with the reason on stderr) when the system refuses.
inline bool LimitAddressSpace(std::size_t headroom)
{
    const rlim_t limit = rlim_t(AddressSpaceInUse() + headroom);
    const rlimit bounds{limit, limit};
    if (::setrlimit(RLIMIT_AS, &bounds) == 0)
        return true;
    std::perror("setrlimit");
    return false;
}

// Forks and runs `body` in the child, which ends with exit status 0 when it returned
// true, 1 when it returned false and 2 when it threw. Returns the child's exit status,
// or 128 + the signal that ended it.
inline int RunInChildProcess(const std::function<bool()>& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int status = 2;
        try {
            status = body() ? 0 : 1;
        } catch (...) {
            status = 2;
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// An archive whose skill table (at offset 0: every index record is 0) claims `count`
// officers in a sparse data file of `length` bytes: every locator past the count is 0, so
// every record lies at offset 0, inside the file, and every check passes.
inline void WriteSparseArchive(const std::string& dataPath, const std::string& indexPath, std::int32_t count,
                               std::uint64_t length)
{
    {
        std::ofstream index(indexPath, std::ios::binary | std::ios::trunc);
        const std::string zeros(1572 * 12, '\0');
        index.write(zeros.data(), std::streamsize(zeros.size()));
    }
    {
        std::ofstream data(dataPath, std::ios::binary | std::ios::trunc);
        const char countBytes[4] = {char(count & 0xFF), char((count >> 8) & 0xFF), char((count >> 16) & 0xFF),
                                    char((count >> 24) & 0xFF)};
        data.write(countBytes, 4);
    }
    if (::truncate(dataPath.c_str(), off_t(length)) != 0)
        throw std::runtime_error("cannot extend " + dataPath);
}

} // namespace quorlane::testing
