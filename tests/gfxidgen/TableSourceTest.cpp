// Escaping of design text into C++ string literals. That the literals read
// back byte-identical once compiled is proven by GeneratedTableTest.
#include "TableSource.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace std::string_view_literals;

TEST(TableSource, EscapesWhatIsSpecialInALiteral)
{
    struct Case
    {
        std::string_view text;
        std::string_view literal;
    };
    // clang-format off
    const Case cases[] = {
        {"Main|Header:Title", "Main|Header:Title"},
        {"", ""},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\path\\", "C:\\\\path\\\\"},
        {"\\n is no line feed", "\\\\n is no line feed"},
        {"?\?= ?\?/ ?\?'", "\\?\\?= \\?\\?/ \\?\\?'"},
        {"?", "\\?"},
        {"/* // */", "/* // */"},
        {"%s %n", "%s %n"},
        // Outside printable ASCII: three octal digits, so a digit after it
        // cannot extend the escape.
        {"\x01" "7", "\\0017"},
        {"a\0b"sv, "a\\000b"},
        {"\x7F\x80\xFF", "\\177\\200\\377"},
        {"tab\there", "tab\\011here"},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        EXPECT_EQ(gfxidgen::escapeForStringLiteral(c.text), c.literal);
    }
}
