// gfxidgen with an id baseline, run as the build runs it: which changes of
// the design stop it, what it tells, and that it writes nothing then; and the
// dump it writes for the baseline.
#include <gtest/gtest.h>

#ifdef _WIN32
// On a Windows host these cases do not run: they run gfxidgen through a POSIX shell, with FIFOs,
// devices, symbolic links and control bytes in file names. What must hold there is in
// GfxidgenHostTest.cpp.
TEST(GfxidgenBaseline, NeedsAPosixHost)
{
    GTEST_SKIP()
        << "they run gfxidgen through a POSIX shell, with FIFOs, devices, symbolic links and control bytes in file names";
}
#else

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#ifndef GFXIDGEN_EXECUTABLE
#error "GFXIDGEN_EXECUTABLE must name the gfxidgen to test"
#endif

namespace fs = std::filesystem;

namespace
{

// What one run of gfxidgen left behind, as the tests judge it. Files it wrote are read back
// separately from the work directory.
struct Result
{
    // The exit code passed on by the shell, or -1 if the shell itself did not exit normally. The
    // cases below expect 0 for success or warn only, 1 for a baseline that cannot be used, 2 for a
    // usage error and 3 for changed ids.
    int status;
    std::string err;
};

// A file that cannot be opened reads as an empty string, not as a failure. Comparing the result
// with a text that is not empty therefore also proves that the file is there. Binary mode keeps
// each byte as written.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The design the baseline was made from: a platform run and a product run.
const char s_platform[] = "eGfxIdSlot_Radio|Tiles\n"
                          "eGfxIdWidget_Radio|Tuner\n";
// The curve stands last here but gets id 3 in the dump below, ahead of the widgets' 4 and 5: the
// order of the lines does not decide the ids across types. Ids run on from the platform run, which
// takes 1 and 2.
const char s_product[] = "eGfxIdWidget_Home|Clock\n"
                         "eGfxIdWidget_Home|Weather\n"
                         "eGfxIdCurve_Ease In\n";

// Its dump, as gfxid dump writes it.
const char s_baseline[] =
    "# gfxid dump: id type \"name\" (\\\" and \\\\ escaped), one entry a line, in id order\n"
    "1 eGfxIdSlot \"Radio|Tiles\"\n"
    "2 eGfxIdWidget \"Radio|Tuner\"\n"
    "3 eGfxIdCurve \"Ease In\"\n"
    "4 eGfxIdWidget \"Home|Clock\"\n"
    "5 eGfxIdWidget \"Home|Weather\"\n";

// Gives each test a fresh directory holding the two design files and a matching baseline. Tests
// overwrite these through write() and then call run(). The design files and outputs live in work/,
// while the captured stderr lies one level up, so a test can list work/ and see no file of the
// harness.
class GfxidgenBaseline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name together keep tests apart that run at the same time in
        // different processes.
        m_root = fs::temp_directory_path() /
                 ("gfxidgen-baseline-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids come round again, so a directory left by a run that was killed may have this
        // very name.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "work");
        write("platform.txt", s_platform);
        write("product.txt", s_product);
        write("ids.txt", s_baseline);
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so a failed cleanup does not turn a
        // passing test into a failing one.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path work() const { return m_root / "work"; }

    void write(const std::string& name, const std::string& contents)
    {
        // The temporary stream is closed at the end of this statement, so the contents are written
        // out before a following run() starts gfxidgen. An existing file is truncated; a link is
        // followed.
        std::ofstream(work() / name, std::ios::binary) << contents;
    }

    // gfxidgen in the work directory, with the two design files at the end.
    Result run(const std::string& args)
    {
        // The arguments go into the shell command as they are, so callers quote for the shell
        // themselves: --baseline-refresh 'make ids' arrives as one value. The redirection belongs
        // to the second command, not to the cd before it.
        const fs::path err = m_root / "stderr";
        // Bounded, for a baseline that could make it wait for good (a FIFO).
        const std::string command = "cd '" + work().string() + "' && timeout 60 '" +
                                    GFXIDGEN_EXECUTABLE "' " + args +
                                    " platform.txt product.txt 2>'" + err.string() + "'";
        // system() returns a wait status, not an exit code, hence the macros. When the 60 seconds
        // run out, timeout exits with 124, which no case expects, so a hang shows up as a wrong
        // status.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(err)};
    }

    fs::path m_root;
};

} // namespace

