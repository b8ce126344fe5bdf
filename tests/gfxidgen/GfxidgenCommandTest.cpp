// The built gfxidgen run as the build runs it: its output, its messages on
// stderr, its exit status, and that a failed run leaves no file behind.
#include <gtest/gtest.h>

#ifdef _WIN32
// On a Windows host these cases do not run: they run gfxidgen through a POSIX shell, with FIFOs,
// sockets, symbolic links, signals, ulimit and preloaded hooks. What must hold there is in
// GfxidgenHostTest.cpp.
TEST(GfxidgenCommand, NeedsAPosixHost)
{
    GTEST_SKIP()
        << "they run gfxidgen through a POSIX shell, with FIFOs, sockets, symbolic links, signals, ulimit and preloaded hooks";
}
#else

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef GFXIDGEN_EXECUTABLE
#error "GFXIDGEN_EXECUTABLE must name the gfxidgen to test"
#endif

// Runs the built program through the shell on small design files and compares exit status,
// captured streams, directory listing and file bytes with exact expectations. The fixture gives
// each test a fresh root: write() fills its work directory, run() or shell() executes there and
// returns a Result, and workFiles() then shows what was left. Captured streams and other scratch
// output go beside the work directory, so a listing can be compared in full. The signal test alone
// spawns the program directly, with a changed copy of environ, because it has to stop and signal
// that very process.
extern char** environ;

namespace fs = std::filesystem;

namespace
{

using Lines = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;

// Last line on stderr when the design files could not be read or hold errors. Usage errors,
// refused outputs and running out of memory end without it, so those tests compare against their
// own text alone.
const char s_noTable[] = "gfxidgen: no table written\n";

// Quotes one word for the shell. Nothing inside is escaped, so the text must not contain a single
// quote itself.
std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Binary mode keeps CRLF and other bytes as they are on disk. A file that cannot be opened gives
// an empty string, just like an empty file, so a test that compares two files has to know by other
// means that they were written.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The string literals of a generated table, one a line, as written.
Lines literalLines(const std::string& source)
{
    Lines lines;
    std::istringstream in(source);
    std::string line;
    while (std::getline(in, line))
    {
        // A prefix test: only lines indented by four spaces and starting with a quote are taken.
        // The indent is dropped while quotes and comma stay, so the line of eGfxIdSlot_x comes
        // back as "eGfxIdSlot_x", with its trailing comma.
        if (line.rfind("    \"", 0) == 0)
        {
            lines.push_back(line.substr(4));
        }
    }
    return lines;
}

struct Result
{
    // The shell's exit status, or -1 if the shell itself did not exit normally.
    int status;
    std::string out;
    std::string err;
};

// Each test works in its own directory, which holds only the design files it
// wrote and what gfxidgen leaves; the captured streams live beside it.
class GfxidgenCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's directories.
        m_root = fs::temp_directory_path() /
                 ("gfxidgen-test-" + std::to_string(::getpid()) + "-" + info->name());
        // An earlier process with the same id may have left this directory behind, and its files
        // would spoil the exact listings.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "work");
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed cleanup does not turn into a
        // test failure.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path work() const { return m_root / "work"; }

    // Creates or overwrites files in the work directory. Names may contain a subdirectory, which
    // must exist already. Each stream is closed at the end of its loop pass, so the contents are
    // on disk before a run begins.
    void write(const Files& files)
    {
        for (const auto& file : files)
        {
            std::ofstream out(work() / file.first, std::ios::binary);
            out << file.second;
        }
    }

    // Runs gfxidgen in the work directory, so file names in messages are as given.
    Result run(const std::string& args) { return shell(quoted(GFXIDGEN_EXECUTABLE) + " " + args); }

    // Runs a shell script in the work directory; $GFXIDGEN names gfxidgen.
    Result shell(const std::string& script)
    {
        const fs::path out = m_root / "stdout";
        const fs::path err = m_root / "stderr";
        // The newline before the closing brace ends the script's last command, as the shell only
        // recognises the brace where a command may start. The redirections apply to the whole
        // group, background jobs included, unless the script redirects a command itself. As the cd
        // comes first, a relative GFXIDGEN_EXECUTABLE would be looked up from the work directory.
        const std::string command =
            "cd " + quoted(work().string()) + " && GFXIDGEN=" + quoted(GFXIDGEN_EXECUTABLE) +
            " && { " + script + "\n} >" + quoted(out.string()) + " 2>" + quoted(err.string());
        const int status = std::system(command.c_str());
        // The streams are read only after the shell has ended. A script with background jobs must
        // therefore wait for them, or their output could still be growing here.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
    }

