/*
 * Builds the Chinese texts of the journal's errors from the paths, counts and offsets handed in,
 * and keeps no state. Two helpers quote a path behind the word for journal or data file, so that a
 * message naming both keeps them apart. Each message is a whole sentence ending in its own full
 * stop, because a save appends ArchiveUntouched, JournalCanRestore or SaveNotMarkedComplete
 * straight after another text. Those saying that nothing was written are true only when raised
 * before the first write.
 */
#include "archive/JournalMessages.h"

#include "archive/ArchiveMessages.h"

namespace quorlane::messages {

namespace {

std::string journalLabel(const std::string& path)
{
    return "日志文件“" + path + "”";
}

std::string dataLabelOf(const std::string& path)
{
    return "数据文件“" + path + "”";
}

} // namespace

// `action` must not be null, since a std::string is built from it.
std::string JournalCallFailed(const char* action, const std::string& journalPath, const std::error_code& code)
{
    return std::string(action) + "保存" + journalLabel(journalPath) + "失败：" + SystemReason(code) + "。";
}

// The text gives the counts in the reverse order of the parameters: wanted 4096 and written 1024
// reads "1024 / 4096".
std::string JournalWriteShort(const std::string& journalPath, std::size_t wanted, std::size_t written)
{
    return "写入保存" + journalLabel(journalPath) + "失败：磁盘只接受了 " + std::to_string(written) + " / "
        + std::to_string(wanted) + " 字节（磁盘可能已满）。";
}

std::string JournalReadEndedEarly(const std::string& journalPath, std::uint64_t endsAt)
{
    return "读取保存" + journalLabel(journalPath) + "失败：文件在第 " + std::to_string(endsAt) + " 字节处提前结束。";
}

std::string ArchiveUntouched()
{
    return "存档没有被改动。";
}

std::string JournalCanRestore(const std::string& journalPath)
{
    return "保存前的内容记录在" + journalLabel(journalPath) + "中，重新打开存档时可以恢复。";
}

std::string SaveNotMarkedComplete()
{
    return "存档已经全部写入，但日志没能记下这次保存已完成；下次打开存档时会询问是否恢复为这次保存之前的内容。";
}

// Both sizes have the same type, so swapped arguments would still compile: the journal's recorded
// size comes first, the data file's present one second.
std::string JournalSizeMismatch(const std::string& journalPath, const std::string& dataPath, std::uint64_t recorded,
                                std::uint64_t actual)
{
    return journalLabel(journalPath) + "与" + dataLabelOf(dataPath) + "不符：日志记录的文件长度是 "
        + std::to_string(recorded) + " 字节，数据文件现在有 " + std::to_string(actual)
        + " 字节。没有写入任何数据。请确认存档没有被其他程序换过；确定不再需要这份日志时，把它移走后再打开存档。";
}

// `offset` is where the first range that matches neither content starts, not the exact byte that
// differs, hence the wording "from byte N on".
std::string JournalBytesMismatch(const std::string& journalPath, const std::string& dataPath, std::uint64_t offset)
{
    return journalLabel(journalPath) + "与" + dataLabelOf(dataPath) + "不符：数据文件第 " + std::to_string(offset)
        + " 字节起的内容既不是那次保存之前的，也不是它写入的。没有写入任何数据。请确认存档没有被其他程序改过；确定不再需要这份日志时，把它移走后再打开存档。";
}

std::string UndoSizeMismatch(const std::string& dataPath, std::uint64_t recorded, std::uint64_t actual)
{
    return "无法撤销上次保存：" + dataLabelOf(dataPath) + "的长度已从 " + std::to_string(recorded) + " 字节变为 "
        + std::to_string(actual) + " 字节。没有写入任何数据。";
}

// Stricter than JournalBytesMismatch: here only the bytes the save wrote count as a match.
std::string UndoBytesMismatch(const std::string& dataPath, std::uint64_t offset)
{
    return "无法撤销上次保存：" + dataLabelOf(dataPath) + "第 " + std::to_string(offset)
        + " 字节起的内容已不是那次保存写入的内容。没有写入任何数据。";
}

std::string NothingToUndo(const std::string& dataPath)
{
    return dataLabelOf(dataPath) + "没有可以撤销的保存。";
}

std::string JournalChanged(const std::string& journalPath)
{
    return journalLabel(journalPath) + "在此期间已被改变。没有写入任何数据，请再试一次。";
}

std::string JournalDamaged(const std::string& journalPath)
{
    return journalLabel(journalPath) + "中上次保存的记录已损坏，无法撤销。没有写入任何数据。";
}

std::string UndoLeftUnfinished(const std::string& journalPath)
{
    return "撤销没有完成：" + journalLabel(journalPath) + "记着这次撤销，重新打开存档或再次撤销时会把它做完。";
}

// "Nothing written" speaks of the present attempt only; the earlier, interrupted undo may already
// have put back some ranges, which is why the text adds that the data file may be partly restored.
std::string UndoRecordDamaged(const std::string& journalPath, const std::string& dataPath)
{
    return journalLabel(journalPath) + "中有一次没有完成的撤销保存，但它所依据的记录已损坏，无法完成这次撤销。没有写入任何数据。"
        + dataLabelOf(dataPath) + "可能只恢复了一部分；请把两个文件一起复制保存。";
}

// Said after each refusal of the journal's name: the save journal is never written through
// it, so that nothing it leads to is written over.
std::string notWritten()
{
    return "为了不写坏别的文件，没有写入任何数据；请把它移走后再试。";
}

std::string JournalIsLink(const std::string& journalPath)
{
    return "保存" + journalLabel(journalPath) + "是一个符号链接，不是日志文件本身。" + notWritten();
}

std::string JournalNotRegular(const std::string& journalPath)
{
    return "保存" + journalLabel(journalPath) + "不是普通文件（是文件夹、管道或设备）。" + notWritten();
}

// The text presents `links` as the total, the journal's own name included, so 2 means one other
// name.
std::string JournalHasOtherNames(const std::string& journalPath, std::uint64_t links)
{
    return "保存" + journalLabel(journalPath) + "还有别的名字（共 " + std::to_string(links) + " 个硬链接），可能就是别的文件。"
        + notWritten();
}

std::string JournalIsArchiveFile(const std::string& journalPath, const std::string& archivePath)
{
    return "保存" + journalLabel(journalPath) + "与存档文件“" + archivePath + "”是同一个文件。" + notWritten();
}

std::string JournalOutOfMemory(const std::string& journalPath)
{
    return "内存不足，无法读取保存" + journalLabel(journalPath) + "中的记录。没有写入任何数据。";
}

} // namespace quorlane::messages
