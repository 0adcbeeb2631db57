// OKCancelControl: the push-button pair at the foot of a dialog: cancel on the left (Escape), the
// action button on the right (the default button, Return). The host sets the captions and the
// action button's state and learns which was pressed; the pair closes and checks nothing.
// Every caption change re-enables the action button: a host that wants it off sets that last.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/ContainerControl.h"
#include "framework/PushButton.h"

class OKCancelControl : public ContainerControl {
public:
  explicit OKCancelControl(ControlHost host);
  ~OKCancelControl() override;

  PushButton& RightButton() { return *mRightButton; }
  PushButton& LeftButton() { return *mLeftButton; }

  bool ActionButtonEnabled() const;
  void ActionButtonEnabled(bool value);
  const std::string& ActionButtonText() const { return mActionButtonText; }
  void ActionButtonText(const std::string& value);
  const std::string& CancelButtonText() const { return mCancelButtonText; }
  void CancelButtonText(const std::string& value);

  std::function<void()> CancelAction;
  std::function<void()> OKAction;

protected:
  void OnOpen() override;

private:
  void SetupButtons();
  void RightButton_Action();
  void LeftButton_Action();

  std::string mActionButtonText = "OK";
  std::string mCancelButtonText = "Cancel";
  std::unique_ptr<PushButton> mRightButton;
  std::unique_ptr<PushButton> mLeftButton;
};