TEST_F(GfxidgenBaseline, DumpIsTheBaselineFormat)
{
    const Result result = run("--dump -o dump.txt");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The other tests use s_baseline as if gfxidgen had written it. This comparison, byte for
    // byte, is what entitles them to that.
    EXPECT_EQ(readAll(work() / "dump.txt"), s_baseline);
}

TEST_F(GfxidgenBaseline, KeptAndAddedIdsPass)
{
    struct Case
    {
        const char* what;
        const char* product;
        const char* baseline;
    };
    // clang-format off
    const Case cases[] = {
        {"the same design", s_product, s_baseline},
        {"a name added at the end of the last run", "eGfxIdWidget_Home|Clock\neGfxIdWidget_Home|Weather\n"
         "eGfxIdCurve_Ease In\neGfxIdWidget_Home|Zoo\n", s_baseline},
        // A dump filtered to some types is a baseline for those only.
        {"a baseline of the widgets only", s_product, "2 eGfxIdWidget \"Radio|Tuner\"\n"
         "4 eGfxIdWidget \"Home|Clock\"\n5 eGfxIdWidget \"Home|Weather\"\n"},
        {"an empty baseline", s_product, "# nothing yet\n"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // Both inputs are written anew for each case, so none depends on the one before. In the
        // second case Zoo comes behind Weather and takes the new id 6, so ids 1 to 5 stay as the
        // baseline has them.
        write("product.txt", c.product);
        write("ids.txt", c.baseline);
        // Without this, the table of the case before would satisfy the exists() check below.
        fs::remove(work() / "table.cpp");
        const Result result = run("--baseline ids.txt -o table.cpp");
        EXPECT_EQ(result.status, 0) << c.what;
        EXPECT_EQ(result.err, "") << c.what;
        EXPECT_TRUE(fs::exists(work() / "table.cpp")) << c.what;
    }
}

TEST_F(GfxidgenBaseline, MovedOrRemovedIdsStopWithTheListing)
{
    // Written once, ahead of the loop: each case must leave it alone, so it still has to be there,
    // unchanged, after the last one.
    write("table.cpp", "the table of an earlier run\n");
    struct Case
    {
        const char* what;
        const char* platform;
        const char* product;
        // Totals over all types, unlike the listing, which is the widgets' part. Media|Player
        // takes id 2 and shifts what follows: three widgets move (2 to 3, 4 to 5, 5 to 6) and the
        // curve moves from 3 to 4, which makes 4 moved. Weather has the last id, 5, so removing it
        // moves nothing.
        const char* counts;
        const char* listing;
    };
    // clang-format off
    const Case cases[] = {
        {"a name added to the first run", "eGfxIdSlot_Radio|Tiles\neGfxIdWidget_Media|Player\n"
         "eGfxIdWidget_Radio|Tuner\n", s_product, "4 moved, 0 removed",
         "eGfxIdWidget: 3 moved, 1 added, 0 removed, 0 kept\n"
         "  moved    2 -> 3  \"Radio|Tuner\"\n"
         "  moved    4 -> 5  \"Home|Clock\"\n"
         "  moved    5 -> 6  \"Home|Weather\"\n"
         "  added         2  \"Media|Player\"\n"},
        {"a name removed at the end", s_platform, "eGfxIdWidget_Home|Clock\neGfxIdCurve_Ease In\n",
         "0 moved, 1 removed",
         "eGfxIdWidget: 0 moved, 0 added, 1 removed, 2 kept\n"
         "  removed  5       \"Home|Weather\"\n"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        write("platform.txt", c.platform);
        write("product.txt", c.product);
        const Result result = run("--baseline ids.txt --baseline-refresh 'make ids' -o table.cpp");
        // A status of its own lets a build tell changed ids from a baseline that cannot be read
        // (1) or wrong options (2).
        EXPECT_EQ(result.status, 3) << c.what;
        // Compares the first line alone. Were there no line end, find() would give npos and the
        // whole text would be compared.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  std::string("ids.txt: error: static ids changed against this baseline: ") +
                      c.counts)
            << c.what;
        EXPECT_TRUE(contains(result.err, c.listing)) << c.what << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, "refresh the baseline: make ids\n")) << c.what;
        // The leading line end in the pattern makes sure that the message starts a line of its
        // own.
        EXPECT_TRUE(contains(result.err, "\ngfxidgen: no table written\n")) << c.what;
        EXPECT_EQ(readAll(work() / "table.cpp"), "the table of an earlier run\n") << c.what;
        EXPECT_EQ(readAll(work() / "ids.txt"), s_baseline) << c.what;
        // A short listing is all there is: no file beside the table.
        EXPECT_FALSE(fs::exists(work() / "table.cpp.id-changes.txt")) << c.what;
    }
}

