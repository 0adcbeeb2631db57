// OtherProgram: another program on a database file, started afresh (orvane_other_program, beside the
// test's own executable) so that its locks are another process's, as the engine alone takes them.
// Statements go to it one at a time and their rows come back. Tests only.
#pragma once

#include <sys/types.h>

#include <string>

class OtherProgram {
public:
  // Starts the program on the file; Open() tells whether it opened it.
  explicit OtherProgram(const std::string& path, bool readOnly = false);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  bool Open() const { return mOpen; }
  // Runs the statements (one line) and answers the last one's rows ("|" between cells, "," between
  // rows), "<message>" when one failed, "<gone>" when the program no longer answers.
  std::string Run(const std::string& sql);
  // Closes its connection as a program ending normally does (the engine's own last checkpoint, say);
  // true when it ended well.
  bool Close();
  // Ends it at once, as a crash would: what it held open stays as it was.
  void Crash();

  // Opens the file, runs the statements, answers their rows and closes.
  static std::string Once(const std::string& path, const std::string& sql);

private:
  std::string ReadLine();

  pid_t mChild = -1;
  int mTo = -1;
  int mFrom = -1;
  bool mOpen = false;
  std::string mPending;
};
