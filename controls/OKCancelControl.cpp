/*
 * Builds a two-button footer in a 212 by 54 container and turns each button's Action into the
 * OKAction or CancelAction event. SetupButtons reapplies both captions and the default and cancel
 * roles. It runs at open and after each caption change.
 */
#include "controls/OKCancelControl.h"

OKCancelControl::OKCancelControl(ControlHost host) : ContainerControl(host) {
  SetBounds(0, 0, 212, 54);
  // The action button first: it comes first in the Tab order.
  mRightButton = std::make_unique<PushButton>(*this, mActionButtonText);
  mRightButton->Name("RightButton");
  mRightButton->SetBounds(112, 14, 80, 20);
  mRightButton->Action = [this] { RightButton_Action(); };
  mLeftButton = std::make_unique<PushButton>(*this, mCancelButtonText);
  mLeftButton->Name("LeftButton");
  mLeftButton->SetBounds(20, 14, 80, 20);
  mLeftButton->Action = [this] { LeftButton_Action(); };
}

OKCancelControl::~OKCancelControl() = default;

bool OKCancelControl::ActionButtonEnabled() const { return mRightButton->Enabled(); }

void OKCancelControl::ActionButtonEnabled(bool value) { mRightButton->Enabled(value); }

void OKCancelControl::ActionButtonText(const std::string& value) {
  mActionButtonText = value;
  SetupButtons();
}

void OKCancelControl::CancelButtonText(const std::string& value) {
  mCancelButtonText = value;
  SetupButtons();
}

void OKCancelControl::SetupButtons() {
  mLeftButton->Caption(mCancelButtonText);
  mLeftButton->Default(false);
  mLeftButton->Cancel(true);
  mRightButton->Caption(mActionButtonText);
  mRightButton->Default(true);
  mRightButton->Cancel(false);
  ActionButtonEnabled(true);
}

void OKCancelControl::OnOpen() {
  // Captions and roles are set before Open is raised, so settings an Open handler makes
  // afterwards, such as disabling the action button, stand.
  SetupButtons();
  RaiseEvent(Open);
}

void OKCancelControl::RightButton_Action() { RaiseEvent(OKAction); }

void OKCancelControl::LeftButton_Action() { RaiseEvent(CancelAction); }
