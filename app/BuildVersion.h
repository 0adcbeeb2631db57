// The program's version numbers, fixed by the build (the CMake project version and the build
// number). Read only by the application object, which hands them to the framework's fields.
#pragma once

#include <cstdint>

namespace BuildVersion {
extern const int32_t Major;
extern const int32_t Minor;
extern const int32_t Bug;
extern const int32_t Build;  // the NonReleaseVersion the update check compares
}  // namespace BuildVersion
