/*
 * Implements the message centre over one registry that is built on first use and never freed. The
 * registry holds a list of types, each with its receivers in the order they signed up, a set of
 * the receivers now alive, and the queue, which is made lazily. Receivers join the alive set when
 * constructed and leave it in their destructor, after signing off from every type. sendMessage
 * checks that set before each call, so a receiver destroyed during delivery is skipped.
 * queueMessage hands messages to the queue, whose timer later passes each one back through
 * sendMessage.
 */
#include "editor/model/MessageCenter.h"

#include "editor/model/Message.h"
#include "editor/model/MessageQueue.h"
#include "editor/model/MessageReceiver.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

struct Registry {
  // made stays false until the first registerForMessage call, even one with a null receiver; until
  // then queueMessage drops everything.
  bool made = false;  // from the first registration on, for the whole run
  std::vector<std::pair<const void*, std::vector<MessageReceiver*>>> types;
  // Consulted before every delivery call, so a receiver destroyed by an earlier receiver's handler
  // in the same delivery is not called.
  std::unordered_set<const MessageReceiver*> alive;
  std::unique_ptr<MessageQueue> queue;
};

// Never destroyed: receivers and the queue's timer may outlive static destruction order.
Registry& State() {
  static Registry* registry = new Registry;
  return *registry;
}

std::vector<MessageReceiver*>* ReceiversOf(const void* type) {
  for (auto& entry : State().types) {
    if (entry.first == type) return &entry.second;
  }
  return nullptr;
}

void RemoveType(const void* type) {
  auto& types = State().types;
  types.erase(std::remove_if(types.begin(), types.end(), [type](auto& e) { return e.first == type; }), types.end());
}

}  // namespace

MessageReceiver::MessageReceiver() { State().alive.insert(this); }
MessageReceiver::MessageReceiver(const MessageReceiver&) { State().alive.insert(this); }

// Signs off from every type before leaving the alive set, so no registry list still names this
// receiver once its memory is gone.
MessageReceiver::~MessageReceiver() {
  MessageCenter::unregisterReceiver(this);
  State().alive.erase(this);
}

namespace MessageCenter {

void registerForMessage(MessageReceiver* receiver, const void* type) {
  Registry& r = State();
  r.made = true;
  if (!receiver) return;
  auto* set = ReceiversOf(type);
  if (!set) {
    r.types.emplace_back(type, std::vector<MessageReceiver*>());
    set = &r.types.back().second;
  }
  // A receiver registered twice for one type still receives each message only once.
  if (std::find(set->begin(), set->end(), receiver) == set->end()) set->push_back(receiver);
}

void unregisterForMessage(MessageReceiver* receiver, const void* type) {
  auto* set = ReceiversOf(type);
  if (!set) return;
  auto it = std::find(set->begin(), set->end(), receiver);
  if (it == set->end()) return;
  set->erase(it);
  // A type with no receivers left is dropped, so ReceiversOf returns nullptr for it, as it does
  // for a type never registered.
  if (set->empty()) RemoveType(type);
}

void unregisterReceiver(MessageReceiver* receiver) {
  // Types are erased only after the loop, because RemoveType erases from the vector being iterated
  // and would invalidate the loop's iterators.
  std::vector<const void*> emptied;
  for (auto& [type, set] : State().types) {
    auto it = std::find(set.begin(), set.end(), receiver);
    if (it == set.end()) continue;
    set.erase(it);
    if (set.empty()) emptied.push_back(type);
  }
  for (const void* type : emptied) {
    auto* set = ReceiversOf(type);
    // The type is looked up again because the earlier removals shift entries; it is removed only
    // if its list is still empty.
    if (set && set->empty()) RemoveType(type);
  }
}

void sendMessage(const std::shared_ptr<Message>& message) {
  if (!message) return;
  auto* set = ReceiversOf(message->MessageType());
  if (!set) return;
  // The list is fixed before the first call: receivers that sign up or leave meanwhile do not change
  // this delivery; only one destroyed meanwhile is skipped. A type has a receiver or two: they are
  // copied without the heap.
  auto deliver = [&](MessageReceiver* const* receivers, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (State().alive.count(receivers[i])) receivers[i]->receiveMessage(*message);
  };
  // With one to four receivers the pointers are copied into a stack array; with five or more, a
  // vector copy is made. Either way, registrations made by a handler do not change this delivery.
  if (set->size() <= 4) {
    MessageReceiver* receivers[4];
    const size_t count = set->size();
    std::copy(set->begin(), set->end(), receivers);
    deliver(receivers, count);
  } else {
    const std::vector<MessageReceiver*> receivers = *set;
    deliver(receivers.data(), receivers.size());
  }
}

void forgetSender(const void* sender) {
  Registry& r = State();
  // Drops the type entry keyed by the sender's address and every queued message whose sender or
  // type is that address.
  RemoveType(sender);
  if (r.queue) r.queue->removeMessagesFrom(sender);
}

void queueMessage(std::shared_ptr<Message> message) {
  Registry& r = State();
  if (!r.made || !message) return;
  // The queue, and with it its timer, is created only when the first message is queued.
  if (!r.queue) r.queue = std::make_unique<MessageQueue>();
  r.queue->addMessage(std::move(message));
}

bool HasQueuedMessages() {
  const Registry& r = State();
  return r.queue && !r.queue->Empty();
}

}  // namespace MessageCenter
