// Real message boxes, read and answered from inside their own modal loop by a timer.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWindows.h"
#include "platform/win32/Win32Calls.h"

namespace quorlane::win32 {
namespace {

// What the open box showed, and the button the timer pressed.
struct SeenBox {
    bool found = false;
    std::wstring title;
    std::vector<std::wstring> texts;
    HWND owner = nullptr;
    HICON icon = nullptr;
    bool hasOk = false, hasYes = false, hasNo = false;
    int defaultButton = 0;
};

// Carries the button to press into the timer callback and what the callback saw back to the test.
struct BoxProbe {
    int press = IDOK;
    SeenBox seen;
};
// A timer callback receives no pointer of the caller's, so the probe is passed through this
// global. It is set only while a box is being shown.
BoxProbe* activeProbe = nullptr;

BOOL CALLBACK readChild(HWND child, LPARAM param)
{
    SeenBox& seen = *reinterpret_cast<SeenBox*>(param);
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    // Buttons are skipped here; answerBox looks them up by their ids. Returning TRUE goes on to
    // the next child.
    if (lstrcmpiW(className, L"Static") != 0)
        return TRUE;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        seen.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    } else {
        wchar_t text[512] = {};
        GetWindowTextW(child, text, 512);
        // Empty static controls are left out, so a test can expect exactly one text.
        if (text[0] != L'\0')
            seen.texts.emplace_back(text);
    }
    return TRUE;
}

// Class #32770 is the system's dialog class, which message boxes use. A box that isn't visible yet
// is passed over; a match stops the enumeration with FALSE.
BOOL CALLBACK findBox(HWND window, LPARAM param)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (lstrcmpW(className, L"#32770") != 0 || !IsWindowVisible(window))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

void CALLBACK answerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&box));
    // The box may not be up yet. The timer keeps running, so the search is repeated at the next
    // tick.
    if (box == nullptr || activeProbe == nullptr)
        return;
    // Stopped once the box is found, so later ticks don't press a button again.
    KillTimer(nullptr, timer);
    SeenBox& seen = activeProbe->seen;
    seen.found = true;
    wchar_t title[256] = {};
    GetWindowTextW(box, title, 256);
    seen.title = title;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.hasOk = GetDlgItem(box, IDOK) != nullptr;
    seen.hasYes = GetDlgItem(box, IDYES) != nullptr;
    seen.hasNo = GetDlgItem(box, IDNO) != nullptr;
    // The default button is the one drawn as such, which Enter presses.
    for (int id : {IDOK, IDYES, IDNO}) {
        HWND button = GetDlgItem(box, id);
        // The style's low bits hold one button type, not separate flags, so they are masked and
        // compared as a whole.
        if (button != nullptr && (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            seen.defaultButton = id;
    }
    EnumChildWindows(box, readChild, reinterpret_cast<LPARAM>(&seen));
    // Sends what a click on the button would send. It is posted, so this callback returns before
    // the box's own loop handles the message and closes it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(activeProbe->press, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, activeProbe->press)));
}

TEST(MessageBoxes, ShowTheirTextsIconAndButtonsAndReportTheAnswer)
{
    quorlane::testing::WindowSet windows;
    HWND owner = windows.add(nullptr);
    if (owner == nullptr)
        GTEST_SKIP() << "no windows can be created here";

    struct Case {
        BoxIcon icon;
        BoxButtons buttons;
        int press;
        BoxAnswer answer;
    };
    static constexpr Case Cases[] = {
        {BoxIcon::Information, BoxButtons::Ok, IDOK, BoxAnswer::Ok},
        {BoxIcon::Error, BoxButtons::Ok, IDOK, BoxAnswer::Ok},
        {BoxIcon::Information, BoxButtons::YesNo, IDYES, BoxAnswer::Yes},
        {BoxIcon::Information, BoxButtons::YesNo, IDNO, BoxAnswer::No},
    };
    const std::string text = "找到 LINKDATA.BIN 文件，是否自动打开？";
    const std::wstring wideText = L"\u627e\u5230 LINKDATA.BIN \u6587\u4ef6\uff0c\u662f\u5426\u81ea\u52a8\u6253\u5f00\uff1f";
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.press);
        BoxProbe probe;
        probe.press = c.press;
        activeProbe = &probe;
        // Must be set before the box opens, since ShowMessageBox returns only after an answer; the
        // box's modal loop dispatches the timer on this same thread. Without a window the system
        // chooses the timer's id and hands it to the callback, which uses it to stop the timer.
        SetTimer(nullptr, 0, 20, answerBox);
        const BoxAnswer answer = ShowMessageBox(owner, text, "打开文件", c.icon, c.buttons);
        activeProbe = nullptr;

        ASSERT_TRUE(probe.seen.found);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(probe.seen.title, L"\u6253\u5f00\u6587\u4ef6");
        ASSERT_EQ(probe.seen.texts.size(), 1u);
        EXPECT_EQ(probe.seen.texts[0], wideText);
        EXPECT_EQ(probe.seen.owner, owner);
        // Standard system icons are shared, so loading one again gives the same handle and the
        // handles can be compared.
        EXPECT_EQ(probe.seen.icon,
                  LoadIconW(nullptr, c.icon == BoxIcon::Error ? IDI_ERROR : IDI_INFORMATION));
        if (c.buttons == BoxButtons::YesNo) {
            EXPECT_TRUE(probe.seen.hasYes && probe.seen.hasNo);
            EXPECT_EQ(probe.seen.defaultButton, IDYES);
        } else {
            EXPECT_TRUE(probe.seen.hasOk);
            EXPECT_EQ(probe.seen.defaultButton, IDOK);
            EXPECT_FALSE(probe.seen.hasYes || probe.seen.hasNo);
        }
    }
}

} // namespace
} // namespace quorlane::win32
