// The program ToolRunTest.cpp runs: it shows what reached it, so that the
// test sees each argument, stream, variable and directory as a tool would.
//   words WORD...        each WORD in brackets, one a line
//   stdin                standard input, copied to standard output
//   env NAME             the variable's value, or "(unset)"
//   cat FILE             the file, opened by the name given
//   exit CODE OUT ERR    OUT on stdout, ERR on stderr, then exit code CODE
//   crash                ends by a signal (POSIX) or an exception (Windows)
// On Windows the words come from the wide command line, in UTF-8, as the
// tools read theirs, and the streams are binary, as the tools' are.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>
#endif

namespace
{

std::vector<std::string> arguments(int argc, char** argv)
{
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    std::vector<std::string> words;
    int count = 0;
    wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; wide != nullptr && i < count; ++i)
    {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string word(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &word[0], length, nullptr, nullptr);
        word.resize(word.size() - 1);
        words.push_back(word);
    }
    LocalFree(wide);
    return words;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

} // namespace

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // Bytes as they are, as the tools write them: no CR added before LF.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    const std::vector<std::string> words = arguments(argc, argv);
    const std::string mode = words.size() > 1 ? words[1] : "";
    if (mode == "words")
    {
        for (std::size_t i = 2; i < words.size(); ++i)
            std::cout << '[' << words[i] << "]\n";
        return 0;
    }
    if (mode == "stdin")
    {
        std::cout << std::cin.rdbuf();
        return 0;
    }
    if (mode == "env" && words.size() == 3)
    {
        const char* const value = std::getenv(words[2].c_str());
        std::cout << (value != nullptr ? value : "(unset)");
        return 0;
    }
    if (mode == "cat" && words.size() == 3)
    {
        std::ifstream in(words[2], std::ios::binary);
        if (!in)
            return 1;
        std::cout << std::string(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
        return 0;
    }
    if (mode == "exit" && words.size() == 5)
    {
        std::cout << words[3];
        std::cerr << words[4];
        return std::atoi(words[2].c_str());
    }
    if (mode == "crash")
    {
        std::fflush(nullptr);
#if defined(_WIN32)
        SetErrorMode(SEM_NOGPFAULTERRORBOX); // no debugger, no dialog
        RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
        std::signal(SIGTERM, SIG_DFL);
        std::raise(SIGTERM);
#endif
        return 0;
    }
    std::cerr << "usage: tool_run_echo words|stdin|env|cat|exit|crash ...\n";
    return 2;
}
