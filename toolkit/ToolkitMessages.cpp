/*
 * Builds the Chinese sentences shown to the user, each returned as a finished string with nothing
 * thrown or stored. Text taken from a file or typed by the user mostly goes through quoted, while
 * paths and the `what` phrases are inserted as given, so a caller must quote foreign text inside
 * `what` itself. AtLine wraps another message and puts the file and line in front of it.
 */
#include "toolkit/ToolkitMessages.h"

namespace quorlane::toolkit_messages {

namespace {

// Text from a file, between quotes. A control character is shown as its picture
// (U+2400 … U+241F, U+2421 for DEL): a NUL would cut the message short where it is
// shown, and a line break would break its line.
std::string quoted(std::string_view text)
{
    // Line feed 0x0A becomes U+240A, written as the UTF-8 bytes E2 90 8A. Bytes from 0x80 up are
    // copied unchanged, so multi-byte characters stay whole.
    std::string shown = "“";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            const unsigned point = byte == 0x7F ? 0x2421 : 0x2400 + byte;
            shown += char(0xE0 | (point >> 12));
            shown += char(0x80 | ((point >> 6) & 0x3F));
            shown += char(0x80 | (point & 0x3F));
        } else {
            shown += c;
        }
    }
    return shown + "”";
}

} // namespace

std::string EditionName(Edition edition)
{
    // Any value other than TraditionalChinese is named as the Japanese edition.
    return edition == Edition::TraditionalChinese ? "繁体中文版" : "日文版";
}

std::string NoArchiveInFolder(const std::string& folder)
{
    return "目录 " + folder + " 中找不到存档（LINKDATA.BIN 或 LINKDATA_T.BIN）。";
}

std::string BothEditionsInFolder(const std::string& folder)
{
    return "目录 " + folder + " 中同时有日文版（LINKDATA.BIN）和繁体中文版（LINKDATA_T.BIN）的存档，"
           "请用 --edition jp 或 --edition tc 选择其一。";
}

std::string FileMissing(const std::string& path)
{
    return "找不到 " + path + " ！";
}

std::string AtLine(const std::string& source, std::int32_t line, std::string_view what)
{
    // `line` is shown as given, so callers pass a count that starts at 1, as CsvReader does.
    return "文件 " + source + " 第 " + std::to_string(line) + " 行：" + std::string(what);
}

std::string CannotReadFile(const std::string& path)
{
    return "无法读取文件 " + path + " 。";
}

std::string CannotWriteFile(const std::string& path)
{
    return "无法写入文件 " + path + " ，输出不完整。";
}

std::string OutputOverArchive(const std::string& archiveFile)
{
    return "不能把输出写到存档文件 " + archiveFile + " 上；什么也没有写入。";
}

std::string NotUtf8()
{
    return "不是有效的 UTF-8 文本（用电子表格保存时请选 “CSV UTF-8”）。";
}

std::string NotJson(std::int32_t column)
{
    // The position is worded as a byte, not a character: a Chinese character before it usually
    // counts as three.
    return "不是有效的 JSON（这一行第 " + std::to_string(column) + " 个字节附近）。";
}

std::string NumberTooLarge(std::int32_t column)
{
    return "数字太大，无法读取（这一行第 " + std::to_string(column) + " 个字节附近）。";
}

std::string WrongFormat(std::string_view expected)
{
    return "“format” 应为 " + quoted(expected) + "，这不是本程序写出的文件。";
}

std::string UnsupportedVersion(std::int64_t version)
{
    // The readable version is fixed text here, so it has to be changed by hand along with the
    // version the program accepts.
    return "不支持的格式版本 " + std::to_string(version) + "（本程序读取版本 1）。";
}

std::string BadEdition()
{
    return "“edition” 应为 “jp” 或 “tc”。";
}

std::string UnknownField(std::string_view key)
{
    return "未知的字段 " + quoted(key) + "。";
}

std::string MissingField(std::string_view key)
{
    return "缺少字段 " + quoted(key) + "。";
}

std::string NotAValue(std::string_view what)
{
    return std::string(what) + " 应为 0 … 255 之间的整数。";
}

std::string NotInRange(std::string_view what, int low, int high)
{
    // Both bounds are inclusive in the wording: 0 and 48 read as 0 … 48.
    return std::string(what) + " 应为 " + std::to_string(low) + " … " + std::to_string(high) + " 之间的整数。";
}

std::string BothSlotAndNode()
{
    return "一项更改不能同时有 “slot” 和 “node”。";
}

