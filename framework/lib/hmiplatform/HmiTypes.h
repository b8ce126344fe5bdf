// Fixed-width integer names of the HMI platform.
#ifndef HMIPLATFORM_HMITYPES_H
#define HMIPLATFORM_HMITYPES_H

#include <cstdint>

typedef std::int8_t Int8;
typedef std::uint8_t UInt8;
typedef std::int16_t Int16;
typedef std::uint16_t UInt16;
typedef std::int32_t Int32;
typedef std::uint32_t UInt32;

#endif
