#pragma once

// Runs the real quorlane-skills (its path comes from the build) with arguments, through
// the shell, and gives back its exit status and what it wrote to each stream.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestFiles.h"

namespace quorlane::testing {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

inline std::string TextOfFile(const std::string& path)
{
    const Bytes bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

inline ToolRun RunTool(const std::vector<std::string>& arguments)
{
    static TempDir streams;
    std::string command = ShellQuoted(QUORLANE_SKILLS_PATH);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    command += " >" + ShellQuoted(streams.file("out")) + " 2>" + ShellQuoted(streams.file("err"));
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = TextOfFile(streams.file("out"));
    run.err = TextOfFile(streams.file("err"));
    return run;
}

} // namespace quorlane::testing
