// ComboBox: an editable text with a list of items over an editable QComboBox. Typing completes
// from the items (ignoring case); what is typed is never added to the list. TextChange is raised
// for every change of the text, KeyDown sees each key of the text part first as the framework's key
// string and consumes it by answering true; a key it leaves and the box does not take goes on to
// the window's default or cancel button.
#pragma once

#include <functional>
#include <string>

#include "framework/Control.h"

class ComboBox : public Control {
public:
  explicit ComboBox(ControlHost host);
  ~ComboBox() override;

  void AddRow(const std::string& text);
  int ListCount() const;
  std::string List(int index) const;
  // The item shown; -1 when the text is not one of the items.
  int ListIndex() const;
  void ListIndex(int index);
  std::string Text() const;
  void Text(const std::string& value);

  std::function<void()> TextChange;
  std::function<bool(const std::string& key)> KeyDown;

  // Framework and tests: the widget that takes the typing.
  QWidget* TextWidget() const;

protected:
  virtual void OnTextChange() { RaiseEvent(TextChange); }
  virtual bool OnKeyDown(const std::string& key) { return RaiseBoolEvent(KeyDown, key); }

private:
  friend class ComboBoxKeys;
  class ComboBoxKeys* mKeys;
};
