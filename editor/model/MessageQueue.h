// MessageQueue: the message centre's one queue of waiting messages, drained by its own 50 ms timer
// on the main thread, one message per tick, oldest first; the timer is off while nothing waits.
// Only MessageCenter makes and feeds it.
#pragma once

#include "framework/Timer.h"

#include <deque>
#include <memory>

class Message;

class MessageQueue : public Timer {
public:
  MessageQueue();
  // Appends the message and switches the timer on when it is off.
  void addMessage(std::shared_ptr<Message> message);
  // Drops the waiting messages whose sender or type is the object.
  void removeMessagesFrom(const void* sender);
  bool Empty() const { return queue.empty(); }

protected:
  void Event_Action() override;

private:
  std::deque<std::shared_ptr<Message>> queue;
};
