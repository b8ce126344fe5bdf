// Diff family: gfxid diff on two tables of 300,000 entries, the old one and
// a new design version that inserts names into the first run (shifting every
// later id), removes and renames some. Three paths, each doing the whole
// work of its gfxid command but the final write to stdout:
//   compare  both tables already in memory: the comparison and the report;
//   designs  both sides read from two design files each, by the generator's
//            parser, then compared and reported; the files in random order,
//            so that the parser sorts every run;
//   designs_sorted  the same with each file already sorted, as design tools
//            write them (the reference design is), so no run needs sorting;
//   dumps    both sides read from dump files, then compared and reported.
// The inputs are written once to a temporary directory, so the file paths
// read from the page cache, as gfxid does on a build host.
#include "CDesignTable.h"
#include "CIdTable.h"
#include "CIdTableDiff.h"
#include "DesignFile.h"
#include "IdDump.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

constexpr std::size_t kEntries = 300000;
constexpr std::uint32_t kSeed = 20240517u;

// Type prefixes weighted roughly as the reference design's counts.
struct SWeightedType
{
    const char* prefix;
    unsigned int weight;
};
const SWeightedType kTypes[] = {
    {"eGfxIdParameter", 43},
    {"eGfxIdNodeParameter", 24},
    {"eGfxIdWidget", 8},
    {"eGfxIdWidgetType", 5},
    {"eGfxIdCurve", 5},
    {"eGfxIdParameterValue", 4},
    {"eGfxIdImportDefinition", 3},
    {"eGfxIdTrigger", 2},
    {"eGfxIdWidgetAnimation", 2},
    {"eGfxIdLayout", 1},
    {"eGfxIdCompositeAnimation", 1},
    {"eGfxIdSignal", 1},
    {"eGfxIdScript", 1},
};

const char* const kWords[] = {"Home",   "Radio",  "Media",   "Climate", "Phone",  "Nav",
                              "Screen", "Panel",  "Button",  "List",    "Card",   "Title",
                              "Icon",   "Slider", "Tab Bar", "Overlay", "Dialog", "Value"};

// A design version: its runs as file contents, one entry a line.
struct SDesign
{
    std::vector<std::string> runs;
};

std::string makeEntry(std::mt19937& random)
{
    unsigned int total = 0;
    for (const SWeightedType& type : kTypes)
        total += type.weight;
    unsigned int pick = static_cast<unsigned int>(random() % total);
    const char* prefix = kTypes[0].prefix;
    for (const SWeightedType& type : kTypes)
    {
        if (pick < type.weight)
        {
            prefix = type.prefix;
            break;
        }
        pick -= type.weight;
    }
    std::string entry = std::string(prefix) + "_";
    const std::size_t depth = 2 + random() % 4;
    for (std::size_t level = 0; level < depth; ++level)
    {
        if (level != 0)
            entry += '|';
        entry += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
        entry += ' ';
        entry += std::to_string(random() % 1000);
    }
    return entry;
}

// Old: 300,000 distinct entries, a sixth in run 1. New: 600 entries inserted
// into run 1, 300 removed and 300 renamed across both runs.
void makeDesigns(SDesign& oldDesign, SDesign& newDesign)
{
    std::mt19937 random(kSeed);
    constexpr std::size_t kInserted = 600;
    std::vector<std::string> entries;
    entries.reserve(kEntries + kInserted);
    // Distinct by construction: a serial number ends every name.
    for (std::size_t i = 0; i < kEntries + kInserted; ++i)
        entries.push_back(makeEntry(random) + " #" + std::to_string(i));

    const std::size_t run1 = kEntries / 6;
    std::string oldRuns[2];
    std::string newRuns[2];
    for (std::size_t i = 0; i < kEntries; ++i)
    {
        const std::size_t run = i < run1 ? 0 : 1;
        oldRuns[run] += entries[i] + '\n';
        if (i % 1000 == 7)
            continue; // removed in the new version
        newRuns[run] += entries[i] + (i % 1000 == 11 ? " renamed\n" : "\n");
    }
    for (std::size_t i = kEntries; i < kEntries + kInserted; ++i)
        newRuns[0] += entries[i] + '\n';
    oldDesign.runs.assign(std::begin(oldRuns), std::end(oldRuns));
    newDesign.runs.assign(std::begin(newRuns), std::end(newRuns));
}

// The lines of `text` in byte order.
std::string sortedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        const std::size_t end = text.find('\n', pos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line + '\n';
    return sorted;
}

gfxidgen::CIdTable tableOf(const std::vector<std::string>& files)
{
    gfxidgen::CDesignTable design;
    for (const std::string& file : files)
    {
        std::string error;
        if (!gfxidgen::readDesignFile(file, design, error))
            throw std::runtime_error(error);
    }
    if (design.hasErrors())
        throw std::runtime_error(design.getErrors().front());
    return gfxidgen::CIdTable::fromTexts(design.getEntries());
}

