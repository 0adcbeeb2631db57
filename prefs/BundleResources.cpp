/*
 * Loads three bundle texts from the Resources folder and finds that folder as the executable's
 * grandparent's "Resources" child. Each text keeps its own TextResource cache. LoadText marks the
 * resource loaded before touching the disk, so a read that fails leaves the text empty for the
 * rest of the run.
 */
#include "prefs/BundleResources.h"

#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/Ref.h"
#include "framework/TextInputStream.h"

namespace {

struct TextResource {
  bool loaded = false;
  std::string text;
};

TextResource gVaultry, gDefinitions, gChinook;

std::shared_ptr<FolderItem> ResourcesBeside(const Ref<FolderItem>& executable) {
  Ref<FolderItem> bin = executable->Parent();
  Ref<FolderItem> contents = bin->Parent();
  return contents->Child("Resources");
}

std::string LoadText(TextResource& resource, const char* fileName) {
  if (resource.loaded) return resource.text;
  // Set before any file access: whatever happens below happens once per run.
  resource.loaded = true;
  std::shared_ptr<FolderItem> resources = ResourcesBeside(App().ExecutableFile());
  if (!resources) return resource.text;
  Ref<FolderItem> file = resources->Child(fileName);
  if (std::shared_ptr<TextInputStream> stream = file->OpenAsTextFile()) {
    resource.text = stream->ReadAll();
    stream->Close();
  }
  return resource.text;
}

}  // namespace

std::string VaultrySQL() { return LoadText(gVaultry, "Vaultry.sql"); }
std::string SQLDefinitions() { return LoadText(gDefinitions, "SQL.xmldata"); }
std::string ChinookSampleSQL() { return LoadText(gChinook, "ChinookSample.sql"); }

namespace BundleResources {

// Takes the executable from ::ExecutableFile instead of App(), so it can run before the
// application object exists.
std::shared_ptr<FolderItem> GetApplicationBundleResources() { return ResourcesBeside(::ExecutableFile()); }

void ReleaseTexts() {
  // Swapping with a fresh string frees each text's memory. The loaded flag stays true, so any
  // later accessor call returns empty text without reading again.
  for (TextResource* resource : {&gVaultry, &gDefinitions, &gChinook}) std::string().swap(resource->text);
}

}  // namespace BundleResources
