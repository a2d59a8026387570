/*
 * Holds one pointer for the whole program, not owned: an installed access must outlive its use.
 */
#include "archive/FileAccess.h"

namespace quorlane {

namespace {
FileAccess* installed = nullptr;
} // namespace

FileAccess& CurrentFileAccess()
{
    return installed ? *installed : SystemFileAccess();
}

FileAccess* SetFileAccess(FileAccess* access)
{
    FileAccess* previous = installed;
    installed = access;
    return previous;
}

} // namespace quorlane
