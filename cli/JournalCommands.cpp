// recover, history and undo-save: the save journal beside the data file, as the editor
// offers it at open and through "撤销上次保存…".
#include <nlohmann/json.hpp>

#include "archive/ArchiveError.h"
#include "archive/SaveJournal.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/SaveHistory.h"

namespace quorlane::cli {

namespace {

// The fields follow the order given in RunHistory's heading: number, start time, bytes changed,
// tables. The mark for an unfinished save comes last, so a complete one simply ends after its
// tables.
std::string saveLine(const JournaledSaveInfo& save)
{
    return "  " + std::to_string(save.sequence) + "  " + SaveTimeText(save.time) + "  改动 " + std::to_string(save.oldBytes)
         + " 字节  " + SavedTablesText(save.kind) + (save.complete ? "" : "  （未完成）");
}

// nlohmann turns a list of pairs that start with strings into an object. The time is given twice,
// as the text saveLine shows and as the stored number, so that a program need not parse the text.
nlohmann::json saveJson(const JournaledSaveInfo& save)
{
    return {{"sequence", save.sequence},
            {"time", SaveTimeText(save.time)},
            {"unixTime", save.time},
            {"bytesChanged", save.oldBytes},
            {"kind", std::uint32_t(save.kind)},
            {"tables", SavedTableCodes(save.kind)},
            {"complete", save.complete}};
}

} // namespace

int RunRecover(const RecoverOptions& options)
{
    const ArchiveLocation location = LocateArchive(options.folder, EditionOption(options.edition));
    const JournalReport report = InspectJournal(location.dataPath);
    // A mismatch ends the command before any recovery is tried, with the reason taken from the
    // report.
    if (report.state == JournalState::Mismatch)
        throw ArchiveError(report.problem);
    // Having nothing to recover is a success, so running the command a second time does no harm to
    // a script.
    if (report.state != JournalState::Unfinished) {
        PrintLine(location.dataPath + " 没有未完成的保存，不需要恢复；存档没有改变。");
        return ExitDone;
    }
    // The report was taken before the recovery, so its unfinished save can still be named in the
    // message that follows. This relies on the Unfinished state coming with that save filled in.
    RecoverUnfinishedSave(location.dataPath);
    PrintLine("已把 " + location.dataPath + " 恢复为 " + SaveTimeText(report.unfinished->time) + " 那次保存（"
              + SavedTablesText(report.unfinished->kind) + "）之前的内容。");
    FinishStandardOutput();
    return ExitDone;
}

int RunHistory(const HistoryOptions& options)
{
    const ArchiveLocation location = LocateArchive(options.folder, EditionOption(options.edition));
    const JournalReport report = InspectJournal(location.dataPath);
    // Newest first: the unfinished save, when there is one, is the last that began.
    std::vector<JournaledSaveInfo> saves;
    if (report.unfinished)
        saves.push_back(*report.unfinished);
    // The report keeps its saves oldest first, so they are added backwards: 1, 2 and 3 with 4
    // unfinished are listed as 4, 3, 2, 1.
    saves.insert(saves.end(), report.saves.rbegin(), report.saves.rend());

    if (options.json) {
        std::string text = "[";
        // The separator goes before each item, so no comma follows the last one. Two saves give
        // four lines, the brackets each on their own; no saves give [] on a single line.
        for (std::size_t i = 0; i < saves.size(); ++i)
            text += (i == 0 ? "\n" : ",\n") + saveJson(saves[i]).dump();
        PrintLine(text + (saves.empty() ? "]" : "\n]"));
        FinishStandardOutput();
        return ExitDone;
    }
    if (saves.empty()) {
        PrintLine(location.dataPath + " 没有保存记录（保存日志 " + location.dataPath + ".journal 中没有保存）。");
        FinishStandardOutput();
        return ExitDone;
    }
    PrintLine(location.dataPath + " 的保存记录，最新的在前（编号、开始时间、改动的字节数、写入的表）：");
    for (const JournaledSaveInfo& save : saves)
        PrintLine(saveLine(save));
    // The advice repeats the folder and edition as the user gave them, so that the command shown
    // applies to the same archive.
    if (report.state == JournalState::Unfinished)
        PrintLine("最新的一次保存没有完成；要把存档恢复为那次保存之前的内容，请运行 "
                  + RecoverCommandLine(options.folder, options.edition) + " 。");
    else if (report.state == JournalState::Mismatch)
        PrintLine(report.problem);
    FinishStandardOutput();
    return ExitDone;
}

int RunUndoSave(const UndoSaveOptions& options)
{
    // An unfinished save is taken back by recover, which says so; this takes back the
    // last completed one.
    const ArchiveLocation location = LocateWholeArchive(options.folder, options.edition);
    // Looking up the save first separates having nothing to undo, which is no error, from a failed
    // undo, and keeps the details for the closing message.
    const std::optional<JournaledSaveInfo> last = LastSave(location.dataPath);
    if (!last) {
        PrintLine(location.dataPath + " 没有可以撤销的保存；存档没有改变。");
        FinishStandardOutput();
        return ExitDone;
    }
    // The sequence number ties the undo to the very save that was looked up above and is named in
    // the message below.
    UndoLastSave(location.dataPath, last->sequence);
    PrintLine("已撤销 " + SaveTimeText(last->time) + " 的保存（编号 " + std::to_string(last->sequence) + "，"
              + SavedTablesText(last->kind) + "，改动 " + std::to_string(last->oldBytes) + " 字节）：" + location.dataPath
              + " 中那次保存改写的字节已恢复为保存之前的内容。");
    FinishStandardOutput();
    return ExitDone;
}

} // namespace quorlane::cli
