// Starting a program and collecting its output: posix_spawnp on POSIX,
// CreateProcessW on Windows (ToolRun.h).
#include "ToolRun.h"
#include "ToolRunEmulator.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// POSIX leaves it to the program to declare this variable; the environment copy in spawnAndWait
// walks it up to its null end.
extern char** environ;
#endif

namespace tooltest
{

namespace
{

// An empty word needs quotes too: bare, it would vanish between two spaces and shift the arguments
// after it.
bool needsQuotes(const std::string& word)
{
    return word.empty() || word.find_first_of(" \t\n\v\"") != std::string::npos;
}

// The name of a NAME=VALUE entry, with its '='.
std::string variableName(const std::string& entry)
{
    // The search starts at index 1, so a leading '=' counts as part of the name: "=C:=C:\\" gives
    // "=C:=". Keeping the closing '=' stops a change to PATH from matching PATHEXT=.
    const std::size_t equals = entry.find('=', 1); // Windows' "=C:=C:\\" entries
    return equals == std::string::npos ? entry + "=" : entry.substr(0, equals + 1);
}

} // namespace

// Puts the words of TOOL_RUN_EMULATOR in front, so the emulator is what gets started and the given
// program becomes an argument to it. If the macro expands to nothing, the command comes back
// unchanged.
std::vector<std::string> onTarget(const std::vector<std::string>& command)
{
    std::vector<std::string> words = {TOOL_RUN_EMULATOR};
    words.insert(words.end(), command.begin(), command.end());
    return words;
}

// Joins the words so that a program splitting its command line by the usual Microsoft C runtime
// rules gets the same words back. CreateProcessW takes one string, not an array, so the quoting
// has to carry the word boundaries.
std::string windowsCommandLine(const std::vector<std::string>& command)
{
    std::string line;
    for (std::size_t i = 0; i < command.size(); ++i)
    {
        const std::string& word = command[i];
        if (i != 0)
            line += ' ';
        if (!needsQuotes(word))
        {
            // With no quote in the word and none put around it, its backslashes are literal and
            // need no doubling.
            line += word;
            continue;
        }
        // The program name is parsed by simpler rules than the arguments: backslashes never escape
        // there, so it gets plain quotes and no doubling.
        if (i == 0)
        {
            line += '"' + word + '"';
            continue;
        }
        line += '"';
        // Backslashes are held back until the next character shows how many to write. For a\"b,
        // one is pending at the quote, so 2 * 1 + 1 = 3 are written, then the quote: the reader
        // sees one literal backslash and one literal quote.
        std::size_t backslashes = 0;
        for (const char c : word)
        {
            if (c == '\\')
            {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows them.
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, '\\'); // before the closing quote
        line += '"';
    }
    return line;
}

#if defined(_WIN32)

namespace
{

// Converts UTF-8 to UTF-16 in two calls, the first only measuring. Text that is not valid UTF-8
// gives an empty string, because MB_ERR_INVALID_CHARS makes the measuring call return 0. Empty
// text is answered first, since the API treats a length of 0 as an error.
std::wstring widened(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::string lastError(const char* what)
{
    char text[64];
    std::snprintf(text, sizeof text, ": Windows error %lu", GetLastError());
    return what + std::string(text);
}

// Owns one Windows handle and closes it when it goes or when another is assigned, so the early
// returns of spawnAndWait need no cleanup of their own.
class CHandle
{
public:
    CHandle() = default;
    explicit CHandle(HANDLE handle) : m_handle(handle) {}
    ~CHandle()
    {
        if (ok())
            CloseHandle(m_handle);
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    CHandle& operator=(HANDLE handle)
    {
        if (ok())
            CloseHandle(m_handle);
        m_handle = handle;
        return *this;
    }

    // Both values must be tested: CreateFileW reports failure as INVALID_HANDLE_VALUE, while a
    // default-made object holds null.
    bool ok() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

// The TRUE marks handles opened with this as inheritable; without it the started program could not
// use them as its standard streams.
SECURITY_ATTRIBUTES s_inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// A temporary file, deleted when its last handle closes: the program's one
// included, so nothing is left however the run ends.
HANDLE captureFile()
{
    wchar_t directory[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, directory);
    // Given 0 as its number, GetTempFileNameW picks a free name and creates the file, which is why
    // CREATE_ALWAYS below opens over an existing one.
    if (length == 0 || length > MAX_PATH || GetTempFileNameW(directory, L"trn", 0, name) == 0)
        return INVALID_HANDLE_VALUE;
    return CreateFileW(
        name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        &s_inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string contents(HANDLE file)
{
    std::string text;
    // The program wrote through an inherited handle that shares this one's file position, so
    // reading must first go back to the start.
    LARGE_INTEGER start = {};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got != 0)
        text.append(buffer, got);
    return text;
}

// The caller's environment with `changes` applied, as CreateProcessW's
// UTF-16 block: NAME=VALUE entries, each ending in a NUL, then one more.
std::wstring environmentBlock(const std::vector<std::string>& changes)
{
    std::vector<std::wstring> entries;
    if (wchar_t* const strings = GetEnvironmentStringsW())
    {
        for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1)
            entries.emplace_back(entry);
        FreeEnvironmentStringsW(strings);
    }
    // Windows variable names ignore case, so Path= and PATH= have to match. Only a to z are
    // folded; other letters compare exactly.
    auto upper = [](const std::wstring& text) {
        std::wstring result = text;
        for (wchar_t& c : result)
            c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        return result;
    };
    for (const std::string& change : changes)
    {
        const std::wstring name = upper(widened(variableName(change)));
        bool replaced = false;
        // There is no break after a match, so each entry with this name takes the new value; a
        // name not found is appended once.
        for (std::wstring& entry : entries)
        {
            if (upper(entry.substr(0, name.size())) == name)
            {
                entry = widened(change);
                replaced = true;
            }
        }
        if (!replaced)
            entries.push_back(widened(change));
    }
    std::wstring block;
    for (const std::wstring& entry : entries)
    {
        block += entry;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// Opens the files in this process, starts the program with them as its standard streams, waits
// without a time limit, then reads the captures. Relative input and output paths therefore resolve
// against the caller's directory, not options.directory. An early return fills in only `ending`;
// `started` is set once the exit code has been read.
SToolResult spawnAndWait(const std::vector<std::string>& command, const SToolRunOptions& options)
{
    SToolResult result;
    CHandle out(captureFile());
    CHandle err(captureFile());
    if (!out.ok() || !err.ok())
    {
        result.ending = lastError("cannot create the capture files");
        return result;
    }
    CHandle input(CreateFileW(options.input.empty() ? L"NUL" : widened(options.input).c_str(),
                              GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              &s_inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!input.ok())
    {
        result.ending = lastError(("cannot open " + options.input).c_str());
        return result;
    }
    CHandle output;
    if (!options.output.empty())
    {
        // FILE_APPEND_DATA without general write access makes each write land at the end of the
        // file. Without appending, CREATE_ALWAYS empties the file first.
        DWORD access = options.appendOutput ? FILE_APPEND_DATA : GENERIC_WRITE;
        DWORD disposition = options.appendOutput ? OPEN_ALWAYS : CREATE_ALWAYS;
        // Takes precedence over appendOutput. The file must already exist, and the program's
        // writes to standard output fail because the handle can only read.
        if (options.readOnlyOutput)
        {
            access = GENERIC_READ;
            disposition = OPEN_EXISTING;
        }
        output = CreateFileW(widened(options.output).c_str(), access,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &s_inherited,
                             disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (!output.ok())
        {
            result.ending = lastError(("cannot open " + options.output).c_str());
            return result;
        }
    }

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    // When output goes to a named file the capture file stays unused, so result.out ends up empty.
    startup.hStdOutput = output.ok() ? output.get() : out.get();
    startup.hStdError = err.get();
    std::wstring line = widened(windowsCommandLine(command));
    // CreateProcessW may write into the command line it is given, so it gets a writable,
    // NUL-terminated copy.
    std::vector<wchar_t> mutableLine(line.begin(), line.end());
    mutableLine.push_back(L'\0');
    // Left empty when there are no changes; a null block is then passed and the program inherits
    // the caller's environment as it is.
    std::wstring environment;
    if (!options.environment.empty())
        environment = environmentBlock(options.environment);
    const std::wstring directory = widened(options.directory);
    PROCESS_INFORMATION process = {};
    // No application name: the first word is searched as the system does
    // (".exe" added), like posix_spawnp's PATH search.
    if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, TRUE,
                        environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : &environment[0],
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process))
    {
        result.ending = lastError(("cannot start " + command[0]).c_str());
        return result;
    }
    // The process handle alone is enough for waiting and for the exit code.
    CloseHandle(process.hThread);
    CHandle child(process.hProcess);
    DWORD code = 0;
    if (WaitForSingleObject(child.get(), INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(child.get(), &code))
    {
        result.ending = lastError(("cannot wait for " + command[0]).c_str());
        return result;
    }
    result.started = true;
    char ending[64];
    // A program ended by an unhandled exception has the exception's code as its exit code:
    // 0xC0000005 is reported as "exception 0xC0000005" and `status` is not set, while 3 gives
    // status 3 and "exit code 3".
    if (code >= 0xC0000000u)
    {
        std::snprintf(ending, sizeof ending, "exception 0x%08lX", static_cast<unsigned long>(code));
    }
    else
    {
        result.status = static_cast<int>(code);
        std::snprintf(ending, sizeof ending, "exit code %lu", static_cast<unsigned long>(code));
    }
    result.ending = ending;
    result.out = contents(out.get());
    result.err = contents(err.get());
    return result;
}

} // namespace

#else

namespace
{

// A temporary file, unlinked at once: only its descriptor holds it, so
// nothing is left however the run ends.
int captureFile()
{
    const char* const directory = std::getenv("TMPDIR");
    std::string pattern =
        std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") +
        "/ravelin-tool-run-XXXXXX";
    // mkstemp writes the chosen name into the pattern, so the unlink below removes the real file.
    // A negative result is passed on for the caller to test.
    const int fd = ::mkstemp(&pattern[0]);
    if (fd >= 0)
        ::unlink(pattern.c_str());
    return fd;
}

std::string contents(int fd)
{
    std::string text;
    // The program's descriptor was duplicated from this one and shares its offset, which stands at
    // the end of the output after the run.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return text;
    char buffer[65536];
    for (;;)
    {
        // A read interrupted by a signal is tried again; end of file or another error ends the
        // loop with what was read so far.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            text.append(buffer, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    return text;
}

class CFd
{
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Ties the action list's init and destroy to a scope, so each return from spawnAndWait releases
// it.
class CFileActions
{
public:
    CFileActions() { posix_spawn_file_actions_init(&m_actions); }
    ~CFileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    CFileActions(const CFileActions&) = delete;
    CFileActions& operator=(const CFileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

// Lists the redirections as file actions, which are carried out in order in the new process before
// the program runs. `started` is set only after the wait has succeeded; the returns before that
// fill in only `ending`.
SToolResult spawnAndWait(const std::vector<std::string>& command, const SToolRunOptions& options)
{
    SToolResult result;
    const CFd out(captureFile());
    const CFd err(captureFile());
    if (out.get() < 0 || err.get() < 0)
    {
        result.ending = std::string("cannot create the capture files: ") + std::strerror(errno);
        return result;
    }

    CFileActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO,
                                     options.input.empty() ? "/dev/null" : options.input.c_str(),
                                     O_RDONLY, 0);
    if (options.output.empty())
        posix_spawn_file_actions_adddup2(actions.get(), out.get(), STDOUT_FILENO);
    else if (options.readOnlyOutput)
        posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, options.output.c_str(),
                                         O_RDONLY, 0);
    else
        posix_spawn_file_actions_addopen(
            actions.get(), STDOUT_FILENO, options.output.c_str(),
            O_WRONLY | O_CREAT | (options.appendOutput ? O_APPEND : O_TRUNC), 0666);
    posix_spawn_file_actions_adddup2(actions.get(), err.get(), STDERR_FILENO);
    if (!options.directory.empty())
    {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 29)
        // Added after the opens, so relative input and output paths still resolve against the
        // caller's directory.
        posix_spawn_file_actions_addchdir_np(actions.get(), options.directory.c_str());
#else
        result.ending = "this C library cannot start a program in another directory";
        return result;
#endif
    }

    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        environment.emplace_back(*variable);
    for (const std::string& change : options.environment)
    {
        const std::string name = variableName(change);
        bool replaced = false;
        for (std::string& entry : environment)
        {
            if (entry.compare(0, name.size(), name) == 0)
            {
                entry = change;
                replaced = true;
            }
        }
        if (!replaced)
            environment.push_back(change);
    }
    // These pointers reach into the strings of `environment`, which must not grow or change from
    // here until the spawn.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(&entry[0]);
    envp.push_back(nullptr);
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), envp.data());
    // posix_spawnp returns the error number itself, so strerror takes `spawned` and not errno.
    if (spawned != 0)
    {
        result.ending = "cannot start " + command[0] + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    pid_t waited = 0;
    do
        waited = ::waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    if (waited != pid)
    {
        result.ending = "cannot wait for " + command[0] + ": " + std::strerror(errno);
        return result;
    }
    result.started = true;
    if (WIFEXITED(status))
    {
        result.status = WEXITSTATUS(status);
        result.ending = "exit code " + std::to_string(result.status);
    }
    else if (WIFSIGNALED(status))
    {
        // `status` is left as it was: a program killed by signal 11 is told apart by the ending
        // "signal 11".
        result.ending = "signal " + std::to_string(WTERMSIG(status));
    }
    result.out = contents(out.get());
    result.err = contents(err.get());
    return result;
}

} // namespace

#endif

SToolResult runTool(const std::vector<std::string>& command, const SToolRunOptions& options)
{
    // Both versions of spawnAndWait read command[0], so an empty command has to stop here.
    if (command.empty())
    {
        SToolResult result;
        result.ending = "no program given";
        return result;
    }
    return spawnAndWait(command, options);
}

} // namespace tooltest
