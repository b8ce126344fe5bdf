// gfxidgen: turns HMI design data into the C++ source of the static
// identifier table. The build runs it on the build host; see
// docs/design-data.md for the file format and the errors.
//
// Exit status: 0 when the table was written, 1 when the design data are
// invalid or a file could not be read or written, 2 for a wrong command line.
#include "CDesignTable.h"
#include "TableSource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{

constexpr int s_exitInvalid = 1;
constexpr int s_exitUsage = 2;

const char s_usage[] = "usage: gfxidgen -o OUTPUT.cpp FILE...\n"
                       "\n"
                       "Writes the static identifier table generated from the design files to\n"
                       "OUTPUT.cpp: entry 0, then each file's entries sorted in byte order, the\n"
                       "files in the order given. Each file holds one entry a line, such as\n"
                       "  eGfxIdWidget_Main|Header:Title\n"
                       "Nothing is written when any line is invalid.\n"
                       "\n"
                       "  -o OUTPUT.cpp   the source file to write\n"
                       "  -h, --help      show this text\n";

int usageError(const std::string& what)
{
    std::fprintf(stderr, "gfxidgen: %s\n%s", what.c_str(), s_usage);
    return s_exitUsage;
}

// Reads the whole file; on failure prints "FILE: error: ..." and returns false.
bool readFile(const std::string& path, std::string& contents)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s: error: cannot open: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    char buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        contents.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed)
    {
        std::fprintf(stderr, "%s: error: cannot read: %s\n", path.c_str(),
                     std::strerror(readErrno));
        return false;
    }
    return true;
}

// Writes beside the output and renames on success only, so that a failed or
// interrupted run never leaves a partial table where the build expects one.
bool writeFileAtomically(const std::string& path, const std::string& contents)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s: error: cannot create: %s\n", temporary.c_str(),
                     std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    int writeErrno = errno;
    if (std::fclose(file) != 0 && ok)
    {
        ok = false;
        writeErrno = errno;
    }
    if (!ok)
    {
        std::fprintf(stderr, "%s: error: cannot write: %s\n", temporary.c_str(),
                     std::strerror(writeErrno));
        std::remove(temporary.c_str());
        return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::fprintf(stderr, "%s: error: cannot rename %s to it: %s\n", path.c_str(),
                     temporary.c_str(), error.message().c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string output;
    bool haveOutput = false;
    std::vector<std::string> inputs;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (!optionsEnded && (arg == "-h" || arg == "--help"))
        {
            std::fputs(s_usage, stdout);
            return 0;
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
            return usageError("unknown option " + arg);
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

    gfxidgen::CDesignTable table;
    bool allRead = true;
    for (const std::string& input : inputs)
    {
        std::string contents;
        if (readFile(input, contents))
        {
            table.addRun(input, contents);
        }
        else
        {
            allRead = false;
        }
    }

    if (table.hasErrors() || !allRead)
    {
        for (const std::string& error : table.getErrors())
        {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        const std::size_t hidden = table.getErrorCount() - table.getErrors().size();
        if (hidden > 0)
        {
            std::fprintf(stderr, "gfxidgen: %zu more errors not shown\n", hidden);
        }
        std::fprintf(stderr, "gfxidgen: no table written\n");
        return s_exitInvalid;
    }

    if (!writeFileAtomically(output,
                             gfxidgen::writeTableSource(table.getEntries(), table.getRunSizes())))
    {
        return s_exitInvalid;
    }
    return 0;
}
