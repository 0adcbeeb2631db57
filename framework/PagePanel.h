// PagePanel: a control that shows one of its pages at a time, over a stacked widget. Each page is a
// container control that hosts the controls placed on it; a page follows the panel's size. Used by
// the database window (one page per tab, driven by the tab strip). Removing a page lets go of the
// page only: the controls on it stay alive with their owners, shown nowhere.
#pragma once

#include <memory>
#include <vector>

#include "framework/ContainerControl.h"

class QStackedWidget;

class PagePanel : public ContainerControl {
public:
  explicit PagePanel(ControlHost host);
  ~PagePanel() override;

  int PanelCount() const { return int(mPages.size()); }
  // Adds an empty page at the end; the shown page stays as it was (the first page added is shown).
  void Append();
  // Removes page index; nothing when out of range.
  void Remove(int index);
  // The shown page, -1 when there is none. Setting an index out of range changes nothing.
  int Value() const;
  void Value(int index);
  // The host of page index's controls; raises OutOfBoundsException when out of range.
  ContainerControl& Page(int index) const;

private:
  QStackedWidget* Stack() const;

  std::vector<std::unique_ptr<ContainerControl>> mPages;
};
