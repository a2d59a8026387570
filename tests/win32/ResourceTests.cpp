// The resources linked into the executable, read back the way Windows reads them: the
// two icon groups, the manifest and the version block.
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/Win32Calls.h"

namespace quorlane::win32 {
namespace {

// The view points straight into the loaded module, so nothing is copied or freed, and it holds for
// as long as the executable runs. A resource that isn't found gives an empty view, which callers
// tell by its size.
std::string_view resourceBytes(LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(nullptr, name, type);
    if (found == nullptr)
        return {};
    HGLOBAL loaded = LoadResource(nullptr, found);
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

// One image of an icon group (GRPICONDIRENTRY): width, height, bits per pixel.
struct GroupImage {
    int width, height, bits;
    bool operator==(const GroupImage&) const = default;
};

// Walks the group's directory: a 6-byte header with the image count at offset 4, then one 14-byte
// entry per image. Six images therefore take 6 + 14 * 6 = 90 bytes.
std::vector<GroupImage> iconGroup(LPCWSTR name)
{
    const std::string_view bytes = resourceBytes(name, RT_GROUP_ICON);
    auto u8 = [&](std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); };
    // Numbers are stored low byte first: the bytes 18 00 (hex) read as 0x18 | 0 << 8 = 24.
    auto u16 = [&](std::size_t at) { return u8(at) | u8(at + 1) << 8; };
    std::vector<GroupImage> images;
    // The count can't be read without a whole header, and indexing a string_view doesn't check the
    // range.
    if (bytes.size() < 6)
        return images;
    const int count = u16(4);
    // The loop stops at the stated count or at the last entry that fits, whichever comes first.
    // With 34 bytes, entries 0 and 1 end at 20 and 34 and are read; entry 2 would end at 48 and is
    // left out.
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= static_cast<int>(bytes.size()); ++i) {
        const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
        // Width and height have one byte each, which can't hold 256, so 0 stands for it. The bit
        // depth is the 16-bit number 6 bytes into the entry, after the colour count, a reserved
        // byte and the planes.
        images.push_back({u8(entry) == 0 ? 256 : u8(entry), u8(entry + 1) == 0 ? 256 : u8(entry + 1),
                          u16(entry + 6)});
    }
    return images;
}

// Measures the icon by its colour bitmap. A null icon gives 0 x 0, so a failed load shows up in
// the callers as a wrong size.
SIZE iconSize(HICON icon)
{
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return {0, 0};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    // GetIconInfo creates both bitmaps for the caller, who has to delete them; the icon itself
    // stays untouched.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

// Comparing vectors checks the number of images and their order as well as each size and depth, so
// rearranging the group fails too.
TEST(IconResources, QrnHoldsSixImagesAndGroupOneTheProgramIcon)
{
    const std::vector<GroupImage> qrn{{16, 16, 4},  {16, 16, 8},  {32, 32, 4},
                                      {32, 32, 24}, {48, 48, 4},  {48, 48, 24}};
    EXPECT_EQ(iconGroup(L"QRN"), qrn);
    const std::vector<GroupImage> programIcon{{48, 48, 8}};
    EXPECT_EQ(iconGroup(MAKEINTRESOURCEW(1)), programIcon);
}

TEST(IconResources, LoadByNameAtEachSize)
{
    for (int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        const SIZE loaded = iconSize(LoadSharedIcon("QRN", size, size));
        EXPECT_EQ(loaded.cx, size);
        EXPECT_EQ(loaded.cy, size);
    }
    // "#1" is the text form of resource number 1. That group holds just a 48 x 48 image, so no
    // other size is asked for.
    const SIZE programIcon = iconSize(LoadSharedIcon("#1", 48, 48));
    EXPECT_EQ(programIcon.cx, 48);
    EXPECT_EQ(programIcon.cy, 48);
}

// The attributes of the first element named `element` after `from` in the manifest.
std::map<std::string, std::string> attributesOf(std::string_view xml, std::string_view element,
                                                std::size_t from = 0)
{
    std::map<std::string, std::string> attributes;
    // The space after the name keeps a longer element name that merely begins the same from
    // matching.
    const std::size_t start = xml.find("<" + std::string(element) + " ", from);
    if (start == std::string_view::npos)
        return attributes;
    const std::size_t end = xml.find('>', start);
    std::string_view tag = xml.substr(start, end - start);
    // Goes from one equals sign to the next, taking the name back to the last white space and the
    // value between its quotes. In <a type="win32" the sign is at 7, the name starts at 3, the
    // closing quote is at 14, and the value has 14 - 7 - 2 = 5 characters.
    for (std::size_t equals = tag.find('='); equals != std::string_view::npos;
         equals = tag.find('=', equals + 1)) {
        const std::size_t nameStart = tag.find_last_of(" \t\r\n", equals) + 1;
        const char quote = tag[equals + 1];
        // The value ends at the same kind of quote that opened it, so single and double quotes
        // both work.
        const std::size_t valueEnd = tag.find(quote, equals + 2);
        attributes[std::string(tag.substr(nameStart, equals - nameStart))] =
            std::string(tag.substr(equals + 2, valueEnd - equals - 2));
        // Continuing from the closing quote keeps an equals sign inside a value from being taken
        // for another attribute.
        equals = valueEnd;
    }
    return attributes;
}

TEST(Manifest, AsksForCommonControlsSixOfTheBuildsArchitecture)
{
    const std::string_view xml = resourceBytes(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_FALSE(xml.empty()) << "no manifest resource (type 24, number 1)";
    EXPECT_NE(xml.find("encoding=\"UTF-8\""), std::string_view::npos);

    // The first assemblyIdentity is the program's own. The at() calls below throw when an
    // attribute is absent, which also fails the test.
    const std::map<std::string, std::string> own = attributesOf(xml, "assemblyIdentity");
    EXPECT_EQ(own.at("version"), "1.0.0.0");
    EXPECT_EQ(own.at("type"), "win32");
    EXPECT_EQ(own.at("processorArchitecture"), "*");

    // Searching from here skips the program's own identity and reaches the one it depends on.
    const std::size_t dependency = xml.find("<dependentAssembly>");
    ASSERT_NE(dependency, std::string_view::npos);
    const std::map<std::string, std::string> expected{
        {"type", "win32"},
        {"name", "Microsoft.Windows.Common-Controls"},
        {"version", "6.0.0.0"},
        {"processorArchitecture", "*"},  // X86 would fail to start a 64-bit build
        {"publicKeyToken", "6595b64144ccf1df"},
        {"language", "*"},
    };
    // The whole map is compared, so an additional attribute fails the test just as a missing one
    // does.
    EXPECT_EQ(attributesOf(xml, "assemblyIdentity", dependency), expected);
}

TEST(Manifest, ResolvesToTheSideBySideCommonControls)
{
    // The system builds an activation context from the resource (it refuses a manifest
    // whose dependency it can't satisfy for this process) ...
    wchar_t self[MAX_PATH * 4];
    GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
    ACTCTXW request{};
    request.cbSize = sizeof(request);
    // The flags say which optional fields are filled in; without them CreateActCtxW would not look
    // at the module handle or the resource name.
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = self;
    request.hModule = GetModuleHandleW(nullptr);
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    // This context was never activated: the library load below depends on the one the process was
    // started with.
    ReleaseActCtx(context);

    // ... and this process, started with it, gets comctl32 from the version 6 assembly.
    HMODULE comctl32 = LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(comctl32, nullptr);
    wchar_t path[MAX_PATH * 4];
    GetModuleFileNameW(comctl32, path, MAX_PATH * 4);
    std::wstring lower(path);
    CharLowerW(lower.data());
    // The side-by-side folder is named after the assembly, its key token and its version, so
    // ending at "_6." accepts any version 6 build. The path was lowered first because its case can
    // vary.
    EXPECT_NE(lower.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."), std::wstring::npos)
        << Utf8FromWide(path);
}

// Reads the running executable's version block anew for each test. A failed assertion in SetUp
// keeps the test body from running, so the queries always have a block to work on.
class VersionBlock : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t self[MAX_PATH * 4];
        GetModuleFileNameW(nullptr, self, MAX_PATH * 4);
        const DWORD size = GetFileVersionInfoSizeW(self, nullptr);
        ASSERT_GT(size, 0u) << "no version block";
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(self, 0, size, block.data()));
    }

    // The result points into the block and must not outlive the fixture. A path that is absent or
    // has an empty value gives null.
    const void* value(const std::wstring& path)
    {
        void* found = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block.data(), path.c_str(), &found, &length) || length == 0)
            return nullptr;
        return found;
    }

    std::vector<char> block;
};

