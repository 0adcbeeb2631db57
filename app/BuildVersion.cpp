#include "app/BuildVersion.h"

// The build defines these for this file alone; the fallbacks only serve a build that does not.
#ifndef ORVANE_VERSION_MAJOR
#define ORVANE_VERSION_MAJOR 0
#endif
#ifndef ORVANE_VERSION_MINOR
#define ORVANE_VERSION_MINOR 0
#endif
#ifndef ORVANE_VERSION_PATCH
#define ORVANE_VERSION_PATCH 0
#endif
#ifndef ORVANE_BUILD_NUMBER
#define ORVANE_BUILD_NUMBER 0
#endif

namespace BuildVersion {
const int32_t Major = ORVANE_VERSION_MAJOR;
const int32_t Minor = ORVANE_VERSION_MINOR;
const int32_t Bug = ORVANE_VERSION_PATCH;
const int32_t Build = ORVANE_BUILD_NUMBER;
}  // namespace BuildVersion