    // Lists one level only, with directories and links under their own names. Names starting with
    // a dot are included, so a forgotten temporary makes a comparison fail. Directory order is
    // unspecified, hence the sort; expected lists must be in byte order too.
    Lines workFiles() const
    {
        Lines names;
        for (const fs::directory_entry& entry : fs::directory_iterator(work()))
        {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_root;
};

// Five entries in two files. They cover both line endings, an empty line, and an entry with
// nothing after its underscore.
const Files s_goodDesign = {
    {"run1.txt", "eGfxIdWidget_Main|Header:Title\r\n"
                 "\r\n"
                 "eGfxIdWidgetType_Button/Primary\r\n"
                 "eGfxIdWidget_\r\n"},
    {"run2.txt", "eGfxIdSlot_Home|Tiles Slot[2]\n"
                 "eGfxIdCurve_Ease-In [0.42, 0, 1, 1]\n"},
};

} // namespace

TEST_F(GfxidgenCommand, WritesTheTableAndNothingElse)
{
    write(s_goodDesign);
    const Result result = run("-o table.cpp run1.txt run2.txt");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt", "table.cpp"}));

    const std::string source = readAll(work() / "table.cpp");
    // Entry 0 comes first, then the entries of each file in byte order, file by file. So 'T'
    // (0x54) puts eGfxIdWidgetType_ before eGfxIdWidget_ with its '_' (0x5F), yet eGfxIdCurve_
    // follows both because it is in the second file.
    EXPECT_EQ(literalLines(source), (Lines{
                                        "\"_IdType__ID\",",
                                        "\"eGfxIdWidgetType_Button/Primary\",",
                                        "\"eGfxIdWidget_\",",
                                        "\"eGfxIdWidget_Main|Header:Title\",",
                                        "\"eGfxIdCurve_Ease-In [0.42, 0, 1, 1]\",",
                                        "\"eGfxIdSlot_Home|Tiles Slot[2]\",",
                                    }));
    // The five design entries plus the reserved entry 0.
    EXPECT_NE(source.find("constexpr std::uint32_t s_idCount = 6u;"), std::string::npos);
}

TEST_F(GfxidgenCommand, SameDesignGivesSameBytes)
{
    write(s_goodDesign);
    // The runs must be known to succeed: if both failed, the two missing files would read as equal
    // empty strings. The output names differ on purpose, so a table that mentioned its own name
    // would fail the comparison.
    ASSERT_EQ(run("-o first.cpp run1.txt run2.txt").status, 0);
    ASSERT_EQ(run("-o second.cpp run1.txt run2.txt").status, 0);
    EXPECT_EQ(readAll(work() / "first.cpp"), readAll(work() / "second.cpp"));
}

TEST_F(GfxidgenCommand, DoubleDashEndsTheOptions)
{
    // The design file is itself named "-o". The first -o on the command line is the option, and
    // the one after "--" is this file.
    write({{"-o", "eGfxIdSlot_x\n"}});
    const Result result = run("-o table.cpp -- -o");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(literalLines(readAll(work() / "table.cpp")),
              (Lines{"\"_IdType__ID\",", "\"eGfxIdSlot_x\","}));
}

TEST_F(GfxidgenCommand, InvalidDesignWritesNothing)
{
    // err is what is expected on stderr before the closing s_noTable line.
    struct Case
    {
        Files files;
        std::string err;
    };
    // clang-format off
    const Case cases[] = {
        {{{"a.txt", "eGfxIdSlot_x\neGfxIdWidget_Main\n"},
          {"b.txt", "eGfxIdLayout_Main\neGfxIdWidget_Main\n"}},
         "b.txt:2: error: duplicate entry \"eGfxIdWidget_Main\" (first at a.txt:2)\n"},
        {{{"a.txt", "eGfxIdSlot_x\n\neGfxIdWidgt_Main\n"}},
         "a.txt:3: error: \"eGfxIdWidgt_Main\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name; did you mean eGfxIdWidget?\n"},
        // A byte order mark that an editor saved is named as one.
        {{{"a.txt", "\xEF\xBB\xBF" "eGfxIdSlot_x\n"}},
         "a.txt:1: error: the file begins with a UTF-8 byte order mark (bytes EF BB BF); save it "
         "without one, as plain ASCII: \"\\xEF\\xBB\\xBFeGfxIdSlot_x\"\n"},
        {{{"a.txt", "_IdType__ID\r\n"}}, "a.txt:1: error: \"_IdType__ID\" is reserved for entry 0\n"},
        {{{"a.txt", "eGfxIdSlot_x\n"}, {"b.txt", "eGfxIdSlot_\x1B[31m\n"}},
         "b.txt:1: error: byte 0x1B at column 12 is not printable ASCII (0x20 to 0x7E): "
         "\"eGfxIdSlot_\\x1B[31m\"\n"},
        // Every error of every file, in order.
        {{{"a.txt", "eGfxIdSlot_x\neGfxIdSlot_x\n"}, {"b.txt", "eGfxIdSlot_x\nnothing\n"}},
         "a.txt:2: error: duplicate entry \"eGfxIdSlot_x\" (first at a.txt:1)\n"
         "b.txt:1: error: duplicate entry \"eGfxIdSlot_x\" (first at a.txt:1)\n"
         "b.txt:2: error: \"nothing\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name\n"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // Every case starts from an empty directory, since files of the case before would show up
        // in the listing.
        fs::remove_all(work());
        fs::create_directories(work());
        write(c.files);
        std::string args = "-o table.cpp";
        Lines inputs;
        for (const auto& file : c.files)
        {
            args += " " + file.first;
            inputs.push_back(file.first);
        }
        const Result result = run(args);
        EXPECT_EQ(result.status, 1) << c.err;
        // The whole of stderr is compared, which fixes the counting too. Empty lines count, so the
        // wrong entry after one is reported at a.txt:3. Columns start at 1: "eGfxIdSlot_" is 11
        // bytes long, which puts the escape byte behind it at column 12.
        EXPECT_EQ(result.err, c.err + s_noTable);
        // The inputs of each case are named in sorted order, so they can be compared with the
        // sorted listing directly.
        EXPECT_EQ(workFiles(), inputs) << "no table and no temporary file after: " << c.err;
    }
}

TEST_F(GfxidgenCommand, FailureLeavesThePreviousTableAlone)
{
    // The entry has a type name but no underscore, which is enough to make the run fail after an
    // output of that name already exists.
    write({{"table.cpp", "the previous table\n"}, {"bad.txt", "eGfxIdSlot\n"}});
    EXPECT_EQ(run("-o table.cpp bad.txt").status, 1);
    EXPECT_EQ(readAll(work() / "table.cpp"), "the previous table\n");
    EXPECT_EQ(workFiles(), (Lines{"bad.txt", "table.cpp"}));
}

TEST_F(GfxidgenCommand, SuccessReplacesThePreviousTable)
{
    write(s_goodDesign);
    write({{"table.cpp", "the previous table\n"}});
    EXPECT_EQ(run("-o table.cpp run1.txt run2.txt").status, 0);
    EXPECT_EQ(literalLines(readAll(work() / "table.cpp")).size(), 6u);
    EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt", "table.cpp"}));
}

TEST_F(GfxidgenCommand, StopsAfterAHundredErrors)
{
    std::string contents;
    std::string expected;
    for (int i = 1; i <= 105; ++i)
    {
        contents += "bad" + std::to_string(i) + "\n";
        // Only the first 100 of the 105 bad lines are reported. The 101st is where reading stops,
        // and it appears just in the closing message as d.txt:101.
        if (i <= 100)
        {
            expected += "d.txt:" + std::to_string(i) + ": error: \"bad" + std::to_string(i) +
                        "\" belongs to no identifier type: an entry is an EGfxIdentifierType "
                        "name, '_' and the object's name\n";
        }
    }
    // The second file has an error as well. Its absence from the expected text shows that the
    // limit holds for the whole run and not for each file.
    write({{"d.txt", contents}, {"e.txt", "bad\n"}});
    const Result result = run("-o table.cpp d.txt e.txt");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              expected + "gfxidgen: too many errors; stopped at d.txt:101\n" + s_noTable);
}

TEST_F(GfxidgenCommand, LongBadLinesGiveShortMessages)
{
    // 25 bad lines of 60,000 bytes: one short message each. A line of 1 MB
    // exceeds the line limit, which ends that file at once.
    std::string lines;
    std::string huge;
    for (int i = 0; i < 25; ++i)
    {
        // 11 bytes of prefix, 60,000 of filler and a tab make 60,012 bytes, still under the limit
        // of 65,536. Each line is therefore read whole and rejected for the tab at column 60012.
        lines += "eGfxIdSlot_" + std::string(60000, 'x') + "\t\n";
        huge += std::string(1 << 20, 'y') + "\n";
    }
    write({{"long.txt", lines}, {"huge.txt", huge}});
    const Result result = run("-o table.cpp long.txt huge.txt");
    EXPECT_EQ(result.status, 1);
    // 25 messages for the first file and one for the second, at under 200 bytes each on average,
    // the closing line included. Quoting the bad lines in full would take about 1.5 MB.
    EXPECT_LT(result.err.size(), 26u * 200u) << result.err.size();
    EXPECT_NE(result.err.find("long.txt:25: error: byte 0x09 at column 60012"), std::string::npos);
    // Only the first 80 bytes of the line are quoted, and the dots after the closing quote mark
    // the cut.
    EXPECT_NE(result.err.find("huge.txt:1: error: line longer than 65536 bytes; the rest of this "
                              "file is not read: \"" +
                              std::string(80, 'y') + "\"...\n"),
              std::string::npos);
    EXPECT_EQ(result.err.find("huge.txt:2:"), std::string::npos);
}

TEST_F(GfxidgenCommand, EndlessInputStopsAtTheLineLimit)
{
    // The device delivers zero bytes without end and never a newline, so nothing but the line
    // limit can end this run.
    const Result result = run("-o table.cpp /dev/zero");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("/dev/zero:1: error: line longer than 65536 bytes", 0), 0u)
        << result.err;
    EXPECT_EQ(workFiles(), Lines{});
}