TEST_F(GfxidgenBaseline, LongListingIsCutAndKeptWhole)
{
    // 150 baseline names against the 5 of the design: 155 changes, of which
    // the build log gets the first 100, and the file beside the table all.
    std::string baseline;
    // The design has no eGfxIdLayout, so no baseline entry matches a name of the design. Nothing
    // can count as moved: the 150 are removed and the design's 5 are added.
    for (int i = 1; i <= 150; ++i)
    {
        baseline += std::to_string(i) + " eGfxIdLayout \"L" + std::to_string(i) + "\"\n";
    }
    write("ids.txt", baseline);
    for (const char* mode : {"", "--baseline-warn"})
    {
        // Put back for each mode, since both are judged by whether this text survives: the
        // refusing run must keep it, the warning run must replace it.
        write("table.cpp", "the table of an earlier run\n");
        // The list of the first run would otherwise pass for that of the second.
        fs::remove(work() / "table.cpp.id-changes.txt");
        const Result result = run(std::string("--baseline ids.txt ") + mode + " -o table.cpp");
        const bool warnOnly = *mode != '\0';
        EXPECT_EQ(result.status, warnOnly ? 0 : 3) << mode;
        std::size_t listed = 0;
        // Counts the lines indented by two spaces, which are the single changes; the heading of a
        // type starts at the margin. The increment steps past the line end just found, or find()
        // would return the same place for good.
        for (std::size_t pos = 0; (pos = result.err.find("\n  ", pos)) != std::string::npos; ++pos)
        {
            ++listed;
        }
        // The 100 are 3 added widgets and 97 removed layouts. Left over are 53 layouts, the slot
        // and the curve, which gives the 55 in the message below.
        EXPECT_EQ(listed, 100u) << mode;
        // The widgets' 3 additions and 97 removals come first, by type.
        EXPECT_TRUE(contains(result.err, "  removed   97         \"L97\"\n"
                                         "gfxidgen: 55 more changes not listed\n"
                                         "gfxidgen: the whole list, as gfxid diff reports it: "
                                         "table.cpp.id-changes.txt\n"))
            << mode << "\n"
            << result.err;

        const std::string whole = readAll(work() / "table.cpp.id-changes.txt");
        // rfind() with position 0 can match only at the start, so this tests for a prefix without
        // searching the rest of the text.
        EXPECT_EQ(whole.rfind("Value  Type", 0), 0u) << mode;
        EXPECT_TRUE(contains(whole, "  removed  150         \"L150\"\n")) << mode;
        EXPECT_TRUE(contains(whole, "  added             5  \"Home|Weather\"\n")) << mode;
        // Additions do not appear in this total, though the list itself holds the 5 of them.
        EXPECT_TRUE(contains(whole, "\nIds changed: 0 moved, 150 removed.\n")) << mode;
        // Both sides are conditions: the old text must be there exactly when the run was not warn
        // only.
        EXPECT_EQ(readAll(work() / "table.cpp") == "the table of an earlier run\n", !warnOnly);
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(work()))
        {
            ++files;
            EXPECT_NE(entry.path().filename().string().rfind(".gfxidgen-", 0), 0u);
        }
        // The five are platform.txt, product.txt, ids.txt, table.cpp and the list. A temporary
        // file left behind would raise the count.
        EXPECT_EQ(files, 5u) << "the design, the baseline, the table and the list only";
    }
}

