// Process entry: declares the document types, builds the application object (which sets up the
// menu bar and its handlers) and runs it; the event loop ends through the quit path.
#include "app/OrvaneApp.h"
#include "prefs/BundleResources.h"
#include "prefs/ProjectFileTypes.h"

int main(int argc, char** argv) {
  ProjectFileTypes::Initialize();
  int code = 0;
  {
    OrvaneApp app(argc, argv);
    code = app.Run();
  }
  BundleResources::ReleaseTexts();
  ProjectFileTypes::Release();
  return code;
}