TEST_F(GfxidgenCommand, UnreadableDesignFileWritesNothing)
{
    write(s_goodDesign);
    fs::create_directory(work() / "dir");
    const Result result = run("-o table.cpp run1.txt missing.txt dir");
    EXPECT_EQ(result.status, 1);
    // Both bad inputs are reported, so the first one does not end the run. A directory can be
    // opened for reading and fails only when it is read, which is why its message differs from
    // that of the missing file.
    EXPECT_EQ(result.err, std::string("missing.txt: error: cannot open: ") + std::strerror(ENOENT) +
                              "\ndir: error: cannot read: " + std::strerror(EISDIR) + "\n" +
                              s_noTable);
    EXPECT_EQ(workFiles(), (Lines{"dir", "run1.txt", "run2.txt"}));
}

TEST_F(GfxidgenCommand, UnwritableOutputIsAnError)
{
    // Each message names the output, where the table would have gone and
    // why it could not; nothing is created on the way.
    struct Case
    {
        const char* output;
        std::string err;
    };
    // The first output lies in a directory that does not exist, so creating the temporary fails.
    // The second uses a regular file as a directory, which is noticed before any temporary is
    // tried.
    const Case cases[] = {
        {"no/such/dir/table.cpp",
         std::string("no/such/dir/table.cpp: error: cannot create a temporary file in "
                     "no/such/dir: ") +
             std::strerror(ENOENT) + "\n"},
        {"run2.txt/table.cpp",
         std::string("run2.txt/table.cpp: error: cannot use as the output: ") +
             std::strerror(ENOTDIR) + "\n"},
    };
    write(s_goodDesign);
    for (const Case& c : cases)
    {
        const Result result = run(std::string("-o ") + c.output + " run1.txt");
        EXPECT_EQ(result.status, 1) << c.output;
        EXPECT_EQ(result.err, c.err) << c.output;
        EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt"})) << c.output;
        // run2.txt stands in the place of a directory in the second case and must come through
        // with its contents intact.
        EXPECT_EQ(readAll(work() / "run2.txt"), s_goodDesign[1].second) << c.output;
    }
}

TEST_F(GfxidgenCommand, WrongCommandLineIsAUsageError)
{
    struct Case
    {
        const char* args;
        // Only the message line is given here; the usage text that follows it is checked
        // separately for every case.
        const char* firstLine;
    };
    // clang-format off
    const Case cases[] = {
        {"", "gfxidgen: no output file (-o OUTPUT.cpp)"},
        {"run1.txt", "gfxidgen: no output file (-o OUTPUT.cpp)"},
        {"-o", "gfxidgen: -o needs a file name"},
        {"run1.txt -o ''", "gfxidgen: -o needs a file name"},
        {"-o table.cpp", "gfxidgen: no design files"},
        {"-o table.cpp -o other.cpp run1.txt", "gfxidgen: -o given twice"},
        {"-x -o table.cpp run1.txt", "gfxidgen: unknown option '-x'"},
        {"--output=table.cpp run1.txt", "gfxidgen: unknown option '--output=table.cpp'"},
        {"-$(printf '\\033')[2J -o table.cpp run1.txt", "gfxidgen: unknown option '-\\x1B[2J'"},
    };
    // clang-format on
    write(s_goodDesign);
    for (const Case& c : cases)
    {
        // The shell expands the arguments. The '' becomes an empty file name, and the printf puts
        // a real escape byte into the option, which the message must show as \x1B.
        const Result result = run(c.args);
        // Status 2 sets a wrong command line apart from a run that failed, which gives 1.
        EXPECT_EQ(result.status, 2) << c.args;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.firstLine) << c.args;
        // The leading newline in the search text requires the usage line to come after the
        // message, on a line of its own.
        EXPECT_NE(result.err.find("\nusage: gfxidgen -o OUTPUT.cpp FILE...\n"), std::string::npos);
        EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt"})) << c.args;
    }
}

TEST_F(GfxidgenCommand, HelpGoesToStdout)
{
    // In the third case neither file exists. Help wins over the other arguments, so the missing
    // input is no error and no output is created.
    for (const char* args : {"--help", "-h", "-o table.cpp --help run1.txt"})
    {
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << args;
        EXPECT_EQ(result.out.rfind("usage: gfxidgen -o OUTPUT.cpp FILE...\n", 0), 0u) << args;
        EXPECT_NE(result.out.find("\n  --version       show the version\n"), std::string::npos);
        EXPECT_EQ(result.err, "") << args;
    }
    EXPECT_EQ(workFiles(), Lines{});
}

