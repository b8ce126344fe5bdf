// runTool() as the tools' tests rely on it: every word arrives as given,
// the streams, the environment and the working directory reach the program,
// and the exit code, a crash and a program that is not there are told apart.
#include "ToolRun.h"
#include "CScratchDirectory.h"
#include "ToolRunPrograms.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Starts the echo program with args[0] as its mode. onTarget() puts any emulator words in front,
// so the same call works in native and cross builds. A run that did not start leaves out and err
// empty, so a test that expects empty text should also look at started.
tooltest::SToolResult echo(const std::vector<std::string>& args,
                           const tooltest::SToolRunOptions& options = {})
{
    std::vector<std::string> command = {TOOL_RUN_ECHO};
    command.insert(command.end(), args.begin(), args.end());
    return tooltest::runTool(tooltest::onTarget(command), options);
}

} // namespace

TEST(ToolRun, EveryWordArrivesAsGiven)
{
    // The words a command line splits or unescapes: on Windows each is
    // quoted for the C runtime's rules and read back from the wide command
    // line.
    const std::vector<std::string> words = {"plain",
                                            "",
                                            "two words",
                                            "tab\there",
                                            " lead",
                                            "trail ",
                                            "q\"uote",
                                            "\"",
                                            "\"\"",
                                            "back\\slash",
                                            "trail\\",
                                            "trail\\\\",
                                            "\\\"",
                                            "\\\\\"x",
                                            "a\\\\b c",
                                            "%PATH%",
                                            "*?",
                                            "-v",
                                            "--",
                                            "Gr\xC3\xB6\xC3\x9F"
                                            "e",
                                            "\xE6\x97\xA5\xE6\x9C\xAC",
                                            "new\nline"};
    // The mode word comes first and is not echoed, so it has no part in the expected text.
    std::vector<std::string> args = {"words"};
    std::string expected;
    for (const std::string& word : words)
    {
        args.push_back(word);
        // The brackets make an empty word visible as [] and show blanks at either end. The word
        // with a line feed spans two lines of output and still matches, as both sides are built
        // the same way.
        expected += "[" + word + "]\n";
    }
    const tooltest::SToolResult r = echo(args);
    ASSERT_TRUE(r.started) << r.ending;
    EXPECT_EQ(r.status, 0) << r.ending;
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.err, "");
}

TEST(ToolRun, ExitCodeAndBothStreamsAreCaptured)
{
    // Code 3 is among them because an abort() under the MinGW runtime also exits with 3; here it
    // must be reported as an ordinary exit code.
    for (const char* code : {"0", "1", "3", "42"})
    {
        const tooltest::SToolResult r = echo({"exit", code, "out text\n", "err text\n"});
        ASSERT_TRUE(r.started) << r.ending;
        EXPECT_EQ(r.status, std::atoi(code));
        EXPECT_EQ(r.ending, std::string("exit code ") + code);
        EXPECT_EQ(r.out, "out text\n");
        EXPECT_EQ(r.err, "err text\n");
    }
}

TEST(ToolRun, ACrashIsNoExitCode)
{
    const tooltest::SToolResult r = echo({"crash"});
    ASSERT_TRUE(r.started) << r.ending;
    // The echo program would return 0 if the signal or exception did not end it, so -1 shows that
    // it did. The status is the same for every such end; only the ending text names the cause.
    EXPECT_EQ(r.status, -1) << r.ending;
#if defined(_WIN32)
    EXPECT_EQ(r.ending, "exception 0xC0000005");
#else
    EXPECT_EQ(r.ending, "signal 15");
#endif
}

TEST(ToolRun, AProgramThatIsNotThereDoesNotStart)
{
    CScratchDirectory scratch("ravelin-tool-run");
    ASSERT_TRUE(scratch.ok());
    // Called without onTarget(), since an emulator put in front would itself start successfully.
    // The path has a directory, so the PATH is not searched.
    const tooltest::SToolResult r = tooltest::runTool({scratch.path() + "/no-such-program"});
    // onTarget() of an empty command yields just the emulator's words, so a non-empty result means
    // a cross build. A native run that claims to have started falls through and fails below.
    if (r.started && !tooltest::onTarget({}).empty())
    {
        // Under qemu-user the spawn forks before it execs: the child starts,
        // and exits as a shell's would.
        EXPECT_EQ(r.status, 127) << r.ending;
        return;
    }
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.status, -1);
    EXPECT_NE(r.ending.find("cannot start"), std::string::npos) << r.ending;
}

