// What the code editor's benchmarks share: the control with the protected members they drive
// opened, the real SQL definition from the bundle, and running the background highlighter to its
// end on this thread.
#pragma once

#include "editor/control/CodeEditField.h"
#include "editor/highlight/HighlightDefinition.h"
#include "framework/FolderItem.h"
#include "framework/Thread.h"
#include "prefs/BundleResources.h"

#include <memory>

class BenchField : public CodeEditField {
public:
  using CodeEditField::CodeEditField;
  using CodeEditField::fetchAutocompleteOptions;
  using CodeEditField::HandleKeyDown;
  using CodeEditField::lines;
  using CodeEditField::offsetForXPos;
  using CodeEditField::OnMouseDown;
  using CodeEditField::OnMouseDrag;
  using CodeEditField::OnMouseUp;
  using CodeEditField::XYAtCharPos;
};

// Loaded once per process; nil when the bundle has no SQL.xmldata.
inline std::shared_ptr<HighlightDefinition> SqlDefinition() {
  static std::shared_ptr<HighlightDefinition> definition = [] {
    auto def = std::make_shared<HighlightDefinition>();
    auto resources = BundleResources::GetApplicationBundleResources();
    if (!resources || !def->loadFromXmlFile(resources->Child("SQL.xmldata")->NativePath())) def.reset();
    return def;
  }();
  return definition;
}

inline void RunHighlighter() {
  while (Thread::RunNextSlice()) {
  }
}