TEST_F(GfxidgenCommand, VersionIsTheProjectVersion)
{
    for (const char* args : {"--version", "-o table.cpp --version run1.txt"})
    {
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << args;
        // The version macro must expand to a string literal, as it is joined to its neighbours at
        // compile time.
        EXPECT_EQ(result.out, "gfxidgen (ravelin) " GFXIDGEN_PROJECT_VERSION "\n") << args;
        EXPECT_EQ(result.err, "") << args;
    }
    // After "--" it is a design file's name.
    const Result file = run("-o table.cpp -- --version");
    EXPECT_EQ(file.status, 1);
    // After "--" the text goes through the normal input path, so the run fails because no file of
    // that name exists.
    EXPECT_EQ(file.err, std::string("--version: error: cannot open: ") + std::strerror(ENOENT) +
                            "\n" + s_noTable);
    EXPECT_EQ(workFiles(), Lines{});
}

TEST_F(GfxidgenCommand, HelpOrVersionThatCannotBeWrittenIsAFailure)
{
    struct Case
    {
        const char* redirect;
        int error;
    };
    // A full device, and a standard output that was closed.
    const Case cases[] = {{">/dev/full", ENOSPC}, {">&-", EBADF}};
    for (const Case& c : cases)
    {
        // Systems without a writable /dev/full skip that case and still run the one with the
        // closed output.
        if (std::string(c.redirect) == ">/dev/full" && ::access("/dev/full", W_OK) != 0)
            continue;
        for (const char* option : {"--version", "--help"})
        {
            // The redirection here belongs to gfxidgen alone and overrides the one shell() puts
            // around the script. Its stderr still reaches the captured file.
            const Result result = shell(std::string("\"$GFXIDGEN\" ") + option + " " + c.redirect);
            EXPECT_EQ(result.status, 1) << option << " " << c.redirect;
            EXPECT_EQ(result.err, std::string("gfxidgen: cannot write to standard output: ") +
                                      std::strerror(c.error) + "\n")
                << option << " " << c.redirect;
        }
    }
}

// ---- where the table is written, and what is never replaced ----

namespace
{

bool isTemporary(const std::string& name)
{
    return name.rfind(".gfxidgen-", 0) == 0;
}

// Looks at the node itself and does not follow links, so a link that was replaced by a regular
// file is noticed.
fs::file_type typeOf(const fs::path& path)
{
    return fs::symlink_status(path).type();
}

} // namespace

TEST_F(GfxidgenCommand, OutputThatIsADesignFileIsRefused)
{
    // The same file under other spellings and links, as output and as input.
    struct Case
    {
        const char* args;
        const char* err;
    };
    // clang-format off
    const Case cases[] = {
        {"-o d.txt d.txt", "d.txt: error: is the design file d.txt; not written\n"},
        {"-o ./d.txt run1.txt d.txt", "./d.txt: error: is the design file d.txt; not written\n"},
        {"-o ../work/d.txt d.txt", "../work/d.txt: error: is the design file d.txt; not written\n"},
        {"-o d.txt .//d.txt", "d.txt: error: is the design file .//d.txt; not written\n"},
        {"-o hard.txt d.txt", "hard.txt: error: is the design file d.txt; not written\n"},
        {"-o link.txt d.txt", "link.txt: error: is the design file d.txt; not written\n"},
        {"-o d.txt link.txt", "d.txt: error: is the design file link.txt; not written\n"},
    };
    // clang-format on
    const std::string design = "eGfxIdSlot_x\n";
    write({{"d.txt", design}, {"run1.txt", "eGfxIdSlot_y\n"}});
    // A hard link has a name of its own and no target to resolve. That case is caught only if
    // files are compared by identity and not by path.
    fs::create_hard_link(work() / "d.txt", work() / "hard.txt");
    // The target is relative to the link's own directory, so it leads to d.txt in the work
    // directory.
    fs::create_symlink("d.txt", work() / "link.txt");
    for (const Case& c : cases)
    {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 1) << c.args;
        EXPECT_EQ(result.err, c.err) << c.args;
        EXPECT_EQ(readAll(work() / "d.txt"), design) << c.args;
        // No temporary may appear, and both links must still be there under their own names.
        EXPECT_EQ(workFiles(), (Lines{"d.txt", "hard.txt", "link.txt", "run1.txt"})) << c.args;
        EXPECT_EQ(typeOf(work() / "link.txt"), fs::file_type::symlink);
    }
}

TEST_F(GfxidgenCommand, TemporaryNeverTakesAnInputsName)
{
    // The temporary is a fresh name beside the output, not OUTPUT.tmp, so an
    // input of that name is safe and a 255-byte output name still works.
    write({{"x.cpp.tmp", "eGfxIdSlot_x\n"}});
    // 255 bytes is the longest file name that common Linux file systems accept, so any suffix
    // added to it would make the name invalid.
    const std::string longName(255, 'n');
    EXPECT_EQ(run("-o x.cpp x.cpp.tmp").status, 0);
    EXPECT_EQ(run("-o " + longName + " x.cpp.tmp").status, 0);
    EXPECT_EQ(readAll(work() / "x.cpp.tmp"), "eGfxIdSlot_x\n");
    EXPECT_EQ(readAll(work() / "x.cpp"), readAll(work() / longName));
    EXPECT_EQ(workFiles(), (Lines{longName, "x.cpp", "x.cpp.tmp"}));
}

