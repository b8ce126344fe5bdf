// Design files streamed from disk: the same table as the bytes in memory,
// lines across buffer ends, and inputs that never end a line.
#include "DesignFile.h"
#include "CDesignTable.h"
#include "CScratchDirectory.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using gfxidgen::CDesignTable;

namespace
{

class DesignFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_scratch.ok()); }

    std::string write(const std::string& name, const std::string& contents)
    {
        return m_scratch.write(name, contents);
    }

    CScratchDirectory m_scratch{"gfxdesign-file-test"};
    const std::string& m_dir = m_scratch.path();
};

} // namespace

TEST_F(DesignFile, ReadsAsAddRunDoes)
{
    // Lines of every length around the reader's 64 KiB buffer, so that some
    // cross its end, a CRLF split across it among them; errors included.
    std::string contents;
    for (std::size_t i = 0; contents.size() < 300000; ++i)
    {
        contents += "eGfxIdSlot_" + std::to_string(i) + std::string(i * 37 % 5000, 'x') +
                    (i % 3 == 0 ? "\r\n" : "\n");
        if (i % 97 == 0)
        {
            contents += "bad line " + std::to_string(i) + "\n";
        }
    }
    contents += "eGfxIdSlot_last"; // no line end

    CDesignTable fromMemory;
    fromMemory.addRun("d.txt", contents);
    ASSERT_GT(fromMemory.getEntries().size(), 100u);

    const std::string path = write("d.txt", contents);
    CDesignTable fromFile;
    std::string error;
    ASSERT_TRUE(gfxidgen::readDesignFile(path, fromFile, error)) << error;
    EXPECT_EQ(fromFile.getEntries(), fromMemory.getEntries());
    ASSERT_EQ(fromFile.getErrors().size(), fromMemory.getErrors().size());
    for (std::size_t i = 0; i < fromFile.getErrors().size(); ++i)
    {
        // The messages differ only in the file name.
        EXPECT_EQ(fromFile.getErrors()[i], path + fromMemory.getErrors()[i].substr(5));
    }
}

TEST_F(DesignFile, EndlessInputEndsAtTheLineLimit)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no endless device to read (NUL reads as empty)";
#endif
    CDesignTable table;
    std::string error;
    EXPECT_TRUE(gfxidgen::readDesignFile("/dev/zero", table, error)) << error;
    ASSERT_EQ(table.getErrors().size(), 1u);
    EXPECT_EQ(table.getErrors()[0].rfind("/dev/zero:1: error: line longer than 65536 bytes", 0), 0u)
        << table.getErrors()[0];
    EXPECT_EQ(table.getEntries().size(), 1u);
}

TEST_F(DesignFile, UnreadableFilesSayWhy)
{
#ifdef _WIN32
    GTEST_SKIP() << "the errno values and texts of POSIX; Windows says why in its own words, "
                    "and a directory cannot be opened as a file there";
#endif
    CDesignTable table;
    std::string error;
    int errorNumber = 0;
    EXPECT_FALSE(gfxidgen::readDesignFile(m_dir + "/missing.txt", table, error, &errorNumber));
    EXPECT_EQ(error, m_dir + "/missing.txt: error: cannot open: " + std::strerror(ENOENT));
    EXPECT_EQ(errorNumber, ENOENT);
    EXPECT_FALSE(gfxidgen::readDesignFile(m_dir, table, error, &errorNumber));
    EXPECT_EQ(error, m_dir + ": error: cannot read: " + std::strerror(EISDIR));
    EXPECT_EQ(errorNumber, EISDIR);
    // The path as given, with what a terminal could act on escaped.
    EXPECT_FALSE(gfxidgen::readDesignFile(m_dir + "/\x1B[2J.txt", table, error));
    EXPECT_EQ(error, m_dir + "/\\x1B[2J.txt: error: cannot open: " + std::strerror(ENOENT));
}
