// The built gfxidgen run as the build runs it: its output, its messages on
// stderr, its exit status, and that a failed run leaves no file behind.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

namespace fs = std::filesystem;

namespace
{

using Lines = std::vector<std::string>;
using Files = std::vector<std::pair<std::string, std::string>>;

const char s_noTable[] = "gfxidgen: no table written\n";

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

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
        if (line.rfind("    \"", 0) == 0)
        {
            lines.push_back(line.substr(4));
        }
    }
    return lines;
}

struct Result
{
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
        m_root = fs::temp_directory_path() /
                 ("gfxidgen-test-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "work");
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    fs::path work() const { return m_root / "work"; }

    void write(const Files& files)
    {
        for (const auto& file : files)
        {
            std::ofstream out(work() / file.first, std::ios::binary);
            out << file.second;
        }
    }

    // Runs gfxidgen in the work directory, so file names in messages are as given.
    Result run(const std::string& args)
    {
        const fs::path out = m_root / "stdout";
        const fs::path err = m_root / "stderr";
        const std::string command = "cd " + quoted(work().string()) + " && " +
                                    quoted(GFXIDGEN_EXECUTABLE) + " " + args + " >" +
                                    quoted(out.string()) + " 2>" + quoted(err.string());
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
    }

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
    EXPECT_EQ(literalLines(source), (Lines{
                                        "\"_IdType__ID\",",
                                        "\"eGfxIdWidgetType_Button/Primary\",",
                                        "\"eGfxIdWidget_\",",
                                        "\"eGfxIdWidget_Main|Header:Title\",",
                                        "\"eGfxIdCurve_Ease-In [0.42, 0, 1, 1]\",",
                                        "\"eGfxIdSlot_Home|Tiles Slot[2]\",",
                                    }));
    EXPECT_NE(source.find("constexpr std::uint32_t s_idCount = 6u;"), std::string::npos);
}

TEST_F(GfxidgenCommand, SameDesignGivesSameBytes)
{
    write(s_goodDesign);
    ASSERT_EQ(run("-o first.cpp run1.txt run2.txt").status, 0);
    ASSERT_EQ(run("-o second.cpp run1.txt run2.txt").status, 0);
    EXPECT_EQ(readAll(work() / "first.cpp"), readAll(work() / "second.cpp"));
}

TEST_F(GfxidgenCommand, DoubleDashEndsTheOptions)
{
    write({{"-o", "eGfxIdSlot_x\n"}});
    const Result result = run("-o table.cpp -- -o");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(literalLines(readAll(work() / "table.cpp")),
              (Lines{"\"_IdType__ID\",", "\"eGfxIdSlot_x\","}));
}

TEST_F(GfxidgenCommand, InvalidDesignWritesNothing)
{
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
         "EGfxIdentifierType name, '_' and the object's name\n"},
        {{{"a.txt", "_IdType__ID\r\n"}}, "a.txt:1: error: \"_IdType__ID\" is reserved for entry 0\n"},
        {{{"a.txt", "eGfxIdSlot_x\n"}, {"b.txt", "eGfxIdSlot_\x1B[31m\n"}},
         "b.txt:1: error: byte 0x1B at column 12 is not printable ASCII (0x20 to 0x7E)\n"},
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
        EXPECT_EQ(result.err, c.err + s_noTable);
        EXPECT_EQ(workFiles(), inputs) << "no table and no temporary file after: " << c.err;
    }
}

TEST_F(GfxidgenCommand, FailureLeavesThePreviousTableAlone)
{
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

TEST_F(GfxidgenCommand, ShowsTheFirstTwentyErrorsAndCountsTheRest)
{
    std::string contents;
    std::string expected;
    for (int i = 1; i <= 23; ++i)
    {
        contents += "bad" + std::to_string(i) + "\n";
        if (i <= 20)
        {
            expected += "d.txt:" + std::to_string(i) + ": error: \"bad" + std::to_string(i) +
                        "\" belongs to no identifier type: an entry is an EGfxIdentifierType "
                        "name, '_' and the object's name\n";
        }
    }
    write({{"d.txt", contents}});
    const Result result = run("-o table.cpp d.txt");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, expected + "gfxidgen: 3 more errors not shown\n" + s_noTable);
}

TEST_F(GfxidgenCommand, UnreadableDesignFileWritesNothing)
{
    write(s_goodDesign);
    fs::create_directory(work() / "dir");
    const Result result = run("-o table.cpp run1.txt missing.txt dir");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("missing.txt: error: cannot open: ") + std::strerror(ENOENT) +
                              "\ndir: error: cannot read: " + std::strerror(EISDIR) + "\n" +
                              s_noTable);
    EXPECT_EQ(workFiles(), (Lines{"dir", "run1.txt", "run2.txt"}));
}

TEST_F(GfxidgenCommand, UnwritableOutputIsAnError)
{
    write(s_goodDesign);
    const Result result = run("-o no/such/dir/table.cpp run1.txt");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, std::string("no/such/dir/table.cpp.tmp: error: cannot create: ") +
                              std::strerror(ENOENT) + "\n");
}

TEST_F(GfxidgenCommand, WrongCommandLineIsAUsageError)
{
    struct Case
    {
        const char* args;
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
        {"-x -o table.cpp run1.txt", "gfxidgen: unknown option -x"},
        {"--output=table.cpp run1.txt", "gfxidgen: unknown option --output=table.cpp"},
    };
    // clang-format on
    write(s_goodDesign);
    for (const Case& c : cases)
    {
        const Result result = run(c.args);
        EXPECT_EQ(result.status, 2) << c.args;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.firstLine) << c.args;
        EXPECT_NE(result.err.find("\nusage: gfxidgen -o OUTPUT.cpp FILE...\n"), std::string::npos);
        EXPECT_EQ(workFiles(), (Lines{"run1.txt", "run2.txt"})) << c.args;
    }
}

TEST_F(GfxidgenCommand, HelpGoesToStdout)
{
    for (const char* args : {"--help", "-h", "-o table.cpp --help run1.txt"})
    {
        const Result result = run(args);
        EXPECT_EQ(result.status, 0) << args;
        EXPECT_EQ(result.out.rfind("usage: gfxidgen -o OUTPUT.cpp FILE...\n", 0), 0u) << args;
        EXPECT_EQ(result.err, "") << args;
    }
    EXPECT_EQ(workFiles(), Lines{});
}
