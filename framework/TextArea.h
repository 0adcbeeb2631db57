// TextArea: a multi-line text field over QPlainTextEdit, with a border and word wrap; plain text
// only (it never interprets markup, so text from outside shows as written). Used by the update
// window for its release notes. A read-only area still lets the user select and copy.
#pragma once

#include <string>

#include "framework/Control.h"

class TextArea : public Control {
public:
  explicit TextArea(ControlHost host);

  std::string Text() const;
  void Text(const std::string& value);
  bool ReadOnly() const;
  void ReadOnly(bool value);
  // The vertical scroll bar is always shown when on; the horizontal one appears when needed, and
  // without it long lines wrap.
  bool ScrollbarVertical() const { return mScrollbarVertical; }
  void ScrollbarVertical(bool value);
  bool ScrollbarHorizontal() const { return mScrollbarHorizontal; }
  void ScrollbarHorizontal(bool value);

private:
  bool mScrollbarVertical = true;
  bool mScrollbarHorizontal = false;
};