std::string NeitherSlotNorNode()
{
    return "一项更改要有 “slot”（技能格）或 “node” 和 “byte”（技能盘节点）。";
}

std::string ByteWithoutNode()
{
    return "“byte” 只能和 “node” 一起使用。";
}

std::string Duplicate(std::string_view what, std::int32_t firstLine)
{
    return std::string(what) + " 重复出现（第 " + std::to_string(firstLine) + " 行已有）。";
}

std::string DuplicateField(std::string_view key, std::int32_t firstLine)
{
    return Duplicate("字段 " + quoted(key), firstLine);
}

std::string UnknownOfficer(std::int32_t officer, std::int32_t count)
{
    // Numbers start at 0, so the highest one shown is count - 1: 100 officers give 0 … 99.
    return "没有编号为 " + std::to_string(officer) + " 的武将（存档中有 " + std::to_string(count) + " 名武将，编号 0 … "
           + std::to_string(count - 1) + "）。";
}

std::string OfficerNameMismatch(std::int32_t officer, std::string_view given)
{
    return "武将名字 " + quoted(given) + " 与编号 " + std::to_string(officer) + " 不符。";
}

std::string SkillNameMismatch(int slot, int id, std::string_view given)
{
    // Slots are shown from 0, the same numbering as the CSV header's 技能 0.
    return "技能 " + std::to_string(slot) + "：名字 " + quoted(given) + " 与技能编号 " + std::to_string(id) + " 不符。";
}

std::string NotASkill(int slot, std::string_view given)
{
    // For JSON input `given` is the element's JSON text, so a wrong pair is shown with its
    // brackets.
    return "技能 " + std::to_string(slot) + "：" + quoted(given) + " 不是“编号”或“编号-名字”形式的技能。";
}

std::string SkillOutOfRange(int slot, std::string_view given)
{
    // Takes the number as text because it may be too long for an integer type, as with a cell of
    // thirteen digits.
    return "技能 " + std::to_string(slot) + "：技能编号 " + quoted(given) + " 超出范围（0 … 255）。";
}

std::string ExtraBytesChanged()
{
    return "字节 49 … 51（“extra”）与存档中的不同；这三个字节不能修改。";
}

std::string BoardsNotInFile()
{
    return "这个文件中的武将有的带技能盘（“board”），有的不带；要么都带，要么都不带。";
}

std::string CsvHeader()
{
    return "表头应为 序号,武将名字,技能 0,…,技能 48（导出 CSV 时的样子）。";
}

std::string CsvColumns(std::size_t found)
{
    // The 51 is fixed text that has to agree with the SlotCount + 2 tested by ReadTableCsv; only
    // the found count varies.
    return "应有 51 列（序号、武将名字、技能 0 … 技能 48），这一行有 " + std::to_string(found) + " 列。";
}

std::string CsvOpenQuote()
{
    return "引号没有闭合。";
}

std::string NotAnOfficerNumber(std::string_view given)
{
    return "序号 " + quoted(given) + " 不是武将编号。";
}

std::string EmptyFile()
{
    return "文件是空的。";
}

std::string OfficerCountsDiffer(std::int32_t from, std::int32_t to)
{
    return "两个存档的武将数不同（" + std::to_string(from) + " 和 " + std::to_string(to) + "），无法比较。";
}

std::string BoardsNeeded()
{
    return "这项更改针对技能盘，但技能盘数据没有载入。";
}

std::string BadOfficerRange(std::string_view text)
{
    return "武将范围 " + quoted(text) + " 无效，应为“编号”或“起始编号-结束编号”，例如 0-40。";
}

std::string OfficerRangeOutside(std::string_view text, std::int32_t count)
{
    return "武将范围 " + quoted(text) + " 超出存档的武将编号 0 … " + std::to_string(count - 1) + "。";
}

std::string SaveRolledBack(const std::string& reason)
{
    // The reason comes first, on its own line, so it should be a complete sentence.
    return reason + "\n已写入的部分已按保存日志恢复原样，存档没有改变。";
}

std::string SaveNotRolledBack(const std::string& reason, const std::string& rollbackReason)
{
    // Three lines: why the save failed, why undoing it failed too, and that the journal can still
    // restore the archive when it is reopened.
    return reason + "\n已写入的部分也无法立即恢复原样：" + rollbackReason
        + "\n存档可能只写入了一部分更改；保存日志记着写入前的内容，重新打开存档时可以恢复。";
}

} // namespace quorlane::toolkit_messages
