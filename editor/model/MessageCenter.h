// MessageCenter: the process-wide registry of which receivers want the messages of which type (the
// sending object), with delivery at once on the caller's thread or through one queue drained on the
// main thread, one message per 50 ms tick. Messages queued before the first registration are dropped.
#pragma once

#include <memory>

class Message;
class MessageReceiver;

namespace MessageCenter {

void registerForMessage(MessageReceiver* receiver, const void* type);
void unregisterForMessage(MessageReceiver* receiver, const void* type);
// Takes the receiver out of every type, and drops the types it leaves empty.
void unregisterReceiver(MessageReceiver* receiver);
// Delivers to the receivers listed for the type when the call starts; returns after the last one.
void sendMessage(const std::shared_ptr<Message>& message);
void queueMessage(std::shared_ptr<Message> message);
// Whether a queued message still waits for the queue's timer: until it is delivered, the work an
// edit set off on the main thread is not done.
bool HasQueuedMessages();
// A sending object is going away: its queued messages go with it, and its receivers are signed
// off, so nothing reaches another object that later takes its address. Its destructor calls this.
void forgetSender(const void* sender);

}  // namespace MessageCenter
