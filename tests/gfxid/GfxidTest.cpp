// gfxid as its users run it: exact output, what goes to stderr, exit codes.
// gfxid_small carries the small design of tests/registry (indices listed in
// RegistrySmallTableTest.cpp); the shipped gfxid carries the configured one.
#include "GfxidPrograms.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{

struct RunResult
{
    int status = -1; // exit code; -1 if the program did not exit normally
    std::string out;
    std::string err;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program without a shell, so that arguments reach it exactly
// (empty ones and blanks included). `stdoutPath` replaces the captured
// stdout when given.
RunResult run(const char* program, const std::vector<std::string>& args,
              const char* stdoutPath = nullptr)
{
    char outName[] = "/tmp/gfxid_test_out_XXXXXX";
    char errName[] = "/tmp/gfxid_test_err_XXXXXX";
    const int outFd = mkstemp(outName);
    const int errFd = mkstemp(errName);
    RunResult result;
    if (outFd < 0 || errFd < 0)
    {
        ADD_FAILURE() << "cannot create capture files";
        return result;
    }

    // In a cross build the program runs under the emulator, found on PATH.
    static const char* const emulator[] = {GFXID_EMULATOR nullptr};
    std::vector<char*> argv;
    for (const char* const* word = emulator; *word != nullptr; ++word)
        argv.push_back(const_cast<char*>(*word));
    argv.push_back(const_cast<char*>(program));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath != nullptr)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outFd);
    close(errFd);
    if (spawned == 0)
    {
        int wstatus = 0;
        if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
            result.status = WEXITSTATUS(wstatus);
    }
    else
    {
        ADD_FAILURE() << "cannot start " << program;
    }
    result.out = readFile(outName);
    result.err = readFile(errName);
    unlink(outName);
    unlink(errName);
    return result;
}

std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += " '" + arg + "'";
    return text;
}

const char* const kPrograms[] = {GFXID_SMALL_PATH, GFXID_PATH};

} // namespace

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
    EXPECT_EQ(verbose.out, quiet.out);
    EXPECT_NE(verbose.err.find("GfxId registry: eGfxIdWidget 6 - 16\n"), std::string::npos)
        << verbose.err;
    EXPECT_NE(verbose.err.find("GfxId registry: eGfxIdLayout 10000000 - 0\n"), std::string::npos);

    const RunResult report = run(GFXID_SMALL_PATH, {"-v", "name", "eGfxIdWidget", "5"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "");
    EXPECT_NE(report.err.find("id 5 not found in registry"), std::string::npos) << report.err;
    EXPECT_NE(report.err.find("gfxid: no name for identifier 5 in eGfxIdWidget\n"),
              std::string::npos);
}

TEST(Gfxid, LooksUpNamesAndIdentifiers)
{
    struct Case
    {
        std::vector<std::string> args;
        int status;
        const char* out;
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
        {{"id", "eGfxIdWidget", "eGfxIdWidget_Button"}, 1, "",
         "gfxid: no identifier for \"eGfxIdWidget_Button\" in eGfxIdWidget\n"},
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
        EXPECT_EQ(r.status, c.status) << joined(c.args);
        EXPECT_EQ(r.out, c.out) << joined(c.args);
        EXPECT_EQ(r.err, c.err) << joined(c.args);
    }
}

TEST(Gfxid, BadArgumentsGetOneLineAndExitCodeTwo)
{
    struct Case
    {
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
                EXPECT_EQ(r.err.rfind("gfxid: ", 0), 0u)
                    << program << joined(c.args) << ": " << r.err;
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
        for (const char* option : {"--help", "-h"})
        {
            const RunResult r = run(program, {option});
            EXPECT_EQ(r.status, 0) << program << ' ' << option;
            EXPECT_EQ(r.out.rfind("usage: gfxid", 0), 0u) << r.out;
            EXPECT_NE(r.out.find("gfxid [-v] [TABLE] name TYPE ID"), std::string::npos);
            EXPECT_NE(r.out.find("gfxid diff [--json] [--kept] OLD NEW"), std::string::npos);
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(Gfxid, OutputThatCannotBeWrittenIsAFailure)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    const RunResult r = run(GFXID_SMALL_PATH, {"id", "eGfxIdWidget", "Button"}, "/dev/full");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "gfxid: cannot write the output\n");
}

TEST(Gfxid, ShippedToolKnowsNoIdZeroWhateverTheDesign)
{
    const RunResult r = run(GFXID_PATH, {"name", "eGfxIdWidget", "0"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "gfxid: no name for identifier 0 in eGfxIdWidget\n");
}

TEST(Gfxid, ShippedToolPrintsTheReferenceFigures)
{
    if (!GFXID_REFERENCE_DESIGN)
        GTEST_SKIP() << "the library was configured with another design than the reference";
    const RunResult r = run(GFXID_PATH, {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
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
