// The Win32 tests' entry. Run with --write-executable-folder FILE, the program writes
// its own folder (as the platform layer sees it, UTF-8) into FILE and ends: the tests
// copy the program into folders of their choosing and ask it where it is.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/win32/Win32Calls.h"

int main(int argc, char** argv)
{
    int wideCount = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    if (wide != nullptr && wideCount == 3 && std::wcscmp(wide[1], L"--write-executable-folder") == 0) {
        std::ofstream out(wide[2], std::ios::binary);
        out << quorlane::win32::ExecutableFolder();
        return out.good() ? 0 : 1;
    }
    LocalFree(wide);

    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
