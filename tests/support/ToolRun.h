// Runs a program under test (gfxid, gfxidgen) as its users do, on Linux and
// on Windows alike, and captures what it writes and how it ended. No shell
// runs between: each argument reaches the program exactly, empty ones,
// blanks, quotes, backslashes and UTF-8 text included. On POSIX the program
// is started with posix_spawnp; on Windows with CreateProcessW, on a UTF-16
// command line quoted the way the C runtime splits it back into argv
// (windowsCommandLine()), so a program that reads its wide command line gets
// the UTF-8 arguments back unchanged.
//
// Nothing is shared with the program but what the options name: its
// standard input is the null device or a file, its stdout and stderr go to
// private temporary files that no name leads to and no run leaves behind,
// or stdout to a file the options name. The caller waits: runTool() returns once the
// program has ended, and starts no thread (a thread beside a spawn is what
// qemu-user 7.2 cannot take).
//
// Exit status: on POSIX the program's exit code, or -1 when a signal ended
// it. On Windows the process's exit code, or -1 for an exception code
// (0xC0000000 and up: an access violation, a stack overflow). NOTE: the
// MinGW C runtime's abort() exits with code 3, as a normal exit(3) does;
// only `ending` tells them apart where the system does.
#ifndef RAVELIN_TESTS_TOOLRUN_H
#define RAVELIN_TESTS_TOOLRUN_H

#include <string>
#include <vector>

namespace tooltest
{

struct SToolRunOptions
{
    // The program's working directory; empty: the caller's.
    std::string directory;
    // The file the program reads as standard input; empty: the null device.
    std::string input;
    // The file standard output goes to, created or truncated (appended to
    // with appendOutput); empty: captured into SToolResult::out. With
    // readOnlyOutput the file must exist and is opened for reading only, so
    // that every write to standard output fails.
    std::string output;
    bool appendOutput = false;
    bool readOnlyOutput = false;
    // NAME=VALUE entries set for the program, each replacing the caller's
    // variable of that name; the rest of the caller's environment is kept.
    std::vector<std::string> environment;
};

struct SToolResult
{
    // False when the program could not be started (or its output not
    // captured); `ending` then says why, and nothing else is set. NOTE:
    // under qemu-user the spawn forks before it execs, so a program that is
    // not there seems to start, and exits with code 127.
    bool started = false;
    int status = -1;
    // How it ended, for a test's failure message: "exit code 2",
    // "signal 11", "exception 0xC00000FD", or why it did not start.
    std::string ending;
    std::string out;
    std::string err;
};

// `command` as this build runs a program of its target: after the
// emulator's words in a cross build (qemu-user), as CTest runs the tests
// there; unchanged in a native build and in a Windows one, whose tests run
// under Wine themselves and start programs as Windows does.
std::vector<std::string> onTarget(const std::vector<std::string>& command);

// Runs command[0] with the arguments command[1...]. A command[0] without a
// directory is searched on the PATH (and given ".exe" on Windows).
SToolResult runTool(const std::vector<std::string>& command, const SToolRunOptions& options = {});

// The command line CreateProcessW gets for `command`, in UTF-8: each word
// that holds a blank, a tab or a double quote, or is empty, in double quotes,
// with the backslashes before a quote (and before the closing quote) doubled
// and each quote escaped, so that CommandLineToArgvW and the C runtime
// give the words back unchanged. command[0], which the system reads by other
// rules (no escapes), is only quoted: it may hold no double quote.
std::string windowsCommandLine(const std::vector<std::string>& command);

} // namespace tooltest

#endif
