// Every reader ends the same way on every kind of stream: after the last
// value, one more read fails with eofbit and failbit, as the standard
// extractors do, so `while (in >> v) {} if (!in.eof()) error();` tells a
// clean end from bad data on a string stream, a file and a real pipe alike.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"
#include "CScratchDirectory.h"

#include <gtest/gtest.h>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace
{

template <typename Value>
int readAll(std::istream& in)
{
    Value value;
    int count = 0;
    while (in >> value)
    {
        ++count;
    }
    return count;
}

struct Case
{
    const char* reader;
    int (*readAll)(std::istream&);
    const char* text;
    int values; // read before the loop ends
    bool atEnd; // the loop ends at the end of the input, not at bad data
};

// clang-format off
const Case cases[] = {
    {"vec3", readAll<glm::vec3>, "[1 2 3] [4 5 6]", 2, true},
    {"vec3", readAll<glm::vec3>, "[1 2 3]\n[4 5 6]\n\n", 2, true},
    {"vec3", readAll<glm::vec3>, "[1 2 3] tail without a token", 1, true},
    {"vec3", readAll<glm::vec3>, "[1 2 3] [4 x 6] [7 8 9]", 1, false},
    {"vec3", readAll<glm::vec3>, "", 0, true},
    {"vec4", readAll<glm::vec4>, "[1 2 3 4]\n[5 6 7 8]\n", 2, true},
    {"vec4", readAll<glm::vec4>, "[1 2 3 4] [5 6 7]", 1, false},
    {"mat3", readAll<glm::mat3>, "[[1 0 0][0 1 0][0 0 1]]\n[[1 2 3][4 5 6][7 8 9]]\n", 2, true},
    {"mat3", readAll<glm::mat3>, "[[1 0 0][0 1 0][0 0 1]] [[1 2 3][4 5 6]]", 1, true},
    {"mat4", readAll<glm::mat4>, "[[1 0 0 0][0 1 0 0][0 0 1 0][0 0 0 1]]\n", 1, true},
    {"mat4", readAll<glm::mat4>, "[[1 0 0 0][0 1 0 0][0 0 1 0][0 0 0 x]]\n", 0, false},
    {"box", readAll<CHmiAxisAlignedBoundingBox>, "[[0 0 0][1 1 1]] [[1 2 3][4 5 6]]\n", 2, true},
    {"box", readAll<CHmiAxisAlignedBoundingBox>, "[[0 0 0][1 1 1]] [[1 2 3]]", 1, true},
    {"colour", readAll<CHmiColor>, "ff8000c0 00000001\n", 2, true},
    {"colour", readAll<CHmiColor>, "ff8000c0 zz", 1, false},
};
// clang-format on

// One stream over `text` of each kind; the pipe is a real one, read through
// a file stream on its descriptor, which cannot report its position.
struct SStreamKind
{
    const char* name;
    std::function<std::unique_ptr<std::istream>(const std::string& text)> open;
};

TEST(EndOfInput, EveryReaderEndsAlikeOnStringsFilesAndPipes)
{
    CScratchDirectory scratch("ravelin-end-of-input");
    ASSERT_TRUE(scratch.ok());
    int fileNumber = 0;
    const SStreamKind kinds[] = {
        {"string stream",
         [](const std::string& text) { return std::make_unique<std::istringstream>(text); }},
        {"file stream",
         [&](const std::string& text) {
             const std::string path = scratch.write("input" + std::to_string(++fileNumber), text);
             return std::make_unique<std::ifstream>(path);
         }},
#if !defined(_WIN32) // a pipe opened by name, through /dev/fd
        {"pipe",
         [](const std::string& text) -> std::unique_ptr<std::istream> {
             int ends[2];
             if (pipe(ends) != 0)
                 return nullptr;
             // The texts are far below the pipe's capacity: written at once.
             const bool written =
                 write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
             close(ends[1]);
             auto in = std::make_unique<std::ifstream>("/dev/fd/" + std::to_string(ends[0]));
             close(ends[0]); // the stream holds a descriptor of its own
             if (!written || in->tellg() != std::streampos(std::streamoff(-1)))
                 return nullptr;
             return in;
         }},
#endif
    };
    for (const Case& c : cases)
    {
        for (const SStreamKind& kind : kinds)
        {
            SCOPED_TRACE(std::string(c.reader) + " from a " + kind.name + " of '" + c.text + "'");
            const std::unique_ptr<std::istream> in = kind.open(c.text);
            ASSERT_TRUE(in && in->good());
            EXPECT_EQ(c.readAll(*in), c.values);
            EXPECT_TRUE(in->fail());
            EXPECT_FALSE(in->bad());
            EXPECT_EQ(in->eof(), c.atEnd);
        }
    }
}

} // namespace
