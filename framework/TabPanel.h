// TabPanel: a panel of tabs over QTabWidget, as on the table details page. Each tab owns a page (a
// container control) that covers the whole panel, so controls on a page are placed in the panel's
// own coordinates, below the tab bar; only the front tab's page shows. Tabs can be disabled one by
// one: a disabled tab cannot be clicked to the front. The panel never changes its pages' controls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ContainerControl.h"

class QTabWidget;

class TabPanel : public ContainerControl {
public:
  // captions: the tabs' captions separated by carriage returns ("Columns\rData").
  TabPanel(ControlHost host, const std::string& captions);
  ~TabPanel() override;

  int PanelCount() const { return int(mPages.size()); }
  // "" for an index out of range.
  std::string Caption(int index) const;
  // The host of tab index's controls; raises OutOfBoundsException when out of range.
  ContainerControl& Page(int index) const;

  // The front tab, counted from 0; -1 without tabs. Setting an index out of range changes nothing.
  int Value() const;
  void Value(int index);

  // False for an index out of range.
  bool TabEnabled(int index) const;
  void TabEnabled(int index, bool value);

  // Raised when another tab comes to the front, by a click or by the program.
  std::function<void()> Change;

protected:
  virtual void OnChange() { RaiseEvent(Change); }
  void OnResized() override;

private:
  QTabWidget* Tabs() const;
  void ShowFrontPage();

  std::vector<std::unique_ptr<ContainerControl>> mPages;
};
