// make-sample-archive DIR [--edition jp|tc] [--officers N] [--seed S]
// Writes a generated archive pair into DIR for trying the editor and for the tests.
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "tools/SampleArchive.h"

namespace {

int usage()
{
    std::fputs("usage: make-sample-archive DIR [--edition jp|tc] [--officers N] [--seed S]\n", stderr);
    return 2;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value)
{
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
        const bool hasValue = i + 1 < argc;
        if (arg == "--edition" && hasValue) {
            const std::string_view value = argv[++i];
            if (value == "jp")
                options.edition = Edition::Japanese;
            else if (value == "tc")
                options.edition = Edition::TraditionalChinese;
            else
                return usage();
        } else if (arg == "--officers" && hasValue) {
            if (!parseNumber(argv[++i], options.officers) || options.officers < 1 || options.officers > sample::MaxOfficers)
                return usage();
        } else if (arg == "--seed" && hasValue) {
            if (!parseNumber(argv[++i], options.seed))
                return usage();
        } else if (!arg.starts_with("--") && folder.empty()) {
            folder = arg;
        } else {
            return usage();
        }
    }
    if (folder.empty())
        return usage();

    try {
        const sample::SampleLayout layout = sample::WriteSampleArchive(folder, options);
        std::printf("wrote %s and %s (%d officers, %llu bytes)\n", layout.dataPath.c_str(), layout.indexPath.c_str(),
                    layout.officerCount, static_cast<unsigned long long>(layout.dataSize));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-sample-archive: %s\n", error.what());
        return 1;
    }
    return 0;
}
