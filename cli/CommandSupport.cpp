/*
 * Holds the steps the commands share between option text and exit code. The option parsers and the
 * archive lookup refuse bad input by throwing ArchiveError. ApplyAndSave reports conflicts and
 * partly written saves through its return value instead, and finishes standard output before each
 * return.
 */
#include "cli/CommandSupport.h"

#include <charconv>

#include "archive/ArchiveError.h"
#include "archive/SaveJournal.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/ChangeTexts.h"
#include "toolkit/OutputGuard.h"
#include "toolkit/SaveHistory.h"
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
    // from_chars stops at the first character that is no digit, so `end` must be the end of the
    // text: "12x" yields 12 but is refused. It takes no leading plus either, so "+5" fails.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low || value > high)
        throw ArchiveError(option + " 应为 " + std::to_string(low) + " … " + std::to_string(high) + " 之间的整数，而不是 “" + text + "”。");
    return value;
}

std::string RecoverCommandLine(const std::string& folder, const std::string& edition)
{
    // An empty folder or one with a space or tab is quoted to stay a single argument: my saves
    // becomes "my saves".
    const bool plain = folder.find_first_of(" \t\"") == std::string::npos && !folder.empty();
    return "quorlane-skills recover " + (plain ? folder : "\"" + folder + "\"") + (edition.empty() ? "" : " --edition " + edition);
}

ArchiveLocation LocateWholeArchive(const std::string& folder, const std::string& edition)
{
    const ArchiveLocation location = LocateArchive(folder, EditionOption(edition));
    const JournalReport report = InspectJournal(location.dataPath);
    if (report.state == JournalState::Mismatch)
        throw ArchiveError(report.problem);
    // `report.unfinished` is dereferenced in this state alone.
    if (report.state == JournalState::Unfinished)
        throw ArchiveError(UnfinishedSaveText(location.dataPath, *report.unfinished) + "不能把它当作完整的存档读取，什么也没有做。"
                           "要把存档恢复为那次保存之前的内容，请运行 " + RecoverCommandLine(folder, edition) + " 。");
    return location;
}

std::string UnfinishedSaveText(const std::string& dataPath, const JournaledSaveInfo& save)
{
    const std::string which = "发现 " + dataPath + " 的一次保存（" + SaveTimeText(save.time) + "，" + SavedTablesText(save.kind) + "）";
    // An undo cut off leaves the file between the save and before it, as a save does.
    if (save.undoing)
        return which + "的撤销没有完成，存档可能只恢复了一部分。";
    return which + "没有完成，存档可能只写入了一部分。";
}

void WriteOutput(const std::string& path, const std::vector<std::string>& archiveFolders,
                 const std::function<void(TextOutput&)>& write)
{
    if (!path.empty()) {
        for (const std::string& folder : archiveFolders)
            CheckOutputPath(path, folder);
    }
    if (path.empty()) {
        TextOutput out(WriteToStandardOutput);
        write(out);
        // The writer is finished before the stream it feeds.
        out.finish();
        FinishStandardOutput();
        return;
    }
    WriteTextFile(path, write);
}

int ApplyAndSave(EditSession& session, const ChangeList& set, bool dryRun, bool force, bool list)
{
    const ArchiveState& state = session.state();
    // No result is used here, so a set that does not fit can stop the command only by an
    // exception, before the listing starts.
    CheckChangesFit(state, set);
    const std::vector<Conflict> conflicts = FindConflicts(state, set);
    if (list) {
        for (const Change& change : set.changes)
            PrintLine(DescribeChange(change));
    }
    for (const Conflict& conflict : conflicts)
        PrintLine(DescribeConflict(conflict));

    // What is not a slot counts as a node byte: 5 changes with 3 slots give 3 and 2.
    std::size_t slots = 0;
    for (const Change& change : set.changes)
        slots += change.target == ChangeTarget::Slot ? 1 : 0;
    const std::string counts = std::to_string(set.changes.size()) + " 项更改（技能格 " + std::to_string(slots)
                             + " 项，技能盘节点字节 " + std::to_string(set.changes.size() - slots) + " 项）";
    // Tested before `dryRun`, so a dry run with conflicts also ends in ExitFindings unless `force`
    // is given.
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
        // Only ArchiveLeftChanged becomes ExitPartlyWritten; other exceptions pass to the caller.
        ApplyAndWrite(session, set);
    } catch (const ArchiveLeftChanged& error) {
        // Finished first, so that the listing comes out ahead of the error line.
        FinishStandardOutput();
        PrintErrorLine("错误：" + std::string(error.what()));
        return ExitPartlyWritten;
    }
    // `conflicts` was gathered before the write, so it still counts the old values that were
    // overridden.
    PrintLine("已应用 " + counts + (conflicts.empty() ? "" : "，其中 " + std::to_string(conflicts.size()) + " 项冲突按新值写入")
              + "，已写入 " + state.DataPath + "。");
    FinishStandardOutput();
    return ExitDone;
}

} // namespace quorlane::cli
