// Text form of the math types: vectors, matrices and boxes in brackets,
// colours as eight hexadecimal digits, written and read back on streams.
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/HmiMathStreams.h"

#include "CHmiColor.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>

int main()
{
    // A matrix is written as its columns in storage order: the translation of
    // a mat4 is the last inner token.
    glm::mat4 transform(1.0f);
    transform[3] = glm::vec4(10.0f, 20.0f, 0.0f, 1.0f);
    std::cout << "transform " << transform << "\n";

    const CHmiAxisAlignedBoundingBox box(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    std::cout << "box " << box << "\n";

    // Six digits do not give the same float back: write with max_digits10 to
    // read back bit-identical values.
    const glm::vec3 written(0.1f, 1.0f / 3.0f, -2.5e-7f);
    std::stringstream stream;
    stream << std::setprecision(std::numeric_limits<float>::max_digits10) << written;
    glm::vec3 read;
    stream >> read;
    std::cout << "vector " << stream.str() << " read back "
              << (read == written ? "exactly" : "inexactly") << "\n";

    // A colour is a bare number, first channel in the most significant byte.
    // NOTE: the writer leaves the hexadecimal base and fill on the stream.
    std::ostringstream colourText;
    colourText << CHmiColor(0xFF, 0x80, 0x00, 0x40);
    CHmiColor colour;
    std::istringstream("ff800040") >> colour;
    const bool colourRoundTrip = colour == CHmiColor(0xFF, 0x80, 0x00, 0x40);
    std::cout << "colour " << colourText.str() << " read back "
              << (colourRoundTrip ? "equal" : "different") << "\n";

    return read == written && colourText.str() == "ff800040" && colourRoundTrip ? 0 : 1;
}
