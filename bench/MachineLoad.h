// How busy the machine was, for the line a benchmark prints beside its figures: the load averages
// and the processors. Benchmarks only.
#pragma once

#include <fstream>
#include <string>
#include <thread>

inline std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five;
  load >> one >> five;
  return one + " (1 min), " + five + " (5 min) on " + std::to_string(std::thread::hardware_concurrency()) + " CPUs";
}
