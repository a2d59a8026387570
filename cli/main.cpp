// quorlane-skills: the modder's command line (dump, diff, apply, set, import, check, and
// recover, history, undo-save over the save journal).
#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "archive/ArchiveError.h"
#include "archive/ErrorText.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HelpTexts.h"

namespace {

using namespace quorlane::cli;

// Help comes from HelpTexts, in Chinese, rather than from CLI11's English layout.
class ChineseHelp : public CLI::FormatterBase {
public:
    // The top-level app has no parent and maps to the empty name, which selects the general help;
    // a subcommand passes its own name.
    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        return HelpText(app->get_parent() == nullptr ? std::string() : app->get_name());
    }
};

// Gives what follows the first colon and space, so "a: b" becomes "b". Text without that mark
// comes back whole.
std::string afterColon(const std::string& text)
{
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Without a colon, find returns npos and substr then takes the whole text.
std::string beforeColon(const std::string& text)
{
    return text.substr(0, text.find(':'));
}

// CLI11's own errors, told in Chinese.
std::string parseErrorText(const CLI::ParseError& error)
{
    const std::string what = error.what();
    // The exception's class chooses the sentence, and only the argument or option name is cut out
    // of CLI11's English message. These cuts depend on where that message puts its colon.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)
        return "无法识别的参数：" + afterColon(what) + "。用 --help 查看用法。";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr)
        return "选项 " + beforeColon(what) + " 缺少取值或取值个数不对。用 --help 查看用法。";
    // No option is marked as required in main, so this error stands for a missing command.
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr)
        return "请给出命令：dump、diff、apply、set、import、check、recover、history 或 undo-save。用 --help 查看用法。";
    return "命令行参数有误（" + what + "）。用 --help 查看用法。";
}

void addEdition(CLI::App* command, std::string& edition)
{
    command->add_option("--edition", edition);
}

} // namespace

