#include "editor/model/MessageQueue.h"

#include "editor/model/MessageCenter.h"

MessageQueue::MessageQueue() { Period(50); }

void MessageQueue::addMessage(std::shared_ptr<Message> message) {
  queue.push_back(std::move(message));
  if (Mode() == ModeOff) Mode(ModeMultiple);
}

void MessageQueue::Event_Action() {
  if (queue.empty()) return;
  std::shared_ptr<Message> message = std::move(queue.front());
  queue.pop_front();
  MessageCenter::sendMessage(message);
  if (queue.empty()) Mode(ModeOff);
}
