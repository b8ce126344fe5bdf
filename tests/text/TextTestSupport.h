// Helpers shared by the text-format tests.
#ifndef RAVELIN_TESTS_TEXTTESTSUPPORT_H
#define RAVELIN_TESTS_TEXTTESTSUPPORT_H

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <cstring>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

namespace textsupport
{

// Where the buffer really stands. tellg answers -1 on a failed stream, which
// is exactly when the tests want to know where the read stopped.
inline std::streamoff bufferPosition(std::istream& is)
{
    return std::streamoff(is.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
}

// The rest of the input from where the buffer stands, without moving it.
inline std::string remainingText(std::istream& is)
{
    std::streambuf* buffer = is.rdbuf();
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    std::string rest;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc())
    {
        rest.push_back(static_cast<char>(c));
    }
    buffer->pubseekpos(here, std::ios::in);
    return rest;
}

// An input buffer that can be read and put back into, but neither tells nor
// changes its position: the inherited seekoff and seekpos answer -1, like a
// pipe's.
class CNonSeekableBuffer : public std::streambuf
{
public:
    explicit CNonSeekableBuffer(std::string text) : m_text(std::move(text))
    {
        char* begin = m_text.empty() ? nullptr : &m_text[0];
        setg(begin, begin, begin + m_text.size());
    }

private:
    std::string m_text;
};

// An input buffer that tells its position but cannot change it: only the
// query seekoff(0, cur) is answered, every real seek gives -1.
class CTellOnlyBuffer : public std::streambuf
{
public:
    explicit CTellOnlyBuffer(std::string text) : m_text(std::move(text))
    {
        char* begin = m_text.empty() ? nullptr : &m_text[0];
        setg(begin, begin, begin + m_text.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios::seekdir direction,
                     std::ios::openmode which) override
    {
        if (offset == 0 && direction == std::ios::cur && (which & std::ios::in) != 0)
            return pos_type(off_type(gptr() - eback()));
        return pos_type(off_type(-1));
    }

private:
    std::string m_text;
};

inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline float floatOfBits(std::uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A value no test text holds, to tell an untouched target from a written one.
constexpr float kUntouched = 99.0f;

inline bool sameBits(const glm::vec3& a, const glm::vec3& b)
{
    return bitsOf(a.x) == bitsOf(b.x) && bitsOf(a.y) == bitsOf(b.y) && bitsOf(a.z) == bitsOf(b.z);
}

inline bool sameBits(const glm::vec4& a, const glm::vec4& b)
{
    return bitsOf(a.x) == bitsOf(b.x) && bitsOf(a.y) == bitsOf(b.y) && bitsOf(a.z) == bitsOf(b.z) &&
           bitsOf(a.w) == bitsOf(b.w);
}

} // namespace textsupport

#endif
