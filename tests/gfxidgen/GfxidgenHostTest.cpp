// gfxidgen as a build host runs it, on Linux and on Windows alike, started
// without a shell (tests/support's runTool): the table's bytes, what a
// failed run leaves, names beyond ASCII, and what each host's file system
// makes of a table held open by another process and of a read-only output.
#include "ToolRun.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef GFXIDGEN_EXECUTABLE
#error "GFXIDGEN_EXECUTABLE must name the gfxidgen to test"
#endif

namespace fs = std::filesystem;

namespace
{

using Lines = std::vector<std::string>;

const char s_noTable[] = "gfxidgen: no table written\n";

class GfxidgenHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        m_root = fs::temp_directory_path() / fs::u8path(std::string("gfxidgen-host-") +
                                                        info->name() + "-" + std::to_string(now));
        fs::create_directories(m_root);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path at(const std::string& name) const { return m_root / fs::u8path(name); }

    void write(const std::string& name, const std::string& contents) const
    {
        std::ofstream(at(name), std::ios::binary) << contents;
    }

    std::string read(const std::string& name) const
    {
        std::ifstream in(at(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The names in the directory, as UTF-8, sorted.
    Lines files() const
    {
        Lines names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_root))
        {
            names.push_back(entry.path().filename().u8string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // gfxidgen with `args`, in the directory.
    tooltest::SToolResult run(const Lines& args) const
    {
        Lines command = {GFXIDGEN_EXECUTABLE};
        command.insert(command.end(), args.begin(), args.end());
        tooltest::SToolRunOptions options;
        options.directory = m_root.u8string();
        const tooltest::SToolResult result = tooltest::runTool(command, options);
        EXPECT_TRUE(result.started) << result.ending;
        return result;
    }

    fs::path m_root;
};

const char s_design[] = "eGfxIdWidget_Main|Header:Title\r\n"
                        "eGfxIdSlot_Home|Tiles Slot[2]\n";
const char s_previous[] = "the previous table\n";

} // namespace

TEST_F(GfxidgenHost, WritesTheReferenceTableAsTheBuildDid)
{
    // The same bytes as the table this build compiled in, which the build's
    // generator wrote from other paths and another directory: in a Windows
    // build gfxidgen.exe under Wine (scripts/ci-windows compares that one
    // with the Linux build's), or a Linux build host's gfxidgen given to it.
    const tooltest::SToolResult result =
        run({"-o", "table.cpp", GFXIDGEN_REFERENCE_RUN1, GFXIDGEN_REFERENCE_RUN2});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string table = read("table.cpp");
    std::ifstream in(fs::u8path(GFXIDGEN_REFERENCE_TABLE), std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    ASSERT_GT(expected.size(), 1000000u);
    EXPECT_TRUE(table == expected) << table.size() << " bytes, not the build's " << expected.size();
    EXPECT_EQ(table.find('\r'), std::string::npos);
    EXPECT_EQ(files(), Lines{"table.cpp"});
}

TEST_F(GfxidgenHost, FailedRunLeavesTheOldTableAndNoTemporary)
{
    // Each message up to the system's reason, which is the host's own text.
    struct Case
    {
        const char* what;
        Lines args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"an invalid design",
         {"-o", "table.cpp", "bad.txt"},
         1,
         "bad.txt:1: error: \"eGfxIdSlot\" belongs to no identifier type: an entry is an "
         "EGfxIdentifierType name, '_' and the object's name\n" +
             std::string(s_noTable)},
        {"a design file that is missing",
         {"-o", "table.cpp", "design.txt", "missing.txt"},
         1,
         "missing.txt: error: cannot open: "},
        {"the design file as the output",
         {"-o", "design.txt", "design.txt"},
         1,
         "design.txt: error: is the design file design.txt; not written\n"},
        {"the baseline as the output",
         {"--baseline", "ids.txt", "-o", "ids.txt", "design.txt"},
         1,
         "ids.txt: error: is the baseline ids.txt; not written\n" + std::string(s_noTable)},
        {"ids moved against the baseline",
         {"--baseline", "ids.txt", "--baseline-refresh", "make ids", "-o", "table.cpp",
          "design.txt"},
         3,
         "ids.txt: error: static ids changed against this baseline: 1 moved, 0 removed\n"
         "eGfxIdWidget: 0 moved, 1 added, 0 removed, 0 kept\n"
         "  added         2  \"Main|Header:Title\"\n"
         "\n"
         "eGfxIdSlot: 1 moved, 0 added, 0 removed, 0 kept\n"
         "  moved    2 -> 1  \"Home|Tiles Slot[2]\"\n"
         "\n"
         "Ids changed: 1 moved, 0 removed.\n"
         "gfxidgen: if the new ids are meant (and whatever holds the old ones is rebuilt), "
         "refresh the baseline: make ids\n" +
             std::string(s_noTable)},
    };
    for (const Case& c : cases)
    {
        write("table.cpp", s_previous);
        write("design.txt", s_design);
        write("bad.txt", "eGfxIdSlot\n");
        write("ids.txt", "2 eGfxIdSlot \"Home|Tiles Slot[2]\"\n");
        const tooltest::SToolResult result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.what << ": " << result.ending << "\n" << result.err;
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.what;
        EXPECT_EQ(read("table.cpp"), s_previous) << c.what;
        EXPECT_EQ(read("design.txt"), s_design) << c.what;
        EXPECT_EQ(read("ids.txt"), "2 eGfxIdSlot \"Home|Tiles Slot[2]\"\n") << c.what;
        EXPECT_EQ(files(), (Lines{"bad.txt", "design.txt", "ids.txt", "table.cpp"})) << c.what;
    }
}

TEST_F(GfxidgenHost, NamesBeyondAsciiAreUsedAndShownEscaped)
{
    // UTF-8 names reach the file system as the names they are, and messages
    // show their bytes escaped, as every name outside printable ASCII.
    const std::string design = "Fahrzeug-\xC3\xA9.txt";
    const std::string table = "Tabelle-\xC3\xA4.cpp";
    write(design, s_design);
    const tooltest::SToolResult written = run({"-o", table, design});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.err, "");
    EXPECT_NE(read(table).find("\"eGfxIdSlot_Home|Tiles Slot[2]\","), std::string::npos);
    EXPECT_EQ(files(), (Lines{design, table}));

    const tooltest::SToolResult missing = run({"-o", table, design, "n\xC3\xB6.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("n\\xC3\\xB6.txt: error: cannot open: ", 0), 0u) << missing.err;
    const tooltest::SToolResult same = run({"-o", design, design});
    EXPECT_EQ(same.status, 1);
    EXPECT_EQ(same.err, "Fahrzeug-\\xC3\\xA9.txt: error: is the design file "
                        "Fahrzeug-\\xC3\\xA9.txt; not written\n");
    EXPECT_EQ(read(design), s_design);
    EXPECT_EQ(files(), (Lines{design, table}));
}

TEST_F(GfxidgenHost, TableOpenInAnotherProcess)
{
    // Windows keeps a file open without shared deletion (as editors and
    // compilers hold it) from being replaced: the run says so and leaves
    // the old table and no temporary. POSIX replaces the name; the reader
    // keeps reading the old table.
    write("design.txt", s_design);
    write("table.cpp", s_previous);
#ifdef _WIN32
    const HANDLE held =
        ::CreateFileW(at("table.cpp").wstring().c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const tooltest::SToolResult busy = run({"-o", "table.cpp", "design.txt"});
    ::CloseHandle(held);
    EXPECT_EQ(busy.status, 1) << busy.ending;
    const std::string head = "table.cpp: error: cannot replace table.cpp: it is open in another "
                             "process (";
    const std::string tail = "); it is left as it was\n";
    EXPECT_EQ(busy.err.rfind(head, 0), 0u) << busy.err;
    EXPECT_TRUE(busy.err.size() > tail.size() &&
                busy.err.compare(busy.err.size() - tail.size(), tail.size(), tail) == 0)
        << busy.err;
    EXPECT_EQ(read("table.cpp"), s_previous);
    EXPECT_EQ(files(), (Lines{"design.txt", "table.cpp"}));
#else
    std::ifstream held(at("table.cpp"), std::ios::binary);
    const tooltest::SToolResult replaced = run({"-o", "table.cpp", "design.txt"});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    const std::string old((std::istreambuf_iterator<char>(held)), std::istreambuf_iterator<char>());
    EXPECT_EQ(old, s_previous);
    EXPECT_NE(read("table.cpp"), s_previous);
    EXPECT_EQ(files(), (Lines{"design.txt", "table.cpp"}));
#endif
    // Once nothing holds it, the next run replaces it.
    const tooltest::SToolResult later = run({"-o", "table.cpp", "design.txt"});
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(read("table.cpp").find("\"eGfxIdWidget_Main|Header:Title\","), std::string::npos);
    EXPECT_EQ(files(), (Lines{"design.txt", "table.cpp"}));
}

TEST_F(GfxidgenHost, ReadOnlyOutput)
{
    // Windows' read-only attribute is its owner's "do not replace", which
    // Windows itself applies to a rename: refused, and left as it was. POSIX
    // has no such mark (the directory decides): replaced, and still read-only.
    write("design.txt", s_design);
    write("table.cpp", s_previous);
    fs::permissions(at("table.cpp"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const tooltest::SToolResult result = run({"-o", "table.cpp", "design.txt"});
#ifdef _WIN32
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "table.cpp: error: is read-only; not written\n");
    EXPECT_EQ(read("table.cpp"), s_previous);
#else
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(read("table.cpp"), s_previous);
#endif
    EXPECT_EQ(fs::status(at("table.cpp")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(files(), (Lines{"design.txt", "table.cpp"}));
    fs::permissions(at("table.cpp"), fs::perms::owner_write, fs::perm_options::add);
}

namespace
{

// Holds `path` as a run still writing it does: POSIX an exclusive flock,
// Windows a handle that shares deletion only.
class CHeldAsTemporary
{
public:
    explicit CHeldAsTemporary(const fs::path& path)
    {
#ifdef _WIN32
        m_handle = ::CreateFileW(path.wstring().c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
#else
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
#endif
    }
    ~CHeldAsTemporary()
    {
#ifdef _WIN32
        if (m_handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(m_handle);
#else
        if (m_fd >= 0)
            ::close(m_fd);
#endif
    }
    CHeldAsTemporary(const CHeldAsTemporary&) = delete;
    CHeldAsTemporary& operator=(const CHeldAsTemporary&) = delete;

    bool ok() const
    {
#ifdef _WIN32
        return m_handle != INVALID_HANDLE_VALUE;
#else
        return m_fd >= 0;
#endif
    }

private:
#ifdef _WIN32
    HANDLE m_handle = INVALID_HANDLE_VALUE;
#else
    int m_fd = -1;
#endif
};

} // namespace

TEST_F(GfxidgenHost, SweepRemovesOnlyStaleTemporaries)
{
    // What a killed run left goes; what a run still writing holds, a design
    // file of the run with a temporary's name and other names stay.
    write("design.txt", s_design);
    write(".gfxidgen-Stale1", "left by a killed run\n");
    write(".gfxidgen-Held12", "being written\n");
    write(".gfxidgen-Dsg123", "eGfxIdSlot_x\n");
    write(".gfxidgen-zz", "not ours\n");
    const CHeldAsTemporary held(at(".gfxidgen-Held12"));
    ASSERT_TRUE(held.ok());
    const tooltest::SToolResult result = run({"-o", "table.cpp", "design.txt", ".gfxidgen-Dsg123"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "gfxidgen: removed ./.gfxidgen-Stale1, the temporary of a run that did not finish\n");
    EXPECT_EQ(files(), (Lines{".gfxidgen-Dsg123", ".gfxidgen-Held12", ".gfxidgen-zz", "design.txt",
                              "table.cpp"}));
    EXPECT_EQ(read(".gfxidgen-Dsg123"), "eGfxIdSlot_x\n");
}
