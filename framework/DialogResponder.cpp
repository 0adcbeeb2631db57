/*
 * Keeps a stack of responders through one global pointer plus each responder's saved predecessor,
 * and answers each request from the callback if set, otherwise from the queue, otherwise with a
 * default chosen by the request's kind.
 */
#include "framework/DialogResponder.h"

namespace {
DialogResponder* gCurrent = nullptr;
}

DialogResponder::DialogResponder() : mPrevious(gCurrent) { gCurrent = this; }

DialogResponder::~DialogResponder() {
  // Restores the predecessor only when this responder is the current one.
  if (gCurrent == this) gCurrent = mPrevious;
}

DialogResponder* DialogResponder::Current() { return gCurrent; }

std::vector<std::string> DialogResponder::Messages() const {
  std::vector<std::string> out;
  for (const auto& r : mShown) out.push_back(r.message);
  return out;
}

DialogAnswer DialogResponder::Answer(const DialogRequest& request) {
  // Recorded before answering, so Shown and Messages also include requests that the callback
  // answers.
  mShown.push_back(request);
  if (Respond) return Respond(request);
  if (!mAnswers.empty()) {
    DialogAnswer a = std::move(mAnswers.front());
    mAnswers.pop_front();
    return a;
  }
  bool chooser = request.kind == DialogRequest::Kind::OpenFile || request.kind == DialogRequest::Kind::SaveFile;
  return {chooser ? DialogAnswer::Button::Cancel : DialogAnswer::Button::Action, nullptr};
}
