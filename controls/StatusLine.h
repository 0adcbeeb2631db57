// StatusLine: where one-line reports go: a window's status bar, or one page's share of it (a lane
// of the StatusBar, which the database window lends to each tab's page). Pages and the database
// error report write through it without knowing which; it only takes text.
#pragma once

#include <string>

class StatusLine {
public:
  virtual void Text(const std::string& text) = 0;

protected:
  ~StatusLine() = default;
};
