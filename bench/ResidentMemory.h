// The resident memory of the benchmark's own process, read from /proc (all allocators included).
// Shared by the benchmarks that report memory beside time. Benchmarks only.
#pragma once

#include <cstdio>
#include <unistd.h>

inline long ResidentKiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline double ResidentMegabytes() { return double(ResidentKiB()) / 1024.0; }