gfxidgen::CIdTable tableOfDump(const std::string& file)
{
    gfxidgen::CDumpReader reader(file);
    std::string error;
    if (!gfxidgen::readDumpFile(file, reader, error, nullptr, true))
        throw std::runtime_error(error);
    if (reader.hasErrors())
        throw std::runtime_error(reader.getErrors().front());
    return reader.takeTable();
}

// The inputs, written once and removed at exit.
struct SInputs
{
    std::string directory;
    std::vector<std::string> oldFiles;
    std::vector<std::string> newFiles;
    std::vector<std::string> oldSortedFiles;
    std::vector<std::string> newSortedFiles;
    std::string oldDump;
    std::string newDump;
    gfxidgen::CIdTable oldTable;
    gfxidgen::CIdTable newTable;
    std::vector<std::string> written;

    SInputs()
    {
        char pattern[] = "/tmp/ravelin-diff-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("cannot make a temporary directory");
        directory = pattern;
        SDesign oldDesign;
        SDesign newDesign;
        makeDesigns(oldDesign, newDesign);
        for (std::size_t run = 0; run < oldDesign.runs.size(); ++run)
        {
            oldFiles.push_back(
                write("old-run" + std::to_string(run + 1) + ".txt", oldDesign.runs[run]));
            newFiles.push_back(
                write("new-run" + std::to_string(run + 1) + ".txt", newDesign.runs[run]));
            oldSortedFiles.push_back(write("old-sorted-run" + std::to_string(run + 1) + ".txt",
                                           sortedLines(oldDesign.runs[run])));
            newSortedFiles.push_back(write("new-sorted-run" + std::to_string(run + 1) + ".txt",
                                           sortedLines(newDesign.runs[run])));
        }
        oldTable = tableOf(oldFiles);
        newTable = tableOf(newFiles);
        std::string dump;
        std::string error;
        gfxidgen::writeDump(oldTable, dump, error);
        oldDump = write("old.dump", dump);
        gfxidgen::writeDump(newTable, dump, error);
        newDump = write("new.dump", dump);
    }
    ~SInputs()
    {
        for (const std::string& file : written)
            ::unlink(file.c_str());
        ::rmdir(directory.c_str());
    }
    SInputs(const SInputs&) = delete;
    SInputs& operator=(const SInputs&) = delete;

    std::string write(const std::string& name, const std::string& contents)
    {
        const std::string path = directory + "/" + name;
        std::ofstream(path, std::ios::binary) << contents;
        written.push_back(path);
        return path;
    }
};

const SInputs& inputs()
{
    static const SInputs s_inputs;
    return s_inputs;
}

void report(benchmark::State& state, const gfxidgen::CIdTable& oldTable,
            const gfxidgen::CIdTable& newTable)
{
    const gfxidgen::CIdTableDiff diff(oldTable, newTable);
    std::string text = diff.formatText(false);
    benchmark::DoNotOptimize(text.data());
    state.counters["moved"] = static_cast<double>(diff.getTotals().moved);
    state.counters["removed"] = static_cast<double>(diff.getTotals().removed);
    state.counters["added"] = static_cast<double>(diff.getTotals().added);
    state.counters["report_bytes"] = static_cast<double>(text.size());
}

void BM_DiffCompare(benchmark::State& state)
{
    const SInputs& in = inputs();
    for (auto _ : state)
        report(state, in.oldTable, in.newTable);
    state.counters["per_iter"] = 1;
    state.counters["old_entries"] = static_cast<double>(in.oldTable.getEntries().size());
    state.counters["new_entries"] = static_cast<double>(in.newTable.getEntries().size());
}

void BM_DiffDesigns(benchmark::State& state)
{
    const SInputs& in = inputs();
    for (auto _ : state)
    {
        const gfxidgen::CIdTable oldTable = tableOf(in.oldFiles);
        const gfxidgen::CIdTable newTable = tableOf(in.newFiles);
        report(state, oldTable, newTable);
    }
    state.counters["per_iter"] = 1;
}

void BM_DiffSortedDesigns(benchmark::State& state)
{
    const SInputs& in = inputs();
    for (auto _ : state)
    {
        const gfxidgen::CIdTable oldTable = tableOf(in.oldSortedFiles);
        const gfxidgen::CIdTable newTable = tableOf(in.newSortedFiles);
        report(state, oldTable, newTable);
    }
    state.counters["per_iter"] = 1;
}

void BM_DiffDumps(benchmark::State& state)
{
    const SInputs& in = inputs();
    for (auto _ : state)
    {
        const gfxidgen::CIdTable oldTable = tableOfDump(in.oldDump);
        const gfxidgen::CIdTable newTable = tableOfDump(in.newDump);
        report(state, oldTable, newTable);
    }
    state.counters["per_iter"] = 1;
}

} // namespace

BENCHMARK(BM_DiffCompare)->Name("diff/compare/ravelin/300000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffDesigns)->Name("diff/designs/ravelin/300000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffSortedDesigns)
    ->Name("diff/designs_sorted/ravelin/300000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffDumps)->Name("diff/dumps/ravelin/300000")->Unit(benchmark::kMillisecond);