TEST_F(GfxidgenCommand, SymbolicLinkOutputReplacesItsTarget)
{
    write(s_goodDesign);
    // A table written to a plain file serves as the reference for the runs through links.
    ASSERT_EQ(run("-o expected.cpp run1.txt run2.txt").status, 0);
    fs::create_directory(work() / "gen");
    write({{"gen/table.cpp", "the previous table\n"}});
    fs::create_symlink("gen/table.cpp", work() / "table.cpp");
    // A link to a link, so that finding the real output takes two steps.
    fs::create_symlink("table.cpp", work() / "chain.cpp");

    for (const char* output : {"table.cpp", "chain.cpp"})
    {
        const Result result = run(std::string("-o ") + output + " run1.txt run2.txt");
        EXPECT_EQ(result.status, 0) << result.err;
        // Had the new table been renamed over the name given, a regular file would now stand where
        // the link was.
        EXPECT_EQ(typeOf(work() / output), fs::file_type::symlink);
        EXPECT_EQ(readAll(work() / "gen/table.cpp"), readAll(work() / "expected.cpp"));
        // Puts the old contents back, so that the second run has to replace them and cannot pass
        // on the first run's result.
        write({{"gen/table.cpp", "the previous table\n"}});
    }
    EXPECT_EQ(fs::read_symlink(work() / "table.cpp"), "gen/table.cpp");
    EXPECT_EQ(workFiles(),
              (Lines{"chain.cpp", "expected.cpp", "gen", "run1.txt", "run2.txt", "table.cpp"}));
    // The temporary belongs beside the real target, so its directory must also hold nothing but
    // the table afterwards.
    for (const fs::directory_entry& entry : fs::directory_iterator(work() / "gen"))
    {
        EXPECT_EQ(entry.path().filename(), "table.cpp");
    }

    // A link to nothing is refused and kept.
    fs::create_symlink("gen/missing.cpp", work() / "dangling.cpp");
    const Result dangling = run("-o dangling.cpp run1.txt");
    EXPECT_EQ(dangling.status, 1);
    EXPECT_EQ(dangling.err,
              "dangling.cpp: error: is a symbolic link to a file that does not exist; not "
              "written\n");
    EXPECT_EQ(typeOf(work() / "dangling.cpp"), fs::file_type::symlink);
    // Writing through the link would have created its target.
    EXPECT_FALSE(fs::exists(work() / "gen/missing.cpp"));
}

