/*
 * Writes a change set as JSON text and reads one back into a ChangeList. For reading,
 * ParseJsonElements walks the text and hands over the elements of "changes" one by one; changeOf
 * turns each into a Change, and placeKey serves to find a second change of the same place. The
 * remaining top-level fields are checked once the whole text has been parsed. Problems within an
 * element are thrown as InputProblem, to which ParseJsonElements adds the file and the line.
 */
#include "toolkit/ChangeSetJson.h"

#include <unordered_map>

#include "archive/ArchiveError.h"
#include "toolkit/JsonElements.h"
#include "toolkit/TableDump.h"
#include "toolkit/ToolkitMessages.h"
#include "toolkit/TopLevelFields.h"

namespace quorlane {

namespace msg = toolkit_messages;

void WriteChangeSetJson(TextOutput& out, const ChangeList& set)
{
    out.put("{\"format\":\"");
    out.put(ChangeSetFormatName);
    out.put("\",\"version\":");
    out.putNumber(ChangeSetFormatVersion);
    out.put(",\"edition\":\"");
    out.put(EditionCode(set.edition));
    out.put("\",\"changes\":[");
    bool first = true;
    for (const Change& change : set.changes) {
        out.put(first ? "\n{\"officer\":" : ",\n{\"officer\":");
        first = false;
        out.putNumber(change.officer);
        if (change.target == ChangeTarget::Slot) {
            out.put(",\"slot\":");
            out.putNumber(change.place);
        } else {
            out.put(",\"node\":");
            out.putNumber(change.place);
            out.put(",\"byte\":");
            out.putNumber(change.byte);
        }
        out.put(",\"old\":");
        out.putNumber(change.oldValue);
        out.put(",\"new\":");
        out.putNumber(change.newValue);
        out.put('}');
    }
    // `first` is still true when there was no change, and the array then closes on the same line
    // as "[]".
    out.put(first ? "]}\n" : "\n]}\n");
}

namespace {

// Fields may come in any order, so they are gathered first and their combination is judged
// afterwards. The flags are needed because 0 is a valid value of each field and cannot stand for a
// missing one.
Change changeOf(const nlohmann::json& element, std::int32_t line)
{
    Change change;
    change.line = line;
    bool hasOfficer = false, hasSlot = false, hasNode = false, hasByte = false, hasOld = false, hasNew = false;
    for (const auto& [key, value] : element.items()) {
        if (key == "officer") {
            // The upper end is the largest signed 32-bit number, so the cast loses nothing.
            // Whether the archive has such an officer is left to CheckChangesFit.
            change.officer = std::int32_t(IntegerValue(value, "“officer”", 0, 0x7FFFFFFF));
            hasOfficer = true;
        } else if (key == "slot") {
            change.place = std::uint8_t(IntegerValue(value, "“slot”", 0, SlotCount - 1));
            hasSlot = true;
        } else if (key == "node") {
            change.place = std::uint8_t(IntegerValue(value, "“node”", 0, SlotCount - 1));
            hasNode = true;
        } else if (key == "byte") {
            change.byte = std::uint8_t(IntegerValue(value, "“byte”", 0, BoardNodeSize - 1));
            hasByte = true;
        } else if (key == "old") {
            change.oldValue = ByteValue(value, "“old”");
            hasOld = true;
        } else if (key == "new") {
            change.newValue = ByteValue(value, "“new”");
            hasNew = true;
        } else {
            throw InputProblem(msg::UnknownField(key));
        }
    }
    if (!hasOfficer)
        throw InputProblem(msg::MissingField("officer"));
    // Both fields are stored in `place`, so when both are given one has already overwritten the
    // other.
    if (hasSlot && hasNode)
        throw InputProblem(msg::BothSlotAndNode());
    if (hasByte && !hasNode)
        throw InputProblem(msg::ByteWithoutNode());
    // The tests before this one narrow down the message: {"node":7} lacks its byte, while an
    // element with neither field lacks a place altogether. A byte beside a slot has been refused
    // above, so slot changes keep `byte` at 0.
    if (!hasSlot && !(hasNode && hasByte))
        throw InputProblem(hasNode ? msg::MissingField("byte") : msg::NeitherSlotNorNode());
    if (!hasOld)
        throw InputProblem(msg::MissingField("old"));
    if (!hasNew)
        throw InputProblem(msg::MissingField("new"));
    change.target = hasSlot ? ChangeTarget::Slot : ChangeTarget::Node;
    return change;
}

// Packs a place into one number: the byte from bit 0, the place from bit 3, the target from bit
// 14, the officer from bit 16. With bytes up to 7 and places up to 48 the parts do not overlap, so
// equal keys mean the same place. Officer 3, node 7, byte 6 gives 196608 + 16384 + 56 + 6 =
// 213054.
std::uint64_t placeKey(const Change& change)
{
    return (std::uint64_t(std::uint32_t(change.officer)) << 16) | (std::uint64_t(change.target) << 14)
         | (std::uint64_t(change.place) << 3) | change.byte;
}

} // namespace

ChangeList ReadChangeSetJson(std::string_view text, const std::string& source)
{
    ChangeList set;
    std::unordered_map<std::uint64_t, std::int32_t> seen;
    std::map<std::string, std::int32_t> keyLines;
    const nlohmann::json top = ParseJsonElements(text, source, ChangeSetFormatName, "changes",
        [&](const nlohmann::json& element, std::int32_t line) {
            const Change change = changeOf(element, line);
            // emplace leaves an existing entry as it is, so on a duplicate `at` holds the line of
            // the earlier change, which the message names.
            const auto [at, added] = seen.emplace(placeKey(change), line);
            if (!added)
                throw InputProblem(msg::Duplicate(change.target == ChangeTarget::Slot ? "这个技能格的更改" : "这个节点字节的更改", at->second));
            set.changes.push_back(change);
        },
        keyLines);
    // The edition is set only here, since its field may stand after the array in the text.
    set.edition = CheckTopLevelFields(top, keyLines, source, ChangeSetFormatName, ChangeSetFormatVersion, "changes", {});
    return set;
}

} // namespace quorlane
