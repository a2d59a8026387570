/*
 * Picks a help text by command name and builds it from string literals. Each command's text takes
 * in the shared paragraph on --edition, and the exit statuses close both the text of check and the
 * general one. Nothing in the code ties these words to the parser, so an option, range or default
 * changed in main or in a Run function has to be changed here by hand.
 */
#include "cli/HelpTexts.h"

namespace quorlane::cli {

namespace {

// The line break at the end lets check add another block after an empty line.
const char* const Editions =
    "  --edition jp|tc     存档的版本：jp 日文版（LINKDATA.BIN），tc 繁体中文版（LINKDATA_T.BIN）；\n"
    "                      不给时用目录中唯一的那一个，两个都在时必须选择\n";

// These lines mirror the values of ExitStatus in Commands.h; a status added or renumbered there
// must be altered here too.
const char* const ExitStatuses =
    "退出状态：\n"
    "  0  完成（check：没有可疑之处）\n"
    "  1  check 报告了可疑的技能盘；apply 发现冲突，存档没有写入\n"
    "  2  出错：参数有误，存档或输入文件被拒绝，写入失败；存档没有改变\n"
    "  3  写入失败，且没能立即恢复原样：存档可能只写入了一部分，重新打开存档时可按保存日志恢复\n";

} // namespace

// The names compared here must match those given to add_subcommand in main, because the parser's
// name is passed in unchanged. A name that fits no branch falls through to the general text, just
// as the empty one does.
std::string HelpText(const std::string& command)
{
    // The std::string around the literal is needed here and in the other branches: Editions is a
    // plain pointer, and two char pointers cannot be joined with +.
    if (command == "dump")
        return std::string("用法：quorlane-skills dump 目录 [--format json|csv] [--boards] [--officers A-B] [-o 文件]\n"
                           "把武将技能表（加 --boards 时连同每个技能盘）输出到标准输出或文件。\n\n"
                           "  --format json|csv   json（默认）：每名武将的编号、名字、49 个技能（编号和名字）、字节 49 … 51；\n"
                           "                      csv：和主窗口的武将列表一样（序号、武将名字、技能 0 … 技能 48），UTF-8 带 BOM\n"
                           "  --boards            json 中加上技能盘：每个节点 [需要技能 ×3, 激活技能 ×3, X, Y]\n"
                           "  --officers A-B      只输出编号 A 到 B 的武将（也可只写一个编号）\n"
                           "  -o, --output 文件   写入文件，而不是标准输出\n")
             + Editions;
    // The two usage lines stand for the two modes of RunDiff. In the second, the folder is called
    // B because it is the changed side, although the parser stores it as the first positional
    // argument.
    if (command == "diff")
        return std::string("用法：quorlane-skills diff 目录A 目录B [-o 文件]\n"
                           "      quorlane-skills diff --from 导出文件 目录B [-o 文件]\n"
                           "写出更改集（JSON）：从 A 到 B 每个不同的技能格和技能盘节点字节，带武将、旧值和新值。\n\n"
                           "  --from 文件         以 dump 导出的文件（json 或 csv）代替目录A，比较其中的武将\n"
                           "  -o, --output 文件   写入文件，而不是标准输出\n")
             + Editions;
    if (command == "apply")
        return std::string("用法：quorlane-skills apply 目录 更改集.json [--dry-run] [--force]\n"
                           "把更改集应用到存档。旧值与存档现有的值不同的更改是冲突：列出所有冲突，什么也不写。\n"
                           "全部成功才写入，存档只写一次。\n\n"
                           "  --dry-run           列出每项更改和冲突，不写入\n"
                           "  --force             有冲突时也按新值写入\n")
             + Editions;
    // Three forms share one command. RunSet passes the last to RunReplace, where --officers may be
    // left out; the first two need it. The limits repeat those that RunSet checks. By the formula
    // for C, cell 45 is X 5 and Y 2, since 5 + 20 × 2 = 45.
    if (command == "set")
        return std::string("用法：quorlane-skills set 目录 --officers A-B --slot S --skill ID [--dry-run]\n"
                           "      quorlane-skills set 目录 --officers A-B --node N [--links a,b,c,d,e,f] [--cell C] [--dry-run]\n"
                           "      quorlane-skills set 目录 --replace A:B [--slots a-b] [--officers A-B] [--dry-run]\n"
                           "修改一批武将的一个技能格或一个技能盘节点，或把一批武将技能格里的技能 A 换成技能 B，\n"
                           "和 apply 一样写入存档。\n\n"
                           "  --officers A-B      要修改的武将编号范围（也可只写一个编号）\n"
                           "  --slot S --skill ID 把技能格 S（0 … 48）设为技能 ID（0 … 255）\n"
                           "  --node N            技能盘节点 N（0 … 48）\n"
                           "  --links a,b,c,d,e,f 节点的 6 个连接：需要技能 ×3、激活技能 ×3，每个是技能格 0 … 48 或 255（无）\n"
                           "  --cell C            把节点移到格子 C（0 … 159，C = X + 20 × Y），格子必须空着\n"
                           "  --replace A:B       把技能 A 换成技能 B：A、B 是技能编号（0 … 255）、“编号-名字”或技能的名字，\n"
                           "                      例如 12:60 或 耐炎:破甲；不写 --officers 时是所有武将\n"
                           "  --slots a-b         只换技能格 a 到 b（0 … 48，也可只写一个），默认 0-48\n"
                           "  --dry-run           列出每项更改（--replace：要换的技能格数和武将数），不写入\n")
             + Editions;
    if (command == "import")
        return std::string("用法：quorlane-skills import 目录 导出文件.csv|导出文件.json [--dry-run]\n"
                           "把 dump 导出后修改过的文件写回存档，只写与存档不同的值。名字与编号不符、编号超出范围、\n"
                           "没有这名武将或某行格式有误时拒绝导入，给出行号，什么也不写。\n\n"
                           "  --dry-run           列出每项更改，不写入\n")
             + Editions;
    // The exit statuses are added because status 1 of this command means that suspect boards were
    // found, not that it failed.
    if (command == "check")
        return std::string("用法：quorlane-skills check 目录 [--json] [--officers A-B]\n"
                           "报告结构可疑的技能盘：需要技能与激活技能不对应、连到自己、连接值在 49 … 254 之间、\n"
                           "两个节点在同一格、节点在网格外、需要技能的链到不了的节点，以及编号大于 65 的技能。\n\n"
                           "  --json              以 JSON 输出\n"
                           "  --officers A-B      只检查编号 A 到 B 的武将\n")
             + Editions + "\n" + ExitStatuses;
    // With no options of its own to list, this text leaves an empty line before the paragraph on
    // --edition; undo-save does the same.
    if (command == "recover")
        return std::string("用法：quorlane-skills recover 目录\n"
                           "保存日志（LINKDATA.BIN.journal）中有一次没有完成的保存时（保存中途断电、程序被终止），\n"
                           "把存档恢复为那次保存之前的内容，和编辑器打开存档时提供的恢复一样。没有未完成的保存时\n"
                           "什么也不做。有未完成的保存时，其他命令都不读取存档，退出状态为 2。\n\n")
             + Editions;
    // The fields are named in the order in which saveLine prints them.
    if (command == "history")
        return std::string("用法：quorlane-skills history 目录 [--json]\n"
                           "列出保存日志中的保存，最新的在前：编号、开始时间、改动的字节数、写入的表（武将技能、技能盘界面），\n"
                           "没有完成的保存标为“未完成”。不写入任何内容。\n\n"
                           "  --json              以 JSON 数组输出\n")
             + Editions;
    if (command == "undo-save")
        return std::string("用法：quorlane-skills undo-save 目录\n"
                           "撤销上次保存，和编辑器的“撤销上次保存…”一样：数据文件中那次保存改写的字节恢复为保存之前的内容，\n"
                           "它之前的那次保存成为上次保存。数据文件中已不是那次保存写入的内容时拒绝撤销，什么也不写。\n\n")
             + Editions;
    // The list of commands is separate from the branches above, so a new command needs both a
    // branch and a line here.
    return std::string("用法：quorlane-skills 命令 [参数]\n"
                       "Quorlane 技能盘存档的命令行工具。\n\n"
                       "命令：\n"
                       "  dump    输出武将技能表（json 或 csv），可带技能盘\n"
                       "  diff    比较两个存档，写出更改集\n"
                       "  apply   把更改集应用到存档\n"
                       "  set     修改一批武将的一个技能格或技能盘节点\n"
                       "  import  把编辑过的导出文件写回存档\n"
                       "  check   检查技能盘的结构\n"
                       "  recover    恢复没有完成的保存\n"
                       "  history    列出保存日志中的保存\n"
                       "  undo-save  撤销上次保存\n\n"
                       "每个命令的用法：quorlane-skills 命令 --help\n\n")
         + ExitStatuses;
}

} // namespace quorlane::cli
