// gfxidgen: turns HMI design data into the C++ source of the static
// identifier table. The build runs it on the build host; see
// docs/design-data.md for the file format, the errors and how the output is
// written.
//
// Exit status: 0 when the table (or the help or version) was written, 1
// when the design data are invalid, a file could not be read or written, the
// output was refused or memory ran out, 2 for a wrong command line, 3 when
// ids moved or were removed against the baseline (BaselineCheck.h).
//
// The output is never the only copy of anything: a regular file is replaced
// whole through a temporary beside it (synced before and after the rename),
// or left as it was; a device or FIFO is written in place and never
// replaced; anything else, or a design file named as the output, is refused
// before anything is written.
#include "BaselineCheck.h"
#include "CDesignTable.h"
#include "DesignFile.h"
#include "HostFiles.h"
#include "TableSource.h"
#include "TextQuoting.h"
#include "ToolVersion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{

constexpr int s_exitInvalid = 1;
constexpr int s_exitUsage = 2;

const char s_usage[] = "usage: gfxidgen -o OUTPUT.cpp FILE...\n"
                       "       gfxidgen --baseline DUMP [--baseline-warn] -o OUTPUT.cpp FILE...\n"
                       "       gfxidgen --dump -o OUTPUT.txt FILE...\n"
                       "\n"
                       "Writes the static identifier table generated from the design files to\n"
                       "OUTPUT.cpp: entry 0, then each file's entries sorted in byte order, the\n"
                       "files in the order given. Each file holds one entry a line, such as\n"
                       "  eGfxIdWidget_Main|Header:Title\n"
                       "Nothing is written when any line is invalid.\n"
                       "\n"
                       "  -o OUTPUT.cpp   the source file to write\n"
                       "  -h, --help      show this text\n"
                       "  --version       show the version\n"
                       "  --              end of options\n";

int usageError(const std::string& what)
{
    std::fprintf(stderr, "gfxidgen: %s\n%s%s", what.c_str(), s_usage, gfxidgen::s_baselineUsage);
    return s_exitUsage;
}

// The help and the version go to stdout. A text that did not reach its
// reader (a full disk, a closed stream) is no success, and says why.
int printToStdout(const std::string& text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (!written || std::fflush(stdout) != 0)
    {
        const int writeErrno = errno != 0 ? errno : EIO;
        std::fprintf(stderr, "gfxidgen: cannot write to standard output: %s\n",
                     std::strerror(writeErrno));
        return s_exitInvalid;
    }
    return 0;
}

namespace host = gfxidgen::host;

// A path as messages show it: bytes a terminal could act on escaped.
std::string shown(const std::string& path)
{
    return gfxidgen::escapeForMessage(path);
}

// `level` is "error", or "warning" for a file whose failure fails nothing.
void reportFileError(const std::string& path, const char* level, const char* what,
                     host::ErrorCode error)
{
    std::fprintf(stderr, "%s: %s: %s: %s\n", shown(path).c_str(), level, what,
                 host::errorText(error).c_str());
}

// A file that an output must never be, and what it is to the run.
struct Guarded
{
    std::string path;
    const char* role; // "the design file", "the baseline", "the table"
};

// How an output is to be written, decided from what it is now.
struct OutputPlan
{
    enum EKind
    {
        eCreate,  // nothing there yet: a new regular file
        eReplace, // a regular file (or a symbolic link to one): replaced whole
        eInPlace  // a character device or FIFO: written, never replaced
    };
    EKind kind = eCreate;
    // Where it goes: the output itself, or the regular file at the end of
    // its symbolic links, which are kept.
    std::string target;
    unsigned mode = 0;
};

