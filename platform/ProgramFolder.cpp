/*
 * Answers with the override exactly as it was given while it is not empty, and otherwise asks the
 * platform afresh on every call.
 */
#include "platform/ProgramFolder.h"

#include "platform/SystemCalls.h"

namespace quorlane {

namespace {
std::string& folderOverride()
{
    static std::string folder;
    return folder;
}
} // namespace

std::string ProgramFolder()
{
    if (!folderOverride().empty())
        return folderOverride();
    return system::ExecutableFolder();
}

void SetProgramFolderOverride(const std::string& utf8Folder)
{
    folderOverride() = utf8Folder;
}

} // namespace quorlane
