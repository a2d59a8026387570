// make-sample-archive DIR [--edition jp|tc] [--officers N] [--seed S]
// Writes a generated archive pair into DIR for trying the editor and for the tests;
// --help says what is in it, and which officers carry a fault on purpose.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "tools/SampleArchive.h"

namespace {

constexpr const char* Usage = "usage: make-sample-archive DIR [--edition jp|tc] [--officers N] [--seed S]\n";

// A wrong command line exits with 2 and a failed generation with 1, so a script can tell them
// apart.
int usage()
{
    std::fputs(Usage, stderr);
    return 2;
}

int help()
{
    std::fputs(Usage, stdout);
    // The numbers in this text are typed by hand: the defaults 41 and 1 must follow SampleOptions,
    // and 4000000 must follow MaxOfficers.
    std::fputs("\n"
               "Writes a generated archive of the edition (jp: LINKDATA.BIN/.IDX, the default;\n"
               "tc: LINKDATA_T.BIN/.IDX) into DIR: N officers (41 by default, at most 4000000),\n"
               "the same bytes for the same options (--seed, 1 by default).\n"
               "\n"
               "Each officer's board is a tree grown from a root in the bottom row: every slot\n"
               "is unlocked by one or two slots below or beside it, two cells away over empty\n"
               "cells, every link matched by its counterpart, no two links crossing, all 49\n"
               "slots in cells of their own, every skill id but one named. These officers carry\n"
               "one fault each on purpose, which `quorlane-skills check` reports (those the\n"
               "archive has):\n"
               "  2   skill-id-out-of-range       slot 5 holds an id above 65 (the last officer\n"
               "                                  when there are fewer than 3)\n"
               "  3   requirement-without-unlock  a slot's parent does not list it among its unlocks\n"
               "  4   unlock-without-requirement  a slot does not list its parent among its requirements\n"
               "  5   self-link                   a leaf unlocks itself\n"
               "  6   stray-link-value            a third requirement byte holds 49..254\n"
               "  7   link-to-undrawn-slot        a leaf moved below the grid (Y 8): its parent's\n"
               "                                  unlock names a slot drawn nowhere, and the leaf\n"
               "                                  itself is off-grid\n"
               "  8   shared-cell                 a leaf without links lies in the cell of a\n"
               "                                  higher slot (both slots reported)\n"
               "  9   off-grid                    a slot with X + 20 and Y - 1, drawn in its cell\n"
               "  10  unreachable                 a slot and its leaf require only each other, so no\n"
               "                                  chain from the root reaches them\n",
               stdout);
    return 0;
}

// Accepts text only when the number takes up all of it and fits Number. from_chars skips no blanks
// and takes no plus sign, so " 5" and "+5" fail, as does empty text; a minus sign fails for the
// unsigned seed.
template <typename Number>
bool parseNumber(std::string_view text, Number& value)
{
    // For "12x" the conversion itself succeeds with 12, but end stops at the x, so the second test
    // refuses it.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace quorlane;
    std::string folder;
    sample::SampleOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option given last has no value, so it passes by the branches that need one and ends
        // in usage().
        const bool hasValue = i + 1 < argc;
        // Ends the run at once: later arguments are not looked at, while a bad one before it has
        // already led to usage().
        if (arg == "--help" || arg == "-h") {
            return help();
        } else if (arg == "--edition" && hasValue) {
            // Stepping i takes the value out of the loop, which would otherwise read it as an
            // argument of its own.
            const std::string_view value = argv[++i];
            if (value == "jp")
                options.edition = Edition::Japanese;
            else if (value == "tc")
                options.edition = Edition::TraditionalChinese;
            else
                return usage();
        } else if (arg == "--officers" && hasValue) {
            // Tested here as well as in WriteSampleArchive, so that 0 or 4000001 gives the usage
            // text and exit code 2 instead of an exception and 1.
            if (!parseNumber(argv[++i], options.officers) || options.officers < 1 || options.officers > sample::MaxOfficers)
                return usage();
        } else if (arg == "--seed" && hasValue) {
            if (!parseNumber(argv[++i], options.seed))
                return usage();
        } else if (!arg.starts_with("--") && folder.empty()) {
            // Only the first such argument is the folder; a second finds it filled and goes to
            // usage(). A single dash does not mark an unknown option, so -x names a folder.
            folder = arg;
        } else {
            return usage();
        }
    }
    if (folder.empty())
        return usage();

    try {
        const sample::SampleLayout layout = sample::WriteSampleArchive(folder, options);
        // %llu needs unsigned long long, while std::uint64_t is unsigned long on some platforms,
        // hence the cast.
        std::printf("wrote %s and %s (%d officers, %llu bytes)\n", layout.dataPath.c_str(), layout.indexPath.c_str(),
                    layout.officerCount, static_cast<unsigned long long>(layout.dataSize));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-sample-archive: %s\n", error.what());
        return 1;
    }
    return 0;
}