// Decides how to write `output`, or refuses with a message: when it is one
// of the `guarded` files (compared as files, so any spelling, hard link or
// symbolic link counts), or a kind of file not to write to. Devices and FIFOs
// are written in place when `inPlaceAllowed`, refused otherwise.
bool planOutput(const std::string& output, const std::vector<Guarded>& guarded, bool inPlaceAllowed,
                const char* level, OutputPlan& plan)
{
    host::FileStatus outputStatus;
    host::ErrorCode error = 0;
    if (!host::statPath(output, outputStatus, error))
    {
        if (host::isNotFound(error) && host::isLink(output))
        {
            std::fprintf(stderr,
                         "%s: %s: is a symbolic link to a file that does not exist; not written\n",
                         shown(output).c_str(), level);
            return false;
        }
        if (!host::isNotFound(error))
        {
            reportFileError(output, level, "cannot use as the output", error);
            return false;
        }
        plan.kind = OutputPlan::eCreate;
        plan.target = output;
        plan.mode = host::newFileMode();
        return true;
    }

    for (const Guarded& file : guarded)
    {
        host::FileStatus status;
        if (host::statPath(file.path, status, error) && status.id == outputStatus.id)
        {
            std::fprintf(stderr, "%s: %s: is %s %s; not written\n", shown(output).c_str(), level,
                         file.role, shown(file.path).c_str());
            return false;
        }
    }

    if (outputStatus.kind == host::EFileKind::eRegular && outputStatus.readOnly)
    {
        std::fprintf(stderr, "%s: %s: is read-only; not written\n", shown(output).c_str(), level);
        return false;
    }
    if (outputStatus.kind == host::EFileKind::eRegular)
    {
        plan.kind = OutputPlan::eReplace;
        plan.mode = outputStatus.mode;
        plan.target = output;
        if (host::isLink(output) && !host::resolveLinks(output, plan.target, error))
        {
            reportFileError(output, level, "cannot follow the symbolic link", error);
            return false;
        }
        return true;
    }
    const bool inPlaceKind = outputStatus.kind == host::EFileKind::eCharDevice ||
                             outputStatus.kind == host::EFileKind::eFifo;
    if (inPlaceKind && inPlaceAllowed)
    {
        plan.kind = OutputPlan::eInPlace;
        plan.target = output;
        return true;
    }
    std::fprintf(stderr, "%s: %s: is %s, not a regular file%s; not written\n",
                 shown(output).c_str(), level, host::describeFileKind(outputStatus.kind),
                 inPlaceAllowed ? ", character device or FIFO" : "");
    return false;
}

bool writeInPlace(const std::string& output, const std::string& contents)
{
    host::ErrorCode error = 0;
    switch (host::writeInPlace(output, contents, error))
    {
    case host::EInPlaceResult::eWritten:
        return true;
    case host::EInPlaceResult::eOpenFailed:
        reportFileError(output, "error", "cannot open", error);
        return false;
    case host::EInPlaceResult::eChanged:
        std::fprintf(stderr, "%s: error: changed while gfxidgen ran; not written\n",
                     shown(output).c_str());
        return false;
    case host::EInPlaceResult::eWriteFailed:
        break;
    }
    reportFileError(output, "error", "cannot write", error);
    return false;
}

// Removes what killed runs left beside the target (never a file in `keep`),
// saying what went.
void sweepBeside(const std::string& directory, const std::vector<host::FileId>& keep)
{
    host::removeStaleTemporaries(
        directory, keep,
        [](const std::string& removed) {
            std::fprintf(stderr,
                         "gfxidgen: removed %s, the temporary of a run that did not finish\n",
                         shown(removed).c_str());
        },
        [](const std::string& name, const std::string& keptAs) {
            std::fprintf(stderr,
                         "gfxidgen: warning: %s was replaced while it was checked for removal; "
                         "what took its place is kept as %s\n",
                         shown(name).c_str(), shown(keptAs).c_str());
        });
}