TEST_F(VersionBlock, FixedVersionsAreTwoZeroZeroZero)
{
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\"));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each half holds two 16-bit numbers, the higher first: 0x00020000 is 2 and 0, and with the
    // low half 0 the version is 2.0.0.0.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
}

TEST_F(VersionBlock, StringsReadBackExactly)
{
    const auto* translation = static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation"));
    ASSERT_NE(translation, nullptr);
    EXPECT_EQ(translation[0], 0x0804);  // Simplified Chinese
    EXPECT_EQ(translation[1], 1200);    // UTF-16

    // The table's name is the translation pair in hex: language 0804, then code page 04b0, which
    // is 1200.
    const std::wstring strings = L"\\StringFileInfo\\080404b0\\";
    const std::wstring title = L"Quorlane\u6280\u80fd\u76d8\u4fee\u6539\u5668";
    const std::map<std::wstring, std::wstring> expected{
        {L"FileVersion", L"2.00"},
        {L"ProductVersion", L"2.00"},
        {L"FileDescription", title},
        {L"ProductName", title},
    };
    for (const auto& [name, text] : expected) {
        const auto* found = static_cast<const wchar_t*>(value(strings + name));
        ASSERT_NE(found, nullptr) << Utf8FromWide(name);
        EXPECT_EQ(std::wstring(found), text) << Utf8FromWide(name);
    }
}

} // namespace
} // namespace quorlane::win32
