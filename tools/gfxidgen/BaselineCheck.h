// The id baseline of gfxidgen: a committed dump of a table's ids (the format
// gfxid dump writes, IdDump.h) that each new table is compared with before it
// is written, so that a build stops, or warns, when a static id moves or a
// name goes. Added names pass: nothing built against the baseline knows them.
//
// gfxidgen also writes that dump itself (--dump), because it runs on the
// build host even in a cross build, where gfxid, a program of the target,
// does not; the build's refresh target uses it.
//
// Nothing here writes a file: the comparison reads the baseline and returns
// its verdict and messages, and gfxidgen's own writer writes the output.
#ifndef GFXIDGEN_BASELINECHECK_H
#define GFXIDGEN_BASELINECHECK_H

#include <cstddef>
#include <string>
#include <vector>

namespace gfxidgen
{

// gfxidgen's exit status when ids moved or were removed against the
// baseline (without --baseline-warn): no table is written.
inline constexpr int s_exitIdsChanged = 3;

struct BaselineOptions
{
    std::string baseline;       // --baseline DUMP; empty: no comparison
    bool warnOnly = false;      // --baseline-warn: warn, and write the table
    std::string refreshCommand; // --baseline-refresh TEXT: shown in messages
    bool writeDump = false;     // --dump: write the table as a dump instead
};

// The lines of gfxidgen's usage text for these options.
extern const char s_baselineUsage[];

// Takes argv[i] when it is one of the options above, with its value; returns
// the number of arguments taken (0 when argv[i] is none of them), or -1 with
// `error` set when the option lacks its value.
int takeBaselineOption(int argc, char** argv, int i, BaselineOptions& options, std::string& error);

// Empty, or what is wrong with the options together.
std::string checkBaselineOptions(const BaselineOptions& options);

// A failing check lists at most this many changes on stderr, as the readers
// keep at most this many errors; the whole report goes to a file.
inline constexpr std::size_t s_maxListedChanges = 100;

// Where gfxidgen keeps the whole report of a listing that was cut: beside the
// output, named after it.
inline constexpr char s_changesFileSuffix[] = ".id-changes.txt";

struct BaselineVerdict
{
    int status = 0; // 0: write the table; otherwise gfxidgen's exit status
    // For stderr, each line ending in '\n': `messages`, then (when
    // `fullReport` is not empty) where the whole report was kept, then
    // `closing`.
    std::string messages;
    std::string fullReport; // gfxid diff's report, when the listing was cut
    std::string closing;
};

// Compares the checked table `entries` (CDesignTable::getEntries(), entry 0
// first) of `designFiles` with the baseline of `options`, before anything is
// written to `output`. Status 1 when the baseline cannot be read, is
// malformed or is the output itself; s_exitIdsChanged when ids moved or were
// removed and `options` does not only warn.
BaselineVerdict compareWithBaseline(const BaselineOptions& options,
                                    const std::vector<std::string>& entries,
                                    const std::vector<std::string>& designFiles,
                                    const std::string& output);

// What gfxidgen writes: the table's C++ source, or with --dump its dump.
std::string makeOutputText(const BaselineOptions& options, const std::vector<std::string>& entries,
                           const std::vector<std::size_t>& runSizes);

} // namespace gfxidgen

#endif
