// TextField: a one-line text field over QLineEdit, for the dialogs' names, defaults and searches.
// Positions and lengths count characters (code points), never UTF-16 units. TextChange is raised
// for every change of the text, the program's own included; KeyDown sees each key first as the
// framework's key string (Return is chr(13)) and consumes it by answering true. A key it leaves
// and the field does not take (Return, Escape) goes on to the window's default or cancel button.
#pragma once

#include <functional>
#include <string>

#include "framework/Control.h"

class TextField : public Control {
public:
  explicit TextField(ControlHost host, const std::string& text = "");
  ~TextField() override;

  std::string Text() const;
  void Text(const std::string& value);
  bool ReadOnly() const;
  void ReadOnly(bool value);
  // 0: no limit.
  int LimitText() const;
  void LimitText(int characters);
  int SelStart() const;
  void SelStart(int value);
  int SelLength() const;
  void SelLength(int value);
  std::string SelText() const;
  void SelectAll();

  std::function<void()> TextChange;
  std::function<bool(const std::string& key)> KeyDown;

protected:
  virtual void OnTextChange() { RaiseEvent(TextChange); }
  virtual bool OnKeyDown(const std::string& key) { return RaiseBoolEvent(KeyDown, key); }

private:
  friend class TextFieldWidget;
  void Select(int start, int length);
};