// Writes a new file beside the target and puts it in the target's place only
// when it is whole and on the disk, so that the target holds the old contents
// or the new, never part of them, whatever happens and however many runs
// race; the rename reaches the disk before we return.
bool writeByRename(const std::string& output, const OutputPlan& plan, const std::string& contents,
                   const std::vector<host::FileId>& keep, const char* level)
{
    const std::string directory = host::directoryOf(plan.target);
    sweepBeside(directory, keep);
    host::CReplacement temporary;
    host::ErrorCode error = 0;
    if (!temporary.create(directory, plan.mode, error))
    {
        std::fprintf(stderr, "%s: %s: cannot create a temporary file in %s: %s\n",
                     shown(output).c_str(), level, shown(directory).c_str(),
                     host::errorText(error).c_str());
        return false;
    }
    if (!temporary.write(contents, error))
    {
        std::fprintf(stderr, "%s: %s: cannot write %s: %s\n", shown(output).c_str(), level,
                     shown(temporary.path()).c_str(), host::errorText(error).c_str());
        return false;
    }
    switch (temporary.replace(plan.target, error))
    {
    case host::CReplacement::EReplaceResult::eReplaced:
        break;
    case host::CReplacement::EReplaceResult::eBusy:
        std::fprintf(stderr,
                     "%s: %s: cannot replace %s: it is open in another process (%s); it is left "
                     "as it was\n",
                     shown(output).c_str(), level, shown(plan.target).c_str(),
                     host::errorText(error).c_str());
        return false;
    case host::CReplacement::EReplaceResult::eFailed:
        std::fprintf(stderr, "%s: %s: cannot rename %s to %s: %s\n", shown(output).c_str(), level,
                     shown(temporary.path()).c_str(), shown(plan.target).c_str(),
                     host::errorText(error).c_str());
        return false;
    }
    // The new file is in place and whole either way; only its surviving a
    // power cut is in doubt, which is worth a warning, not a failure.
    if (!host::syncDirectory(directory, error))
    {
        std::fprintf(stderr,
                     "%s: warning: written, but cannot sync the directory %s: %s; the new "
                     "table may not survive a power cut\n",
                     shown(output).c_str(), shown(directory).c_str(),
                     host::errorText(error).c_str());
    }
    return true;
}

// Writes `contents` to `output` as planned: in place or by rename.
bool writeOutput(const std::string& output, const OutputPlan& plan, const std::string& contents,
                 const std::vector<host::FileId>& keep, const char* level = "error")
{
    return plan.kind == OutputPlan::eInPlace ? writeInPlace(output, contents)
                                             : writeByRename(output, plan, contents, keep, level);
}

// The files of the run, by what they are: the sweep removes none of them.
std::vector<host::FileId> runFiles(const std::vector<std::string>& paths)
{
    std::vector<host::FileId> ids;
    for (const std::string& path : paths)
    {
        host::FileStatus status;
        host::ErrorCode ignored = 0;
        if (!path.empty() && host::statPath(path, status, ignored))
        {
            ids.push_back(status.id);
        }
    }
    return ids;
}

// Keeps the whole report of a listing that was cut beside the output,
// written as the output is. It never replaces the table, a design file or
// the baseline, under whatever name or link, and only ever goes to a regular
// file (a FIFO there would stop the build). Its failure fails nothing:
// with --baseline-warn it is a warning.
void keepFullReport(const std::string& output, const OutputPlan& plan,
                    const std::vector<std::string>& inputs, const std::string& baseline,
                    const std::string& report, const std::vector<host::FileId>& keep, bool warnOnly)
{
    if (plan.kind == OutputPlan::eInPlace)
    {
        std::fputs("gfxidgen: the whole list is kept beside an output file only; gfxid diff "
                   "lists it\n",
                   stderr);
        return;
    }
    const char* const level = warnOnly ? "warning" : "error";
    const std::string file = output + gfxidgen::s_changesFileSuffix;
    std::vector<Guarded> guarded = {{output, "the table"}};
    for (const std::string& input : inputs)
    {
        guarded.push_back({input, "the design file"});
    }
    guarded.push_back({baseline, "the baseline"});
    OutputPlan filePlan;
    if (planOutput(file, guarded, false, level, filePlan) &&
        writeOutput(file, filePlan, report, keep, level))
    {
        std::fprintf(stderr, "gfxidgen: the whole list, as gfxid diff reports it: %s\n",
                     shown(file).c_str());
    }
}