TEST_F(GfxidgenCommand, ReplacedOutputKeepsItsMode)
{
    write(s_goodDesign);
    write({{"table.cpp", "the previous table\n"}});
    // Sets mode 0640. With a umask of 022 a new file would get 0644, and a private temporary has
    // 0600, so taking over either of those modes would be noticed.
    fs::permissions(work() / "table.cpp",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(run("-o table.cpp run1.txt").status, 0);
    EXPECT_EQ(fs::status(work() / "table.cpp").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const Result created = run("-o other.cpp run1.txt");
    ASSERT_EQ(created.status, 0);
    // A new output gets the usual mode of a new file under the umask, not
    // the private mode of the temporary it was written as.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The program inherits the umask of this process through the shell. With 022 the expected mode
    // is 0666 & ~022 = 0644.
    EXPECT_EQ(static_cast<mode_t>(fs::status(work() / "other.cpp").permissions()), 0666 & ~mask);
}

TEST_F(GfxidgenCommand, DevicesAndFifosAreWrittenInPlace)
{
    write(s_goodDesign);
    ASSERT_EQ(run("-o expected.cpp run1.txt run2.txt").status, 0);

    // A FIFO: the reader gets the table, the node stays a FIFO.
    ASSERT_EQ(::mkfifo((work() / "fifo").c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until there is a reader, so cat has to be started in the
    // background first. The status is saved before the wait, which would overwrite it, and the
    // wait makes sure that the copy is complete. The copy goes outside the work directory to keep
    // the listing exact.
    const Result fifo =
        shell("cat fifo > ../got & \"$GFXIDGEN\" -o fifo run1.txt run2.txt; status=$?; wait; "
              "exit $status");
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_EQ(typeOf(work() / "fifo"), fs::file_type::fifo);
    EXPECT_EQ(readAll(m_root / "got"), readAll(work() / "expected.cpp"));

    // A character device (as root this once replaced /dev/null with a file).
    const Result null = run("-o /dev/null run1.txt run2.txt");
    EXPECT_EQ(null.status, 0) << null.err;
    EXPECT_EQ(typeOf("/dev/null"), fs::file_type::character);

    // Standard output, through its /dev link, as a pipe.
    const Result piped = shell("\"$GFXIDGEN\" -o /dev/stdout run1.txt run2.txt | cat > ../piped");
    // A pipeline returns the status of its last command, here cat. It is the comparison of the
    // bytes below that shows whether gfxidgen wrote the table.
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(readAll(m_root / "piped"), readAll(work() / "expected.cpp"));

    // A device that refuses the bytes: an error, and the device untouched.
    if (::access("/dev/full", W_OK) == 0)
    {
        const Result full = run("-o /dev/full run1.txt");
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err,
                  std::string("/dev/full: error: cannot write: ") + std::strerror(ENOSPC) + "\n");
        EXPECT_EQ(typeOf("/dev/full"), fs::file_type::character);
    }
    // Nothing was created beside the FIFO, and no file named after a device appeared.
    EXPECT_EQ(workFiles(), (Lines{"expected.cpp", "fifo", "run1.txt", "run2.txt"}));
}

TEST_F(GfxidgenCommand, DirectoriesAndSocketsAreRefused)
{
    write(s_goodDesign);
    fs::create_directory(work() / "dir");
    const Result dir = run("-o dir run1.txt");
    EXPECT_EQ(dir.status, 1);
    EXPECT_EQ(dir.err,
              "dir: error: is a directory, not a regular file, character device or FIFO; not "
              "written\n");
    // A temporary left inside the directory would show here.
    EXPECT_TRUE(fs::is_empty(work() / "dir"));

    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const std::string path = (work() / "sock").string();
    // sun_path is a small fixed array, and the terminating zero needs room as well. A very long
    // temporary directory path makes the test stop here.
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // bind() creates the socket's node in the file system. The node outlives the descriptor, so
    // its type can still be checked after the close.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    const Result socket = run("-o sock run1.txt");
    ::close(sock);
    EXPECT_EQ(socket.status, 1);
    EXPECT_EQ(socket.err,
              "sock: error: is a socket, not a regular file, character device or FIFO; not "
              "written\n");
    EXPECT_EQ(typeOf(work() / "sock"), fs::file_type::socket);
    EXPECT_EQ(workFiles(), (Lines{"dir", "run1.txt", "run2.txt", "sock"}));
}

TEST_F(GfxidgenCommand, ConcurrentRunsLeaveOneWholeTable)
{
    // Eight runs with eight designs race on one output: each succeeds, and
    // the output is then exactly one of the eight tables.
    constexpr int s_runs = 8;
    std::string design;
    for (int i = 0; i < 20000; ++i)
    {
        // 20,000 shared entries make every table large, which gives the runs time to overlap.
        design += "eGfxIdParameter_" + std::to_string(i) + "\n";
    }
    std::string script;
    Lines expected;
    for (int i = 0; i < s_runs; ++i)
    {
        const std::string name = "d" + std::to_string(i) + ".txt";
        // One last entry with the run's number makes each of the eight tables different, so the
        // winner can be told from a mixture.
        write({{name, design + "eGfxIdSlot_run " + std::to_string(i) + "\n"}});
        // Each design is first run alone to get its reference table, before any of the competing
        // runs starts.
        ASSERT_EQ(run("-o ../expected.cpp " + name).status, 0);
        expected.push_back(readAll(m_root / "expected.cpp"));
        // Each run goes to the background. A bare wait returns 0 whatever the jobs returned, so a
        // failed run leaves a marker file beside the work directory.
        script += "{ \"$GFXIDGEN\" -o table.cpp " + name + " || echo fail >> ../failed; } & ";
    }
    const Result result = shell(script + "wait");
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(fs::exists(m_root / "failed"));
    const std::string table = readAll(work() / "table.cpp");
    EXPECT_NE(std::find(expected.begin(), expected.end(), table), expected.end());
    // Eight runs at once must also each clear away their own temporary.
    for (const std::string& name : workFiles())
    {
        EXPECT_FALSE(isTemporary(name)) << name;
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define GFXIDGEN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested and not joined with &&, because a compiler without __has_feature could not
// parse the argument list even after a failed defined().
#define GFXIDGEN_TEST_ASAN 1
#endif
#endif

TEST_F(GfxidgenCommand, OutOfMemoryIsOneMessageAndNoFile)
{
#ifdef GFXIDGEN_TEST_ASAN
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any ulimit -v allows";
#else
    std::string design;
    for (int i = 0; i < 200000; ++i)
    {
        // 16 bytes of prefix, up to six digits, 80 of filler and a newline, 200,000 times, come to
        // about 20.5 MB of text.
        design += "eGfxIdParameter_" + std::to_string(i) + std::string(80, 'x') + "\n";
    }
    write({{"big.txt", design}, {"table.cpp", "the previous table\n"}});
    // A limit that lets gfxidgen start but not hold this design.
    ASSERT_EQ(shell("ulimit -v 40000 && \"$GFXIDGEN\" --help >/dev/null").status, 0);
    // The limit is in KiB and covers the whole address space, code and libraries included, so
    // about 41 MB must hold everything. It is set in the shell of this one script and does not
    // affect later runs.
    const Result result = shell("ulimit -v 40000 && \"$GFXIDGEN\" -o table.cpp big.txt");
    EXPECT_EQ(result.status, 1);
    // This message carries its own "no table written", so the usual closing line does not follow.
    EXPECT_EQ(result.err, "gfxidgen: out of memory; no table written\n");
    EXPECT_EQ(readAll(work() / "table.cpp"), "the previous table\n");
    EXPECT_EQ(workFiles(), (Lines{"big.txt", "table.cpp"}));
#endif
}

// gfxidgen started directly (no shell), with the hooks of RunHooks.cpp
// preloaded: stopped just before it renames its temporary (or names its
// unnamed one), for what happens to the temporary when the run is then
// killed, or while it is still writing; or with a swap placed between a
// check and a removal. Each test runs with the unnamed temporary of Linux and
// with the named one of a file system without it.
class GfxidgenHookedRun : public GfxidgenCommand, public ::testing::WithParamInterface<bool>
{
protected:
    using Variables = std::vector<std::string>;

    bool named() const { return GetParam(); }

    // Starts gfxidgen with `args` in the work directory, the hooks set by
    // `hooks` and, when `stderrFd` is not -1, that as its stderr (otherwise
    // the file m_root/stderr); 0 on failure (reported).
    pid_t start(const std::vector<std::string>& args, const Variables& hooks, int stderrFd = -1)
    {
        // The child runs with preloaded hooks; the sanitizer runtime, if any,
        // must then accept not being loaded first.
        Variables environment;
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0 &&
                std::strncmp(*variable, "GFXIDGEN_HOOK_", 14) != 0)
                environment.emplace_back(*variable);
        }
        const char* asanOptions = std::getenv("ASAN_OPTIONS");
        environment.push_back(std::string("ASAN_OPTIONS=") +
                              (asanOptions != nullptr ? std::string(asanOptions) + ":" : "") +
                              "verify_asan_link_order=0");
        environment.push_back(std::string("LD_PRELOAD=") + GFXIDGEN_RUN_HOOKS);
        if (named())
            environment.emplace_back("GFXIDGEN_HOOK_NO_TMPFILE=1");
        environment.insert(environment.end(), hooks.begin(), hooks.end());
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        std::vector<std::string> words = {GFXIDGEN_EXECUTABLE};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        // In the work directory, stderr captured, SIGPIPE as a shell leaves it.
        const std::string workDir = work().string();
        const std::string errPath = (m_root / "stderr").string();
        const std::string nullPath = "/dev/null";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, nullPath.c_str(), O_RDONLY, 0);
        if (stderrFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
        else
            posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        // The spawn runs in the work directory by way of a shell-free chdir
        // of our own, undone at once: no thread runs beside it.
        const fs::path previous = fs::current_path();
        fs::current_path(workDir);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, GFXIDGEN_EXECUTABLE, &actions, &attributes,
                                          argv.data(), envp.data());
        fs::current_path(previous);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (spawned != 0)
        {
            ADD_FAILURE() << "cannot start gfxidgen";
            return 0;
        }
        return pid;
    }

    // Starts gfxidgen -o OUTPUT DESIGN and waits until it stops before
    // `call`; 0 on failure (reported).
    pid_t startStopped(const std::string& output, const std::string& design,
                       const char* call = "rename")
    {
        const pid_t pid =
            start({"-o", output, design}, {std::string("GFXIDGEN_HOOK_STOP_AT=") + call});
        int status = 0;
        if (pid == 0 || ::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))
        {
            ADD_FAILURE() << "gfxidgen did not stop at " << call << ": status " << status;
            return 0;
        }
        return pid;
    }

    // Sends `signal` (after SIGCONT, so that it is taken) and waits for the end.
    static int finish(pid_t pid, int signal)
    {
        if (signal != SIGCONT)
            ::kill(pid, signal);
        ::kill(pid, SIGCONT);
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid ? status : -1;
    }

    // Runs gfxidgen with `args` and `hooks` to its end.
    Result runHooked(const std::vector<std::string>& args, const Variables& hooks)
    {
        const int status = finish(start(args, hooks), SIGCONT);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", readAll(m_root / "stderr")};
    }

    Lines temporaries() const
    {
        Lines names;
        for (const std::string& name : workFiles())
        {
            if (isTemporary(name))
                names.push_back(name);
        }
        return names;
    }
};

INSTANTIATE_TEST_SUITE_P(Temporary, GfxidgenHookedRun, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Named" : "Unnamed";
                         });