TEST(ToolRun, InputOutputDirectoryAndEnvironmentReachTheProgram)
{
    CScratchDirectory scratch("ravelin-tool-run");
    ASSERT_TRUE(scratch.ok());
    // The CR LF, the control byte and the byte 0xFF would show a text-mode or character conversion
    // on the way.
    const std::string input = scratch.write("input.txt", "line 1\r\nline 2\n\x01\xFF");

    EXPECT_EQ(echo({"stdin"}).out, ""); // the null device
    tooltest::SToolRunOptions fromFile;
    fromFile.input = input;
    EXPECT_EQ(echo({"stdin"}, fromFile).out, "line 1\r\nline 2\n\x01\xFF"); // bytes unchanged

    tooltest::SToolRunOptions toFile;
    // The 34 old bytes outlast the 6 of "first\n", so a file that was not truncated would keep a
    // tail and fail the comparison after the append.
    toFile.output = scratch.write("output.txt", "old contents, longer than the new\n");
    // The empty last word is needed: the exit mode takes exactly five words, program name
    // included, and otherwise prints the usage text and returns 2.
    EXPECT_EQ(echo({"exit", "0", "first\n", ""}, toFile).out, "");
    toFile.appendOutput = true;
    echo({"exit", "0", "second\n", ""}, toFile);
    EXPECT_EQ(echo({"cat", toFile.output}).out, "first\nsecond\n");

    tooltest::SToolRunOptions inDirectory;
    inDirectory.directory = scratch.path();
    // The relative name resolves only if the program really runs in the scratch directory.
    EXPECT_EQ(echo({"cat", "input.txt"}, inDirectory).out, "line 1\r\nline 2\n\x01\xFF");

    tooltest::SToolRunOptions withVariables;
    withVariables.environment = {"RAVELIN_TOOL_RUN_SET=set for the program",
                                 "RAVELIN_TOOL_RUN_EMPTY="};
    EXPECT_EQ(echo({"env", "RAVELIN_TOOL_RUN_SET"}, withVariables).out, "set for the program");
    // A run without the options must not see the variable, so setting it for one program leaves
    // the caller's environment alone.
    EXPECT_EQ(echo({"env", "RAVELIN_TOOL_RUN_SET"}).out, "(unset)");
    // A variable set to nothing prints nothing, while a missing one would print "(unset)".
    EXPECT_EQ(echo({"env", "RAVELIN_TOOL_RUN_EMPTY"}, withVariables).out, "");
}

// Checks the text alone and starts no program, so the Windows quoting is tested on every platform.
TEST(ToolRun, WindowsCommandLineQuotesOnlyWhatItMust)
{
    struct Case
    {
        std::vector<std::string> command;
        const char* line;
    };
    // Backslashes double only before a quote: in the seventh case the two before the inner quote
    // become four, and a fifth escapes the quote. In the sixth, the one before the blank stays
    // single and the last doubles before the closing quote. The eighth needs no quotes, so its
    // final backslash stays as it is.
    const Case cases[] = {
        {{"C:\\tools\\gfxid.exe", "dump"}, "C:\\tools\\gfxid.exe dump"},
        {{"C:\\Program Files\\gfxid.exe", "a\\b"}, "\"C:\\Program Files\\gfxid.exe\" a\\b"},
        {{"gfxid", ""}, "gfxid \"\""},
        {{"gfxid", "Main|Title Bar"}, "gfxid \"Main|Title Bar\""},
        {{"gfxid", "say \"hi\""}, "gfxid \"say \\\"hi\\\"\""},
        {{"gfxid", "dir\\ sub\\"}, "gfxid \"dir\\ sub\\\\\""},
        {{"gfxid", "a\\\\\"b"}, "gfxid \"a\\\\\\\\\\\"b\""},
        {{"gfxid", "x\\y\\"}, "gfxid x\\y\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tooltest::windowsCommandLine(c.command), c.line) << c.line;
}
