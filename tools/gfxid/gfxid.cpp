// gfxid: shows HMI engineers what the identifier table compiled into the
// library holds: the static names of each type, a name's identifier and an
// identifier's name. See docs/gfxid.md.
//
// Every answer comes from the library's own registries, so it is what the HMI
// gets at run time (dynamic ids aside: this process hands none out).
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "HmiPlatformSeam.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{

// Exit codes, as documented in docs/gfxid.md.
constexpr int kExitOk = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 3;

const char kUsage[] =
    "usage: gfxid [-v]                  list the static names of each identifier type\n"
    "       gfxid [-v] id TYPE NAME     print the identifier of NAME in TYPE's registry\n"
    "       gfxid [-v] name TYPE ID     print the name of identifier ID in TYPE's registry\n"
    "       gfxid --help                print this text\n"
    "\n"
    "TYPE is an identifier type's enumerator name (eGfxIdWidget) or its value (0 to 19).\n"
    "ID is a decimal number or a hexadecimal one with 0x (0 to 4294967295).\n"
    "-v shows the library's trace lines and reports on stderr.\n"
    "Exit codes: 0 found, 1 no such name or identifier, 2 bad arguments, 3 failure.\n";

int usageError(const std::string& problem)
{
    std::fprintf(stderr, "gfxid: %s (see gfxid --help)\n", problem.c_str());
    return kExitUsage;
}

// 30706 as "30,706": the form the table's documentation uses.
std::string withThousands(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i)
    {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

bool isDecimal(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// An enumerator's name, or its value in decimal.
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
    if (!isDecimal(text) || text.size() > 3)
        return false;
    const unsigned long value = std::stoul(text);
    if (value >= eGfxIdTypeCount)
        return false;
    type = static_cast<unsigned int>(value);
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

struct TypeFigures
{
    std::uint32_t names = 0;
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
};

int printTable()
{
    // An entry counts for a type when it reads "prefix_name" and the type's
    // registry gives that name the entry's index.
    std::vector<TypeFigures> figures(eGfxIdTypeCount);
    std::vector<std::size_t> prefixLengths(eGfxIdTypeCount);
    for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
    {
        registryOf(k);
        prefixLengths[k] = std::strlen(CGfxIdentifierRegistry::s_typePrefixes[k]);
    }
    const std::uint32_t entryCount = GfxIdentifiers::getStaticParameterIdCount();
    std::uint32_t staticNames = 0;
    for (std::uint32_t index = 0; index < entryCount; ++index)
    {
        const char* entry = GfxIdentifiers::getStaticParameterString(index);
        for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
        {
            const std::size_t length = prefixLengths[k];
            if (std::strncmp(entry, CGfxIdentifierRegistry::s_typePrefixes[k], length) != 0 ||
                entry[length] != '_' || registryOf(k).getIdForName(entry + length + 1) != index)
                continue;
            TypeFigures& f = figures[k];
            if (f.names == 0)
                f.lowest = index;
            f.highest = index;
            ++f.names;
            ++staticNames;
        }
    }

    std::printf("%5s  %-27s  %12s  %12s  %13s\n", "Value", "Type", "Static names", "Lowest index",
                "Highest index");
    for (unsigned int k = 0; k < eGfxIdTypeCount; ++k)
    {
        const TypeFigures& f = figures[k];
        const std::string lowest = f.names != 0 ? withThousands(f.lowest) : "-";
        const std::string highest = f.names != 0 ? withThousands(f.highest) : "-";
        std::printf("%5u  %-27s  %12s  %12s  %13s\n", k, CGfxIdentifierRegistry::s_typePrefixes[k],
                    withThousands(f.names).c_str(), lowest.c_str(), highest.c_str());
    }
    std::printf("\nStatic names: %s\n", withThousands(staticNames).c_str());
    std::printf("Table entries: %s\n", withThousands(entryCount).c_str());
    return kExitOk;
}

int printId(unsigned int type, const char* name)
{
    const unsigned int id = registryOf(type).getIdForName(name);
    if (id == CGfxIdentifierRegistry::INVALID_GFXID)
    {
        std::fprintf(stderr, "gfxid: no identifier for \"%s\" in %s\n", name,
                     CGfxIdentifierRegistry::s_typePrefixes[type]);
        return kExitNotFound;
    }
    std::printf("%u\n", id);
    return kExitOk;
}

int printName(unsigned int type, unsigned int id)
{
    const char* name = registryOf(type).getRegisteredName(id);
    // The fallback is told apart by pointer: a static name may read the same.
    if (name == CGfxIdentifierRegistry::getInvalidName())
    {
        std::fprintf(stderr, "gfxid: no name for identifier %u in %s\n", id,
                     CGfxIdentifierRegistry::s_typePrefixes[type]);
        return kExitNotFound;
    }
    std::printf("%s\n", name);
    return kExitOk;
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

int run(const std::vector<std::string>& args)
{
    bool verbose = false;
    std::size_t next = 0;
    for (; next < args.size() && !args[next].empty() && args[next][0] == '-'; ++next)
    {
        const std::string& option = args[next];
        if (option == "-h" || option == "--help")
        {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (option == "-v" || option == "--verbose")
            verbose = true;
        else
            return usageError("unknown option '" + option + "'");
    }
    routeDiagnostics(verbose);

    if (next == args.size())
        return printTable();

    const std::string& command = args[next];
    const std::size_t operands = args.size() - next - 1;
    if (command != "id" && command != "name")
        return usageError("unknown command '" + command + "'");
    if (operands != 2)
        return usageError("'" + command + "' takes TYPE and " + (command == "id" ? "NAME" : "ID") +
                          ", got " + std::to_string(operands) + " argument" +
                          (operands == 1 ? "" : "s"));

    unsigned int type = 0;
    if (!parseType(args[next + 1], type))
        return usageError("unknown identifier type '" + args[next + 1] +
                          "' (an eGfxId... enumerator name or a value from 0 to 19)");
    if (command == "id")
        return printId(type, args[next + 2].c_str());

    unsigned int id = 0;
    if (!parseId(args[next + 2], id))
        return usageError("'" + args[next + 2] +
                          "' is not an identifier (a number from 0 to 4294967295)");
    return printName(type, id);
}

} // namespace

int main(int argc, char** argv)
{
    int status = kExitFailure;
    try
    {
        status = run(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::bad_alloc&)
    {
        std::fputs("gfxid: out of memory\n", stderr);
        return kExitFailure;
    }
    // An answer that did not reach its reader is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    {
        std::fputs("gfxid: cannot write the output\n", stderr);
        return kExitFailure;
    }
    return status;
}
