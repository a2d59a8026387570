#include "archive/ArchiveError.h"
#include "cli/Commands.h"

namespace quorlane::cli {

int RunCheck(const CheckOptions&)
{
    throw ArchiveError("check 尚未完成。");
}

} // namespace quorlane::cli