TEST_F(GfxidgenBaseline, ReportReplacesNoFileOfTheRun)
{
    // Whatever is already under the report's name: the table, a design file
    // or the baseline (by a symbolic or a hard link, or as given) is never
    // replaced, and a FIFO does not stop the build; a link to another file
    // is followed as the table's own link would be. The report's failure
    // fails nothing: with --baseline-warn it is a warning and the table is
    // written.
    std::string longBaseline;
    // A short listing writes no report at all, so the baseline must differ by more than 100
    // changes for these cases to reach the report's name.
    for (int i = 1; i <= 150; ++i)
    {
        longBaseline += std::to_string(i) + " eGfxIdLayout \"L" + std::to_string(i) + "\"\n";
    }
    const std::string report = "table.cpp.id-changes.txt";
    struct Case
    {
        const char* what;
        // Puts the obstacle at the report's path. A relative symbolic link is resolved from the
        // directory it lies in, so a bare file name will do there; a hard link or a copy needs the
        // full path, as the test does not run in the work directory.
        std::function<void(const fs::path&)> make;
        const char* baseline; // the --baseline given
        std::string refusal;  // the message after "REPORT: LEVEL: ", empty: written
    };
    // In the case of the baseline itself, the report's name is also what --baseline gets, so the
    // file compared against is the one the report would overwrite.
    const Case cases[] = {
        {"a symbolic link to the table",
         [](const fs::path& at) { fs::create_symlink("table.cpp", at); }, "ids.txt",
         "is the table table.cpp; not written"},
        {"a hard link to the table",
         [](const fs::path& at) { fs::create_hard_link(at.parent_path() / "table.cpp", at); },
         "ids.txt", "is the table table.cpp; not written"},
        {"a symbolic link to a design file",
         [](const fs::path& at) { fs::create_symlink("platform.txt", at); }, "ids.txt",
         "is the design file platform.txt; not written"},
        {"a symbolic link to the baseline",
         [](const fs::path& at) { fs::create_symlink("ids.txt", at); }, "ids.txt",
         "is the baseline ids.txt; not written"},
        {"the baseline itself",
         [](const fs::path& at) { fs::copy_file(at.parent_path() / "ids.txt", at); },
         "table.cpp.id-changes.txt", "is the baseline table.cpp.id-changes.txt; not written"},
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, "ids.txt",
         "is a FIFO, not a regular file; not written"},
        {"a symbolic link to another file",
         [](const fs::path& at) { fs::create_symlink("other.txt", at); }, "ids.txt", ""},
    };
    for (const char* mode : {"", "--baseline-warn "})
    {
        const bool warnOnly = *mode != '\0';
        for (const Case& c : cases)
        {
            const std::string what = std::string(c.what) + (warnOnly ? " (warn only)" : "");
            // Creating a link fails if its name is taken, and write() would follow a link left by
            // the case before. Emptying the directory rules out both.
            fs::remove_all(work());
            fs::create_directories(work());
            write("platform.txt", s_platform);
            write("product.txt", s_product);
            write("ids.txt", longBaseline);
            write("table.cpp", "the table of an earlier run\n");
            write("other.txt", "another file\n");
            // Must come after the files are written: the hard link and the copy need an existing
            // source.
            c.make(work() / report);
            // symlink_status() looks at the link and not at its target. The kind noted here is
            // compared after the run, which shows that a link was written through or left alone,
            // not replaced by a regular file.
            const fs::file_type type = fs::symlink_status(work() / report).type();
            const Result result =
                run(std::string("--baseline ") + c.baseline + " " + mode + "-o table.cpp");
            EXPECT_EQ(result.status, warnOnly ? 0 : 3) << what << "\n" << result.err;
            const std::string kept =
                "gfxidgen: the whole list, as gfxid diff reports it: " + report;
            if (c.refusal.empty())
            {
                EXPECT_TRUE(contains(result.err, kept)) << what << "\n" << result.err;
                EXPECT_EQ(readAll(work() / "other.txt").rfind("Value  Type", 0), 0u) << what;
            }
            else
            {
                // The level follows the mode: the same refusal is an error when the ids stop the
                // run and a warning when they do not.
                EXPECT_TRUE(contains(result.err, report + (warnOnly ? ": warning: " : ": error: ") +
                                                     c.refusal + "\n"))
                    << what << "\n"
                    << result.err;
                EXPECT_FALSE(contains(result.err, kept)) << what;
                EXPECT_EQ(readAll(work() / "other.txt"), "another file\n") << what;
            }
            EXPECT_EQ(fs::symlink_status(work() / report).type(), type) << what;
            EXPECT_EQ(readAll(work() / "platform.txt"), s_platform) << what;
            EXPECT_EQ(readAll(work() / "ids.txt"), longBaseline) << what;
            // ids.txt is not the baseline in this case, so the check above says nothing about the
            // file that was really given.
            if (std::string(c.baseline) != "ids.txt")
            {
                EXPECT_EQ(readAll(work() / c.baseline), longBaseline) << what;
            }
            EXPECT_EQ(readAll(work() / "table.cpp") == "the table of an earlier run\n", !warnOnly)
                << what;
            // An empty or cut table would also differ from the old text, so a warn-only run must
            // show real contents as well. Otherwise the first operand makes the check true.
            EXPECT_TRUE(!warnOnly || contains(readAll(work() / "table.cpp"), "s_idNames")) << what;
            for (const fs::directory_entry& entry : fs::directory_iterator(work()))
            {
                EXPECT_NE(entry.path().filename().string().rfind(".gfxidgen-", 0), 0u) << what;
            }
        }
    }
}

