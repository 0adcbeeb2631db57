// MessageReceiver: the interface by which the editor control receives its companions' messages.
// A receiver that is destroyed leaves the message centre by itself, so the centre never calls a
// receiver that no longer exists (the centre keeps receivers without owning them).
#pragma once

class Message;

class MessageReceiver {
public:
  MessageReceiver();
  MessageReceiver(const MessageReceiver&);
  MessageReceiver& operator=(const MessageReceiver&) { return *this; }
  virtual ~MessageReceiver();

  virtual void receiveMessage(Message& message) = 0;
};
