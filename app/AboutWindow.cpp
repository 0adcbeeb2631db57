#include "app/AboutWindow.h"

#include "framework/Application.h"
#include "framework/Canvas.h"
#include "framework/Date.h"
#include "framework/Graphics.h"
#include "framework/Label.h"
#include "framework/Picture.h"
#include "framework/PushButton.h"
#include "framework/Strings.h"
#include "prefs/ProjectPictures.h"

namespace {
constexpr double kSmallTextSize = 9;
}

AboutWindow::AboutWindow() : Window(301, 240, "About Orvane") {
  Resizable(false);

  mOKButton = std::make_unique<PushButton>(*this, "Close");
  mOKButton->Name("OKButton");
  // Left edge 110 centres the 80-wide button in the 301-wide window: (301 - 80) / 2 = 110.5.
  mOKButton->SetBounds(110, 200, 80, 20);
  mOKButton->Default(true);
  mOKButton->Open = [this] { OKButton_Open(); };
  mOKButton->Action = [this] { OKButton_Action(); };

  mAppIcon = std::make_unique<Canvas>(*this);
  mAppIcon->Name("AppIcon");
  mAppIcon->SetBounds(118, 14, 64, 64);
  mAppIcon->Paint = [this](Graphics& g) { AppIcon_Paint(g); };

  mAppNameLabel = std::make_unique<Label>(*this, "Orvane");
  mAppNameLabel->Name("AppNameLabel");
  // 20 + 261 + 20 = 301, so each label spans the window with 20 on either side.
  mAppNameLabel->SetBounds(20, 90, 261, 20);
  mAppNameLabel->Bold(true);
  mAppNameLabel->TextSize(14);
  mAppNameLabel->TextAlign(2);
  mAppNameLabel->TextColor(RGB(0, 0, 0));

  mVersionLabel = std::make_unique<Label>(*this, "Version");
  mVersionLabel->Name("VersionLabel");
  mVersionLabel->SetBounds(20, 122, 261, 20);
  mVersionLabel->TextSize(kSmallTextSize);
  mVersionLabel->TextAlign(2);
  mVersionLabel->TextColor(RGB(0, 0, 0));
  mVersionLabel->Open = [this] { VersionLabel_Open(); };

  mCopyrightLabel = std::make_unique<Label>(*this, "\xC2\xA9 %Year% Marrowfen Software");
  mCopyrightLabel->Name("CopyrightLabel");
  mCopyrightLabel->SetBounds(20, 168, 261, 20);
  mCopyrightLabel->TextSize(kSmallTextSize);
  mCopyrightLabel->TextAlign(2);
  mCopyrightLabel->TextColor(RGB(0, 0, 0));
  mCopyrightLabel->Open = [this] { CopyrightLabel_Open(); };
}

AboutWindow::~AboutWindow() = default;

std::shared_ptr<AboutWindow> AboutWindow::Shared() {
  static std::weak_ptr<AboutWindow> open;
  auto window = open.lock();
  if (window && !window->IsClosed()) return window;
  window = std::make_shared<AboutWindow>();
  Window::RetainUntilClosed(window);
  open = window;
  return window;
}

void AboutWindow::OKButton_Action() { Close(); }

void AboutWindow::OKButton_Open() {
  // The button is only there for the layout: the window ends just below the copyright line.
  mOKButton->Visible(false);
  Height(Height() - 2 * mOKButton->Height());
}

void AboutWindow::AppIcon_Paint(Graphics& g) {
  auto picture = AppIcon128();
  if (!picture) return;
  g.DrawPicture(picture, 0, 0, mAppIcon->Width(), mAppIcon->Height(), 0, 0, picture->Width(), picture->Height());
}

void AboutWindow::VersionLabel_Open() {
  const Application& app = App();
  mVersionLabel->Text("Version " + std::to_string(app.MajorVersion) + "." + std::to_string(app.MinorVersion) + "." +
                      std::to_string(app.BugVersion));
}

void AboutWindow::CopyrightLabel_Open() {
  // The label's own text is read back, so the constructor's string must contain the placeholder
  // exactly as %Year%.
  mCopyrightLabel->Text(ReplaceAll(mCopyrightLabel->Text(), "%Year%", "2009-" + std::to_string(Date().Year())));
}