TEST_P(GfxidgenHookedRun, SignalDuringTheWriteLeavesNoTemporary)
{
    write(s_goodDesign);
    write({{"table.cpp", "the previous table\n"}});
    for (const int signal : {SIGTERM, SIGINT})
    {
        const pid_t pid = startStopped("table.cpp", "run1.txt");
        ASSERT_NE(pid, 0);
        EXPECT_EQ(temporaries().size(), 1u);

        const int status = finish(pid, signal);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(readAll(work() / "table.cpp"), "the previous table\n");
        EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt", "table.cpp"}));
    }
}

TEST_P(GfxidgenHookedRun, RunKilledWhileWritingLeavesNothingToSweep)
{
    // Killed with the whole table written but not yet named: the unnamed
    // temporary goes with the process. (A named one has no such moment.)
    if (named())
        GTEST_SKIP() << "a named temporary is never given its name late";
    write(s_goodDesign);
    write({{"table.cpp", "the previous table\n"}});
    const pid_t pid = startStopped("table.cpp", "run1.txt", "linkat");
    ASSERT_NE(pid, 0);
    EXPECT_EQ(temporaries(), Lines{});
    const int status = finish(pid, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(readAll(work() / "table.cpp"), "the previous table\n");
    EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt", "table.cpp"}));
}

TEST_P(GfxidgenHookedRun, StaleTemporaryOfAKilledRunIsRemoved)
{
    write(s_goodDesign);
    const pid_t pid = startStopped("table.cpp", "run1.txt");
    ASSERT_NE(pid, 0);
    const Lines left = temporaries();
    ASSERT_EQ(left.size(), 1u);
    const int status = finish(pid, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(temporaries(), left);

    // What only looks like a temporary stays: other names, a link (never
    // followed), a directory, a second name of another file.
    write({{".gfxidgen-zz", "not ours\n"},
           {".gfxidgen-AbC12345", "not ours\n"},
           {"gfxidgen-AbC123", "not ours\n"}});
    fs::create_symlink("run1.txt", work() / ".gfxidgen-Lnk123");
    fs::create_directory(work() / ".gfxidgen-Dir123");
    fs::create_hard_link(work() / "run2.txt", work() / ".gfxidgen-Hrd123");

    const Result later = run("-o table.cpp run1.txt run2.txt");
    EXPECT_EQ(later.status, 0);
    EXPECT_EQ(later.err,
              "gfxidgen: removed ./" + left[0] + ", the temporary of a run that did not finish\n");
    EXPECT_EQ(literalLines(readAll(work() / "table.cpp")).size(), 6u);
    EXPECT_EQ(workFiles(), (Lines{".gfxidgen-AbC12345", ".gfxidgen-Dir123", ".gfxidgen-Hrd123",
                                  ".gfxidgen-Lnk123", ".gfxidgen-zz", "gfxidgen-AbC123", "run1.txt",
                                  "run2.txt", "table.cpp"}));
    EXPECT_EQ(readAll(work() / "run1.txt"), s_goodDesign[0].second);
    EXPECT_EQ(readAll(work() / ".gfxidgen-Hrd123"), s_goodDesign[1].second);
}

TEST_P(GfxidgenHookedRun, TemporaryOfARunStillWritingSurvives)
{
    write(s_goodDesign);
    const pid_t pid = startStopped("table.cpp", "run1.txt");
    ASSERT_NE(pid, 0);
    const Lines writing = temporaries();
    ASSERT_EQ(writing.size(), 1u);

    // A second run on the same output, while the first holds its lock.
    const Result other = runHooked({"-o", "table.cpp", "run1.txt", "run2.txt"}, {});
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.err, "");
    EXPECT_EQ(temporaries(), writing);

    // The first then ends as it would have: its table replaces the other's.
    const int status = finish(pid, SIGCONT);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(literalLines(readAll(work() / "table.cpp")).size(), 4u);
    EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt", "table.cpp"}));
}

TEST_P(GfxidgenHookedRun, SweepRemovesNoFileOfTheRun)
{
    // Files the run is given or writes, under names a temporary could have,
    // beside the output: each is read or written as asked, none removed.
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        int status;
        const char* file;   // the file of the run with a temporary's name
        const char* before; // what it holds
        const char* after;  // what it must hold afterwards (null: a new table)
    };
    const char* const design = "eGfxIdSlot_x\n";
    const char* const table = "the previous table\n";
    const char* const dump = "1 eGfxIdWidgetType \"Button/Primary\"\n";
    const Case cases[] = {
        {"a design file",
         {"-o", "table.cpp", ".gfxidgen-Dsg123"},
         0,
         ".gfxidgen-Dsg123",
         design,
         design},
        {"a design file of a failed run",
         {"-o", "table.cpp", ".gfxidgen-Dsg123", "bad.txt"},
         1,
         ".gfxidgen-Dsg123",
         design,
         design},
        {"the output",
         {"-o", ".gfxidgen-Out123", "run1.txt"},
         0,
         ".gfxidgen-Out123",
         table,
         nullptr},
        // A write that fails (a design file as the output) leaves the old one.
        {"the output of a failed run",
         {"-o", ".gfxidgen-Out123", "run1.txt", ".gfxidgen-Out123"},
         1,
         ".gfxidgen-Out123",
         table,
         table},
        {"the baseline",
         {"--baseline", ".gfxidgen-Bas123", "-o", "table.cpp", "run1.txt"},
         0,
         ".gfxidgen-Bas123",
         dump,
         dump},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(work());
        fs::create_directories(work());
        write(s_goodDesign);
        write({{c.file, c.before}, {"bad.txt", "eGfxIdSlot\n"}});
        const Result result = runHooked(c.args, {});
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
        EXPECT_EQ(result.err.find("removed"), std::string::npos) << c.what << "\n" << result.err;
        EXPECT_EQ(temporaries(), Lines{c.file}) << c.what;
        if (c.after != nullptr)
        {
            EXPECT_EQ(readAll(work() / c.file), c.after) << c.what;
        }
        else
        {
            EXPECT_EQ(literalLines(readAll(work() / c.file)).size(), 4u) << c.what;
        }
    }
}

