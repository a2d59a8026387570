// archive-fuzz-replay PATH...
// Runs the archive fuzz target once on each file given and on every file in each folder
// given (the seed corpus, the kept crash inputs), for builds without libFuzzer: the
// ordinary test suite and the gcc sanitizer build run them this way.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size);

namespace {

void runOne(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s (%zu bytes)\n", path.string().c_str(), bytes.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    int ran = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path given = argv[i];
        if (!std::filesystem::is_directory(given)) {
            if (!std::filesystem::is_regular_file(given)) {
                std::fprintf(stderr, "archive-fuzz-replay: no such file or folder: %s\n", argv[i]);
                return 1;
            }
            runOne(given);
            ++ran;
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(given))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            runOne(file);
            ++ran;
        }
    }
    std::printf("%d inputs ran, every promise held\n", ran);
    return ran > 0 ? 0 : 1;
}
