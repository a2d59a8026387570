/*
 * Carries the program's text in and out as UTF-8 bytes. PrepareConsole belongs before the first
 * output, so that the code page and the binary mode already hold when bytes are written. Standard
 * output is buffered, so a write may seem to succeed and its failure show only in
 * FinishStandardOutput. Failures on standard output throw ArchiveError, while those on standard
 * error are ignored.
 */
#include "cli/Console.h"

#include <cstdio>
#include <cstdlib>

#include "archive/ArchiveError.h"
#include "toolkit/ToolkitMessages.h"

#ifdef _WIN32
#include "archive/WindowsApi.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace quorlane::cli {

namespace {

const std::string StandardOutputName = "（标准输出）";

} // namespace

#ifdef _WIN32

// Each argument is converted in two calls, the first for the length and the second for the bytes.
std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        // The length counts the terminating zero: two Chinese characters of 3 bytes each give 7,
        // cut to 6 below. A failed conversion gets size 1, so that the cut leaves an empty string
        // instead of going below zero.
        std::string text(length > 0 ? std::size_t(length) : 1, '\0');
        if (length > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), length, nullptr, nullptr);
        text.resize(text.size() - 1);  // the terminating zero
        arguments.push_back(std::move(text));
    }
    ::LocalFree(wide);
    return arguments;
}

namespace {

UINT consoleCodePageBefore = 0;

void restoreConsoleCodePage()
{
    if (consoleCodePageBefore != 0)
        ::SetConsoleOutputCP(consoleCodePageBefore);
}

} // namespace

// The console's code page outlives the program, so the one it had is put back at exit.
void PrepareConsole()
{
    consoleCodePageBefore = ::GetConsoleOutputCP();
    // The exit handler is registered only when the code page was really changed; otherwise 0 marks
    // that nothing has to be put back.
    if (consoleCodePageBefore != 0 && consoleCodePageBefore != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreConsoleCodePage);
    else
        consoleCodePageBefore = 0;
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void PrepareConsole() {}

#endif

void WriteToStandardOutput(const char* data, std::size_t size)
{
    if (std::fwrite(data, 1, size, stdout) != size)
        throw ArchiveError(toolkit_messages::CannotWriteFile(StandardOutputName));
}

void FinishStandardOutput()
{
    // ferror also reports an earlier failed write when this flush itself has nothing left to do.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw ArchiveError(toolkit_messages::CannotWriteFile(StandardOutputName));
}

void PrintLine(const std::string& text)
{
    WriteToStandardOutput(text.data(), text.size());
    WriteToStandardOutput("\n", 1);
}

// Results are not checked, because main reports its failures through here and has nowhere else to
// tell of another.
void PrintErrorLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace quorlane::cli
