// gfxid as its users run it: exact output, what goes to stderr, exit codes.
// gfxid_small carries the small design of tests/registry (indices listed in
// RegistrySmallTableTest.cpp); the shipped gfxid carries the configured one.
#include "CScratchDirectory.h"
#include "GfxidPrograms.h"
#include "HostFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Launches one of two gfxid builds as a separate process and compares its exit status, stdout and
// stderr with literal expectations. run() starts the program and returns a RunResult, and the
// tests check its three fields. Status 0 stands for success, 1 for a lookup without a result or a
// diff with moved or removed ids, 2 for refused arguments or table data, and 3 for output that
// could not be written. Later tests use the GfxidTables fixture, which writes design and dump
// files into a scratch directory and passes their paths as arguments.
struct RunResult
{
    int status = -1; // exit code; -1 if the program did not exit normally
    std::string out;
    std::string err;
};

// Only the POSIX cases read files back.
[[maybe_unused]] std::string readFile(const std::string& path)
{
    // Binary mode brings the bytes back unchanged, with no translation of line ends. A file that
    // cannot be opened yields an empty string rather than an error, so a caller that needs
    // contents has to notice that itself.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program without a shell, so that arguments reach it exactly
// (empty ones and blanks included), on the build's target.
RunResult run(const char* program, const std::vector<std::string>& args,
              const tooltest::SToolRunOptions& options = {})
{
    // The program's path goes first, as the command word, and the arguments follow one element
    // each. Nothing is joined into a single string, so an empty argument or one such as "13 " with
    // its trailing blank stays a separate word.
    std::vector<std::string> command = {program};
    command.insert(command.end(), args.begin(), args.end());
    const tooltest::SToolResult r = tooltest::runTool(tooltest::onTarget(command), options);
    // ADD_FAILURE is used because the ASSERT macros return without a value and do not compile in a
    // function that returns a RunResult. The failure is recorded with the reason and the caller
    // goes on with whatever result there is, so its own comparisons may fail as well.
    if (!r.started)
        ADD_FAILURE() << r.ending;
    // The braces fill RunResult by position: status, out, err. The last two are both strings, so
    // reordering the fields without changing this line would compile and silently swap the
    // streams.
    return {r.status, r.out, r.err};
}

// Builds the label for failure messages. Each argument gets a leading blank and quotes, so empty
// ones stay visible: {"id", "16", ""} becomes " 'id' '16' ''". The leading blank lets callers
// stream the text directly after a program path, and no arguments give an empty text.
std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += " '" + arg + "'";
    return text;
}

// Both builds, for tests whose expected output does not depend on the table inside the program:
// argument errors, help and version. Tests that expect particular ids or names must pick one path
// instead.
const char* const kPrograms[] = {GFXID_SMALL_PATH, GFXID_PATH};

} // namespace

// The nine types that have names add up to 5+2+1+2+1+1+2+1+1 = 16. Their ids run from 1 to 16, and
// the 17th table entry is index 0, which belongs to no name. Lowest and highest only bound a
// type's ids, because types interleave: eGfxIdWidget spans 6 to 16 with five names, and ids of
// other types lie in between.
TEST(Gfxid, ListsTheSmallDesignPerType)
{
    const RunResult r = run(GFXID_SMALL_PATH, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, ""); // construction trace lines are dropped without -v
    EXPECT_EQ(r.out,
              "Value  Type                         Static names  Lowest index  Highest index\n"
              "    0  eGfxIdWidget                            5             6             16\n"
              "    1  eGfxIdWidgetType                        2             5             12\n"
              "    2  eGfxIdLayout                            0             -              -\n"
              "    3  eGfxIdLayoutType                        0             -              -\n"
              "    4  eGfxIdWidgetAnimation                   0             -              -\n"
              "    5  eGfxIdCompositeAnimation                0             -              -\n"
              "    6  eGfxIdSlot                              1            10             10\n"
              "    7  eGfxIdScript                            0             -              -\n"
              "    8  eGfxIdTrigger                           0             -              -\n"
              "    9  eGfxIdSignal                            0             -              -\n"
              "   10  eGfxIdParameter                         2             4              9\n"
              "   11  eGfxIdNodeParameter                     1             8              8\n"
              "   12  eGfxIdLayoutGroup                       1             1              1\n"
              "   13  eGfxIdLayoutState                       0             -              -\n"
              "   14  eGfxIdUIComponentAction                 0             -              -\n"
              "   15  eGfxIdImportDefinition                  0             -              -\n"
              "   16  eGfxIdParameterValue                    2             2              3\n"
              "   17  eGfxIdLayoutElementTemplate             0             -              -\n"
              "   18  eGfxIdCurve                             1             7              7\n"
              "   19  eGfxIdTextProperty                      1            11             11\n"
              "\n"
              "Static names: 16\n"
              "Table entries: 17\n");
}