int run(int argc, char** argv)
{
    // First, so that even a usage message that cannot be shown changes
    // nothing.
    host::installSignalHandlers();
    std::string output;
    bool haveOutput = false;
    std::vector<std::string> inputs;
    gfxidgen::BaselineOptions baseline;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        std::string optionError;
        const int taken =
            optionsEnded ? 0 : gfxidgen::takeBaselineOption(argc, argv, i, baseline, optionError);
        if (taken != 0)
        {
            if (taken < 0)
            {
                return usageError(optionError);
            }
            i += taken - 1;
            continue;
        }
        if (!optionsEnded && (arg == "-h" || arg == "--help"))
        {
            return printToStdout(std::string(s_usage) + gfxidgen::s_baselineUsage);
        }
        if (!optionsEnded && arg == "--version")
        {
            return printToStdout(std::string("gfxidgen (ravelin) ") + gfxidgen::getToolVersion() +
                                 "\n");
        }
        if (!optionsEnded && arg == "-o")
        {
            if (haveOutput)
            {
                return usageError("-o given twice");
            }
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
            {
                return usageError("-o needs a file name");
            }
            output = argv[++i];
            haveOutput = true;
        }
        else if (!optionsEnded && arg == "--")
        {
            optionsEnded = true;
        }
        else if (!optionsEnded && arg.size() > 1 && arg[0] == '-')
        {
            return usageError("unknown option " + gfxidgen::quoteForMessage(arg, 0, '\''));
        }
        else
        {
            inputs.push_back(arg);
        }
    }
    if (!haveOutput)
    {
        return usageError("no output file (-o OUTPUT.cpp)");
    }
    if (inputs.empty())
    {
        return usageError("no design files");
    }
    const std::string conflict = gfxidgen::checkBaselineOptions(baseline);
    if (!conflict.empty())
    {
        return usageError(conflict);
    }

    OutputPlan plan;
    std::vector<Guarded> designFiles;
    for (const std::string& input : inputs)
    {
        designFiles.push_back({input, "the design file"});
    }
    if (!planOutput(output, designFiles, true, "error", plan))
    {
        return s_exitInvalid;
    }

    gfxidgen::CDesignTable table;
    bool allRead = true;
    for (const std::string& input : inputs)
    {
        if (table.hasStopped())
        {
            break;
        }
        std::string error;
        if (!gfxidgen::readDesignFile(input, table, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            allRead = false;
        }
    }

    if (table.hasErrors() || !allRead)
    {
        for (const std::string& error : table.getErrors())
        {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        if (table.hasStopped())
        {
            std::fprintf(stderr, "gfxidgen: too many errors; stopped at %s\n",
                         table.getStopPlace().c_str());
        }
        std::fprintf(stderr, "gfxidgen: no table written\n");
        return s_exitInvalid;
    }

    // An empty design file still gives a table that builds, but every
    // lookup of its names then answers INVALID_GFXID (a placeholder made
    // at configure time, an export that failed): say so, and go on.
    for (std::size_t run = 0; run < inputs.size(); ++run)
    {
        if (table.getRunSizes()[run] == 0)
        {
            std::fprintf(stderr, "%s: warning: the design file holds no entries\n",
                         shown(inputs[run]).c_str());
        }
    }

    const gfxidgen::BaselineVerdict verdict =
        gfxidgen::compareWithBaseline(baseline, table.getEntries(), inputs, output);
    std::fputs(verdict.messages.c_str(), stderr);
    // Read before anything is written, so that what this run writes cannot
    // become one of them.
    std::vector<std::string> given = inputs;
    given.push_back(baseline.baseline);
    given.push_back(output);
    given.push_back(output + gfxidgen::s_changesFileSuffix);
    const std::vector<host::FileId> keep = runFiles(given);
    if (!verdict.fullReport.empty())
    {
        keepFullReport(output, plan, inputs, baseline.baseline, verdict.fullReport, keep,
                       baseline.warnOnly);
    }
    std::fputs(verdict.closing.c_str(), stderr);
    if (verdict.status != 0)
    {
        return verdict.status;
    }
    const std::string source =
        gfxidgen::makeOutputText(baseline, table.getEntries(), table.getRunSizes());
    return writeOutput(output, plan, source, keep) ? 0 : s_exitInvalid;
}

} // namespace

int main(int argc, char** argv)
{
    try
    {
        std::vector<std::string> words = host::commandLine(argc, argv);
        std::vector<char*> line;
        for (std::string& word : words)
        {
            line.push_back(word.data());
        }
        line.push_back(nullptr);
        return run(static_cast<int>(words.size()), line.data());
    }
    catch (const std::bad_alloc&)
    {
        // The temporary, if any, is gone with the guard that held it.
        std::fputs("gfxidgen: out of memory; no table written\n", stderr);
        return s_exitInvalid;
    }
}
