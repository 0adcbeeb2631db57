// Build tool: lays the desktop entry, the MIME package and the launcher icon into the bundle, made
// from the program's document-type table. Run by the build as
//   orvane_bundlefiles <bundle folder> <icon picture>
// and never shipped.
#include "app/DesktopFiles.h"
#include "prefs/ProjectFileTypes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "orvane_bundlefiles: cannot write %s\n", path.c_str());
  return bool(out);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvane_bundlefiles <bundle folder> <icon picture>\n");
    return 2;
  }
  ProjectFileTypes::Initialize();
  fs::path bundle = argv[1];
  bool ok = WriteFile(bundle / "share/applications/orvane.desktop", DesktopFiles::DesktopEntry()) &&
            WriteFile(bundle / "share/mime/packages/orvane.xml", DesktopFiles::MimePackage());
  std::error_code ec;
  fs::path icon = bundle / "share/icons/hicolor/128x128/apps/orvane.png";
  fs::create_directories(icon.parent_path(), ec);
  fs::copy_file(argv[2], icon, fs::copy_options::overwrite_existing, ec);
  if (ec) std::fprintf(stderr, "orvane_bundlefiles: cannot copy the icon: %s\n", ec.message().c_str());
  ProjectFileTypes::Release();
  return ok && !ec ? 0 : 1;
}
