// The check's report and the scan of every board agree: the same findings, officer by
// officer, with the same texts, on a generated archive with one officer per fault kind.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "archive/BoardFaultScan.h"
#include "core/SampleFixture.h"
#include "names/OfficerNames.h"
#include "toolkit/BoardCheck.h"
#include "toolkit/ToolkitFixture.h"
#include "tools/SampleBoards.h"

namespace quorlane {
namespace {

// The scan's findings serve as the expected content of both report forms, JSON first and then
// plain text, so a change in order or wording on one side alone fails here.
TEST(BoardCheckScan, TheReportListsExactlyTheScansFindings)
{
    const testing::SampleArchive archive(sample::SampleOptions{Edition::Japanese, 12, 6});
    ArchiveState state = archive.open();
    testing::LoadBoardsToo(state);

    std::vector<BoardFinding> scanned;
    BoardFaultScan scan(state);
    // Findings gather in one vector over several steps, so none may be lost or repeated where one
    // step ends and the next begins.
    while (!scan.done())
        scan.scanNext(5, scanned);
    // Without this, a scan and a report that both found nothing would agree and pass.
    for (const sample::PlantedFault& planted : sample::PlantedFaults) {
        bool found = false;
        for (const BoardFinding& finding : scanned)
            found = found || (finding.officer == planted.officer && finding.fault.kind == planted.kind);
        EXPECT_TRUE(found) << FaultCode(planted.kind);
    }

    const OfficerInterval all = AllOfficers(state.OfficerCount);
    const nlohmann::json report = nlohmann::json::parse(
        testing::TextOf([&](TextOutput& out) { WriteCheckReport(out, state, Edition::Japanese, all, true); }));
    // Fatal on a mismatch, because the loop indexes both lists together.
    ASSERT_EQ(report["findings"].size(), scanned.size());
    for (std::size_t f = 0; f < scanned.size(); ++f) {
        const nlohmann::json& line = report["findings"][f];
        EXPECT_EQ(line["officer"], scanned[f].officer);
        EXPECT_EQ(line["slot"], scanned[f].fault.slot);
        EXPECT_EQ(line["kind"], FaultCode(scanned[f].fault.kind));
        EXPECT_EQ(line["text"], scanned[f].text);
        EXPECT_EQ(scanned[f].skillId, state.SkillRecords[std::size_t(scanned[f].officer)].Slots[std::size_t(scanned[f].fault.slot)]);
    }
    EXPECT_EQ(report["officersWithFindings"], scan.officersWithFindings());

    std::string expected;
    // A heading goes out whenever the officer differs from the previous finding's: officers 2, 2,
    // 4 give headings before the first and third. This relies on findings being grouped by
    // officer.
    for (std::size_t f = 0; f < scanned.size(); ++f) {
        if (f == 0 || scanned[f - 1].officer != scanned[f].officer)
            expected += "武将 " + std::to_string(scanned[f].officer) + "（" + std::string(OfficerName(scanned[f].officer)) + "）：\n";
        expected += "  技能 " + std::to_string(scanned[f].fault.slot) + "：" + scanned[f].text + "\n";
    }
    // The 12 is the sample's officer count; the 9 is fixed by the planted faults and must follow
    // if those change.
    expected += "检查了 12 名武将的技能盘：9 名武将的技能盘有可疑之处，共 " + std::to_string(scanned.size()) + " 处。\n";
    EXPECT_EQ(testing::TextOf([&](TextOutput& out) { WriteCheckReport(out, state, Edition::Japanese, all, false); }),
              expected);
}

} // namespace
} // namespace quorlane