TEST(Gfxid, VerboseShowsTheLibrarysLinesOnStderrOnly)
{
    const RunResult quiet = run(GFXID_SMALL_PATH, {});
    const RunResult verbose = run(GFXID_SMALL_PATH, {"-v"});
    EXPECT_EQ(verbose.status, 0);
    // The option may add lines to stderr only. Equal stdout means that whoever reads the listing
    // from a pipe gets the same bytes with and without it.
    EXPECT_EQ(verbose.out, quiet.out);
    EXPECT_NE(verbose.err.find("GfxId registry: eGfxIdWidget 6 - 16\n"), std::string::npos)
        << verbose.err;
    // A type without static names is traced with a range that holds nothing, lowest 10000000 and
    // highest 0. The listing on stdout shows dashes for the same type, so this line covers the
    // empty case of the library's own trace.
    EXPECT_NE(verbose.err.find("GfxId registry: eGfxIdLayout 10000000 - 0\n"), std::string::npos);

    // Id 5 exists in the table, but it is the Button of eGfxIdWidgetType, so eGfxIdWidget has to
    // refuse it. Two lines are expected on stderr, the library's report and then gfxid's own
    // message. Both are searched for rather than compared whole, since the trace lines stand there
    // too.
    const RunResult report = run(GFXID_SMALL_PATH, {"-v", "name", "eGfxIdWidget", "5"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_NE(report.err.find("id 5 not found in registry"), std::string::npos) << report.err;
    EXPECT_NE(report.err.find("gfxid: no name for identifier 5 in eGfxIdWidget\n"),
              std::string::npos);
}

// Lookups are per type, so the same name may have several ids: Button is 13 in eGfxIdWidget and 5
// in eGfxIdWidgetType. A miss prints nothing on stdout, ends with status 1 and explains itself on
// stderr.
TEST(Gfxid, LooksUpNamesAndIdentifiers)
{
    struct Case
    {
        std::vector<std::string> args;
        // The status is what tells a hit from a miss, not the text. The empty name with id 2
        // prints a bare newline, and id 14 prints GFXIDENTIFIER_INVALID because that is its name;
        // both are hits with status 0.
        int status;
        const char* out;
        // Must not be null here, unlike in the table of bad arguments below: it is compared
        // directly with a std::string, so a case that expects silence has to say "".
        const char* err;
    };
    // clang-format off
    const Case cases[] = {
        {{"id", "eGfxIdWidget", "Button"}, 0, "13\n", ""},
        {{"id", "0", "Button"}, 0, "13\n", ""},
        {{"id", "eGfxIdWidgetType", "Button"}, 0, "5\n", ""},
        {{"id", "16", ""}, 0, "2\n", ""},   // the empty name
        // One rule for leading zeros in TYPE and ID: any number of them.
        {{"id", "016", ""}, 0, "2\n", ""},
        {{"id", "0016", ""}, 0, "2\n", ""},
        {{"id", "00000000000000000000016", ""}, 0, "2\n", ""},
        {{"id", "00", "Button"}, 0, "13\n", ""},
        {{"name", "0000", "00013"}, 0, "Button\n", ""},
        {{"name", "0", "0x0000d"}, 0, "Button\n", ""},
        // "--" ends the options, before the command or right after it.
        {{"--", "id", "eGfxIdWidget", "Button"}, 0, "13\n", ""},
        {{"id", "--", "eGfxIdWidget", "Button"}, 0, "13\n", ""},
        {{"id", "--", "eGfxIdWidget", "-v"}, 1, "", "gfxid: no identifier for \"-v\" in eGfxIdWidget\n"},
        {{"id", "eGfxIdWidget", "--"}, 1, "", "gfxid: no identifier for \"--\" in eGfxIdWidget\n"},
        // Echoed names never carry a terminal escape sequence, or an
        // unmarked quote.
        {{"id", "eGfxIdWidget", "\x1B]0;owned\x07\x1B[2J"}, 1, "",
         "gfxid: no identifier for \"\\x1B]0;owned\\x07\\x1B[2J\" in eGfxIdWidget\n"},
        {{"id", "eGfxIdWidget", "say \"hi\" \\ caf\xC3\xA9"}, 1, "",
         "gfxid: no identifier for \"say \\\"hi\\\" \\\\ caf\\xC3\\xA9\" in eGfxIdWidget\n"},
        {{"id", "eGfxIdWidget", "Main|Title:caption 2, [x]+y/z&w.v"}, 0, "15\n", ""},
        {{"id", "eGfxIdWidget", "-v"}, 1, "",   // after the command, a name, not an option
         "gfxid: no identifier for \"-v\" in eGfxIdWidget\n"},
        {{"name", "eGfxIdWidget", "13"}, 0, "Button\n", ""},
        {{"name", "eGfxIdWidget", "0xd"}, 0, "Button\n", ""},
        {{"name", "16", "2"}, 0, "\n", ""},
        {{"name", "eGfxIdWidget", "14"}, 0, "GFXIDENTIFIER_INVALID\n", ""},   // a real static name
        // A name copied with its type prefix: the hint shows it without,
        // under the type the prefix names, as one shell word.
        {{"id", "eGfxIdWidget", "eGfxIdWidget_Button"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidget_Button\" in eGfxIdWidget; NAME goes without "
         "its type prefix, as in: gfxid id eGfxIdWidget 'Button'\n"},
        {{"id", "eGfxIdSlot", "eGfxIdWidgetType_Main|Title"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidgetType_Main|Title\" in eGfxIdSlot; NAME goes "
         "without its type prefix, as in: gfxid id eGfxIdWidgetType 'Main|Title'\n"},
        {{"id", "eGfxIdWidget", "eGfxIdWidget_it's"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidget_it's\" in eGfxIdWidget; NAME goes without "
         "its type prefix, as in: gfxid id eGfxIdWidget 'it'\\''s'\n"},
        {{"id", "eGfxIdWidget", "eGfxIdWidget_"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidget_\" in eGfxIdWidget; NAME goes without its "
         "type prefix, as in: gfxid id eGfxIdWidget ''\n"},
        {{"id", "eGfxIdWidget", "eGfxIdWidget_\x1B[2J"}, 1, "",   // no escape sequence either
         "gfxid: no identifier for \"eGfxIdWidget_\\x1B[2J\" in eGfxIdWidget; NAME goes without "
         "its type prefix, as in: gfxid id eGfxIdWidget '\\x1B[2J'\n"},
        // Neither a prefix nor '_' after one: no hint.
        {{"id", "eGfxIdWidget", "eGfxIdWidget"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidget\" in eGfxIdWidget\n"},
        {{"id", "eGfxIdWidget", "eGfxIdWidgt_Button"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidgt_Button\" in eGfxIdWidget\n"},
        {{"id", "eGfxIdWidget", "button"}, 1, "", "gfxid: no identifier for \"button\" in eGfxIdWidget\n"},
        {{"id", "eGfxIdWidget", ""}, 1, "", "gfxid: no identifier for \"\" in eGfxIdWidget\n"},
        {{"name", "eGfxIdWidget", "5"}, 1, "", "gfxid: no name for identifier 5 in eGfxIdWidget\n"},
        {{"name", "eGfxIdWidget", "0"}, 1, "", "gfxid: no name for identifier 0 in eGfxIdWidget\n"},
        {{"name", "19", "0xFFFFFFFF"}, 1, "",
         "gfxid: no name for identifier 4294967295 in eGfxIdTextProperty\n"},
        {{"name", "eGfxIdWidget", "10000000"}, 1, "",   // no dynamic ids in this process
         "gfxid: no name for identifier 10000000 in eGfxIdWidget\n"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        const RunResult r = run(GFXID_SMALL_PATH, c.args);
        // EXPECT rather than ASSERT, so that one failing case does not hide those after it. The
        // arguments in the message identify the case, because the loop sets no trace of its own.
        EXPECT_EQ(r.status, c.status) << joined(c.args);
        EXPECT_EQ(r.out, c.out) << joined(c.args);
        EXPECT_EQ(r.err, c.err) << joined(c.args);
    }
}

// TYPE and ID follow different number rules. TYPE is decimal from 0 to 19, so "020" is refused as
// 20 and "0x0" for its form, while ID also takes hexadecimal. The values 4294967296 and
// 0x100000000 are both one above the largest id and must be refused, not wrapped to 0. Signs,
// blanks, a bare "0x" and trailing letters are refused too.
TEST(Gfxid, BadArgumentsGetOneLineAndExitCodeTwo)
{
    struct Case
    {
        // Suggestions depend on how close the word is. "eGfxIdWidgetTy" is two letters from
        // eGfxIdWidget and two from eGfxIdWidgetType, so both are offered; "Widget" is close to
        // none and gets no guess.
        std::vector<std::string> args;
        const char* err; // null: any single "gfxid: " line
    };
    // clang-format off
    const Case cases[] = {
        {{"lookup"}, "gfxid: unknown command 'lookup' (see gfxid --help)\n"},
        {{""}, nullptr},
        {{"-x"}, "gfxid: unknown option '-x' (see gfxid --help)\n"},
        {{"id"}, "gfxid: 'id' takes TYPE and NAME, got 0 arguments (see gfxid --help)\n"},
        {{"id", "eGfxIdWidget"}, "gfxid: 'id' takes TYPE and NAME, got 1 argument (see gfxid --help)\n"},
        {{"id", "eGfxIdWidget", "a", "b"}, nullptr},
        {{"name", "eGfxIdWidget"}, "gfxid: 'name' takes TYPE and ID, got 1 argument (see gfxid --help)\n"},
        {{"id", "eGfxIdwidget", "Button"},
         "gfxid: unknown identifier type 'eGfxIdwidget' (an eGfxId... enumerator name or a value from 0 to "
         "19); did you mean eGfxIdWidget? (see gfxid --help)\n"},
        {{"id", "eGfxIdParamter", "Volume"},
         "gfxid: unknown identifier type 'eGfxIdParamter' (an eGfxId... enumerator name or a value from 0 "
         "to 19); did you mean eGfxIdParameter? (see gfxid --help)\n"},
        {{"id", "eGfxIdWidgetTy", "Button"},
         "gfxid: unknown identifier type 'eGfxIdWidgetTy' (an eGfxId... enumerator name or a value from 0 "
         "to 19); did you mean eGfxIdWidget or eGfxIdWidgetType? (see gfxid --help)\n"},
        {{"name", "Widget", "13"},   // far from every prefix: no guess
         "gfxid: unknown identifier type 'Widget' (an eGfxId... enumerator name or a value from 0 to "
         "19) (see gfxid --help)\n"},
        {{"id", "eGfxIdWidget ", "Button"}, nullptr},
        {{"id", "20", "Button"}, nullptr},
        {{"id", "-1", "Button"}, nullptr},
        {{"id", "020", "Button"}, nullptr},
        {{"id", "0x1", "Button"}, nullptr},
        {{"id", "\x1B[31m", "Button"},
         "gfxid: unknown identifier type '\\x1B[31m' (an eGfxId... enumerator name or a value from 0 to "
         "19) (see gfxid --help)\n"},
        {{"\x1B[31mred"}, "gfxid: unknown command '\\x1B[31mred' (see gfxid --help)\n"},
        {{"-\x1B[31m"}, "gfxid: unknown option '-\\x1B[31m' (see gfxid --help)\n"},
        {{"name", "0", "\x07"}, "gfxid: '\\x07' is not an identifier (a number from 0 to 4294967295) (see gfxid --help)\n"},
        {{"--", "-v"}, "gfxid: unknown command '-v' (see gfxid --help)\n"},
        {{"id", "--", "eGfxIdWidget"}, "gfxid: 'id' takes TYPE and NAME, got 1 argument (see gfxid --help)\n"},
        {{"id", "", "Button"}, nullptr},
        {{"id", "0x0", "Button"}, nullptr},
        {{"id", "99999999999999999999", "Button"}, nullptr},
        {{"name", "0", "abc"},
         "gfxid: 'abc' is not an identifier (a number from 0 to 4294967295) (see gfxid --help)\n"},
        {{"name", "0", "-1"}, nullptr},
        {{"name", "0", "+1"}, nullptr},
        {{"name", "0", " 13"}, nullptr},
        {{"name", "0", "13 "}, nullptr},
        {{"name", "0", ""}, nullptr},
        {{"name", "0", "4294967296"}, nullptr},
        {{"name", "0", "0x100000000"}, nullptr},
        {{"name", "0", "0x"}, nullptr},
        {{"name", "0", "0x1g"}, nullptr},
        {{"name", "0", "1e3"}, nullptr},
    };
    // clang-format on
    for (const char* program : kPrograms)
    {
        // Each case runs on both builds, since arguments are judged the same way whatever table
        // the program carries.
        for (const Case& c : cases)
        {
            const RunResult r = run(program, c.args);
            EXPECT_EQ(r.status, 2) << program << joined(c.args);
            EXPECT_EQ(r.out, "") << program << joined(c.args);
            if (c.err != nullptr)
            {
                EXPECT_EQ(r.err, c.err) << program << joined(c.args);
            }
            else
            {
                // rfind with position 0 can match only at the very start, which makes it a prefix
                // test.
                EXPECT_EQ(r.err.rfind("gfxid: ", 0), 0u)
                    << program << joined(c.args) << ": " << r.err;
                // The first newline has to be the last character, which means exactly one line.
                // With an empty text both sides would be npos and this check would pass, so the
                // prefix check above is needed to catch a program that said nothing.
                EXPECT_EQ(r.err.find('\n'), r.err.size() - 1)
                    << program << joined(c.args) << ": " << r.err;
            }
        }
    }
}

TEST(Gfxid, HelpPrintsUsageAndSucceeds)
{
    for (const char* program : kPrograms)
    {
        // Help is asked for after a command as well. "diff" without tables is otherwise an
        // argument error with status 2, so these two cases show that the help option is honoured
        // before the command's operands are checked.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"--help"}, {"-h"}, {"diff", "--help"}, {"dump", "-h"}})
        {
            const std::string option = joined(args);
            const RunResult r = run(program, args);
            EXPECT_EQ(r.status, 0) << program << ' ' << option;
            EXPECT_EQ(r.out.rfind("usage: gfxid", 0), 0u) << r.out;
            // Only a few lines of the usage text are pinned, one per form of call. The rest may be
            // reworded without touching this test, but a change to one of these forms has to be
            // made here too.
            EXPECT_NE(r.out.find("gfxid [-v] [TABLE] name TYPE ID"), std::string::npos);
            EXPECT_NE(r.out.find("gfxid diff [--json] [--kept] OLD NEW"), std::string::npos);
            EXPECT_NE(r.out.find("gfxid --version"), std::string::npos);
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(Gfxid, VersionIsTheProjectVersion)
{
    for (const char* program : kPrograms)
    {
        // The second case puts -v first and still expects an empty stderr: printing the version
        // builds no registry, so there are no trace lines to show.
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--version"}, {"-v", "--version"}})
        {
            const RunResult r = run(program, args);
            EXPECT_EQ(r.status, 0) << program << joined(args);
            // The version is joined to the text as adjacent string literals, so the build has to
            // define GFXID_PROJECT_VERSION as a quoted string.
            EXPECT_EQ(r.out, "gfxid (ravelin) " GFXID_PROJECT_VERSION "\n")
                << program << joined(args);
            EXPECT_EQ(r.err, "") << program << joined(args);
        }
    }
    // After a command it is an operand, as any other word.
    const RunResult operand = run(GFXID_SMALL_PATH, {"id", "0", "--version"});
    // Status 1, not 2: the word was accepted as a NAME and looked up, and the table simply has no
    // such name.
    EXPECT_EQ(operand.status, 1);
    EXPECT_EQ(operand.err, "gfxid: no identifier for \"--version\" in eGfxIdWidget\n");
}

// A program that buffers its output may not learn of a full device until the buffer is flushed, so
// the exit status has to be settled after that flush. Status 3 keeps this apart from a name that
// was not found and from bad arguments.
TEST(Gfxid, OutputThatCannotBeWrittenIsAFailure)
{
    struct Case
    {
        std::string stdoutPath;
        bool readOnly;
        // The system's own text for the error, taken at run time, because the expected message
        // quotes it word for word and it differs between platforms.
        std::string reason;
    };
#if defined(_WIN32)
    // A standard output open for reading only (ERROR_ACCESS_DENIED). Windows
    // has no full device.
    CScratchDirectory scratch("gfxid-output");
    ASSERT_TRUE(scratch.ok());
    const Case targets[] = {
        {scratch.write("read-only.txt", ""), true, gfxidgen::host::errorText(5)}};
#else
    // A full device, and a standard output open for reading only.
    const Case targets[] = {{"/dev/full", false, std::strerror(ENOSPC)},
                            {"/dev/null", true, std::strerror(EBADF)}};
#endif
    // These commands succeed with status 0 when stdout can be written, as other tests here show,
    // so a status of 3 can come only from the output. They cover short answers, the listing and
    // the dump as well as help and version.
    const std::vector<std::vector<std::string>> commands = {
        {"id", "eGfxIdWidget", "Button"},
        {"name", "0", "13"},
        {},
        {"dump"},
        {"--help"},
        {"--version"},
    };
    for (const Case& target : targets)
    {
#if !defined(_WIN32)
        // Not every POSIX system has /dev/full. A target that is missing or not writable is passed
        // over without a failure or a skip mark, so on such a system the test covers only the
        // targets left.
        if (access(target.stdoutPath.c_str(), W_OK) != 0)
            continue;
#endif
        tooltest::SToolRunOptions options;
        options.output = target.stdoutPath;
        options.readOnlyOutput = target.readOnly;
        for (const std::vector<std::string>& args : commands)
        {
            const RunResult r = run(GFXID_SMALL_PATH, args, options);
            EXPECT_EQ(r.status, 3) << target.stdoutPath << joined(args);
            EXPECT_EQ(r.err, "gfxid: cannot write the output: " + target.reason + "\n")
                << target.stdoutPath << joined(args);
        }
    }
}

// Runs the configured build without asking which design it has. Ids of names begin at 1 in both
// the small and the reference table, so 0 must be unknown; no other figure could be expected here
// for an arbitrary design.
TEST(Gfxid, ShippedToolKnowsNoIdZeroWhateverTheDesign)
{
    const RunResult r = run(GFXID_PATH, {"name", "eGfxIdWidget", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "gfxid: no name for identifier 0 in eGfxIdWidget\n");
}

TEST(Gfxid, ShippedToolPrintsTheReferenceFigures)
{
    // The figures below hold for one design only. With another one configured they would all be
    // wrong without anything being broken, so the test is marked as skipped.
    if (!GFXID_REFERENCE_DESIGN)
        GTEST_SKIP() << "the library was configured with another design than the reference";
    const RunResult r = run(GFXID_PATH, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The per-type counts add up to 30,706, and index 0 makes 30,707 entries. This table is also
    // what exercises digit grouping, since no figure of the small design reaches a thousand.
    // Grouping belongs to the listing: the lookups below print bare digits such as 15685.
    EXPECT_EQ(r.out,
              "Value  Type                         Static names  Lowest index  Highest index\n"
              "    0  eGfxIdWidget                        2,420         5,169         30,706\n"
              "    1  eGfxIdWidgetType                    1,537         4,980         28,428\n"
              "    2  eGfxIdLayout                          284            45          8,255\n"
              "    3  eGfxIdLayoutType                        0             -              -\n"
              "    4  eGfxIdWidgetAnimation                 656         4,974         27,080\n"
              "    5  eGfxIdCompositeAnimation              236             1          5,538\n"
              "    6  eGfxIdSlot                             86         4,920         25,766\n"
              "    7  eGfxIdScript                          143         4,750         25,647\n"
              "    8  eGfxIdTrigger                         671         4,952         26,430\n"
              "    9  eGfxIdSignal                          221         4,754         25,702\n"
              "   10  eGfxIdParameter                    13,194         1,136         25,508\n"
              "   11  eGfxIdNodeParameter                 7,520            74         15,684\n"
              "   12  eGfxIdLayoutGroup                      34            11             44\n"
              "   13  eGfxIdLayoutState                       0             -              -\n"
              "   14  eGfxIdUIComponentAction                15         4,959          4,973\n"
              "   15  eGfxIdImportDefinition              1,009         6,992          8,000\n"
              "   16  eGfxIdParameterValue                1,215           165         15,928\n"
              "   17  eGfxIdLayoutElementTemplate             2             9             10\n"
              "   18  eGfxIdCurve                         1,453         5,539          6,991\n"
              "   19  eGfxIdTextProperty                     10         4,942          4,951\n"
              "\n"
              "Static names: 30,706\n"
              "Table entries: 30,707\n");

    // There are no fields for status or stderr, because each of these lookups has to succeed
    // silently. The same name has its own id in each type: GFXIDENTIFIER_INVALID is 15705 in
    // eGfxIdParameterValue and 28948 in eGfxIdWidget.
    struct Case
    {
        std::vector<std::string> args;
        const char* out;
    };
    // clang-format off
    const Case cases[] = {
        {{"id", "eGfxIdParameterValue", ""}, "15685\n"},
        {{"id", "16", "GFXIDENTIFIER_INVALID"}, "15705\n"},
        {{"id", "eGfxIdWidget", "GFXIDENTIFIER_INVALID"}, "28948\n"},
        {{"name", "eGfxIdWidget", "28948"}, "GFXIDENTIFIER_INVALID\n"},
        {{"name", "eGfxIdParameterValue", "15685"}, "\n"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        const RunResult lookup = run(GFXID_PATH, c.args);
        EXPECT_EQ(lookup.status, 0) << joined(c.args);
        EXPECT_EQ(lookup.out, c.out) << joined(c.args);
        EXPECT_EQ(lookup.err, "") << joined(c.args);
    }
}

// ---- other tables: --design, --dump, dump and diff ----

namespace
{

// The order of the files matters, because ids are given out file by file. The list has to be the
// one gfxid_small was built from, or the comparisons with its compiled table fail.
const std::vector<std::string> kSmallDesign = {GFXID_SMALL_DESIGN};

// Takes the first list by value and appends to that copy, so a shared list such as kSmallDesign
// stays unchanged. Nested calls build a command line in order, for example option, files, command.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Design v12 and v13 of a small HMI: v13 adds a widget to the first run
// (the platform's), renames one in the second and leaves the slot alone.
const char kV12Run1[] = "eGfxIdWidget_Climate|Fan\n"
                        "eGfxIdWidget_Radio|Tuner\n"
                        "eGfxIdSlot_Radio|Tiles\n";
// The second run is numbered after the three names of the first, which hold ids 1 to 3. Ease In
// gets 4, Home|Clock 5 and Home|Weather 6, because the curve comes before the widgets although it
// stands last in the text.
const char kV12Run2[] = "eGfxIdWidget_Home|Clock\n"
                        "eGfxIdWidget_Home|Weather\n"
                        "eGfxIdCurve_Ease In\n";
// Media|Player takes id 3 and pushes Radio|Tuner from 3 to 4. The slot keeps 1 and Climate|Fan
// keeps 2, since both come before the new name.
const char kV13Run1[] = "eGfxIdWidget_Climate|Fan\n"
                        "eGfxIdWidget_Media|Player\n"
                        "eGfxIdWidget_Radio|Tuner\n"
                        "eGfxIdSlot_Radio|Tiles\n";
// The longer first run shifts this one: Ease In goes from 4 to 5 and Home|Clock from 5 to 6. The
// renamed widget has no counterpart by name, so a diff sees Home|Weather removed at 6 and
// Home|Weather Card added at 7.
const char kV13Run2[] = "eGfxIdWidget_Home|Clock\n"
                        "eGfxIdWidget_Home|Weather Card\n"
                        "eGfxIdCurve_Ease In\n";

// Gives each test its own scratch directory, because GoogleTest makes a new fixture object per
// test. Files written by one test are therefore not in the directory another one uses.
class GfxidTables : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on to
    // write into a directory that was not made.
    void SetUp() override { ASSERT_TRUE(m_scratch.ok()); }

    std::string file(const std::string& name, const std::string& contents)
    {
        return m_scratch.write(name, contents);
    }

    CScratchDirectory m_scratch{"gfxid-tables"};
    // Must stay declared after m_scratch: members are initialised in the order of declaration, and
    // this one is taken from the other.
    const std::string& m_dir = m_scratch.path();
};

} // namespace

TEST_F(GfxidTables, DesignFilesAnswerAsTheCompiledTable)
{
    // gfxid_small carries the small design compiled in; the shipped gfxid
    // reading the same files must answer every command the same.
    const std::vector<std::vector<std::string>> commands = {
        {},
        {"id", "eGfxIdWidget", "Button"},
        {"id", "16", ""},
        {"id", "eGfxIdWidget", "eGfxIdWidget_Button"},
        {"name", "eGfxIdWidget", "14"},
        {"name", "eGfxIdWidgetType", "13"},
        {"name", "eGfxIdTextProperty", "0xb"},
        {"dump"},
    };
    // The commands include misses on purpose. Id 13 belongs to eGfxIdWidget, so asking for it in
    // eGfxIdWidgetType fails, and the name with its prefix brings the hint. Status and stderr have
    // to agree in those cases too, which means the messages do not mention where the table came
    // from.
    for (const std::vector<std::string>& command : commands)
    {
        const RunResult compiled = run(GFXID_SMALL_PATH, command);
        // The table option comes first, then its files, then the command. The file list ends at
        // the command word, so a file named exactly like a command could not be given in this
        // position.
        const std::vector<std::string> args = concat(concat({"--design"}, kSmallDesign), command);
        const RunResult designed = run(GFXID_PATH, args);
        EXPECT_EQ(designed.status, compiled.status) << joined(args);
        EXPECT_EQ(designed.out, compiled.out) << joined(args);
        EXPECT_EQ(designed.err, compiled.err) << joined(args);
    }
    // dump takes the table after the command as well.
    EXPECT_EQ(run(GFXID_PATH, concat({"dump", "--design"}, kSmallDesign)).out,
              run(GFXID_SMALL_PATH, {"dump"}).out);
}

TEST_F(GfxidTables, DumpReadsBackToTheSameTable)
{
    const RunResult dumped = run(GFXID_SMALL_PATH, {"dump"});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    // Entries come in ascending id, each with its type and its name in quotes. The quotes are what
    // make the empty name at id 2 visible.
    const std::string start = "1 eGfxIdLayoutGroup \"Group A\"\n"
                              "2 eGfxIdParameterValue \"\"\n"
                              "3 eGfxIdParameterValue \"GFXIDENTIFIER_INVALID\"\n";
    // Skips the first line of the dump, a heading whose wording is not tested here, and compares
    // just the first three entries.
    EXPECT_EQ(dumped.out.substr(dumped.out.find('\n') + 1, start.size()), start);
    const std::string dump = file("small.dump", dumped.out);

    // Reading a dump and dumping it again has to give the same bytes, whether the table option
    // stands before the command or after it. The listing made from the dump must match the
    // compiled table's as well.
    EXPECT_EQ(run(GFXID_PATH, {"--dump", dump, "dump"}).out, dumped.out);
    EXPECT_EQ(run(GFXID_PATH, {"dump", "--dump", dump}).out, dumped.out);
    EXPECT_EQ(run(GFXID_PATH, {"--dump", dump}).out, run(GFXID_SMALL_PATH, {}).out);
    const RunResult lookup = run(GFXID_PATH, {"--dump", dump, "id", "eGfxIdWidget", "Main|Title"});
    EXPECT_EQ(lookup.out, "6\n");
    // This name contains an underscore, the character that separates type and name in design
    // files. In a dump the type is a word of its own, so the underscore has to come back as part
    // of the name.
    EXPECT_EQ(run(GFXID_PATH, {"--dump", dump, "name", "0", "16"}).out, "a_b\n");
    // Id 8 is in the dump, but as the one name of eGfxIdNodeParameter, so type 0 has no answer for
    // it.
    EXPECT_EQ(run(GFXID_PATH, {"--dump", dump, "name", "0", "8"}).status, 1);
}

TEST_F(GfxidTables, DiffAnswersWhichWidgetsChangedId)
{
    const std::string v12a = file("v12-run1.txt", kV12Run1);
    const std::string v12b = file("v12-run2.txt", kV12Run2);
    const std::string v13a = file("v13-run1.txt", kV13Run1);
    const std::string v13b = file("v13-run2.txt", kV13Run2);
    const RunResult r =
        run(GFXID_PATH, {"diff", "--old-design", v12a, v12b, "--new-design", v13a, v13b});
    // Status 1 reports that ids changed, as the diff utility does for files that differ. It is no
    // error, which is why stderr has to be empty.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    // Names are matched by type and text, then their ids compared. A section lists moved and
    // removed names by old id, here 3, 5 and 6, and then the added ones by new id, 3 and 7. The
    // slot kept its id and so gets a row in the table but no section. The totals are the column
    // sums: 2 kept, 3 moved, 2 added, 1 removed.
    EXPECT_EQ(r.out,
              "Value  Type                              Kept      Moved      Added    Removed\n"
              "    0  eGfxIdWidget                         1          2          2          1\n"
              "    1  eGfxIdWidgetType                     0          0          0          0\n"
              "    2  eGfxIdLayout                         0          0          0          0\n"
              "    3  eGfxIdLayoutType                     0          0          0          0\n"
              "    4  eGfxIdWidgetAnimation                0          0          0          0\n"
              "    5  eGfxIdCompositeAnimation             0          0          0          0\n"
              "    6  eGfxIdSlot                           1          0          0          0\n"
              "    7  eGfxIdScript                         0          0          0          0\n"
              "    8  eGfxIdTrigger                        0          0          0          0\n"
              "    9  eGfxIdSignal                         0          0          0          0\n"
              "   10  eGfxIdParameter                      0          0          0          0\n"
              "   11  eGfxIdNodeParameter                  0          0          0          0\n"
              "   12  eGfxIdLayoutGroup                    0          0          0          0\n"
              "   13  eGfxIdLayoutState                    0          0          0          0\n"
              "   14  eGfxIdUIComponentAction              0          0          0          0\n"
              "   15  eGfxIdImportDefinition               0          0          0          0\n"
              "   16  eGfxIdParameterValue                 0          0          0          0\n"
              "   17  eGfxIdLayoutElementTemplate          0          0          0          0\n"
              "   18  eGfxIdCurve                          0          1          0          0\n"
              "   19  eGfxIdTextProperty                   0          0          0          0\n"
              "       Total                                2          3          2          1\n"
              "\n"
              "eGfxIdWidget: 2 moved, 2 added, 1 removed, 1 kept\n"
              "  moved    3 -> 4  \"Radio|Tuner\"\n"
              "  moved    5 -> 6  \"Home|Clock\"\n"
              "  removed  6       \"Home|Weather\"\n"
              "  added         3  \"Media|Player\"\n"
              "  added         7  \"Home|Weather Card\"\n"
              "\n"
              "eGfxIdCurve: 1 moved, 0 added, 0 removed, 0 kept\n"
              "  moved    4 -> 5  \"Ease In\"\n"
              "\n"
              "Ids changed: 3 moved, 1 removed.\n");

    // The same as JSON, and from a dump of v12 as the baseline.
    const std::string baseline =
        file("v12.dump", run(GFXID_PATH, {"dump", "--design", v12a, v12b}).out);
    // The old side now comes from a dump and the new one from design files, and the result must be
    // the same as with design files on both sides. So a stored dump can serve as baseline when the
    // old design files are gone.
    const RunResult json =
        run(GFXID_PATH, {"diff", "--json", "--old-dump", baseline, "--new-design", v13a, v13b});
    EXPECT_EQ(json.status, 1);
    // The rest of the JSON line for a type with no names on either side. It ends with a comma, so
    // it cannot serve for the last type, eGfxIdTextProperty, which is therefore written out. In
    // the changes, a moved name has both ids, a removed one just oldId and an added one just
    // newId.
    const std::string emptyType = ", \"kept\": 0, \"moved\": 0, \"added\": 0, \"removed\": 0, "
                                  "\"changes\": []},\n";
    // clang-format off
    EXPECT_EQ(json.out,
              "{\n"
              "  \"idsKept\": false,\n"
              "  \"totals\": {\"kept\": 2, \"moved\": 3, \"added\": 2, \"removed\": 1},\n"
              "  \"types\": [\n"
              "    {\"value\": 0, \"type\": \"eGfxIdWidget\", \"kept\": 1, \"moved\": 2, "
              "\"added\": 2, \"removed\": 1, \"changes\": [\n"
              "      {\"change\": \"moved\", \"name\": \"Radio|Tuner\", \"oldId\": 3, \"newId\": 4},\n"
              "      {\"change\": \"moved\", \"name\": \"Home|Clock\", \"oldId\": 5, \"newId\": 6},\n"
              "      {\"change\": \"removed\", \"name\": \"Home|Weather\", \"oldId\": 6},\n"
              "      {\"change\": \"added\", \"name\": \"Media|Player\", \"newId\": 3},\n"
              "      {\"change\": \"added\", \"name\": \"Home|Weather Card\", \"newId\": 7}\n"
              "    ]},\n"
              "    {\"value\": 1, \"type\": \"eGfxIdWidgetType\"" + emptyType +
              "    {\"value\": 2, \"type\": \"eGfxIdLayout\"" + emptyType +
              "    {\"value\": 3, \"type\": \"eGfxIdLayoutType\"" + emptyType +
              "    {\"value\": 4, \"type\": \"eGfxIdWidgetAnimation\"" + emptyType +
              "    {\"value\": 5, \"type\": \"eGfxIdCompositeAnimation\"" + emptyType +
              "    {\"value\": 6, \"type\": \"eGfxIdSlot\", \"kept\": 1, \"moved\": 0, \"added\": 0, "
              "\"removed\": 0, \"changes\": []},\n"
              "    {\"value\": 7, \"type\": \"eGfxIdScript\"" + emptyType +
              "    {\"value\": 8, \"type\": \"eGfxIdTrigger\"" + emptyType +
              "    {\"value\": 9, \"type\": \"eGfxIdSignal\"" + emptyType +
              "    {\"value\": 10, \"type\": \"eGfxIdParameter\"" + emptyType +
              "    {\"value\": 11, \"type\": \"eGfxIdNodeParameter\"" + emptyType +
              "    {\"value\": 12, \"type\": \"eGfxIdLayoutGroup\"" + emptyType +
              "    {\"value\": 13, \"type\": \"eGfxIdLayoutState\"" + emptyType +
              "    {\"value\": 14, \"type\": \"eGfxIdUIComponentAction\"" + emptyType +
              "    {\"value\": 15, \"type\": \"eGfxIdImportDefinition\"" + emptyType +
              "    {\"value\": 16, \"type\": \"eGfxIdParameterValue\"" + emptyType +
              "    {\"value\": 17, \"type\": \"eGfxIdLayoutElementTemplate\"" + emptyType +
              "    {\"value\": 18, \"type\": \"eGfxIdCurve\", \"kept\": 0, \"moved\": 1, \"added\": 0, "
              "\"removed\": 0, \"changes\": [\n"
              "      {\"change\": \"moved\", \"name\": \"Ease In\", \"oldId\": 4, \"newId\": 5}\n"
              "    ]},\n"
              "    {\"value\": 19, \"type\": \"eGfxIdTextProperty\", \"kept\": 0, \"moved\": 0, "
              "\"added\": 0, \"removed\": 0, \"changes\": []}\n"
              "  ]\n"
              "}\n");
    // clang-format on

    // --kept lists the names that kept their id too.
    const RunResult kept =
        run(GFXID_PATH, {"diff", "--kept", "--old-dump", baseline, "--new-design", v13a, v13b});
    // eGfxIdSlot has no section in the plain output above, because nothing in it changed. With
    // --kept it gets one, showing the same id on both sides.
    EXPECT_NE(kept.out.find("eGfxIdSlot: 0 moved, 0 added, 0 removed, 1 kept\n"
                            "  kept     1 -> 1  \"Radio|Tiles\"\n"),
              std::string::npos)
        << kept.out;
}

// An added name alone does not change the exit status; what counts is whether an existing name
// lost its id. Zoo added at the end takes id 7 and gives 0, while Linear added to the first run
// takes id 1 and moves all six names.
TEST_F(GfxidTables, DiffExitCodeGatesOnMovedAndRemovedNames)
{
    struct Case
    {
        const char* what;
        // One string per run, in the order the runs are numbered. Taking Radio|Tuner from the
        // first run to the end of the second moves it from 3 to 6, and Ease In, Home|Clock and
        // Home|Weather each drop by one, which makes the four moves expected.
        std::vector<std::string> oldRuns;
        std::vector<std::string> newRuns;
        int status;
        // The last line of the output. When ids changed it does not count added names: a rename in
        // the last place reads as 0 moved and 1 removed, although its new name was added as well.
        const char* verdict;
    };
    // clang-format off
    const Case cases[] = {
        {"identical", {kV12Run1, kV12Run2}, {kV12Run1, kV12Run2}, 0,
         "Ids kept: every name on both sides has its old id, none was removed (0 added).\n"},
        {"a name added at the end", {kV12Run1, kV12Run2},
         {kV12Run1, std::string(kV12Run2) + "eGfxIdWidget_Zoo\n"}, 0,
         "Ids kept: every name on both sides has its old id, none was removed (1 added).\n"},
        {"a name added to the first run", {kV12Run1, kV12Run2},
         {std::string(kV12Run1) + "eGfxIdCurve_Linear\n", kV12Run2}, 1,
         "Ids changed: 6 moved, 0 removed.\n"},
        {"a name moved between runs", {kV12Run1, kV12Run2},
         {"eGfxIdWidget_Climate|Fan\neGfxIdSlot_Radio|Tiles\n",
          std::string(kV12Run2) + "eGfxIdWidget_Radio|Tuner\n"}, 1,
         "Ids changed: 4 moved, 0 removed.\n"},
        {"a removal at the end", {kV12Run1, kV12Run2},
         {kV12Run1, "eGfxIdWidget_Home|Clock\neGfxIdCurve_Ease In\n"}, 1,
         "Ids changed: 0 moved, 1 removed.\n"},
        {"a rename", {kV12Run1, kV12Run2},
         {kV12Run1, "eGfxIdWidget_Home|Clock\neGfxIdWidget_Home|Weather 2\neGfxIdCurve_Ease In\n"}, 1,
         "Ids changed: 0 moved, 1 removed.\n"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"diff", "--old-design"};
        // The same file names serve each case in turn, so this counts on a write replacing the
        // previous contents. A case with fewer runs is not disturbed by leftovers, as only the
        // files written for it are put on the command line.
        for (std::size_t i = 0; i < c.oldRuns.size(); ++i)
            args.push_back(file("old" + std::to_string(i) + ".txt", c.oldRuns[i]));
        args.push_back("--new-design");
        for (std::size_t i = 0; i < c.newRuns.size(); ++i)
            args.push_back(file("new" + std::to_string(i) + ".txt", c.newRuns[i]));
        const RunResult r = run(GFXID_PATH, args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, "") << c.what;
        // Finds the newline before the last line. Starting at size - 2 steps over the final
        // newline, which would otherwise be found first. If the output has a single line, rfind
        // returns npos, and adding 1 gives 0, so the whole text is compared.
        const std::size_t last = r.out.rfind('\n', r.out.size() - 2);
        EXPECT_EQ(r.out.substr(last + 1), c.verdict) << c.what << "\n" << r.out;
    }
}

// A table that could not be read must not pass for an answer: the status is 2, not the 0 or 1 of a
// finished diff, and stdout stays empty. Otherwise a script that checks the status could take a
// broken baseline for one whose ids were kept.
TEST_F(GfxidTables, DiffNeverComparesWhatItCouldNotRead)
{
    const std::string good = file("good.txt", kV12Run1);
    const std::string bad = file("bad.txt", "eGfxIdWidget_a\neGfxIdWidgt_b\neGfxIdWidget_a\n");
    const std::string dump =
        file("bad.dump", "# baseline\n1 eGfxIdWidget \"a\"\n1 eGfxIdSlot \"b\"\n");
    // The generator's own messages, every one of them, then what gfxid made of it.
    const std::string badDesign =
        bad + ":2: error: \"eGfxIdWidgt_b\" belongs to no identifier type: an entry is an " +
        "EGfxIdentifierType name, '_' and the object's name; did you mean eGfxIdWidget?\n" + bad +
        ":3: error: duplicate entry \"eGfxIdWidget_a\" (first at " + bad + ":1)\n" +
        "gfxid: invalid design data; no table read\n";
    const std::string missingDump = m_dir + "/missing.dump";
    const std::string missingDesign = m_dir + "/missing.txt";
#if defined(_WIN32)
    // The system's reasons (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED):
    // Windows opens no directory as a file, so the open is refused.
    const std::string noFile = gfxidgen::host::errorText(2);
    const std::string isDirectory = gfxidgen::host::errorText(5);
    const std::string directoryFails = "cannot open: " + isDirectory;
    // No control byte may be in a Windows file name (ERROR_INVALID_NAME).
    const std::string controlName = gfxidgen::host::errorText(123);
#else
    const std::string noFile = std::strerror(ENOENT);
    const std::string isDirectory = std::strerror(EISDIR);
    // POSIX lets a directory be opened for reading and then refuses the read, so the message says
    // "cannot read" where Windows, which refuses the open, has "cannot open".
    const std::string directoryFails = "cannot read: " + isDirectory;
    // An escape byte is allowed in a POSIX file name, so such a path is merely a file that does
    // not exist.
    const std::string controlName = noFile;
#endif
    const std::string badDump = dump +
                                ":3: error: id 1 does not follow id 1 (line 2): ids ascend, each "
                                "once\n" +
                                "gfxid: invalid dump; no table read\n";
    // The second line has 300000 characters, above the limit of 196608 given in the message. The
    // message quotes just its first 80 characters, so a damaged or binary file cannot flood the
    // terminal.
    const std::string longDump =
        file("long.dump", "1 eGfxIdWidget \"a\"\n" + std::string(300000, 'a') + "\n");
    std::string nulEscapes; // the start of /dev/zero's endless line, as a message shows it
    for (int i = 0; i < 80; ++i)
        nulEscapes += "\\x00";
    struct Case
    {
        std::vector<std::string> args;
        // A std::string rather than a literal, because the expected texts contain scratch paths
        // and system messages known only at run time.
        std::string err;
    };
    // When one file has bad lines and another cannot be opened, the unreadable one decides the
    // last line. That case therefore uses badDesign cut off before its own "gfxid: " line. Naming
    // a directory adds a hint to name the files in it, which a missing file does not get.
    const Case cases[] = {
        {{"diff", "--old-design", good, "--new-design", good, bad}, badDesign},
        {{"diff", "--old-dump", dump, "--new-design", good}, badDump},
        // A file that cannot be read: its path and the cause, on the file's
        // own line and again in the last.
        {{"diff", "--old-dump", missingDump},
         missingDump + ": error: cannot open: " + noFile + "\n" + "gfxid: cannot read the dump '" +
             missingDump + "': " + noFile + "; no table read\n"},
        {{"--dump", m_dir, "dump"},
         m_dir + ": error: " + directoryFails + "\n" + "gfxid: cannot read the dump '" + m_dir +
             "': " + isDirectory + " (name the dump file in it); no table read\n"},
        {{"--design", good, missingDesign},
         missingDesign + ": error: cannot open: " + noFile + "\n" +
             "gfxid: cannot read the design file '" + missingDesign + "': " + noFile +
             "; no table read\n"},
        {{"--design", m_dir, "id", "0", "a"},
         m_dir + ": error: " + directoryFails + "\n" + "gfxid: cannot read the design file '" +
             m_dir + "': " + isDirectory + " (name the design files in it); no table read\n"},
        // The first unreadable file is the one the last line names; bad
        // lines in files that were read are shown as well.
        {{"--design", bad, missingDesign, m_dir},
         missingDesign + ": error: cannot open: " + noFile + "\n" + m_dir +
             ": error: " + directoryFails + "\n" + badDesign.substr(0, badDesign.rfind("gfxid: ")) +
             "gfxid: cannot read the design file '" + missingDesign + "': " + noFile +
             "; no table read\n"},
        // A path is shown with what a terminal could act on escaped.
        {{"--dump", m_dir + "/\x1B[2J.dump"},
         m_dir + "/\\x1B[2J.dump: error: cannot open: " + controlName + "\n" +
             "gfxid: cannot read the dump '" + m_dir + "/\\x1B[2J.dump': " + controlName +
             "; no table read\n"},
        // A line too long is one error that says where, not a stop.
        {{"--dump", longDump, "dump"},
         longDump +
             ":2: error: line longer than 196608 bytes; the rest of this file is not "
             "read: \"" +
             std::string(80, 'a') + "\"...\ngfxid: invalid dump; no table read\n"},
#if !defined(_WIN32)
        // A device is read as a stream; an endless line is one error that
        // says where. (Windows has no endless device to name.)
        {{"--dump", "/dev/zero", "dump"},
         "/dev/zero:1: error: line longer than 196608 bytes; the rest of this file is not "
         "read: \"" +
             nulEscapes + "\"...\ngfxid: invalid dump; no table read\n"},
#endif
        // Both sides are read, and both sides' errors shown.
        {{"diff", "--old-design", bad, "--new-dump", dump}, badDesign + badDump},
        // The same data for the other commands.
        {{"--design", bad, "id", "eGfxIdWidget", "a"}, badDesign},
        {{"dump", "--dump", dump}, badDump},
    };
    for (const Case& c : cases)
    {
        const RunResult r = run(GFXID_PATH, c.args);
        EXPECT_EQ(r.status, 2) << joined(c.args);
        EXPECT_EQ(r.out, "") << joined(c.args);
        EXPECT_EQ(r.err, c.err) << joined(c.args);
    }
}

#if defined(_WIN32)
// Has the same name as the POSIX test in the other branch, so that Windows reports it as skipped
// instead of not listing it at all.
TEST_F(GfxidTables, DumpThroughAPipeIsRead)
{
    GTEST_SKIP() << "Windows has no FIFOs: a pipe has no name to give as a dump";
}
#else
// A person compares against an old table with `--old-dump <(git show ...)`:
// a dump through a pipe is read like a file.
TEST_F(GfxidTables, DumpThroughAPipeIsRead)
{
    // A dump without a heading whose first id is 5: neither is required, since ids only have to
    // ascend.
    const std::string dump = file("ids.txt", "5 eGfxIdWidget \"Main\"\n");
    const std::string fifo = m_dir + "/ids.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer is a process, not a thread: qemu-user's posix_spawnp beside
    // a second thread of the spawning process crashes it.
    const std::string text = readFile(dump);
    // The text to send was read before the fork, so the child needs nothing beyond a few plain
    // system calls. It then leaves through _exit, which neither flushes stdio buffers copied from
    // the parent nor runs its exit handlers; with exit, buffered test output could appear twice.
    const pid_t writer = ::fork();
    ASSERT_NE(writer, -1);
    if (writer == 0)
    {
        ::alarm(60); // if gfxid never opens the FIFO
        // Opening a FIFO for writing blocks until some process opens it for reading. The child
        // therefore waits here until gfxid opens the dump, and no other signal between the two is
        // needed.
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        // The text is 22 bytes, well within what a pipe takes in one write, so a shorter count is
        // treated as a failure instead of being retried.
        const bool written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::_exit(written && ::close(fd) == 0 ? 0 : 1);
    }
    const RunResult r = run(GFXID_PATH, {"--dump", fifo, "id", "eGfxIdWidget", "Main"});
    int status = 0;
    // Collects the child, so that no zombie remains, and waits until it is done before the FIFO is
    // removed.
    EXPECT_EQ(::waitpid(writer, &status, 0), writer);
    // If the alarm ended the child, it did not exit normally, WIFEXITED is false, and the raw
    // status is printed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::unlink(fifo.c_str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "5\n");
    EXPECT_EQ(r.err, "");
}
#endif

// File names are UTF-8 on every host; on Windows they reach the file system
// through the wide command line and the wide file functions.
TEST_F(GfxidTables, NonAsciiFileNamesAreRead)
{
    // The literal is split before the "e" because a hexadecimal escape takes in every hex digit
    // that follows: "\x9Fe" would be read as one value too large for a char. The name mixes
    // two-byte and three-byte characters and a blank.
    const std::string name = "Gr\xC3\xB6\xC3\x9F"
                             "e \xE6\x97\xA5\xE6\x9C\xAC";
    const std::string design = file(name + ".txt", "eGfxIdWidget_Main\n");
    const std::string dump = file(name + ".dump", "5 eGfxIdWidget \"Main\"\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--design", design, "id", "eGfxIdWidget", "Main"},
          std::vector<std::string>{"--dump", dump, "id", "eGfxIdWidget", "Main"}})
    {
        const RunResult r = run(GFXID_PATH, args);
        EXPECT_EQ(r.status, 0) << r.err;
        // A design's ids are computed, so its single name gets 1. A dump states its ids, so the
        // same name keeps the 5 written there.
        EXPECT_EQ(r.out, args[0] == "--design" ? "1\n" : "5\n");
    }
    // A message names the file with the bytes outside ASCII escaped.
    const RunResult missing = run(GFXID_PATH, {"--dump", m_dir + "/" + name + ".missing", "dump"});
    EXPECT_EQ(missing.status, 2);
    // Just the start is compared, because the system's reason after it differs between platforms.
    // m_dir is expected as it stands, so this needs a scratch path without characters that a
    // message would escape.
    EXPECT_EQ(missing.err.rfind(
                  m_dir + "/Gr\\xC3\\xB6\\xC3\\x9Fe \\xE6\\x97\\xA5\\xE6\\x9C\\xAC.missing: "
                          "error: cannot open: ",
                  0),
              0u)
        << missing.err;
}

TEST_F(GfxidTables, TableArgumentsAreChecked)
{
    // This is design data, yet some cases pass it to --dump. They still expect just the argument
    // message, which shows that the command line is checked in full before any table is read.
    const std::string good = file("good.txt", kV12Run1);
    struct Case
    {
        std::vector<std::string> args;
        // Messages are written with the bare name "good.txt", which the loop below replaces by the
        // real path. Null again means that just the "gfxid: " prefix is checked.
        const char* err;
    };
    // clang-format off
    const Case cases[] = {
        {{"--design"}, "gfxid: --design needs at least one design file (see gfxid --help)\n"},
        {{"--design", "id", "0", "x"}, "gfxid: --design needs at least one design file (see gfxid --help)\n"},
        {{"--dump"}, "gfxid: --dump needs a dump file (see gfxid --help)\n"},
        {{"--dump", good, "--design", good}, "gfxid: the table is given twice (--design) (see gfxid --help)\n"},
        {{"--dump", good, "dump", "--dump", good}, "gfxid: the table is given twice (--dump) (see gfxid --help)\n"},
        {{"dump", good}, "gfxid: dump: unexpected 'good.txt' (see gfxid --help)\n"},
        {{"diff"}, "gfxid: diff needs --old-design, --old-dump, --new-design or --new-dump (see gfxid --help)\n"},
        {{"--design", good, "diff", "--new-design", good},
         "gfxid: diff takes its tables as --old-... and --new-..., after diff (see gfxid --help)\n"},
        {{"diff", "--old-design", good, "--old-dump", good},
         "gfxid: diff: the old table is given twice (--old-dump) (see gfxid --help)\n"},
        {{"diff", "--old-design"}, "gfxid: --old-design needs at least one design file (see gfxid --help)\n"},
        {{"diff", "--new-dump"}, "gfxid: --new-dump needs a dump file (see gfxid --help)\n"},
        {{"diff", "--old-desing", good}, "gfxid: diff: unknown option '--old-desing' (see gfxid --help)\n"},
        {{"diff", good}, nullptr},
        {{"diff", "--new-dump", good, "--", "--json"}, nullptr},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        std::vector<std::string> args = c.args;
        const RunResult r = run(GFXID_PATH, args);
        EXPECT_EQ(r.status, 2) << joined(args);
        EXPECT_EQ(r.out, "") << joined(args);
        if (c.err != nullptr)
        {
            std::string err = c.err;
            // Replaces the first occurrence; 8 is the length of "good.txt" and has to follow if
            // the file is renamed. Messages without the name are compared unchanged.
            const std::size_t at = err.find("good.txt");
            if (at != std::string::npos)
                err.replace(at, 8, good);
            EXPECT_EQ(r.err, err) << joined(args);
        }
        else
        {
            EXPECT_EQ(r.err.rfind("gfxid: ", 0), 0u) << joined(args) << ": " << r.err;
        }
    }

    // "--" lets a design file begin with '-'; a file list ends at an option.
    const std::string dashed = file("-dashed.txt", kV12Run1);
    const RunResult r =
        run(GFXID_PATH, {"diff", "--json", "--old-design", good, "--new-design", "--", dashed});
    // Both sides hold the same names in the same order, so each id is kept and the status is 0. It
    // also shows that --json is accepted before the tables.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\n  \"idsKept\": true,", 0), 0u) << r.out;
}

TEST_F(GfxidTables, CompiledTableIsTheDefaultSide)
{
    // Against the files it was built from, the compiled-in table kept every id.
    const RunResult same = run(GFXID_SMALL_PATH, concat({"diff", "--new-design"}, kSmallDesign));
    EXPECT_EQ(same.status, 0) << same.err;
    // All 16 names are in the kept column. Index 0 has no name and is not counted, although the
    // listing includes it in its 17 entries.
    EXPECT_NE(same.out.find("       Total                               16          0          0"
                            "          0\n"),
              std::string::npos)
        << same.out;
    // With just the old side given, the compiled table becomes the new one. Radio|Tiles has id 1
    // in this file, but 1 is "Group A" of eGfxIdLayoutGroup in the compiled table, so the slot is
    // either moved or removed and the status must be 1.
    const RunResult other =
        run(GFXID_SMALL_PATH, {"diff", "--old-design", file("v12-run1.txt", kV12Run1)});
    EXPECT_EQ(other.status, 1);
}

TEST_F(GfxidTables, ReferenceDesignGivesTheCompiledTable)
{
    if (!GFXID_REFERENCE_DESIGN)
        GTEST_SKIP() << "the library was configured with another design than the reference";
    // The macro expands to the list of design files, in the order the library was built with.
    // Another order would give other ids and break the comparisons below.
    const std::vector<std::string> reference = {GFXID_REFERENCE_DESIGN_FILES};
    const RunResult compiled = run(GFXID_PATH, {"dump"});
    EXPECT_EQ(compiled.status, 0);
    // One heading line and 30,706 names. The count is checked first because the comparison after
    // it would also pass if both dumps were cut short in the same way.
    EXPECT_EQ(std::count(compiled.out.begin(), compiled.out.end(), '\n'), 30707);
    EXPECT_EQ(run(GFXID_PATH, concat({"dump", "--design"}, reference)).out, compiled.out);
    EXPECT_EQ(run(GFXID_PATH, concat({"--design"}, reference)).out, run(GFXID_PATH, {}).out);
    // Here the files are the old side and the compiled table is the new one by default, the
    // reverse of the small-design test above. With the full design each of the 30,706 names has to
    // match.
    const RunResult diff = run(GFXID_PATH, concat({"diff", "--old-design"}, reference));
    EXPECT_EQ(diff.status, 0);
    EXPECT_NE(diff.out.find("       Total                           30,706          0          0"
                            "          0\n"),
              std::string::npos)
        << diff.out;
}
