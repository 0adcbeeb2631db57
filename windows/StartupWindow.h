// StartupWindow: the database chooser ("Orvane Database Chooser"), the window through which the
// user starts when no database is open: create an empty or a sample database, open an existing
// file, or pick a recent one (the list as it is whenever the chooser comes to the front). It keeps
// no state of its own; every action ends in the application object, which opens the file in a
// database window. One instance per run, made and shown by the application object; closing it
// while the program runs only hides it. It never replaces a file the program holds open, and
// never fills a file that was not created empty just now.
#pragma once

#include "framework/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class Label;
class MenuItem;
class PictureButton;
class PushButton;

class StartupWindow : public Window {
public:
  StartupWindow();
  ~StartupWindow() override;

protected:
  bool OnCancelClose() override;  // Event_CancelClose
  void OnActivate() override;

private:
  void RecentDatabaseButton_Open();
  void NewDatabaseButton_Action();
  void SampleDatabaseButton_Action();
  void OpenFileButton_Action();
  void CancelButton_Action();

  // The database windows that exist now.
  int32_t CountDatabaseWindows() const;
  // The whole creation dialogue; "#" in the template becomes the number the next window gets.
  void CreateDatabase(const std::string& nameTemplate, bool isSample);

  std::unique_ptr<Label> mLabel1;
  std::unique_ptr<Label> mLabel2;
  std::unique_ptr<PictureButton> mRecentDatabaseButton;
  std::unique_ptr<PictureButton> mNewDatabaseButton;
  std::unique_ptr<PictureButton> mSampleDatabaseButton;
  std::unique_ptr<PushButton> mCancelButton;
  std::unique_ptr<PushButton> mOpenFileButton;
};
