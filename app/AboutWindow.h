// AboutWindow: the program's picture, name, version and copyright line, shown by Help > About
// Orvane. At most one exists at a time (Shared); it is an ordinary window the user closes with
// its close box, and a new one computes the version and the years again.
#pragma once

#include "framework/Window.h"

#include <memory>

class Canvas;
class Graphics;
class Label;
class PushButton;

class AboutWindow : public Window {
public:
  AboutWindow();
  ~AboutWindow() override;

  // The About window that is open, or a new one when none is.
  static std::shared_ptr<AboutWindow> Shared();

  PushButton& OKButton() const { return *mOKButton; }
  Canvas& AppIcon() const { return *mAppIcon; }
  Label& AppNameLabel() const { return *mAppNameLabel; }
  Label& VersionLabel() const { return *mVersionLabel; }
  Label& CopyrightLabel() const { return *mCopyrightLabel; }

private:
  void OKButton_Action();
  void OKButton_Open();
  void AppIcon_Paint(Graphics& g);
  void VersionLabel_Open();
  void CopyrightLabel_Open();

  std::unique_ptr<PushButton> mOKButton;
  std::unique_ptr<Canvas> mAppIcon;
  std::unique_ptr<Label> mAppNameLabel;
  std::unique_ptr<Label> mVersionLabel;
  std::unique_ptr<Label> mCopyrightLabel;
};
