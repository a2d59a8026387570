#include "cli/CommandSupport.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "archive/ArchiveError.h"
#include "archive/JournalFile.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeTexts.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/ToolkitMessages.h"

namespace quorlane::cli {

std::optional<Edition> EditionOption(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    if (text == "jp")
        return Edition::Japanese;
    if (text == "tc")
        return Edition::TraditionalChinese;
    throw ArchiveError("--edition 应为 jp（日文版）或 tc（繁体中文版），而不是 “" + text + "”。");
}

int NumberOption(const std::string& option, const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        throw ArchiveError(option + " 应为 " + std::to_string(low) + " … " + std::to_string(high) + " 之间的整数，而不是 “" + text + "”。");
    return value;
}

void WriteOutput(const std::string& path, const std::vector<std::string>& archives,
                 const std::function<void(TextOutput&)>& write)
{
    if (!path.empty()) {
        const auto pathOf = [](const std::string& utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); };
        const auto samePlace = [](const std::filesystem::path& a, const std::filesystem::path& b) {
            std::error_code error;
            if (std::filesystem::equivalent(a, b, error))
                return true;
            // A file that does not exist yet (a journal before the first save) is matched
            // by its name in its folder.
            const std::filesystem::path left = std::filesystem::weakly_canonical(a, error);
            const std::filesystem::path right = std::filesystem::weakly_canonical(b, error);
            return !error && left == right;
        };
        const std::filesystem::path output = pathOf(path);
        for (const std::string& archive : archives) {
            // The save journal beside a data file is the archive's too: output over it
            // would throw away the saves it can take back.
            for (const std::string& file : {archive, JournalPathOf(archive)}) {
                if (samePlace(output, pathOf(file)))
                    throw ArchiveError("不能把输出写到存档文件 " + file + " 上；什么也没有写入。");
            }
        }
    }
    if (path.empty()) {
        TextOutput out(WriteToStandardOutput);
        write(out);
        out.finish();
        FinishStandardOutput();
        return;
    }
    WriteTextFile(path, write);
}

int ApplyAndSave(EditSession& session, const ChangeList& set, bool dryRun, bool force, bool list)
{
    const ArchiveState& state = session.state();
    CheckChangesFit(state, set);
    const std::vector<Conflict> conflicts = FindConflicts(state, set);
    if (list) {
        for (const Change& change : set.changes)
            PrintLine(DescribeChange(change));
    }
    for (const Conflict& conflict : conflicts)
        PrintLine(DescribeConflict(conflict));

    std::size_t slots = 0;
    for (const Change& change : set.changes)
        slots += change.target == ChangeTarget::Slot ? 1 : 0;
    const std::string counts = std::to_string(set.changes.size()) + " 项更改（技能格 " + std::to_string(slots)
                             + " 项，技能盘节点字节 " + std::to_string(set.changes.size() - slots) + " 项）";
    if (!conflicts.empty() && !force) {
        PrintLine("有 " + std::to_string(conflicts.size()) + " 项冲突，存档没有写入任何内容。要强制采用新值，请加 --force。");
        FinishStandardOutput();
        return ExitFindings;
    }
    if (set.changes.empty()) {
        PrintLine("没有需要写入的更改，存档没有改变。");
        FinishStandardOutput();
        return ExitDone;
    }
    if (dryRun) {
        PrintLine("试运行：将应用 " + counts + "，存档没有写入。");
        FinishStandardOutput();
        return ExitDone;
    }
    try {
        ApplyAndWrite(session, set);
    } catch (const ArchiveLeftChanged& error) {
        FinishStandardOutput();
        PrintErrorLine("错误：" + std::string(error.what()));
        return ExitPartlyWritten;
    }
    PrintLine("已应用 " + counts + (conflicts.empty() ? "" : "，其中 " + std::to_string(conflicts.size()) + " 项冲突按新值写入")
              + "，已写入 " + state.DataPath + "。");
    FinishStandardOutput();
    return ExitDone;
}

} // namespace quorlane::cli