// Runs in two stages with separate handlers. Parsing only fills the option structs and settles
// which command was given; the second stage checks that needed arguments are present and calls the
// matching Run function, whose result becomes the exit status.
int main(int argc, char** argv)
{
    PrepareConsole();
    // Parsing uses this list rather than argv, so that the option structs receive UTF-8 on Windows
    // too.
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);

    CLI::App app("quorlane-skills", "quorlane-skills");
    // The formatter and the help flag are set before any subcommand is added, because CLI11 copies
    // them from the parent when a subcommand is created.
    app.formatter(std::make_shared<ChineseHelp>());
    app.set_help_flag("-h,--help");
    app.require_subcommand(1);

    // add_option keeps a reference to the variable it fills, so each struct must live until
    // parsing is over. A field whose option is absent keeps its initial value, such as json for
    // the format.
    DumpOptions dump;
    CLI::App* dumpCommand = app.add_subcommand("dump");
    // Folders are not marked as required here; the needs checks below ask for them with a message
    // that says what is lacking.
    dumpCommand->add_option("folder", dump.folder);
    dumpCommand->add_option("--format", dump.format);
    dumpCommand->add_flag("--boards", dump.boards);
    dumpCommand->add_option("--officers", dump.officers);
    dumpCommand->add_option("-o,--output", dump.output);
    addEdition(dumpCommand, dump.edition);

    DiffOptions diff;
    CLI::App* diffCommand = app.add_subcommand("diff");
    // Which of the two folders is needed depends on --from, so RunDiff checks them itself.
    diffCommand->add_option("first", diff.first);
    diffCommand->add_option("second", diff.second);
    diffCommand->add_option("--from", diff.from);
    diffCommand->add_option("-o,--output", diff.output);
    addEdition(diffCommand, diff.edition);

    ApplyOptions apply;
    CLI::App* applyCommand = app.add_subcommand("apply");
    applyCommand->add_option("folder", apply.folder);
    applyCommand->add_option("changes", apply.changes);
    applyCommand->add_flag("--dry-run", apply.dryRun);
    applyCommand->add_flag("--force", apply.force);
    addEdition(applyCommand, apply.edition);

    SetOptions set;
    CLI::App* setCommand = app.add_subcommand("set");
    setCommand->add_option("folder", set.folder);
    // Numbers and ranges stay text at this point. The Run functions parse them, which lets them
    // tell an absent option from a zero and word their own errors.
    setCommand->add_option("--officers", set.officers);
    setCommand->add_option("--slot", set.slot);
    setCommand->add_option("--skill", set.skill);
    setCommand->add_option("--node", set.node);
    setCommand->add_option("--links", set.links);
    setCommand->add_option("--cell", set.cell);
    // --replace and --slots belong to the same command as the options above; RunSet decides which
    // form was meant and refuses mixtures.
    setCommand->add_option("--replace", set.replace);
    setCommand->add_option("--slots", set.slots);
    setCommand->add_flag("--dry-run", set.dryRun);
    addEdition(setCommand, set.edition);

    ImportOptions import;
    CLI::App* importCommand = app.add_subcommand("import");
    importCommand->add_option("folder", import.folder);
    importCommand->add_option("edits", import.edits);
    importCommand->add_flag("--dry-run", import.dryRun);
    addEdition(importCommand, import.edition);

    CheckOptions check;
    CLI::App* checkCommand = app.add_subcommand("check");
    checkCommand->add_option("folder", check.folder);
    checkCommand->add_flag("--json", check.json);
    checkCommand->add_option("--officers", check.officers);
    addEdition(checkCommand, check.edition);

    RecoverOptions recover;
    CLI::App* recoverCommand = app.add_subcommand("recover");
    recoverCommand->add_option("folder", recover.folder);
    addEdition(recoverCommand, recover.edition);

    HistoryOptions history;
    CLI::App* historyCommand = app.add_subcommand("history");
    historyCommand->add_option("folder", history.folder);
    historyCommand->add_flag("--json", history.json);
    addEdition(historyCommand, history.edition);

    UndoSaveOptions undoSave;
    CLI::App* undoSaveCommand = app.add_subcommand("undo-save");
    undoSaveCommand->add_option("folder", undoSave.folder);
    addEdition(undoSaveCommand, undoSave.edition);

    try {
        // CLI11's parse for a vector expects the arguments last to first and without the program
        // name. The arguments quorlane-skills, dump, folder therefore become folder, dump: the
        // walk runs backwards and stops one short of the first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - 1);
        // The handler for CallForHelp has to come before the one for ParseError, its base class,
        // or a request for help would be reported as an error.
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* shown = &app;
        // get_subcommands returns the commands met while parsing, so dump --help shows the text
        // for dump, and --help alone leaves the app itself selected.
        for (CLI::App* command : app.get_subcommands())
            shown = command;
        PrintLine(HelpText(shown == &app ? std::string() : shown->get_name()));
        return ExitDone;
    } catch (const CLI::ParseError& error) {
        PrintErrorLine("错误：" + parseErrorText(error));
        // A wrong command line gives the same status as a failed command, 2, and the archive has
        // not been opened by then.
        return ExitFailed;
    } catch (...) {
        PrintErrorLine("错误：" + quorlane::CurrentErrorText());
        return ExitFailed;
    }

    // An argument left out and one given as an empty string look the same here, and both are
    // refused.
    auto needs = [](const std::string& value, const char* what) {
        if (value.empty())
            throw quorlane::ArchiveError(std::string("请给出") + what + "。用 --help 查看用法。");
    };
    // The Run functions report errors by throwing, so this one handler covers them all as well as
    // the needs checks.
    try {
        if (dumpCommand->parsed()) {
            needs(dump.folder, "存档目录");
            return RunDump(dump);
        }
        if (diffCommand->parsed())
            return RunDiff(diff);
        if (applyCommand->parsed()) {
            needs(apply.folder, "存档目录");
            // The folder is asked for first, so with both arguments absent the message names the
            // folder.
            needs(apply.changes, "更改集文件");
            return RunApply(apply);
        }
        if (setCommand->parsed()) {
            needs(set.folder, "存档目录");
            return RunSet(set);
        }
        if (importCommand->parsed()) {
            needs(import.folder, "存档目录");
            needs(import.edits, "要导入的文件（.csv 或 .json）");
            return RunImport(import);
        }
        if (recoverCommand->parsed()) {
            needs(recover.folder, "存档目录");
            return RunRecover(recover);
        }
        if (historyCommand->parsed()) {
            needs(history.folder, "存档目录");
            return RunHistory(history);
        }
        if (undoSaveCommand->parsed()) {
            needs(undoSave.folder, "存档目录");
            return RunUndoSave(undoSave);
        }
        // No test for check is made: exactly one command is known to be parsed, and the others
        // have returned by now. A new command needs its own test above this point, or it would run
        // as check.
        needs(check.folder, "存档目录");
        return RunCheck(check);
    } catch (...) {
        // The core's message, or a Chinese one for any other error (never the standard
        // library's own text).
        PrintErrorLine("错误：" + quorlane::CurrentErrorText());
    }
    // Reached only after the handler above, since each path through the try block returns or
    // throws.
    return ExitFailed;
}
