#pragma once

// What each platform supplies behind the platform layer: platform/qt/ off Windows,
// platform/win32/ on Windows. Only the platform layer includes this.

#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/WindowIcons.h"

namespace quorlane::system {

MessageAnswer ShowMessageBox(const MessageRequest& request);
std::string ExecutableFolder();
bool PlainFileExists(const std::string& utf8Path);
void InitCommonControls();
// The families of the system's own dialog fonts, the likeliest to be there first; empty
// names are left out.
std::vector<std::string> DialogFontFamilies();

WindowHandle GetOwner(WindowHandle window);
int GetMetric(SystemMetric metric);
IconHandle LoadIcon(const char* name, int width, int height);
void SendIcon(WindowHandle window, IconKind kind, IconHandle icon);

} // namespace quorlane::system
