// Process entry: builds the application object and runs the event loop.
#include "framework/Application.h"

namespace {
// Until the application shell opens windows there is nothing to show, so the program ends as
// soon as the launch documents (or their absence) have been delivered.
class Placeholder : public Application {
public:
  using Application::Application;

protected:
  void OnNewDocument() override { Quit(0); }
  void OnOpenDocument(std::shared_ptr<FolderItem>) override { Quit(0); }
};
}  // namespace

int main(int argc, char** argv) {
  Placeholder app(argc, argv);
  return app.Run();
}
