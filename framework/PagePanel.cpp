#include "framework/PagePanel.h"

#include <QStackedWidget>

#include "framework/Exceptions.h"

PagePanel::PagePanel(ControlHost host) : ContainerControl(host, new QStackedWidget) {}

PagePanel::~PagePanel() {
  // Pages go before the container they sit in.
  while (!mPages.empty()) Remove(PanelCount() - 1);
}

QStackedWidget* PagePanel::Stack() const { return static_cast<QStackedWidget*>(NativeWidget()); }

void PagePanel::Append() {
  auto page = std::make_unique<ContainerControl>(ControlHost(*this));
  page->SetBounds(0, 0, Width(), Height());
  page->LockRight(true);
  page->LockBottom(true);
  Stack()->addWidget(page->NativeWidget());
  mPages.push_back(std::move(page));
}

void PagePanel::Remove(int index) {
  if (index < 0 || index >= PanelCount()) return;
  // Out of the stack at once, so the page numbers agree before Qt deletes the widget.
  Stack()->removeWidget(mPages[size_t(index)]->NativeWidget());
  mPages.erase(mPages.begin() + index);
}

int PagePanel::Value() const { return Stack()->currentIndex(); }

void PagePanel::Value(int index) {
  if (index < 0 || index >= PanelCount()) return;
  Stack()->setCurrentIndex(index);
}

ContainerControl& PagePanel::Page(int index) const {
  if (index < 0 || index >= PanelCount()) throw OutOfBoundsException();
  return *mPages[size_t(index)];
}
