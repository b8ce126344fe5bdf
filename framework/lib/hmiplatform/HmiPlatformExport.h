// HMIPLATFORM_API marks what the platform stand-in's shared library exports:
// the platform services and the seam, nothing else. The stand-in is compiled
// with hidden visibility by default, like the library. A platform library
// that takes the stand-in's place needs no such mark: only the declarations
// must match.
#ifndef HMIPLATFORM_HMIPLATFORMEXPORT_H
#define HMIPLATFORM_HMIPLATFORMEXPORT_H

#if defined(__GNUC__) || defined(__clang__)
#define HMIPLATFORM_API __attribute__((visibility("default")))
#else
#define HMIPLATFORM_API
#endif

#endif
