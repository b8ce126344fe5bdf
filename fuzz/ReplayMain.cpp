// Runs fuzz target inputs without libFuzzer, so that any compiler and any
// build (sanitizers, the 32-bit ARM target under emulation) replays the
// committed corpora and reproducers: each file named on the command line is
// read and passed once to LLVMFuzzerTestOneInput, after one
// LLVMFuzzerInitialize. A target reports a wrong answer by aborting, so the
// exit status tells a failed input; the file being replayed is printed first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s INPUT...\n", argv[0]);
        return 2;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i)
    {
        std::ifstream file(argv[i], std::ios::binary);
        if (!file)
        {
            std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[i]);
            return 1;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                      std::istreambuf_iterator<char>());
        if (file.bad())
        {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[i]);
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", argv[i], bytes.size());
        std::fflush(stderr);
        // A copy of exactly the input's size, so that a read past its end is
        // caught by the sanitizers as under libFuzzer.
        std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
    }
    return 0;
}
