/*
 * Finds the network library relative to the running executable, opens it with dlopen, and asks its
 * exported entry for a Module built against kInterfaceVersion. Each failure leaves a message in
 * gError.
 */
#include "framework/NetworkModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace NetworkModule {

namespace {

std::string gError;

// Beside the executable's bin folder: <bundle>/lib/liborvane_network.so.
std::string ModulePath() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  return (exe.parent_path().parent_path() / "lib" / "liborvane_network.so").string();
}

Module* Open() {
  std::string path = ModulePath();
  // Never closed: Qt Network keeps state of its own until the program ends.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = ::dlerror();
    gError = "\"" + path + "\" could not be loaded: " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  auto entry = reinterpret_cast<Module* (*)(int)>(::dlsym(library, "orvane_network_module"));
  // A missing symbol and an entry that answers nullptr both count as a mismatched build.
  Module* module = entry ? entry(kInterfaceVersion) : nullptr;
  if (!module) gError = "\"" + path + "\" does not belong to this build of the program.";
  return module;
}

}  // namespace

Module* Load() {
  // Open runs at most once, so a failed load is never retried and LoadError keeps its first
  // message.
  static Module* module = Open();
  return module;
}

const std::string& LoadError() { return gError; }

}  // namespace NetworkModule
