/*
 * Changes one slot, one board node, or both, for a range of officers. Options are checked and
 * turned into numbers before the archive is opened; then the differences from the session's state
 * are gathered for all officers in one change set, and ApplyAndSave gets it as a whole. An error
 * for a single officer therefore stops the command before anything is applied. Sets with --replace
 * or --slots go to RunReplace instead.
 */
#include <array>
#include <sstream>

#include "archive/ArchiveError.h"
#include "archive/BoardLinks.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "toolkit/ArchiveFolder.h"
#include "toolkit/OfficerInterval.h"
#include "toolkit/SessionChanges.h"

namespace quorlane::cli {

namespace {

// Six link values, "需要 ×3, 激活 ×3": each a slot 0..48 or 255.
std::array<std::uint8_t, LinkByteCount> linksOption(const std::string& text)
{
    std::array<std::uint8_t, LinkByteCount> links{};
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    // getline yields no empty part after a final comma, so 1,2,3,4,5,6, would pass as six values
    // without the second test. An empty text gives no parts and fails the first test, so back() is
    // never called on it.
    if (parts.size() != links.size() || text.back() == ',')
        throw ArchiveError("--links 应为 6 个用逗号分开的值（需要技能 ×3、激活技能 ×3），每个是技能格 0 … 48 或 255（无），例如 3,255,255,7,8,255。");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int value = NumberOption("--links 的每一项", parts[i], 0, 255);
        // NumberOption lets 0 to 255 through, and this narrows it: 48 and 255 are accepted, 49 to
        // 254 are not.
        if (value >= SlotCount && value != NoLink)
            throw ArchiveError("--links 的每一项应为技能格 0 … 48 或 255（无），而不是 “" + parts[i] + "”。");
        links[i] = std::uint8_t(value);
    }
    return links;
}

// Adds a change only where the value differs, so repeating a set that already holds yields an
// empty change set.
void addChange(ChangeList& set, const ArchiveState& state, std::int32_t officer, ChangeTarget target, int place, int byte,
               std::uint8_t value)
{
    // The change is first built with old value 0, because CurrentValue needs its officer, target,
    // place and byte to find what the archive holds now.
    Change change{officer, target, std::uint8_t(place), std::uint8_t(byte), 0, value, 0};
    change.oldValue = CurrentValue(state, change);
    if (change.oldValue != value)
        set.changes.push_back(change);
}

} // namespace

int RunSet(const SetOptions& options)
{
    // This comes before the test for --officers, since a replacement may leave that option out.
    if (!options.replace.empty() || !options.slots.empty())
        return RunReplace(options);
    if (options.officers.empty())
        throw ArchiveError("请用 --officers 给出要修改的武将，例如 --officers 0-40。");
    // Any one option of a group marks the group as wanted, so that a half-given pair is reported
    // below instead of being ignored. Both groups may be given together.
    const bool slot = !options.slot.empty() || !options.skill.empty();
    const bool node = !options.node.empty() || !options.links.empty() || !options.cell.empty();
    if (!slot && !node)
        throw ArchiveError("请给出要改的内容：--slot 和 --skill，或 --node 和 --links / --cell。");
    if (slot && (options.slot.empty() || options.skill.empty()))
        throw ArchiveError("--slot 和 --skill 要一起给出。");
    if (node && (options.node.empty() || (options.links.empty() && options.cell.empty())))
        throw ArchiveError("--node 要和 --links 或 --cell 一起给出。");

    // Zeros stand in for options that were not given; the slot and node flags keep them from being
    // used.
    const int slotNumber = slot ? NumberOption("--slot", options.slot, 0, SlotCount - 1) : 0;
    const int skill = slot ? NumberOption("--skill", options.skill, 0, 255) : 0;
    const int nodeNumber = node ? NumberOption("--node", options.node, 0, SlotCount - 1) : 0;
    const std::array<std::uint8_t, LinkByteCount> links = options.links.empty() ? std::array<std::uint8_t, LinkByteCount>{} : linksOption(options.links);
    // Cell 0 is a valid target, so -1 is what marks that no move was asked for.
    const int cell = options.cell.empty() ? -1 : NumberOption("--cell", options.cell, 0, GridCells - 1);

    const ArchiveLocation location = LocateWholeArchive(options.folder, options.edition);
    EditSession session;
    // Boards are opened only for a node change; the board records read further down depend on it.
    OpenInSession(session, location, node);
    const ArchiveState& state = session.state();
    const OfficerInterval range = ParseOfficerRange(options.officers, state.OfficerCount);

    ChangeList set;
    set.edition = location.edition;
    // Both ends are included, so 0-40 covers 41 officers.
    for (std::int32_t officer = range.first; officer <= range.last; ++officer) {
        if (slot)
            addChange(set, state, officer, ChangeTarget::Slot, slotNumber, 0, std::uint8_t(skill));
        if (!node)
            continue;
        if (!options.links.empty()) {
            // Each of the six link bytes is a change of its own, so only those that differ are
            // recorded.
            for (int b = 0; b < LinkByteCount; ++b)
                addChange(set, state, officer, ChangeTarget::Node, nodeNumber, b, links[std::size_t(b)]);
        }
        if (cell >= 0) {
            // A node moves only into a cell that no other node of the board takes.
            const OfficerBoard& board = state.BoardRecords[std::size_t(officer)];
            // The node itself is skipped, so moving it to the cell it already has is allowed and
            // simply records nothing.
            for (int k = 0; k < SlotCount; ++k) {
                if (k != nodeNumber && NodeCell(board.Nodes[std::size_t(k)]) == cell)
                    throw ArchiveError("武将 " + std::to_string(officer) + " 的格子 " + std::to_string(cell) + " 已有节点 "
                                       + std::to_string(k) + "，不能把节点 " + std::to_string(nodeNumber) + " 移过去；存档没有改变。");
            }
            // A cell is stored as two bytes, X and Y, each recorded separately. By the formula in
            // the help text, cell 45 becomes X 5 and Y 2; a node at X 5 and Y 1 would get a change
            // for Y only.
            const CellXY at = CellPosition(cell);
            addChange(set, state, officer, ChangeTarget::Node, nodeNumber, NodeXByte, std::uint8_t(at.X));
            addChange(set, state, officer, ChangeTarget::Node, nodeNumber, NodeYByte, std::uint8_t(at.Y));
        }
    }
    return ApplyAndSave(session, set, options.dryRun, false, options.dryRun);
}

} // namespace quorlane::cli
