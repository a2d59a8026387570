/*
 * Builds the Chinese error sentences by joining a quoted file label, decimal numbers and, for a
 * refused system call, the reason that SystemReason finds for its code. Several sentences also
 * tell the user what became of the data: failed writes and flushes warn that the file may be
 * partly saved, while others state that nothing was written or that the loaded content is
 * unchanged. Those endings are promises about the caller, which must throw them at a point where
 * they hold.
 */
#include "archive/ArchiveMessages.h"

#include <cerrno>

#include "archive/BoardRecords.h"
#include "archive/SkillRecords.h"

namespace quorlane::messages {

namespace {

// The opening quote is part of each literal and the closing one follows the path, so callers join
// their words straight on.
std::string label(FileRole role, const std::string& path)
{
    return std::string(role == FileRole::Index ? "索引文件“" : "数据文件“") + path + "”";
}

std::string dataLabel(const std::string& path)
{
    return label(FileRole::Data, path);
}

// Takes 64 bits so that products of a count and a record size can be passed without narrowing.
std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// Separate from number() because a length above the signed 64-bit range would print as negative
// there.
std::string unsignedNumber(std::uint64_t value)
{
    return std::to_string(value);
}

// Two names that share a value on some platform would be duplicate cases and not compile, which
// matters when adding one.
std::string errnoReason(int value)
{
    switch (value) {
    case ENOSPC: return "磁盘空间不足";
    case EIO: return "输入/输出错误";
    case EACCES:
    case EPERM: return "没有访问权限";
    case ENOENT: return "文件不存在";
    case EROFS: return "文件系统为只读";
    case EISDIR: return "这是一个文件夹，不是文件";
    case ENOTDIR: return "路径中有一段不是文件夹";
    case EFBIG: return "文件太大";
    case EMFILE:
    case ENFILE: return "打开的文件过多";
    case ENODEV:
    case ENXIO: return "设备不存在";
    case EINTR: return "操作被中断";
    case EBUSY: return "设备或资源正忙";
#ifdef ETXTBSY
    // Not every platform defines this name, so it stands behind an #ifdef, as do the others like
    // it below.
    case ETXTBSY: return "文件正被其他程序使用";
#endif
#ifdef ELOOP
    case ELOOP: return "符号链接的层数过多";
#endif
    case ENAMETOOLONG: return "文件名太长";
    case ENOMEM: return "内存不足";
    case EAGAIN: return "资源暂时不可用";
    case EINVAL: return "参数无效";
#ifdef EDQUOT
    case EDQUOT: return "磁盘配额已用完";
#endif
#ifdef ETIMEDOUT
    case ETIMEDOUT: return "操作超时";
#endif
#ifdef ESTALE
    case ESTALE: return "网络文件已失效";
#endif
    // An unlisted value still reaches the user as its number; 0 gives "系统错误代码 0".
    default: return "系统错误代码 " + number(value);
    }
}

#ifdef _WIN32
// The Win32 numbers that the system file access reports (winerror.h), without pulling
// windows.h into the messages.
std::string win32Reason(int value)
{
    // These numbers overlap errno's with other meanings, so they need a table of their own: 5 is a
    // refused access here, while errno 5 is commonly EIO, an input/output error.
    switch (value) {
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
        return "磁盘空间不足";
    case 23:   // ERROR_CRC
    case 29:   // ERROR_WRITE_FAULT
    case 30:   // ERROR_READ_FAULT
    case 31:   // ERROR_GEN_FAILURE
    case 1117: // ERROR_IO_DEVICE
        return "输入/输出错误";
    case 5:    // ERROR_ACCESS_DENIED
        return "没有访问权限";
    case 32:   // ERROR_SHARING_VIOLATION
    case 33:   // ERROR_LOCK_VIOLATION
        return "文件正被其他程序使用";
    case 2:    // ERROR_FILE_NOT_FOUND
    case 3:    // ERROR_PATH_NOT_FOUND
        return "文件不存在";
    case 19:   // ERROR_WRITE_PROTECT
        return "文件系统为只读";
    case 223:  // ERROR_FILE_TOO_LARGE
        return "文件太大";
    case 4:    // ERROR_TOO_MANY_OPEN_FILES
        return "打开的文件过多";
    case 21:   // ERROR_NOT_READY
        return "设备未就绪";
    case 15:   // ERROR_INVALID_DRIVE
    case 55:   // ERROR_DEV_NOT_EXIST
    case 1167: // ERROR_DEVICE_NOT_CONNECTED
        return "设备不存在";
    case 995:  // ERROR_OPERATION_ABORTED
        return "操作被中断";
    case 170:  // ERROR_BUSY
        return "设备或资源正忙";
    case 1921: // ERROR_CANT_RESOLVE_FILENAME
        return "符号链接的层数过多";
    case 206:  // ERROR_FILENAME_EXCED_RANGE
        return "文件名太长";
    case 267:  // ERROR_DIRECTORY
        return "路径中有一段不是文件夹";
    case 8:    // ERROR_NOT_ENOUGH_MEMORY
    case 14:   // ERROR_OUTOFMEMORY
        return "内存不足";
    case 87:   // ERROR_INVALID_PARAMETER
        return "参数无效";
    case 1295: // ERROR_DISK_QUOTA_EXCEEDED
        return "磁盘配额已用完";
    case 1460: // ERROR_TIMEOUT
        return "操作超时";
    case 53:   // ERROR_BAD_NETPATH
    case 64:   // ERROR_NETNAME_DELETED
        return "网络路径不可用";
    default:
        return "系统错误代码 " + number(value);
    }
}
#endif

// A whole sentence with its own full stop, to be added after one that has already ended.
const char* const MayBePartlySaved = "文件可能只保存了一部分。";

} // namespace

// The category picks the table. On Windows, system_category carries Win32 numbers and other codes
// are read as errno values; elsewhere system_category holds errno values too, so one table serves.
std::string SystemReason(const std::error_code& code)
{
#ifdef _WIN32
    if (code.category() == std::system_category())
        return win32Reason(code.value());
#endif
    return errnoReason(code.value());
}

std::string OpenFailed(FileRole role, const std::string& path, const std::error_code& code)
{
    return "无法打开" + label(role, path) + "：" + SystemReason(code) + "。";
}

std::string SizeFailed(FileRole role, const std::string& path, const std::error_code& code)
{
    return "无法读取" + label(role, path) + "的长度：" + SystemReason(code) + "。";
}

std::string ReadFailed(FileRole role, const std::string& path, const std::error_code& code)
{
    return "读取" + label(role, path) + "失败：" + SystemReason(code) + "。";
}

std::string ReadEndedEarly(FileRole role, const std::string& path, std::uint64_t endsAt)
{
    return "读取" + label(role, path) + "失败：文件在第 " + unsignedNumber(endsAt) + " 字节处提前结束。";
}

std::string WriteFailed(const std::string& path, const std::error_code& code)
{
    return "写入" + dataLabel(path) + "失败：" + SystemReason(code) + "。" + MayBePartlySaved;
}

// No error code exists here, as the call succeeded with fewer bytes. The text puts written before
// wanted, the reverse of the parameters: wanted 392 and written 100 print "100 / 392".
std::string WriteShort(const std::string& path, std::size_t wanted, std::size_t written)
{
    return "写入" + dataLabel(path) + "失败：磁盘只接受了 " + unsignedNumber(written) + " / "
        + unsignedNumber(wanted) + " 字节（磁盘可能已满）。" + MayBePartlySaved;
}

std::string FlushFailed(const std::string& path, const std::error_code& code)
{
    return "将" + dataLabel(path) + "写入磁盘失败：" + SystemReason(code) + "。" + MayBePartlySaved;
}

// Closing can fail after a mere read as well, where nothing can be half saved; the warning is
// added just when afterWriting is set.
std::string CloseFailed(FileRole role, const std::string& path, const std::error_code& code, bool afterWriting)
{
    return "关闭" + label(role, path) + "失败：" + SystemReason(code) + "。" + (afterWriting ? MayBePartlySaved : "");
}

// Fits only before the first write, because the text says that no data was written.
std::string AttributesFailed(const std::string& path, const std::error_code& code)
{
    return "无法修改" + dataLabel(path) + "的属性使其可写：" + SystemReason(code) + "。没有写入任何数据。";
}

std::string IndexTooShort(const std::string& path, std::uint64_t length, int recordsNeeded)
{
    // The 12 in the text is a literal while the product uses IndexRecordSize, so the two must
    // change together. Ten records needed give 120 bytes.
    return label(FileRole::Index, path) + "太短：只有 " + unsignedNumber(length) + " 字节，至少需要 "
        + number(recordsNeeded) + " 条 12 字节的记录（" + number(std::int64_t{recordsNeeded} * IndexRecordSize) + " 字节）。";
}

// Names no file and starts with "子文件", so that the overload below can put the file and the
// sub-file's number before it and still form one sentence.
std::string ExtentOverflow(const IndexEntry& entry)
{
    return "子文件的大小（Size " + number(entry.Size) + "，StoredSize " + number(entry.StoredSize)
        + "）超出 32 位范围。";
}

std::string ExtentOverflow(const std::string& path, int subFile, const IndexEntry& entry)
{
    return label(FileRole::Index, path) + "有误：第 " + number(subFile) + " 号" + ExtentOverflow(entry);
}

// subFile is the one whose start cannot be expressed, so the sum covers those before it: 7 prints
// "第 0 至 6 号". It must be at least 1.
std::string StartOverflow(const std::string& path, int subFile)
{
    return label(FileRole::Index, path) + "有误：第 0 至 " + number(subFile - 1) + " 号子文件的总大小超出 32 位范围。";
}

std::string SkillTableOutside(const std::string& path, std::int32_t start, std::uint64_t length)
{
    return dataLabel(path) + "有误：技能表应从第 " + number(start) + " 字节开始，但文件只有 "
        + unsignedNumber(length) + " 字节。";
}

std::string BadOfficerCount(const std::string& path, std::int32_t count)
{
    return dataLabel(path) + "有误：技能表中的武将数为 " + number(count) + "，至少应为 1。";
}

std::string LocatorsDoNotFit(const std::string& path, std::int32_t start, std::int32_t count, std::uint64_t length)
{
    return dataLabel(path) + "有误：技能表记录了 " + number(count) + " 名武将，但从第 " + number(start)
        + " 字节起的文件容纳不下这么多位置记录（文件只有 " + unsignedNumber(length) + " 字节）。";
}

// Shows the two addends, since their sum is what does not fit: 2147483000 + 1000 would pass
// 2147483647.
std::string RecordOffsetOverflow(const std::string& path, std::int32_t officer, std::int32_t start, std::int32_t relative)
{
    return dataLabel(path) + "有误：编号 " + number(officer) + " 的武将的技能记录位置（" + number(start) + " + "
        + number(relative) + "）超出 32 位范围。";
}

std::string RecordOutside(const std::string& path, std::int32_t officer, std::int32_t offset, std::uint64_t length)
{
    return dataLabel(path) + "有误：编号 " + number(officer) + " 的武将的技能记录（第 " + number(offset) + " 字节起，"
        + number(OfficerSkillsSize) + " 字节）不在文件范围内（文件只有 " + unsignedNumber(length) + " 字节）。";
}

std::string BoardTableOutside(const std::string& path, std::int32_t start, std::int32_t count, std::uint64_t length)
{
    // Widened before multiplying, because a damaged count can be huge: 6000000 boards of 392 bytes
    // make 2352000000, beyond 32 bits.
    return dataLabel(path) + "有误：技能盘表（第 " + number(start) + " 字节起，" + number(count) + " 名武将共 "
        + number(std::int64_t{count} * OfficerBoardSize) + " 字节）不在文件范围内（文件只有 " + unsignedNumber(length)
        + " 字节）。";
}

std::string OutOfMemory(const std::string& path, std::int32_t officerCount)
{
    // Without a known count this part is empty, and the sentence names the file alone.
    const std::string what = officerCount > 0 ? "中 " + number(officerCount) + " 名武将的数据" : "";
    return "内存不足：无法载入" + dataLabel(path) + what + "。已载入的内容保持不变。";
}

std::string NoSkillTable()
{
    return "尚未载入武将技能表。请先打开存档。";
}

std::string NoBoards()
{
    return "尚未载入技能盘数据，没有可保存的内容。";
}

// The save's counterpart to RecordOutside: the offset comes from the loaded state and the file has
// since become shorter. It may be used only before anything is written.
std::string RecordBeyondEnd(const std::string& path, std::int32_t officer, std::int32_t offset, std::uint64_t length)
{
    return dataLabel(path) + "在载入后已被改变：编号 " + number(officer) + " 的武将的技能记录（第 " + number(offset)
        + " 字节起）超出了文件现在的长度 " + unsignedNumber(length) + " 字节。没有写入任何数据，请重新打开存档。";
}

// The same case for the board table, under the same condition.
std::string BoardTableBeyondEnd(const std::string& path, std::int32_t start, std::int32_t count, std::uint64_t length)
{
    return dataLabel(path) + "在载入后已被改变：技能盘表（第 " + number(start) + " 字节起，" + number(count)
        + " 名武将）超出了文件现在的长度 " + unsignedNumber(length) + " 字节。没有写入任何数据，请重新打开存档。";
}

} // namespace quorlane::messages
