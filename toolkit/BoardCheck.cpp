/*
 * Runs a board fault scan over a range of officers and writes each finding as it comes, as lines
 * for a player or as elements of one JSON object. The scan is drained chunk by chunk, so only the
 * running number of findings outlives a chunk. The totals go at the end of both forms, because the
 * scan is asked for its count of officers with findings after the loop has finished it.
 */
#include "toolkit/BoardCheck.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/BoardFaultScan.h"
#include "names/OfficerNames.h"
#include "toolkit/TableDump.h"

namespace quorlane {

namespace {

constexpr std::int32_t ScanChunk = 4096;  // officers whose findings are gathered at a time

// The separator goes before an element, so that no comma is left over after the last one.
void putJsonFinding(TextOutput& out, const BoardFinding& finding, bool first)
{
    const BoardFault& fault = finding.fault;
    out.put(first ? "\n{\"officer\":" : ",\n{\"officer\":");
    out.putNumber(finding.officer);
    out.put(",\"slot\":");
    out.putNumber(fault.slot);
    out.put(",\"kind\":\"");
    out.put(FaultCode(fault.kind));
    out.put('"');
    // A negative number marks a field that this kind of fault does not have. Zero is a real value
    // and is written: a linkByte of 0 gives "byte":0.
    if (fault.other >= 0) {
        out.put(",\"other\":");
        out.putNumber(fault.other);
    }
    if (fault.linkByte >= 0) {
        out.put(",\"byte\":");
        out.putNumber(fault.linkByte);
    }
    if (fault.value >= 0) {
        out.put(",\"value\":");
        out.putNumber(fault.value);
    }
    out.put(",\"text\":");
    // dump() adds the quotes and escapes what needs it; it throws when the text is not valid
    // UTF-8.
    out.put(nlohmann::json(finding.text).dump());
    out.put('}');
}

} // namespace

std::size_t WriteCheckReport(TextOutput& out, const ArchiveState& state, Edition edition, OfficerInterval range, bool json)
{
    std::size_t findings = 0;
    if (json) {
        out.put("{\"format\":\"quorlane-skills-check\",\"version\":1,\"edition\":\"");
        out.put(EditionCode(edition));
        out.put("\",\"findings\":[");
    }
    // The findings come from the scan that a list of every fault fills itself from, so
    // that both show the same faults with the same texts.
    BoardFaultScan scan(state, range.first, range.last);
    std::vector<BoardFinding> chunk;
    while (!scan.done()) {
        chunk.clear();
        scan.scanNext(ScanChunk, chunk);
        for (std::size_t f = 0; f < chunk.size(); ++f) {
            const BoardFinding& finding = chunk[f];
            if (json) {
                // `findings` runs on across chunks, so the element without a comma comes once in
                // the report, not once a chunk.
                putJsonFinding(out, finding, findings == 0);
            } else {
                // The first finding of a chunk gets a heading without a look at the chunk before.
                // This relies on chunks being cut between officers; one split over two chunks
                // would be headed twice.
                if (f == 0 || chunk[f - 1].officer != finding.officer) {
                    out.put("武将 ");
                    out.putNumber(finding.officer);
                    out.put("（");
                    out.put(OfficerName(finding.officer));
                    out.put("）：\n");
                }
                out.put("  技能 ");
                out.putNumber(finding.fault.slot);
                out.put("：");
                out.put(finding.text);
                out.put('\n');
            }
            ++findings;
        }
    }
    const std::int64_t officersWithFindings = scan.officersWithFindings();
    // Both ends count, so 0..9 gives 10. Widening comes first, since 0..2147483647 would overflow
    // 32 bits.
    const std::int64_t checked = std::int64_t(range.last) - range.first + 1;
    if (json) {
        out.put(findings == 0 ? "],\"officersChecked\":" : "\n],\"officersChecked\":");
        out.putNumber(checked);
        out.put(",\"officersWithFindings\":");
        out.putNumber(officersWithFindings);
        out.put("}\n");
    } else if (findings == 0) {
        out.put("检查了 " + std::to_string(checked) + " 名武将的技能盘，没有发现可疑之处。\n");
    } else {
        out.put("检查了 " + std::to_string(checked) + " 名武将的技能盘：" + std::to_string(officersWithFindings)
                + " 名武将的技能盘有可疑之处，共 " + std::to_string(findings) + " 处。\n");
    }
    return findings;
}

} // namespace quorlane
