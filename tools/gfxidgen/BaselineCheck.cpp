/*
 * Gives the table generator its id baseline step: options are parsed one at a time, checked
 * together, and then used to compare a new table with an earlier dump before output is written.
 * BaselineOptions carries the settings through all of these steps, and an empty baseline path in
 * it turns the comparison off. The comparison reads the dump, diffs it against the new entries and
 * returns a BaselineVerdict with a status and texts for the caller to act on. The output text is
 * then built separately, as C++ source or as a dump.
 */
#include "BaselineCheck.h"

#include "CIdTable.h"
#include "CIdTableDiff.h"
#include "HostFiles.h"
#include "IdDump.h"
#include "TableSource.h"
#include "TextQuoting.h"

#include <algorithm>

namespace gfxidgen
{

// The exit status 3 is spelled out in this text, so it has to change together with
// s_exitIdsChanged. The extern declaration in the included header gives this const array external
// linkage.
const char s_baselineUsage[] =
    "  --baseline DUMP        compare the table with the id baseline DUMP (a dump,\n"
    "                         as gfxid dump writes it) first: when an id moved or\n"
    "                         a name was removed, list the changes and write\n"
    "                         nothing (exit status 3); added names pass\n"
    "  --baseline-warn        with --baseline: list such changes as a warning and\n"
    "                         write the table\n"
    "  --baseline-refresh CMD the command that refreshes the baseline, for the\n"
    "                         messages (default: the gfxidgen --dump command)\n"
    "  --dump                 write the table as a dump instead of C++ source\n";

namespace
{

std::string refreshCommand(const BaselineOptions& options,
                           const std::vector<std::string>& designFiles)
{
    // The caller's command is shown as given, its control bytes escaped.
    if (!options.refreshCommand.empty())
    {
        return escapeForMessage(options.refreshCommand);
    }
    // The -- marks, by convention, the end of the options, so a design file whose name starts with
    // a dash is still read as a file.
    std::string command = "gfxidgen --dump -o " + shellWordForMessage(options.baseline) + " --";
    for (const std::string& file : designFiles)
    {
        command += " " + shellWordForMessage(file);
    }
    return command;
}

// The first s_maxListedChanges change lines of `listing` (with their type
// headings); `unlisted` gets the number of change lines left out.
std::string cutListing(const std::string& listing, std::size_t& unlisted)
{
    unlisted = 0;
    std::size_t listed = 0;
    std::size_t pos = 0;
    std::size_t end = listing.size();
    while (pos < listing.size())
    {
        const std::size_t newline = listing.find('\n', pos);
        // A last line without a newline makes next the size of the listing, which ends the loop.
        const std::size_t next = newline == std::string::npos ? listing.size() : newline + 1;
        // Change lines are indented; headings, blank lines and the verdict
        // are not.
        if (listing.compare(pos, 2, "  ") == 0)
        {
            if (listed == s_maxListedChanges)
            {
                // pos only grows, so the minimum keeps the start of the first line left out; the
                // scan goes on just to count the rest.
                end = std::min(end, pos);
                ++unlisted;
            }
            else
            {
                ++listed;
            }
        }
        pos = next;
    }
    return listing.substr(0, end);
}

} // namespace

// The caller moves i on by a positive result: 1 for a flag, 2 for an option with its value.
// argv[i] must exist. A repeated option overwrites the earlier value.
int takeBaselineOption(int argc, char** argv, int i, BaselineOptions& options, std::string& error)
{
    const std::string arg = argv[i];
    if (arg == "--baseline-warn")
    {
        options.warnOnly = true;
        return 1;
    }
    if (arg == "--dump")
    {
        options.writeDump = true;
        return 1;
    }
    std::string* value = nullptr;
    if (arg == "--baseline")
    {
        value = &options.baseline;
    }
    else if (arg == "--baseline-refresh")
    {
        value = &options.refreshCommand;
    }
    else
    {
        return 0;
    }
    // An empty value counts as missing, because an empty string in the options stands for "not
    // given".
    if (i + 1 >= argc || argv[i + 1][0] == '\0')
    {
        error = arg + " needs a value";
        return -1;
    }
    *value = argv[i + 1];
    return 2;
}

// Call this after the last argument has been taken: the options may come in any order, so
// --baseline-warn can precede its --baseline.
std::string checkBaselineOptions(const BaselineOptions& options)
{
    if (options.baseline.empty() && (options.warnOnly || !options.refreshCommand.empty()))
    {
        return options.warnOnly ? "--baseline-warn needs --baseline"
                                : "--baseline-refresh needs --baseline";
    }
    if (!options.baseline.empty() && options.writeDump)
    {
        return "--dump writes a baseline; it does not compare with one (--baseline)";
    }
    return std::string();
}

BaselineVerdict compareWithBaseline(const BaselineOptions& options,
                                    const std::vector<std::string>& entries,
                                    const std::vector<std::string>& designFiles,
                                    const std::string& output)
{
    BaselineVerdict verdict;
    if (options.baseline.empty())
    {
        return verdict;
    }
    const std::string refresh = refreshCommand(options, designFiles);
    const std::string baselineShown = escapeForMessage(options.baseline);
    // Tested before the baseline is read, since writing the table would replace the very ids it is
    // compared with. Status 1 applies here even with --baseline-warn.
    if (host::isSameFile(output, options.baseline))
    {
        verdict.status = 1;
        verdict.messages = escapeForMessage(output) + ": error: is the baseline " + baselineShown +
                           "; not written\ngfxidgen: no table written\n";
        return verdict;
    }

    CDumpReader reader(options.baseline);
    std::string readError;
    int readErrno = 0;
    const bool read = readDumpFile(options.baseline, reader, readError, &readErrno, true);
    // Reading can succeed and still leave errors in the reader, so both are tested before
    // takeTable() is called.
    if (!read || reader.hasErrors())
    {
        verdict.status = 1;
        if (!read)
        {
            verdict.messages += readError + "\n";
        }
        for (const std::string& error : reader.getErrors())
        {
            verdict.messages += error + "\n";
        }
        if (reader.hasStopped())
        {
            verdict.messages +=
                "gfxidgen: too many errors; stopped at " + reader.getStopPlace() + "\n";
        }
        // A baseline that is not there yet is made from the design; a
        // malformed one (a merge gone wrong, say) holds ids worth a look
        // before anything overwrites it, and a FIFO or a device (read error
        // 0) is no place to make one.
        if (read || readErrno == 0)
        {
            verdict.messages += std::string("gfxidgen: invalid baseline: it must be ") +
                                (read ? "a dump" : "a regular file holding a dump") +
                                ", as gfxid dump writes it; no table written\n";
        }
        else
        {
            verdict.messages +=
                "gfxidgen: no baseline read; to make it from the design files: " + refresh +
                "\ngfxidgen: no table written\n";
        }
        return verdict;
    }

    const CIdTable baseline = reader.takeTable();
    const CIdTable table = CIdTable::fromTexts(entries);
    const CIdTableDiff diff(baseline, table);
    if (diff.idsKept())
    {
        return verdict;
    }
    // The listing of gfxid diff without its table of counts per type, which
    // ends at the first empty line: in a build log only the changes matter.
    std::string report = diff.formatText(false);
    // The position is that of the first of the two newlines, so adding 2 starts the listing on the
    // line after the empty one. Without an empty line the whole report is listed.
    const std::size_t listing = report.find("\n\n");
    std::size_t unlisted = 0;
    const std::string cut =
        cutListing(listing == std::string::npos ? report : report.substr(listing + 2), unlisted);
    const CIdTableDiff::Counts& totals = diff.getTotals();
    verdict.messages = baselineShown + (options.warnOnly ? ": warning: " : ": error: ") +
                       "static ids changed against this baseline: " + std::to_string(totals.moved) +
                       " moved, " + std::to_string(totals.removed) + " removed\n" + cut;
    if (unlisted != 0)
    {
        verdict.messages += "gfxidgen: " + withThousands(unlisted) + " more changes not listed\n";
        // Moved only now, because the listing above was cut from report; cut holds its own copy of
        // the text.
        verdict.fullReport = std::move(report);
    }
    verdict.closing = "gfxidgen: if the new ids are meant (and whatever holds the old ones is "
                      "rebuilt), refresh the baseline: " +
                      refresh + "\n";
    // With --baseline-warn the status stays 0 although messages and closing are filled, so a
    // caller has to print them whatever the status is.
    if (!options.warnOnly)
    {
        verdict.status = s_exitIdsChanged;
        verdict.closing += "gfxidgen: no table written\n";
    }
    return verdict;
}

// runSizes matters only for the C++ source; the dump is built from the entries alone.
std::string makeOutputText(const BaselineOptions& options, const std::vector<std::string>& entries,
                           const std::vector<std::size_t>& runSizes)
{
    if (!options.writeDump)
    {
        return writeTableSource(entries, runSizes);
    }
    // A checked design holds printable ASCII only, which a dump always holds.
    std::string dump;
    std::string ignored;
    writeDump(CIdTable::fromTexts(entries), dump, ignored);
    return dump;
}

} // namespace gfxidgen
