// gfxid: shows HMI engineers what an identifier table holds: the static names
// of each type, a name's identifier, an identifier's name, the whole table as
// a dump, and which names moved between two tables. See docs/gfxid.md.
//
// The table is the one compiled into the library unless --design or --dump
// names another. Answers about the compiled-in table come from the library's
// own registries, so they are what the HMI gets at run time (dynamic ids
// aside: this process hands none out). Design files are read by the
// generator's own parser (tools/design), so they give exactly the table that
// gfxidgen would write, or its errors.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "CDesignTable.h"
#include "CIdTable.h"
#include "CIdTableDiff.h"
#include "DesignFile.h"
#include "HmiPlatformSeam.h"
#include "HostFiles.h"
#include "IdDump.h"
#include "TextQuoting.h"
#include "ToolVersion.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace
{

// Exit codes, as documented in docs/gfxid.md.
constexpr int kExitOk = 0;
constexpr int kExitNotFound = 1; // also: diff found ids moved or removed
constexpr int kExitUsage = 2;    // also: invalid design data, a malformed dump
constexpr int kExitFailure = 3;

const char kUsage[] =
    "usage: gfxid [-v] [TABLE]                list the static names of each identifier type\n"
    "       gfxid [-v] [TABLE] id TYPE NAME   print the identifier of NAME in TYPE\n"
    "       gfxid [-v] [TABLE] name TYPE ID   print the name of identifier ID in TYPE\n"
    "       gfxid [TABLE] dump [TABLE]        print the whole table as a dump\n"
    "       gfxid diff [--json] [--kept] OLD NEW\n"
    "                                         which names kept, moved, gained or lost an id\n"
    "       gfxid --help                      print this text\n"
    "       gfxid --version                   print the version\n"
    "\n"
    "TABLE is the table compiled into the library unless given as\n"
    "  --design FILE...   the table that gfxidgen makes of these design files, in order\n"
    "  --dump FILE        a dump that gfxid dump wrote\n"
    "OLD and NEW are --old-design FILE..., --old-dump FILE, --new-design FILE... and\n"
    "--new-dump FILE; a side not given is the compiled-in table. A design file list\n"
    "ends at the next option (or, before the command, at the command).\n"
    "TYPE is an identifier type's enumerator name (eGfxIdWidget) or its value (0 to 19).\n"
    "ID is a decimal number or a hexadecimal one with 0x (0 to 4294967295).\n"
    "-v shows the library's trace lines and reports on stderr. -- ends the options.\n"
    "Exit codes: 0 found (diff: ids kept), 1 no such name or identifier (diff: ids\n"
    "moved or removed), 2 bad arguments or invalid table data, 3 failure.\n";

// Why the first write to stdout failed, or empty. stdio keeps only a flag;
// the cause is caught when it happens, for the last message: errno, or on
// Windows the system's own error, which the C runtime does not always map
// (a read-only handle leaves errno 0).
std::string s_outputFailure;

void noteOutput(bool written)
{
    if (written || !s_outputFailure.empty())
        return;
#if defined(_WIN32)
    const gfxidgen::host::ErrorCode error = gfxidgen::host::lastReadError();
    s_outputFailure = error != 0 ? gfxidgen::host::errorText(error) : std::strerror(EIO);
#else
    s_outputFailure = std::strerror(errno != 0 ? errno : EIO);
#endif
}

void writeOut(const std::string& text)
{
    noteOutput(std::fwrite(text.data(), 1, text.size(), stdout) == text.size());
}

void writeOut(const char* text)
{
    noteOutput(std::fputs(text, stdout) >= 0);
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void printOut(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    const int printed = std::vprintf(format, arguments);
    va_end(arguments);
    noteOutput(printed >= 0);
}

int usageError(const std::string& problem)
{
    std::fprintf(stderr, "gfxid: %s (see gfxid --help)\n", problem.c_str());
    return kExitUsage;
}

// A word the user typed, as messages show it: quoted, with every byte a
// terminal could act on escaped.
std::string echo(const std::string& text, char quote = '\'')
{
    return gfxidgen::quoteForMessage(text, 0, quote, 0);
}

// Why a failed read left no table: the first file that could not be read,
// with its cause, as the last line says it.
// `error` is the reader's (the build host's error code: errno, or Windows'
// own); `hint` is shown when the file is a directory.
void reportUnreadable(const char* what, const std::string& file, int error, const char* hint)
{
    gfxidgen::host::FileStatus status;
    gfxidgen::host::ErrorCode statError = 0;
    const bool isDirectory = gfxidgen::host::statPath(file, status, statError) &&
                             status.kind == gfxidgen::host::EFileKind::eDirectory;
    std::fprintf(stderr, "gfxid: cannot read the %s %s: %s%s; no table read\n", what,
                 echo(file).c_str(), gfxidgen::host::errorText(error).c_str(),
                 isDirectory ? hint : "");
}

bool isDecimal(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// An enumerator's name, or its value in decimal. Leading zeros are allowed,
// as in an ID: "019" and "0019" are both 19.
bool parseType(const std::string& text, unsigned int& type)
{
    for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
    {
        if (text == CGfxIdentifierRegistry::s_typePrefixes[k])
        {
            type = k;
            return true;
        }
    }
    if (!isDecimal(text))
        return false;
    unsigned int value = 0;
    for (const char c : text)
    {
        value = value * 10 + static_cast<unsigned int>(c - '0');
        if (value >= eGfxIdTypeCount)
            return false;
    }
    type = value;
    return true;
}

// Decimal, or hexadecimal after "0x"; the whole text, no sign, no blanks.
bool parseId(const std::string& text, unsigned int& id)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    const std::uint64_t limit = 0xFFFFFFFFu;
    std::uint64_t value = 0;
    for (const char c : digits)
    {
        const unsigned int digit = c <= '9' ? static_cast<unsigned int>(c - '0')
                                            : static_cast<unsigned int>((c | 0x20) - 'a' + 10);
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit)
            return false;
    }
    id = static_cast<unsigned int>(value);
    return true;
}

CGfxIdentifierRegistry& registryOf(unsigned int type)
{
    return CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
}

// Where a table comes from.
struct TableSource
{
    enum EKind
    {
        eCompiled,
        eDesign,
        eDump
    };
    EKind kind = eCompiled;
    std::vector<std::string> files;
};

// The compiled-in table, as the tools compare tables. Only entries that
// belong to a type have an id in a registry; so only they are held.
gfxidgen::CIdTable compiledTable()
{
    gfxidgen::CIdTable table;
    const std::uint32_t count = GfxIdentifiers::getStaticParameterIdCount();
    for (std::uint32_t index = 1; index < count; ++index)
        table.addText(index, GfxIdentifiers::getStaticParameterString(index));
    return table;
}

void printErrors(const std::vector<std::string>& errors, bool stopped, const std::string& stopPlace)
{
    for (const std::string& error : errors)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (stopped)
        std::fprintf(stderr, "gfxid: too many errors; stopped at %s\n", stopPlace.c_str());
}

// Reads the table of `source` into `table`; on failure prints every message
// (the generator's own for design files) and returns false: nothing
// half-read is ever used.
bool loadTable(const TableSource& source, gfxidgen::CIdTable& table)
{
    if (source.kind == TableSource::eCompiled)
    {
        table = compiledTable();
        return true;
    }
    if (source.kind == TableSource::eDesign)
    {
        gfxidgen::CDesignTable design;
        bool allRead = true;
        std::string unreadable;
        int unreadableErrno = 0;
        for (const std::string& file : source.files)
        {
            if (design.hasStopped())
                break;
            std::string error;
            int errorNumber = 0;
            if (!gfxidgen::readDesignFile(file, design, error, &errorNumber))
            {
                std::fprintf(stderr, "%s\n", error.c_str());
                if (allRead)
                {
                    unreadable = file;
                    unreadableErrno = errorNumber;
                }
                allRead = false;
            }
        }
        if (design.hasErrors() || !allRead)
        {
            printErrors(design.getErrors(), design.hasStopped(), design.getStopPlace());
            if (!allRead)
                reportUnreadable("design file", unreadable, unreadableErrno,
                                 " (name the design files in it)");
            else
                std::fputs("gfxid: invalid design data; no table read\n", stderr);
            return false;
        }
        table = gfxidgen::CIdTable::fromTexts(design.getEntries());
        return true;
    }

    const std::string& file = source.files.front();
    gfxidgen::CDumpReader reader(file);
    std::string error;
    int errorNumber = 0;
    const bool read = gfxidgen::readDumpFile(file, reader, error, &errorNumber, false);
    if (!read)
        std::fprintf(stderr, "%s\n", error.c_str());
    if (reader.hasErrors() || !read)
    {
        printErrors(reader.getErrors(), reader.hasStopped(), reader.getStopPlace());
        if (!read)
            reportUnreadable("dump", file, errorNumber, " (name the dump file in it)");
        else
            std::fputs("gfxid: invalid dump; no table read\n", stderr);
        return false;
    }
    table = reader.takeTable();
    return true;
}

void printFigures(const std::vector<gfxidgen::CIdTable::TypeFigures>& figures,
                  std::uint32_t entryCount)
{
    using gfxidgen::withThousands;
    std::uint32_t staticNames = 0;
    printOut("%5s  %-27s  %12s  %12s  %13s\n", "Value", "Type", "Static names", "Lowest index",
             "Highest index");
    for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
    {
        const gfxidgen::CIdTable::TypeFigures& f = figures[k];
        const std::string lowest = f.names != 0 ? withThousands(f.lowest) : "-";
        const std::string highest = f.names != 0 ? withThousands(f.highest) : "-";
        printOut("%5u  %-27s  %12s  %12s  %13s\n", k, CGfxIdentifierRegistry::s_typePrefixes[k],
                 withThousands(f.names).c_str(), lowest.c_str(), highest.c_str());
        staticNames += f.names;
    }
    printOut("\nStatic names: %s\n", withThousands(staticNames).c_str());
    printOut("Table entries: %s\n", withThousands(entryCount).c_str());
}

int printCompiledFigures()
{
    // An entry counts for a type when it reads "prefix_name" and the type's
    // registry gives that name the entry's index.
    std::vector<gfxidgen::CIdTable::TypeFigures> figures(eGfxIdTypeCount);
    std::vector<std::size_t> prefixLengths(eGfxIdTypeCount);
    for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
    {
        registryOf(k);
        prefixLengths[k] = std::strlen(CGfxIdentifierRegistry::s_typePrefixes[k]);
    }
    const std::uint32_t entryCount = GfxIdentifiers::getStaticParameterIdCount();
    for (std::uint32_t index = 0; index < entryCount; ++index)
    {
        const char* entry = GfxIdentifiers::getStaticParameterString(index);
        for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
        {
            const std::size_t length = prefixLengths[k];
            if (std::strncmp(entry, CGfxIdentifierRegistry::s_typePrefixes[k], length) != 0 ||
                entry[length] != '_' || registryOf(k).getIdForName(entry + length + 1) != index)
                continue;
            gfxidgen::CIdTable::TypeFigures& f = figures[k];
            if (f.names == 0)
                f.lowest = index;
            f.highest = index;
            ++f.names;
        }
    }
    printFigures(figures, entryCount);
    return kExitOk;
}

int printId(const TableSource& source, unsigned int type, const std::string& name)
{
    unsigned int id = CGfxIdentifierRegistry::INVALID_GFXID;
    if (source.kind == TableSource::eCompiled)
    {
        id = registryOf(type).getIdForName(name.c_str());
    }
    else
    {
        gfxidgen::CIdTable table;
        if (!loadTable(source, table))
            return kExitUsage;
        id = table.findId(type, name);
    }
    if (id == CGfxIdentifierRegistry::INVALID_GFXID)
    {
        // A name copied from a design file or the generated table still has
        // its prefix, which the registries never store.
        std::string hint;
        const unsigned int prefixType = gfxidgen::findEntryType(name);
        if (prefixType != eGfxIdTypeCount)
        {
            const std::string bare =
                name.substr(std::strlen(gfxidgen::getTypePrefix(prefixType)) + 1);
            hint = std::string("; NAME goes without its type prefix, as in: gfxid id ") +
                   gfxidgen::getTypePrefix(prefixType) + " " +
                   gfxidgen::shellWordForMessage(bare, true);
        }
        std::fprintf(stderr, "gfxid: no identifier for %s in %s%s\n", echo(name, '"').c_str(),
                     CGfxIdentifierRegistry::s_typePrefixes[type], hint.c_str());
        return kExitNotFound;
    }
    printOut("%u\n", id);
    return kExitOk;
}

int printName(const TableSource& source, unsigned int type, unsigned int id)
{
    std::string name;
    bool found = false;
    if (source.kind == TableSource::eCompiled)
    {
        const char* stored = registryOf(type).getRegisteredName(id);
        // The fallback is told apart by pointer: a static name may read the same.
        found = stored != CGfxIdentifierRegistry::getInvalidName();
        if (found)
            name = stored;
    }
    else
    {
        gfxidgen::CIdTable table;
        if (!loadTable(source, table))
            return kExitUsage;
        const gfxidgen::CIdTable::Entry* entry = table.findEntry(id);
        found = entry != nullptr && entry->type == type;
        if (found)
            name = table.getName(*entry);
    }
    if (!found)
    {
        std::fprintf(stderr, "gfxid: no name for identifier %u in %s\n", id,
                     CGfxIdentifierRegistry::s_typePrefixes[type]);
        return kExitNotFound;
    }
    printOut("%s\n", name.c_str());
    return kExitOk;
}

int printTable(const TableSource& source)
{
    if (source.kind == TableSource::eCompiled)
        return printCompiledFigures();
    gfxidgen::CIdTable table;
    if (!loadTable(source, table))
        return kExitUsage;
    printFigures(table.getTypeFigures(), table.getEntryCount());
    return kExitOk;
}

int printDump(const TableSource& source)
{
    gfxidgen::CIdTable table;
    if (!loadTable(source, table))
        return kExitUsage;
    std::string dump;
    std::string error;
    if (!gfxidgen::writeDump(table, dump, error))
    {
        std::fprintf(stderr, "gfxid: %s\n", error.c_str());
        return kExitFailure;
    }
    writeOut(dump);
    return kExitOk;
}

int printDiff(const TableSource& oldSource, const TableSource& newSource, bool json, bool listKept)
{
    // Both sides are read before anything is compared or printed.
    gfxidgen::CIdTable oldTable;
    gfxidgen::CIdTable newTable;
    const bool oldRead = loadTable(oldSource, oldTable);
    const bool newRead = loadTable(newSource, newTable);
    if (!oldRead || !newRead)
        return kExitUsage;
    const gfxidgen::CIdTableDiff diff(oldTable, newTable);
    const std::string report = json ? diff.formatJson(listKept) : diff.formatText(listKept);
    writeOut(report);
    return diff.idsKept() ? kExitOk : kExitNotFound;
}

// Without -v the library's trace lines, console lines and reports are
// dropped, so that stdout and stderr hold only gfxid's own answer. With -v
// they all go to stderr, keeping stdout for the answer still.
void routeDiagnostics(bool verbose)
{
    if (verbose)
    {
        hmiplatform::setConsoleReceiver(
            [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        return;
    }
    hmiplatform::setTraceReceiver([](const char*, const std::string&) {});
    hmiplatform::setConsoleReceiver([](const std::string&) {});
    hmiplatform::setAssertReceiver([](const hmiplatform::AssertReport&) {});
    hmiplatform::setBacktraceReceiver([](const std::string&) {});
}

bool isCommand(const std::string& word)
{
    return word == "id" || word == "name" || word == "dump" || word == "diff";
}

// The words of the command line, read from left to right. After "--" no
// word is an option.
class CWords
{
public:
    explicit CWords(const std::vector<std::string>& words) : m_words(words) {}

    bool atEnd() const { return m_next == m_words.size(); }
    const std::string& peek() const { return m_words[m_next]; }
    const std::string& take() { return m_words[m_next++]; }
    std::size_t left() const { return m_words.size() - m_next; }

    bool isOption(const std::string& word) const
    {
        return !m_optionsEnded && word.size() > 1 && word[0] == '-';
    }
    // Takes a "--" that ends the options; true if there was one.
    bool takeEndOfOptions()
    {
        if (m_optionsEnded || atEnd() || peek() != "--")
            return false;
        m_optionsEnded = true;
        ++m_next;
        return true;
    }

private:
    const std::vector<std::string>& m_words;
    std::size_t m_next = 0;
    bool m_optionsEnded = false;
};

// After --design: the files up to the next option, or (before the command)
// up to the command word.
bool takeDesignFiles(CWords& words, const std::string& option, bool stopAtCommand,
                     TableSource& source, std::string& problem)
{
    source.kind = TableSource::eDesign;
    source.files.clear();
    while (!words.atEnd())
    {
        if (words.takeEndOfOptions())
            continue;
        const std::string& word = words.peek();
        if (words.isOption(word) || (stopAtCommand && isCommand(word)))
            break;
        source.files.push_back(words.take());
    }
    if (source.files.empty())
    {
        problem = option + " needs at least one design file";
        return false;
    }
    return true;
}

bool takeDumpFile(CWords& words, const std::string& option, TableSource& source,
                  std::string& problem)
{
    words.takeEndOfOptions();
    if (words.atEnd() || words.peek().empty())
    {
        problem = option + " needs a dump file";
        return false;
    }
    source.kind = TableSource::eDump;
    source.files.assign(1, words.take());
    return true;
}

// --design FILE... or --dump FILE at `words`, if there is one: true when one
// was taken into `source`; `problem` is set when it was wrong.
bool takeTableOption(CWords& words, bool stopAtCommand, bool& given, TableSource& source,
                     std::string& problem)
{
    const std::string& word = words.peek();
    if (!words.isOption(word) || (word != "--design" && word != "--dump"))
        return false;
    const std::string option = words.take();
    if (given)
    {
        problem = "the table is given twice (" + option + ")";
        return true;
    }
    given = true;
    if (option == "--design")
        takeDesignFiles(words, option, stopAtCommand, source, problem);
    else
        takeDumpFile(words, option, source, problem);
    return true;
}

int runDiff(CWords& words)
{
    TableSource sides[2];
    bool given[2] = {false, false};
    bool json = false;
    bool listKept = false;
    while (!words.atEnd())
    {
        if (words.takeEndOfOptions())
            continue;
        const std::string word = words.take();
        if (!words.isOption(word))
            return usageError("diff: unexpected " + echo(word) +
                              " (tables are given as --old-design, --old-dump, --new-design "
                              "or --new-dump)");
        if (word == "-h" || word == "--help")
        {
            writeOut(kUsage);
            return kExitOk;
        }
        if (word == "--json")
        {
            json = true;
            continue;
        }
        if (word == "--kept")
        {
            listKept = true;
            continue;
        }
        const bool isOld = word.rfind("--old-", 0) == 0;
        const bool isNew = word.rfind("--new-", 0) == 0;
        const std::string what = word.substr(isOld || isNew ? 6 : 0);
        if ((!isOld && !isNew) || (what != "design" && what != "dump"))
            return usageError("diff: unknown option " + echo(word));
        const int side = isOld ? 0 : 1;
        if (given[side])
            return usageError("diff: the " + std::string(isOld ? "old" : "new") +
                              " table is given twice (" + word + ")");
        given[side] = true;
        std::string problem;
        const bool ok = what == "design" ? takeDesignFiles(words, word, false, sides[side], problem)
                                         : takeDumpFile(words, word, sides[side], problem);
        if (!ok)
            return usageError(problem);
    }
    if (!given[0] && !given[1])
        return usageError("diff needs --old-design, --old-dump, --new-design or --new-dump");
    return printDiff(sides[0], sides[1], json, listKept);
}

int run(const std::vector<std::string>& args)
{
    CWords words(args);
    bool verbose = false;
    bool tableGiven = false;
    TableSource table;
    while (!words.atEnd())
    {
        if (words.takeEndOfOptions())
            continue;
        const std::string& word = words.peek();
        if (!words.isOption(word))
            break;
        std::string problem;
        if (takeTableOption(words, true, tableGiven, table, problem))
        {
            if (!problem.empty())
                return usageError(problem);
            continue;
        }
        const std::string option = words.take();
        if (option == "-h" || option == "--help")
        {
            writeOut(kUsage);
            return kExitOk;
        }
        if (option == "--version")
        {
            printOut("gfxid (ravelin) %s\n", gfxidgen::getToolVersion());
            return kExitOk;
        }
        if (option == "-v" || option == "--verbose")
            verbose = true;
        else
            return usageError("unknown option " + echo(option));
    }
    routeDiagnostics(verbose);

    if (words.atEnd())
        return printTable(table);

    const std::string command = words.take();
    if (command == "dump")
    {
        while (!words.atEnd())
        {
            if (words.takeEndOfOptions())
                continue;
            if (words.isOption(words.peek()) && (words.peek() == "-h" || words.peek() == "--help"))
            {
                writeOut(kUsage);
                return kExitOk;
            }
            std::string problem;
            if (!takeTableOption(words, false, tableGiven, table, problem))
                return usageError("dump: unexpected " + echo(words.peek()));
            if (!problem.empty())
                return usageError(problem);
        }
        return printDump(table);
    }
    if (command == "diff")
    {
        if (tableGiven)
            return usageError("diff takes its tables as --old-... and --new-..., after diff");
        return runDiff(words);
    }
    if (command != "id" && command != "name")
        return usageError("unknown command " + echo(command));

    // After id and name every word is an operand; a "--" right after the
    // command is the end of options all the same.
    words.takeEndOfOptions();
    const std::size_t operands = words.left();
    if (operands != 2)
        return usageError("'" + command + "' takes TYPE and " + (command == "id" ? "NAME" : "ID") +
                          ", got " + std::to_string(operands) + " argument" +
                          (operands == 1 ? "" : "s"));
    const std::string typeText = words.take();
    const std::string operand = words.take();
    unsigned int type = 0;
    if (!parseType(typeText, type))
    {
        const std::string suggestion = gfxidgen::suggestTypePrefix(typeText);
        return usageError("unknown identifier type " + echo(typeText) +
                          " (an eGfxId... enumerator name or a value from 0 to 19)" +
                          (suggestion.empty() ? "" : "; " + suggestion));
    }
    if (command == "id")
        return printId(table, type, operand);

    unsigned int id = 0;
    if (!parseId(operand, id))
        return usageError(echo(operand) + " is not an identifier (a number from 0 to 4294967295)");
    return printName(table, type, id);
}

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // The output is bytes, as on Linux: a dump or a listing with CR LF line
    // ends would differ from the same table's on another host.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    int status = kExitFailure;
    try
    {
        // UTF-8 words on every host (Windows hands main() its ANSI code page).
        const std::vector<std::string> words = gfxidgen::host::commandLine(argc, argv);
        status =
            run(std::vector<std::string>(words.begin() + (words.empty() ? 0 : 1), words.end()));
    }
    catch (const std::bad_alloc&)
    {
        std::fputs("gfxid: out of memory\n", stderr);
        return kExitFailure;
    }
    // An answer that did not reach its reader is no success.
    noteOutput(std::fflush(stdout) == 0);
#if defined(_WIN32)
    // The C runtime may have failed a write in a flush of its own, which no
    // call answered: its error is still the last one.
    noteOutput(std::ferror(stdout) == 0);
#endif
    if (!s_outputFailure.empty() || std::ferror(stdout) != 0)
    {
        std::fprintf(stderr, "gfxid: cannot write the output: %s\n",
                     !s_outputFailure.empty() ? s_outputFailure.c_str() : std::strerror(EIO));
        return kExitFailure;
    }
    return status;
}
