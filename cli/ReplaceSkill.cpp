// set --replace A:B: every slot holding one skill given another, over a span of slots
// and a range of officers, as one session command and one save of the skill table.
#include <memory>
#include <string>

#include "archive/ArchiveError.h"
#include "cli/Commands.h"
#include "cli/CommandSupport.h"
#include "cli/Console.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/SessionChanges.h"
#include "toolkit/SkillReplacement.h"

namespace quorlane::cli {

// Works in three stages: the options are checked without touching the archive, the slots to change
// are counted, and only then is the replacement made and saved. The count serves the dry run and
// the final message alike, so both use the same words.
int RunReplace(const SetOptions& options)
{
    // RunSet also comes here when only --slots was given, which means nothing without a pair of
    // skills.
    if (options.replace.empty())
        throw ArchiveError("--slots 只能和 --replace 一起给出，例如 --replace 12:60 --slots 0-9。");
    if (!options.slot.empty() || !options.skill.empty() || !options.node.empty() || !options.links.empty()
        || !options.cell.empty())
        throw ArchiveError("--replace 不能和 --slot、--skill、--node、--links 或 --cell 一起给出：一次 set 只做一种修改。");
    const SkillPair skills = ParseSkillPair(options.replace, "--replace");
    const SlotSpan span = options.slots.empty() ? SlotSpan{} : ParseSlotSpan(options.slots, "--slots");

    const ArchiveLocation location = LocateArchive(options.folder, EditionOption(options.edition));
    EditSession session;
    OpenInSession(session, location, false);
    const ArchiveState& state = session.state();
    // Without --officers the whole table is meant, unlike the other forms of set, which insist on
    // a range.
    const OfficerInterval range = options.officers.empty() ? AllOfficers(state.OfficerCount)
                                                           : ParseOfficerRange(options.officers, state.OfficerCount);
    // The interval includes its last officer, while a range here is a start and a count: officers
    // 3 to 7 become 3 and 5.
    const OfficerRanges officers = {{range.first, range.last - range.first + 1}};

    const std::string where = "武将 " + std::to_string(range.first) + " … " + std::to_string(range.last) + "，技能格 "
                            + std::to_string(span.first) + " … " + std::to_string(span.last);
    const ReplacePlan plan = CountReplacement(state, skills.from, skills.to, span, officers);
    // Nothing to change is a success and leaves the file unwritten. The same skill on both sides
    // gets its own message, because saying that the skill was not found could be untrue.
    if (plan.slotCount == 0) {
        PrintLine(skills.from == skills.to ? "两个技能相同，没有需要写入的更改，存档没有改变。"
                                           : "（" + where + "）中没有技能 " + SkillLabel(skills.from) + "，没有需要写入的更改，存档没有改变。");
        FinishStandardOutput();
        return ExitDone;
    }
    const std::string change = std::to_string(plan.officerCount) + " 名武将的 " + std::to_string(plan.slotCount) + " 个技能格从 "
                             + SkillLabel(skills.from) + " 换成 " + SkillLabel(skills.to) + "（" + where + "）";
    if (options.dryRun) {
        PrintLine("试运行：将把 " + change + "，存档没有写入。");
        FinishStandardOutput();
        return ExitDone;
    }
    // The steps depend on their order: the command is built, redo carries it out in the session,
    // and saveSkills writes the result. Saving before redo would write the table without the
    // replacement.
    const std::unique_ptr<SessionCommand> command = session.replaceSkill(skills.from, skills.to, span, officers);
    command->redo();
    session.saveSkills();
    PrintLine("已把 " + change + "，已写入 " + state.DataPath + "。");
    FinishStandardOutput();
    return ExitDone;
}

} // namespace quorlane::cli