TEST_F(GfxidgenBaseline, PathsAndCommandsInMessagesAreEscaped)
{
    // Control bytes in a baseline's name or a refresh command reach no
    // terminal: each message escapes them as it shows file names.
    const std::string esc = "\x1B[2J";
    write("ids" + esc + ".txt", s_baseline);
    struct Case
    {
        std::string args;
        std::string product;
        std::string err;
    };
    // The command suggested when no --baseline-refresh is given. The backslash is doubled for C++
    // only; the message has one. The name is in quotes here, while the plain none.txt of another
    // test is not.
    const std::string refresh = "gfxidgen --dump -o 'ids\\x1B[2J.txt' -- platform.txt product.txt";
    const Case cases[] = {
        {"--baseline 'miss" + esc + "ing.txt' -o table.cpp", s_product,
         "miss\\x1B[2Jing.txt: error: cannot open: No such file or directory\n"
         "gfxidgen: no baseline read; to make it from the design files: gfxidgen --dump -o "
         "'miss\\x1B[2Jing.txt' -- platform.txt product.txt\n"
         "gfxidgen: no table written\n"},
        {"--baseline none.txt --baseline-refresh 'make " + esc + " ids' -o table.cpp", s_product,
         "none.txt: error: cannot open: No such file or directory\n"
         "gfxidgen: no baseline read; to make it from the design files: make \\x1B[2J ids\n"
         "gfxidgen: no table written\n"},
        {"--baseline 'ids" + esc + ".txt' -o 'ids" + esc + ".txt'", s_product,
         "ids\\x1B[2J.txt: error: is the baseline ids\\x1B[2J.txt; not written\n"
         "gfxidgen: no table written\n"},
        {"--baseline 'ids" + esc + ".txt' -o table.cpp",
         "eGfxIdWidget_Home|Clock\neGfxIdCurve_Ease In\n",
         "ids\\x1B[2J.txt: error: static ids changed against this baseline: 0 moved, 1 removed\n"
         "eGfxIdWidget: 0 moved, 0 added, 1 removed, 2 kept\n"
         "  removed  5       \"Home|Weather\"\n"
         "\n"
         "Ids changed: 0 moved, 1 removed.\n"
         "gfxidgen: if the new ids are meant (and whatever holds the old ones is rebuilt), "
         "refresh the baseline: " +
             refresh + "\ngfxidgen: no table written\n"},
    };
    for (const Case& c : cases)
    {
        write("product.txt", c.product);
        const Result result = run(c.args);
        // The whole of stderr is compared, not parts of it, so a raw escape byte anywhere in it
        // fails the case.
        EXPECT_EQ(result.err, c.err) << c.args;
        EXPECT_FALSE(fs::exists(work() / "table.cpp")) << c.args;
        // Matters most for the third case, which names the baseline as its output too.
        EXPECT_EQ(readAll(work() / ("ids" + esc + ".txt")), s_baseline) << c.args;
    }
}

TEST_F(GfxidgenBaseline, WarnOnlyWritesTheTable)
{
    // Weather, the last id, is dropped, the same change that stops the run with status 3 without
    // --baseline-warn.
    write("product.txt", "eGfxIdWidget_Home|Clock\neGfxIdCurve_Ease In\n");
    const Result result = run("--baseline ids.txt --baseline-warn -o table.cpp");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
              "ids.txt: warning: static ids changed against this baseline: 0 moved, 1 removed");
    EXPECT_TRUE(contains(result.err, "  removed  5       \"Home|Weather\"\n")) << result.err;
    EXPECT_FALSE(contains(result.err, "no table written"));
    // The table holds a name with its type in front, as the design file spells it, whereas the
    // dump keeps the two apart.
    EXPECT_TRUE(contains(readAll(work() / "table.cpp"), "\"eGfxIdWidget_Home|Clock\""));
}