TEST_P(GfxidgenHookedRun, SweepRemovesTheFileItCheckedOrNothing)
{
    // Another user swaps the name of a stale temporary with another file at
    // the one moment between the sweep's check and its removal: the other
    // file stays, under its name, and nothing is said to be removed.
    struct Case
    {
        const char* kind;
        fs::file_type type;
    };
    const Case cases[] = {{"file", fs::file_type::regular}, {"link", fs::file_type::symlink}};
    for (const Case& c : cases)
    {
        fs::remove_all(work());
        fs::create_directories(work());
        write(s_goodDesign);
        write({{".gfxidgen-Stale1", "left by a killed run\n"}});
        const Result result = runHooked({"-o", "table.cpp", "run1.txt"},
                                        {"GFXIDGEN_HOOK_SWAP=.gfxidgen-Stale1",
                                         std::string("GFXIDGEN_HOOK_SWAP_KIND=") + c.kind});
        EXPECT_EQ(result.status, 0) << c.kind << "\n" << result.err;
        EXPECT_EQ(result.err, "") << c.kind;
        EXPECT_EQ(typeOf(work() / ".gfxidgen-Stale1"), c.type) << c.kind;
        if (c.type == fs::file_type::regular)
        {
            EXPECT_EQ(readAll(work() / ".gfxidgen-Stale1"), "swapped in\n");
        }
        // What the hook moved aside is the swapper's business; the sweep's
        // own room is gone.
        EXPECT_EQ(workFiles(), (Lines{".gfxidgen-Stale1", ".gfxidgen-Stale1.moved", "run1.txt",
                                      "run2.txt", "table.cpp"}))
            << c.kind;
        EXPECT_EQ(readAll(work() / "run1.txt"), s_goodDesign[0].second);
    }
}

TEST_P(GfxidgenHookedRun, SweepOpensNoFifo)
{
    // A FIFO named as a temporary, with a writer that may be waiting on it:
    // the sweep looks at it without opening it, which would let the writer
    // go on and then die of SIGPIPE.
    write(s_goodDesign);
    ASSERT_EQ(::mkfifo((work() / ".gfxidgen-Fif123").c_str(), 0600), 0);
    const Result result = runHooked({"-o", "table.cpp", "run1.txt"}, {"GFXIDGEN_HOOK_FIFO=1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(typeOf(work() / ".gfxidgen-Fif123"), fs::file_type::fifo);
}

TEST_P(GfxidgenHookedRun, MessagesThatCannotBeShownChangeNothing)
{
    // stderr is a pipe whose reader has gone before the run starts: every
    // message fails with EPIPE, and the run goes on as it would have.
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"a warning", {"-o", "table.cpp", "run1.txt", "empty.txt"}, 0},
        {"an error", {"-o", "table.cpp", "run1.txt", "bad.txt"}, 1},
        {"ids moved", {"--baseline", "ids.txt", "-o", "table.cpp", "run2.txt"}, 3},
        {"a usage error", {"-o", "table.cpp"}, 2},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(work());
        fs::create_directories(work());
        write(s_goodDesign);
        write({{"empty.txt", ""},
               {"bad.txt", "eGfxIdSlot\n"},
               {"ids.txt", "1 eGfxIdWidgetType \"Button/Primary\"\n"}});
        // For the warning case, the removal of a stale temporary is a message too.
        write({{".gfxidgen-Stale1", "left by a killed run\n"}});
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::close(pipeFds[0]);
        const pid_t pid = start(c.args, {}, pipeFds[1]);
        ::close(pipeFds[1]);
        ASSERT_NE(pid, 0);
        const int status = finish(pid, SIGCONT);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
            << c.what << ": status " << status;
        // Only a run that writes sweeps; none leaves a temporary of its own.
        EXPECT_EQ(temporaries(), c.status == 0 ? Lines{} : Lines{".gfxidgen-Stale1"}) << c.what;
        EXPECT_EQ(fs::exists(work() / "table.cpp"), c.status == 0) << c.what;
    }
}

TEST_F(GfxidgenCommand, FileSizeLimitIsAWriteError)
{
    // Under ulimit -f the write fails with EFBIG instead of SIGXFSZ killing
    // gfxidgen with a partial temporary beside the output.
    std::string design;
    for (int i = 0; i < 5000; ++i)
    {
        design += "eGfxIdParameter_" + std::to_string(i) + std::string(40, 'x') + "\n";
    }
    write({{"big.txt", design}, {"table.cpp", "the previous table\n"}});
    const Result result = shell("(ulimit -f 64 && \"$GFXIDGEN\" -o table.cpp big.txt)");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind("table.cpp: error: cannot write ./.gfxidgen-", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(std::string(": ") + std::strerror(EFBIG) + "\n"), std::string::npos)
        << result.err;
    EXPECT_EQ(readAll(work() / "table.cpp"), "the previous table\n");
    EXPECT_EQ(workFiles(), (Lines{"big.txt", "table.cpp"}));
}

TEST_F(GfxidgenCommand, EmptyDesignFileIsAWarning)
{
    // A placeholder left empty still builds, but gives none of its ids: each
    // such file is named, and the table is written.
    struct Case
    {
        Files files;
        std::string err;
    };
    const std::string warning = ": warning: the design file holds no entries\n";
    const Case cases[] = {
        {{{"empty.txt", ""}}, "empty.txt" + warning},
        {{{"run1.txt", "eGfxIdSlot_x\n"}, {"blank.txt", "\r\n\n"}, {"none.txt", ""}},
         "blank.txt" + warning + "none.txt" + warning},
        {{{"\x1B[2J.txt", ""}, {"run1.txt", "eGfxIdSlot_x\n"}}, "\\x1B[2J.txt" + warning},
        {{{"run1.txt", "eGfxIdSlot_x\n"}}, ""},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(work());
        fs::create_directories(work());
        write(c.files);
        std::string args = "-o table.cpp";
        for (const auto& file : c.files)
        {
            args += " " + quoted(file.first);
        }
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << args;
        EXPECT_EQ(result.err, c.err) << args;
        EXPECT_TRUE(fs::exists(work() / "table.cpp")) << args;
    }
}

#endif
