// What the code editor's benchmarks share: the control with the protected members they drive
// opened, the real SQL definition from the bundle, and running the background highlighter to its
// end on this thread.
#pragma once

#include "editor/control/CodeEditField.h"
#include "editor/highlight/HighlightDefinition.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "prefs/BundleResources.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

class BenchField : public CodeEditField {
public:
  using CodeEditField::CodeEditField;
  using CodeEditField::fetchAutocompleteOptions;
  using CodeEditField::HandleKeyDown;
  using CodeEditField::highlighter;
  using CodeEditField::lines;
  using CodeEditField::offsetForXPos;
  using CodeEditField::OnMouseDown;
  using CodeEditField::OnMouseDrag;
  using CodeEditField::OnMouseUp;
  using CodeEditField::TextStorage;
  using CodeEditField::XYAtCharPos;
};

// Loaded once per process. Without it every figure would be of plain, uncoloured text: a bundle
// without SQL.xmldata stops the benchmark.
inline std::shared_ptr<HighlightDefinition> SqlDefinition() {
  static std::shared_ptr<HighlightDefinition> definition = [] {
    auto def = std::make_shared<HighlightDefinition>();
    auto resources = BundleResources::GetApplicationBundleResources();
    if (!resources || !def->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath())) {
      std::fprintf(stderr, "The bundle beside the benchmark has no SQL.xmldata: nothing would be highlighted.\n");
      std::exit(2);
    }
    return def;
  }();
  return definition;
}

inline void RunHighlighter() {
  while (Thread::RunNextSlice()) {
  }
}
