/*
 * Builds the Chinese texts for failures around writing the archive; the functions keep no state
 * and only join their arguments into fixed wording.
 */
#include "archive/GuardMessages.h"

#include "archive/ArchiveMessages.h"

namespace quorlane::messages {

std::string ArchiveBusy(const std::string& dataPath, long long seconds)
{
    return "数据文件“" + dataPath + "”正被另一个程序保存或恢复，等了 " + std::to_string(seconds)
        + " 秒仍未结束。没有写入任何数据，请稍后再试。";
}

std::string LockFailed(const std::string& dataPath, const std::error_code& code)
{
    // SystemReason supplies the text between the colon and the full stop from the error code.
    return "锁定数据文件“" + dataPath + "”失败：" + SystemReason(code) + "。没有写入任何数据。";
}

std::string TableChangedOnDisk(const char* table, const std::string& dataPath)
{
    return std::string(table) + "已被其它程序改动过，没有写入。请重新打开存档（数据文件“" + dataPath + "”）。";
}

std::string OutOfMemoryGeneric()
{
    return "内存不足，操作没有完成。";
}

std::string UnexpectedError()
{
    return "发生了意外的内部错误，操作没有完成。";
}

} // namespace quorlane::messages
