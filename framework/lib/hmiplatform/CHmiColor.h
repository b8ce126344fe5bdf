// Colour of the HMI platform (stand-in declaration): four unsigned 8-bit
// channels, stored one after another in the order first to fourth.
#ifndef HMIPLATFORM_CHMICOLOR_H
#define HMIPLATFORM_CHMICOLOR_H

#include <cstdint>

class CHmiColor
{
public:
    constexpr CHmiColor() noexcept = default;
    constexpr CHmiColor(std::uint8_t first, std::uint8_t second, std::uint8_t third,
                        std::uint8_t fourth) noexcept
        : m_channels{first, second, third, fourth}
    {
    }

    // Channel 0 is the first in storage order, 3 the fourth.
    constexpr std::uint8_t channel(unsigned int index) const noexcept { return m_channels[index]; }
    void setChannel(unsigned int index, std::uint8_t value) noexcept { m_channels[index] = value; }

    constexpr bool operator==(const CHmiColor& other) const noexcept
    {
        return m_channels[0] == other.m_channels[0] && m_channels[1] == other.m_channels[1] &&
               m_channels[2] == other.m_channels[2] && m_channels[3] == other.m_channels[3];
    }
    constexpr bool operator!=(const CHmiColor& other) const noexcept { return !(*this == other); }

private:
    std::uint8_t m_channels[4] = {0, 0, 0, 0};
};

#endif
