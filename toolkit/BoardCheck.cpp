#include "toolkit/BoardCheck.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/BoardFaults.h"
#include "names/OfficerNames.h"
#include "toolkit/TableDump.h"

namespace quorlane {

namespace {

void putJsonFinding(TextOutput& out, std::int32_t officer, const BoardFault& fault, bool first)
{
    out.put(first ? "\n{\"officer\":" : ",\n{\"officer\":");
    out.putNumber(officer);
    out.put(",\"slot\":");
    out.putNumber(fault.slot);
    out.put(",\"kind\":\"");
    out.put(FaultCode(fault.kind));
    out.put('"');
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
    out.put(nlohmann::json(FaultText(fault)).dump());
    out.put('}');
}

} // namespace

std::size_t WriteCheckReport(TextOutput& out, const ArchiveState& state, Edition edition, OfficerInterval range, bool json)
{
    std::size_t findings = 0;
    std::size_t officersWithFindings = 0;
    if (json) {
        out.put("{\"format\":\"quorlane-skills-check\",\"version\":1,\"edition\":\"");
        out.put(EditionCode(edition));
        out.put("\",\"findings\":[");
    }
    for (std::int32_t i = range.first; i <= range.last; ++i) {
        const std::vector<BoardFault> faults = FindBoardFaults(state.BoardRecords[std::size_t(i)], &state.SkillRecords[std::size_t(i)]);
        if (faults.empty())
            continue;
        ++officersWithFindings;
        if (!json) {
            out.put("武将 ");
            out.putNumber(i);
            out.put("（");
            out.put(OfficerName(i));
            out.put("）：\n");
        }
        for (const BoardFault& fault : faults) {
            if (json) {
                putJsonFinding(out, i, fault, findings == 0);
            } else {
                out.put("  技能 ");
                out.putNumber(fault.slot);
                out.put("：");
                out.put(FaultText(fault));
                out.put('\n');
            }
            ++findings;
        }
    }
    const std::int64_t checked = std::int64_t(range.last) - range.first + 1;
    if (json) {
        out.put(findings == 0 ? "],\"officersChecked\":" : "\n],\"officersChecked\":");
        out.putNumber(checked);
        out.put(",\"officersWithFindings\":");
        out.putNumber(std::int64_t(officersWithFindings));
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
