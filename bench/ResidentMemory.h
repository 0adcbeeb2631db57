// The resident memory of a benchmark's own process or of a child it started, now and at its peak,
// read from the kernel (all allocators included). The one reader every benchmark that reports
// memory uses; plain C++ and POSIX, so the reference programs built apart use it too. Benchmarks only.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The page faults this process has taken since it started that the kernel served without a read
// (a page touched for the first time, mostly): what a stretch of work costs in fresh memory.
inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The processor time this process has used, user and system, in seconds.
inline double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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

// Where a process's resident memory is, in KiB: each file it maps (shared libraries, fonts) under
// its file name, "[heap]", "shared memory" (a window's image shared with the X server, say) and
// "anonymous" (thread stacks, the allocator's other arenas, the rest). Empty when the process is gone.
inline std::map<std::string, long> ResidentKiBByMappingOf(pid_t pid) {
  std::map<std::string, long> kib;
  const std::string path = "/proc/" + std::to_string(pid) + "/smaps";
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return kib;
  char line[4096];
  std::string name;
  while (std::fgets(line, sizeof line, f)) {
    unsigned long from = 0, to = 0;
    int offset = 0;
    if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &from, &to, &offset) == 2 && offset > 0) {
      std::string mapped = line + offset;
      while (!mapped.empty() && (mapped.back() == '\n' || mapped.back() == ' ')) mapped.pop_back();
      if (mapped.empty() || mapped == "[stack]" || mapped.rfind("[anon", 0) == 0)
        name = "anonymous";
      else if (mapped == "[heap]")
        name = mapped;
      else if (mapped.rfind("/memfd:", 0) == 0 || mapped.rfind("/SYSV", 0) == 0)
        name = "shared memory";
      else
        name = mapped.substr(mapped.rfind('/') + 1);
    } else if (std::strncmp(line, "Rss:", 4) == 0) {
      kib[name] += std::atol(line + 4);
    }
  }
  std::fclose(f);
  return kib;
}