TEST_F(GfxidgenBaseline, UnusableBaselineIsAnError)
{
    write("table.cpp", "the table of an earlier run\n");
    struct Case
    {
        const char* what;
        const char* args;
        std::string err;
    };
    // Shared by the FIFO and the device. Its wording asks for a regular file, which the message
    // for a malformed dump does not.
    const std::string notADump = "gfxidgen: invalid baseline: it must be a regular file holding a "
                                 "dump, as gfxid dump writes it; no table written\n";
    // clang-format off
    const Case cases[] = {
        // Refused before a byte is read: a FIFO with no writer must not hang the build.
        {"a FIFO", "--baseline fifo -o table.cpp",
         "fifo: error: is a FIFO, not a regular file; not read\n" + notADump},
        {"a device", "--baseline /dev/zero -o table.cpp",
         "/dev/zero: error: is a character device, not a regular file; not read\n" + notADump},
        // One error, which says where; no "too many errors".
        {"a line too long", "--baseline long.txt -o table.cpp",
         "long.txt:2: error: line longer than 196608 bytes; the rest of this file is not read: \"" +
             std::string(80, '1') + "\"...\n"
         "gfxidgen: invalid baseline: it must be a dump, as gfxid dump writes it; "
         "no table written\n"},
        {"no baseline", "--baseline none.txt -o table.cpp",
         "none.txt: error: cannot open: No such file or directory\n"
         "gfxidgen: no baseline read; to make it from the design files: "
         "gfxidgen --dump -o none.txt -- platform.txt product.txt\n"
         "gfxidgen: no table written\n"},
        {"a malformed baseline", "--baseline bad.txt -o table.cpp",
         "bad.txt:2: error: bad id \"<<<<<<<\": an entry begins with its id, a decimal number "
         "from 1 to 9999999, and one space\n"
         "gfxidgen: invalid baseline: it must be a dump, as gfxid dump writes it; "
         "no table written\n"},
        {"the baseline as the output", "--baseline ids.txt -o ./ids.txt",
         "./ids.txt: error: is the baseline ids.txt; not written\n"
         "gfxidgen: no table written\n"},
    };
    // clang-format on
    write("bad.txt", "1 eGfxIdSlot \"Radio|Tiles\"\n<<<<<<< HEAD\n");
    // The 300000 digits exceed the limit of 196608 bytes. They stand on the second line, after a
    // valid entry, so the message must say long.txt:2, and it quotes 80 of them.
    write("long.txt", "1 eGfxIdSlot \"Radio|Tiles\"\n" + std::string(300000, '1') + "\n");
    // Nothing opens the other end, so a plain open for reading would block until the time limit in
    // run() and give 124 instead of the expected 1.
    ASSERT_EQ(::mkfifo((work() / "fifo").c_str(), 0600), 0);
    for (const Case& c : cases)
    {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 1) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(readAll(work() / "table.cpp"), "the table of an earlier run\n") << c.what;
        // The last case writes the baseline's name as ./ids.txt, so comparing the two spellings
        // would not be enough to protect it.
        EXPECT_EQ(readAll(work() / "ids.txt"), s_baseline) << c.what;
    }
}

TEST_F(GfxidgenBaseline, OptionsThatDoNotGoTogetherAreUsageErrors)
{
    struct Case
    {
        const char* args;
        // Only the first line of stderr is compared, so the test does not depend on what follows
        // it.
        const char* firstLine;
    };
    // clang-format off
    const Case cases[] = {
        {"--baseline-warn -o table.cpp", "gfxidgen: --baseline-warn needs --baseline"},
        {"--baseline-refresh x -o table.cpp", "gfxidgen: --baseline-refresh needs --baseline"},
        {"--baseline ids.txt --dump -o table.cpp",
         "gfxidgen: --dump writes a baseline; it does not compare with one (--baseline)"},
        {"--baseline '' -o table.cpp", "gfxidgen: --baseline needs a value"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 2) << c.args;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.firstLine) << c.args;
        // SetUp() makes no table.cpp, so its absence shows that the options were refused before
        // any output. An empty value for --baseline is refused like a missing one, not taken as a
        // run without a baseline.
        EXPECT_FALSE(fs::exists(work() / "table.cpp")) << c.args;
    }
}

#endif
