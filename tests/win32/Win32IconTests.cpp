// The window icons on real windows: the owner chain, the order of the WM_SETICON
// messages, and the icons they carry.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "TestWindows.h"
#include "platform/win32/Win32Calls.h"

namespace quorlane::win32 {
namespace {

using quorlane::testing::SetIconLog;
using quorlane::testing::SetIconMessage;
using quorlane::testing::WindowSet;

// Measures by the mask, which a monochrome icon has too, while its colour bitmap is null. A 32 x
// 32 monochrome icon has a mask 32 wide and 64 high, and 64 / 2 gives back 32. An icon that can't
// be queried gives 0 x 0.
SIZE iconSize(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    BITMAP bitmap{};
    GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
    DeleteObject(info.hbmMask);
    if (info.hbmColor != nullptr)
        DeleteObject(info.hbmColor);
    // A monochrome icon's mask holds the AND and the XOR halves one above the other.
    const LONG height = info.hbmColor != nullptr ? bitmap.bmHeight : bitmap.bmHeight / 2;
    return {bitmap.bmWidth, height};
}

// Three windows, each owned by the one before: main <- editor <- node editor, the way
// the program's modal windows stack.
class OwnedWindows : public ::testing::Test {
protected:
    // Skipping or failing here also keeps the test body from running, so the tests can use all
    // three handles without checking them.
    void SetUp() override
    {
        main = windows.add(nullptr);
        if (main == nullptr)
            GTEST_SKIP() << "no windows can be created here (Wine needs its null graphics "
                            "driver when there is no display)";
        editor = windows.add(main);
        nodeEditor = windows.add(editor);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(nodeEditor, nullptr);
        // The log outlives each fixture, so messages from an earlier test have to go before this
        // one counts its own.
        SetIconLog().clear();
    }

    // Each test gets a new fixture, so its windows start without icons and are destroyed when it
    // ends.
    WindowSet windows;
    HWND main = nullptr;
    HWND editor = nullptr;
    HWND nodeEditor = nullptr;
};

TEST_F(OwnedWindows, OwnerIsTheNextWindowUpTheChain)
{
    EXPECT_EQ(OwnerOf(nodeEditor), editor);
    EXPECT_EQ(OwnerOf(editor), main);
    EXPECT_EQ(OwnerOf(main), nullptr);
}

TEST_F(OwnedWindows, BigIconsGoOutBeforeSmallAndTheTopWindowBeforeTheWindow)
{
    // The values index windowOf below, so both must keep the same order.
    enum Which { Main, NodeEditor };
    struct Case {
        const char* what;
        Which window;
        bool setTopLevel;
        std::vector<std::pair<Which, WPARAM>> expected;
    };
    // The full sequence is listed because order matters: both big icons go out before either small
    // one. A window without an owner is its own top window, so it is sent each icon twice, making
    // four messages as well.
    const Case cases[] = {
        {"owned window, top level", NodeEditor, true,
         {{Main, ICON_BIG}, {NodeEditor, ICON_BIG}, {Main, ICON_SMALL}, {NodeEditor, ICON_SMALL}}},
        {"owned window alone", NodeEditor, false, {{NodeEditor, ICON_BIG}, {NodeEditor, ICON_SMALL}}},
        {"unowned window is its own top window", Main, true,
         {{Main, ICON_BIG}, {Main, ICON_BIG}, {Main, ICON_SMALL}, {Main, ICON_SMALL}}},
    };
    const HWND windowOf[] = {main, nodeEditor};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetIconLog().clear();
        SetWindowIcons(windowOf[c.window], "QRN", c.setTopLevel);
        // A reference to the live log, cleared just before the call, so it holds this case's
        // messages and no others.
        const std::vector<SetIconMessage>& log = SetIconLog();
        // Stops the test on a different count, as the loop below indexes the expected list by the
        // log's size.
        ASSERT_EQ(log.size(), c.expected.size());
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i].window, windowOf[c.expected[i].first]) << "message " << i;
            EXPECT_EQ(log[i].kind, c.expected[i].second) << "message " << i;
        }
    }
    // The middle window is never sent an icon.
    EXPECT_EQ(SendMessageW(editor, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(OwnedWindows, IconsAreTheSharedOnesAtTheSystemsSizes)
{
    SetWindowIcons(nodeEditor, "QRN", true);
    const std::vector<SetIconMessage>& log = SetIconLog();
    ASSERT_EQ(log.size(), 4u);
    // Messages 0 and 1 carry the big icon and 2 and 3 the small one, top window first in each
    // pair.
    const HICON big = log[0].icon;
    const HICON smallOne = log[2].icon;
    ASSERT_NE(big, nullptr);
    ASSERT_NE(smallOne, nullptr);
    EXPECT_EQ(log[1].icon, big);
    EXPECT_EQ(log[3].icon, smallOne);

    const SIZE bigSize = iconSize(big);
    // The expected sizes come from the system, since they change with the display scaling.
    EXPECT_EQ(bigSize.cx, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(bigSize.cy, GetSystemMetrics(SM_CYICON));
    const SIZE smallSize = iconSize(smallOne);
    EXPECT_EQ(smallSize.cx, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(smallSize.cy, GetSystemMetrics(SM_CYSMICON));

    // Shared icons: loading again hands out the same ones, and the windows keep them.
    EXPECT_EQ(LoadSharedIcon("QRN", bigSize.cx, bigSize.cy), big);
    for (HWND window : {main, nodeEditor}) {
        // The default window procedure stores the icon from WM_SETICON and returns it for
        // WM_GETICON, which works here because the test class passes messages on after logging
        // them.
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), big);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)),
                  smallOne);
    }
}

// The four messages still go out, each with a null icon, which clears an icon the window had
// before.
TEST_F(OwnedWindows, AnIconThatCannotBeLoadedIsSentAsNone)
{
    SetWindowIcons(editor, "NOSUCHICON", true);
    const std::vector<SetIconMessage>& log = SetIconLog();
    ASSERT_EQ(log.size(), 4u);
    for (const SetIconMessage& message : log)
        EXPECT_EQ(message.icon, nullptr);
}

} // namespace
} // namespace quorlane::win32
