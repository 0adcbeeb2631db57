// Label: a line (or block) of static text over QLabel, for dialogs and pages. Plain text only:
// a label never interprets markup.
#pragma once

#include <string>

#include "framework/Color.h"
#include "framework/Control.h"

class Label : public Control {
public:
  explicit Label(ControlHost host, const std::string& text = "");

  std::string Text() const;
  void Text(const std::string& value);
  // 0 default (left), 1 left, 2 centre, 3 right.
  int TextAlign() const { return mTextAlign; }
  void TextAlign(int value);
  bool Bold() const;
  void Bold(bool value);
  // Points; 0 is the system size.
  double TextSize() const { return mTextSize; }
  void TextSize(double value);
  Color TextColor() const { return mTextColor; }
  void TextColor(Color value);
  bool Multiline() const;
  void Multiline(bool value);

private:
  int mTextAlign = 0;
  double mTextSize = 0;
  Color mTextColor;
};
