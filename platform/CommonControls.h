#pragma once

namespace quorlane {

// Registers the extended common-control classes (ICC_USEREX_CLASSES) where the system
// has them. Any failure, the function missing included, is ignored. Nothing to do
// off Windows.
void InitCommonControlsAtStartup();

} // namespace quorlane
