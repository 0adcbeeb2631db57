// SchemaSheet: what the schema dialogs (table designer, view editor, rename) share as sheets of a
// database window: the sheet ends by its action button or by Cancel, Escape or its close box, the
// last three setting Cancelled; typing starts in the sheet's first field; the button pair keeps
// the bottom right corner; a table's name field is never taken empty. It runs no SQL.
#pragma once

#include <string>

#include "framework/Window.h"

class Control;
class OKCancelControl;
class TextField;

class SchemaSheet : public Window {
public:
  // True once the sheet was ended by Cancel, Escape or its close box.
  bool Cancelled = false;

protected:
  SchemaSheet(int width, int height, const std::string& title);

  // Closes the sheet; cancelled tells how it ended.
  void Finish(bool cancelled);
  // The field that has the focus when the sheet opens.
  virtual ::Control& FirstField() = 0;
  static void PlaceButtons(OKCancelControl& buttons, int left, int top);
  // False, with a message and the focus in the field, when the field's table name is empty or only
  // blanks: the engine would take such a name.
  static bool TableNameGiven(TextField& field);

  void OnOpen() override;
  void OnClose() override;

private:
  bool mFinished = false;
};
