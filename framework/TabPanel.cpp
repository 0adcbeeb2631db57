#include "framework/TabPanel.h"

#include <QTabBar>
#include <QTabWidget>

#include "framework/Exceptions.h"

TabPanel::TabPanel(ControlHost host, const std::string& captions) : ContainerControl(host, new QTabWidget) {
  QTabWidget* tabs = Tabs();
  size_t start = 0;
  while (start <= captions.size()) {
    size_t end = captions.find('\r', start);
    if (end == std::string::npos) end = captions.size();
    // The tab widget's own page stays empty: the panel's page lies over the whole panel instead,
    // so that its controls keep the panel's coordinates.
    tabs->addTab(new QWidget, QString::fromStdString(captions.substr(start, end - start)));
    auto page = std::make_unique<ContainerControl>(ControlHost(*this));
    page->SetBounds(0, 0, Width(), Height());
    page->LockRight(true);
    page->LockBottom(true);
    mPages.push_back(std::move(page));
    start = end + 1;
  }
  tabs->tabBar()->raise();
  ShowFrontPage();
  QObject::connect(tabs, &QTabWidget::currentChanged, [this] {
    Unhandled::RunGuarded([&] {
      ShowFrontPage();
      OnChange();
    });
  });
}

TabPanel::~TabPanel() {
  Tabs()->disconnect();
  // Pages go before the panel they sit in.
  mPages.clear();
}

QTabWidget* TabPanel::Tabs() const { return static_cast<QTabWidget*>(NativeWidget()); }

std::string TabPanel::Caption(int index) const {
  if (index < 0 || index >= PanelCount()) return "";
  return Tabs()->tabText(index).toStdString();
}

ContainerControl& TabPanel::Page(int index) const {
  if (index < 0 || index >= PanelCount()) throw OutOfBoundsException();
  return *mPages[size_t(index)];
}

int TabPanel::Value() const { return Tabs()->currentIndex(); }

void TabPanel::Value(int index) {
  if (index < 0 || index >= PanelCount()) return;
  Tabs()->setCurrentIndex(index);
}

bool TabPanel::TabEnabled(int index) const {
  if (index < 0 || index >= PanelCount()) return false;
  return Tabs()->isTabEnabled(index);
}

void TabPanel::TabEnabled(int index, bool value) {
  if (index < 0 || index >= PanelCount()) return;
  Tabs()->setTabEnabled(index, value);
}

void TabPanel::ShowFrontPage() {
  const int front = Value();
  for (int i = 0; i < PanelCount(); ++i) mPages[size_t(i)]->Visible(i == front);
}

void TabPanel::OnResized() {
  ContainerControl::OnResized();
  // The pages cover the panel; the tab bar stays above them to take its clicks.
  Tabs()->tabBar()->raise();
}
