// The tests' side of the dialog service: while a DialogResponder exists, every dialog the program
// shows is recorded here instead of on screen and answered from the queue below. Responders nest:
// the newest answers, and the one before it takes over again when it goes. Tests only.
#pragma once

#include "framework/Dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class DialogResponder {
public:
  DialogResponder();
  ~DialogResponder();
  DialogResponder(const DialogResponder&) = delete;
  DialogResponder& operator=(const DialogResponder&) = delete;

  // Answers for the next dialogs, in order. When the queue is empty a message box or message
  // dialog is answered with its action button and a file chooser is cancelled.
  void PressAction() { Queue({DialogAnswer::Button::Action, nullptr}); }
  void PressCancel() { Queue({DialogAnswer::Button::Cancel, nullptr}); }
  void PressAlternate() { Queue({DialogAnswer::Button::Alternate, nullptr}); }
  void ChooseFile(std::shared_ptr<FolderItem> file) { Queue({DialogAnswer::Button::Action, std::move(file)}); }
  void CancelChooser() { Queue({DialogAnswer::Button::Cancel, nullptr}); }
  void Queue(DialogAnswer answer) { mAnswers.push_back(std::move(answer)); }
  // When set, answers every request instead of the queue.
  std::function<DialogAnswer(const DialogRequest&)> Respond;

  const std::vector<DialogRequest>& Shown() const { return mShown; }
  // The message of each dialog shown, in order.
  std::vector<std::string> Messages() const;

  // Framework only: the responder in charge, or nullptr.
  static DialogResponder* Current();
  DialogAnswer Answer(const DialogRequest& request);

private:
  std::vector<DialogRequest> mShown;
  std::deque<DialogAnswer> mAnswers;
  DialogResponder* mPrevious = nullptr;
};
