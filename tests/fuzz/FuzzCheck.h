// What the fuzz targets share: a broken property ends the run with its description, so libFuzzer
// keeps the input that broke it as a reproducer. Fuzz targets only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void Require(bool holds, const std::string& property) {
  if (holds) return;
  std::fprintf(stderr, "Broken: %s\n", property.c_str());
  std::abort();
}
