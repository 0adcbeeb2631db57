// The resident memory of a benchmark's own process or of a child it started, now and at its peak,
// read from the kernel (all allocators included). The one reader every benchmark that reports
// memory uses; plain C++ and POSIX, so the reference programs built apart use it too. Benchmarks only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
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

// The most this process has held resident since it started.
inline long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A field of another process's status ("VmRSS", now; "VmHWM", its peak so far), in KiB; 0 when the
// process is gone.
inline long StatusKiBOf(pid_t pid, const char* field) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  long kib = 0;
  if (std::FILE* f = std::fopen(path.c_str(), "r")) {
    char line[256];
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
      if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
        kib = std::atol(line + n + 1);
        break;
      }
    }
    std::fclose(f);
  }
  return kib;
}

inline long ResidentKiBOf(pid_t pid) { return StatusKiBOf(pid, "VmRSS"); }
inline long PeakKiBOf(pid_t pid) { return StatusKiBOf(pid, "VmHWM"); }
