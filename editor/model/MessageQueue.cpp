/*
 * Buffers messages for MessageCenter and sends them on from its timer, one per tick, oldest first.
 * The timer is switched on when a message arrives and off once the queue is empty.
 */
#include "editor/model/MessageQueue.h"

#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"

#include <algorithm>

MessageQueue::MessageQueue() { Period(50); }

void MessageQueue::addMessage(std::shared_ptr<Message> message) {
  queue.push_back(std::move(message));
  if (Mode() == ModeOff) Mode(ModeMultiple);
}

void MessageQueue::removeMessagesFrom(const void* sender) {
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [sender](const std::shared_ptr<Message>& m) {
                               return m->Sender() == sender || m->MessageType() == sender;
                             }),
              queue.end());
  if (queue.empty()) Mode(ModeOff);
}

void MessageQueue::Event_Action() {
  if (queue.empty()) return;
  // The message is taken off before sending, so a handler that queues or removes messages changes
  // only the rest of the queue; whether it is empty is checked afterwards.
  std::shared_ptr<Message> message = std::move(queue.front());
  queue.pop_front();
  MessageCenter::sendMessage(message);
  if (queue.empty()) Mode(ModeOff);
}
