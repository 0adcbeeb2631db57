// Benchmarks that count or time a case in a child process of their own binary, or of another
// build's beside it: one child's figure (callgrind instructions, or seconds run without valgrind),
// rounds that interleave the two binaries, and the quantiles printed beside them. Benchmarks only.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// The instructions the child `'binary' args` counted under callgrind (from its start-collection
// mark), or with `timed` the seconds it printed as "seconds=..." run without valgrind; -1 when it
// failed.
inline double CountChild(const std::string& binary, const std::string& args, bool timed) {
  if (timed) {
    double seconds = -1;
    const std::string command = "'" + binary + "' " + args + " 2>/dev/null";
    if (std::FILE* child = popen(command.c_str(), "r")) {
      char text[256];
      while (std::fgets(text, sizeof text, child)) std::sscanf(text, "seconds=%lf", &seconds);
      if (pclose(child) != 0) seconds = -1;
    }
    return seconds;
  }
  char name[] = "/tmp/orvane-bench-child-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return -1;
  close(fd);
  const std::string command = "valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=" +
                              std::string(name) + " '" + binary + "' " + args + " >/dev/null 2>&1";
  double total = -1;
  if (std::system(command.c_str()) == 0) {
    if (std::FILE* f = std::fopen(name, "r")) {
      char text[1024];
      while (std::fgets(text, sizeof text, f))
        if (std::sscanf(text, "summary: %lf", &total) == 1 || std::sscanf(text, "totals: %lf", &total) == 1) break;
      std::fclose(f);
    }
  }
  std::filesystem::remove(name);
  return total;
}

// The figures of each binary's rounds, and the per-round ratios of this one to the other.
struct ChildRounds {
  std::vector<double> mine, theirs, ratios;
};

// `runs` rounds of count(binary): this binary alone, or with `compare` interleaved, the order
// turning each round so neither always runs on a warmer machine.
inline ChildRounds RunChildRounds(const std::string& self, const std::string& compare, int runs,
                                  const std::function<double(const std::string&)>& count) {
  ChildRounds rounds;
  for (int r = 0; r < runs; ++r) {
    double a = -1, b = -1;
    if (compare.empty()) {
      a = count(self);
    } else if (r % 2 == 0) {
      a = count(self);
      b = count(compare);
    } else {
      b = count(compare);
      a = count(self);
    }
    if (a > 0) rounds.mine.push_back(a);
    if (b > 0) rounds.theirs.push_back(b);
    if (a > 0 && b > 0) rounds.ratios.push_back(a / b);
  }
  return rounds;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The value at the fraction p of the sorted values (1 the most).
inline double Quantile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto last = static_cast<double>(v.size() - 1);
  return v[static_cast<size_t>(std::min(last, p * last + 0.5))];
}
