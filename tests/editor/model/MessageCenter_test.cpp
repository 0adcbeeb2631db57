/*
 * Tests for the key-value info a Message carries and for how MessageCenter routes messages to
 * receivers registered against an object. Make uses one object as both sender and type, and
 * receivers register against that object. sendMessage delivers at once, on the caller's stack.
 * queueMessage delivers later, one message per timer tick, so those tests run the Qt event loop
 * through WaitFor. Recorder logs the kind stored under key 1 and the arrival time, then runs an
 * optional hook, which lets a test unregister, throw, destroy or answer in the middle of a
 * delivery.
 */
#include "editor/model/GapBuffer.h"
#include "editor/model/LineManager.h"
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/MessageReceiver.h"
#include "framework/Dictionary.h"
#include "framework/Exceptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Only its address matters: each instance is a distinct sender and message type.
struct Sender {
  int unused = 0;
};

// Returns an already started timer, so a Recorder's clock counts from the moment the Recorder is
// built.
QElapsedTimer Started() {
  QElapsedTimer t;
  t.start();
  return t;
}

class Recorder : public MessageReceiver {
public:
  // The kind and time are recorded before the hook runs, so a hook that throws still leaves its
  // own message logged.
  void receiveMessage(Message& message) override {
    got.push_back(message.Info(1).IntegerValue());
    at.push_back(clock.elapsed());
    if (onReceive) onReceive(message);
  }
  std::vector<int> got;
  std::vector<qint64> at;  // milliseconds since the recorder was made, per delivery
  QElapsedTimer clock = Started();
  std::function<void(Message&)> onReceive;
};

// The kind goes under key 1, which is where Recorder reads it.
std::shared_ptr<Message> Make(const void* sender, int kind) {
  auto m = std::make_shared<Message>(sender, sender);
  m->addInfo(1, kind);
  return m;
}

// Runs the event loop until done() or the time is up; answers the milliseconds it took.
qint64 WaitFor(const std::function<bool()>& done, int ms = 10000) {
  // The returned time counts even when the wait timed out, so callers check the condition
  // themselves afterwards.
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return t.elapsed();
}

}  // namespace

TEST(Message, MissingInfoReadsEmptyAndAddInfoReplaces) {
  Sender s;
  Message m(&s, &s);
  // A missing key reads as an empty value: 0 as a number and "" as text.
  EXPECT_EQ(m.Info(7).IntegerValue(), 0);
  EXPECT_EQ(m.Info(7).StringValue(), "");
  m.addInfo(1, 2);
  m.addInfo(2, "x");
  m.addInfo(2, "y");
  // Adding key 2 a second time replaces its value instead of adding an entry, so the count stays
  // at 2.
  EXPECT_EQ(m.InfoCount(), 2);
  EXPECT_EQ(m.Info(2).StringValue(), "y");
  EXPECT_EQ(m.Sender(), &s);
  EXPECT_EQ(m.MessageType(), &s);
  // ToString lists the entries in the order they were added, one "key: value" per line.
  EXPECT_NE(m.ToString().find("\n1: 2\n2: y\n"), std::string::npos);
}

TEST(Message, TheDictionaryOperationsSeeTheEntriesInTheOrderTheyWereAdded) {
  Sender s;
  Message m(&s, &s);
  m.addInfo(1, 3);
  m.Value("name", "first");
  m.addInfo(2, 7);
  m.Value("Name", "second");  // the same key (text ignores case): the entry keeps its place
  auto texts = [](const std::vector<Variant>& values) {
    std::vector<std::string> out;
    for (const Variant& v : values) out.push_back(v.StringValue());
    return out;
  };
  EXPECT_EQ(texts(m.Keys()), (std::vector<std::string>{"1", "name", "2"}));
  EXPECT_EQ(texts(m.Values()), (std::vector<std::string>{"3", "second", "7"}));
  EXPECT_EQ(m.InfoCount(), 3);
  EXPECT_EQ(m.Key(1).StringValue(), "name");
  // Valid indexes run from 0 to InfoCount() - 1; here that is 0 to 2.
  EXPECT_THROW(m.Key(3), OutOfBoundsException);
  EXPECT_THROW(m.Key(-1), OutOfBoundsException);

  EXPECT_TRUE(m.HasKey(int64_t(2)));  // numbers by value, whatever their width
  EXPECT_FALSE(m.HasKey(5));
  EXPECT_EQ(m.Value(2).IntegerValue(), 7);
  // Value throws on a missing key, while Info and Lookup fall back to an empty value or the given
  // default.
  EXPECT_THROW(m.Value(5), KeyNotFoundException);
  EXPECT_EQ(m.Info(5).IntegerValue(), 0) << "Info still reads a missing entry as empty";
  EXPECT_EQ(m.Lookup(5, "none").StringValue(), "none");
  EXPECT_EQ(m.Lookup("name", "none").StringValue(), "second");

  m.Remove("name");
  EXPECT_EQ(texts(m.Keys()), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(m.Info(2).IntegerValue(), 7);
  // Removing a key that is already gone throws instead of being ignored.
  EXPECT_THROW(m.Remove("name"), KeyNotFoundException);
  m.addInfo(4, 1);
  EXPECT_EQ(texts(m.Keys()), (std::vector<std::string>{"1", "2", "4"})) << "a new entry goes last";

  m.Clear();
  EXPECT_EQ(m.InfoCount(), 0);
  EXPECT_TRUE(m.Keys().empty() && m.Values().empty());
  EXPECT_FALSE(m.HasKey(1));
  EXPECT_EQ(m.Sender(), &s) << "clearing keeps the type and the sender";
}

TEST(MessageCenter, DeliversOnlyToReceiversOfTheSendingObject) {
  Sender a, b;
  Recorder r;
  MessageCenter::registerForMessage(&r, &a);
  // Registering the same pair twice must still give a single delivery, since got holds only {1}.
  MessageCenter::registerForMessage(&r, &a);
  MessageCenter::sendMessage(Make(&a, 1));
  // A message from b reaches no one, because r registered only for a.
  MessageCenter::sendMessage(Make(&b, 2));
  EXPECT_EQ(r.got, (std::vector<int>{1}));
  MessageCenter::unregisterForMessage(&r, &a);
  MessageCenter::sendMessage(Make(&a, 3));
  EXPECT_EQ(r.got, (std::vector<int>{1}));
}

TEST(MessageCenter, UnregisterReceiverLeavesEveryType) {
  Sender a, b;
  Recorder r, other;
  MessageCenter::registerForMessage(&r, &a);
  MessageCenter::registerForMessage(&r, &b);
  MessageCenter::registerForMessage(&other, &b);
  MessageCenter::sendMessage(Make(&a, 1));
  MessageCenter::sendMessage(Make(&b, 2));
  // This takes r off both a and b in one call and leaves other's registration for b in place.
  MessageCenter::unregisterReceiver(&r);
  MessageCenter::sendMessage(Make(&a, 3));
  MessageCenter::sendMessage(Make(&b, 4));
  EXPECT_EQ(r.got, (std::vector<int>{1, 2}));
  EXPECT_EQ(other.got, (std::vector<int>{2, 4}));
  MessageCenter::unregisterReceiver(&other);
}

TEST(MessageCenter, AReceiverLeavingDuringADeliveryStillGetsThatMessage) {
  // A type with a receiver or two (delivered from a copy of the list on the stack) and one with many.
  for (int others : {1, 6}) {
    Sender a;
    Recorder first;
    std::vector<std::unique_ptr<Recorder>> rest;
    for (int i = 0; i < others; ++i) rest.push_back(std::make_unique<Recorder>());
    // While message 1 is being delivered, the first receiver takes all the others off. They must
    // still get message 1, but not message 2.
    first.onReceive = [&](Message&) {
      for (auto& r : rest) MessageCenter::unregisterForMessage(r.get(), &a);
    };
    MessageCenter::registerForMessage(&first, &a);
    for (auto& r : rest) MessageCenter::registerForMessage(r.get(), &a);
    MessageCenter::sendMessage(Make(&a, 1));
    MessageCenter::sendMessage(Make(&a, 2));
    EXPECT_EQ(first.got, (std::vector<int>{1, 2})) << others;
    for (auto& r : rest) EXPECT_EQ(r->got, (std::vector<int>{1})) << others;
    MessageCenter::unregisterReceiver(&first);
  }
}

TEST(MessageCenter, AReceiverMayAnswerInTheMessage) {
  Sender a;
  Recorder r;
  r.onReceive = [](Message& m) { m.addInfo(3, "options"); };
  MessageCenter::registerForMessage(&r, &a);
  auto request = Make(&a, 5);
  // Delivery is synchronous on the same shared message, so anything a receiver writes into it can
  // be read by the sender once sendMessage returns.
  MessageCenter::sendMessage(request);
  EXPECT_EQ(request->Info(3).StringValue(), "options");
  MessageCenter::unregisterReceiver(&r);
}

TEST(MessageCenter, AnExceptionEndsTheDeliveryAndReachesTheSender) {
  Sender a;
  Recorder thrower, later;
  thrower.onReceive = [](Message&) { throw std::runtime_error("receiver failed"); };
  MessageCenter::registerForMessage(&thrower, &a);
  MessageCenter::registerForMessage(&later, &a);
  // The exception leaves sendMessage, and delivery stops there: the receiver registered after the
  // thrower never runs.
  EXPECT_THROW(MessageCenter::sendMessage(Make(&a, 1)), std::runtime_error);
  EXPECT_TRUE(later.got.empty());
  MessageCenter::unregisterReceiver(&thrower);
  MessageCenter::unregisterReceiver(&later);
}

TEST(MessageCenter, AReceiverDestroyedDuringADeliveryIsNotCalled) {
  Sender a;
  Recorder survivor;
  auto gone = std::make_unique<Recorder>();
  bool goneCalled = false;
  gone->onReceive = [&](Message&) { goneCalled = true; };
  // The survivor is registered first, so it destroys the other receiver before that receiver's
  // turn in the same delivery.
  survivor.onReceive = [&](Message&) { gone.reset(); };
  MessageCenter::registerForMessage(&survivor, &a);
  MessageCenter::registerForMessage(gone.get(), &a);
  MessageCenter::sendMessage(Make(&a, 1));
  EXPECT_FALSE(gone);
  EXPECT_FALSE(goneCalled);
  // The next send must still reach the survivor once the destroyed receiver's address is gone.
  MessageCenter::sendMessage(Make(&a, 2));
  EXPECT_EQ(survivor.got, (std::vector<int>{1, 2}));
  MessageCenter::unregisterReceiver(&survivor);
}

TEST(MessageCenter, QueuedMessagesArriveOnePerTickOldestFirst) {
  Sender a;
  Recorder r;
  MessageCenter::registerForMessage(&r, &a);
  MessageCenter::queueMessage(Make(&a, 1));
  MessageCenter::queueMessage(Make(&a, 2));
  // Sent at once, message 0 comes ahead of the two messages queued earlier, which wait for timer
  // ticks.
  MessageCenter::sendMessage(Make(&a, 0));
  EXPECT_EQ(r.got, (std::vector<int>{0}));
  WaitFor([&] { return r.got.size() >= 2; });
  EXPECT_EQ(r.got, (std::vector<int>{0, 1}));
  WaitFor([&] { return r.got.size() >= 3; });
  EXPECT_EQ(r.got, (std::vector<int>{0, 1, 2}));
  // Queued messages are at least 30 ms apart, because each tick delivers only one of them.
  EXPECT_GE(r.at[2] - r.at[1], 30) << "one queued message per tick";
  // Drained: a new message switches the timer on again.
  MessageCenter::queueMessage(Make(&a, 3));
  WaitFor([&] { return r.got.size() >= 4; });
  EXPECT_EQ(r.got.back(), 3);
  MessageCenter::unregisterReceiver(&r);
}

TEST(MessageCenter, AQueuedMessageForNobodyIsDroppedAtItsTick) {
  Sender a, nobody;
  Recorder r;
  MessageCenter::registerForMessage(&r, &a);
  // The message from nobody takes up a tick and is dropped; the message for a comes on a later
  // tick.
  MessageCenter::queueMessage(Make(&nobody, 1));
  MessageCenter::queueMessage(Make(&a, 2));
  WaitFor([&] { return !r.got.empty(); });
  EXPECT_EQ(r.got, (std::vector<int>{2}));
  MessageCenter::unregisterReceiver(&r);
}

TEST(MessageCenter, NothingFromADestroyedSenderReachesTheObjectThatTakesItsAddress) {
  auto buffer = std::make_shared<GapBuffer>();
  buffer->setText("a\nb\nc\nd\ne\nf\n");
  // Two line tables one after the other in the same place, as the allocator may well arrange.
  alignas(LineManager) unsigned char place[sizeof(LineManager)];
  // Placement new in the same storage gives the second table exactly the first one's address.
  auto* first = new (place) LineManager(buffer, 4);
  Recorder old;
  MessageCenter::registerForMessage(&old, first);
  first->setText(buffer->Length());
  for (int32_t i = 0; i < first->Count(); ++i) first->getLine(i)->LineSymbols = Dictionary::Create();
  for (int32_t i = 0; i < first->Count(); ++i) first->getLine(i)->LineSymbols->Value("t", 1);
  // The second setText happens after every line has symbols, so it queues a symbols message.
  first->setText(buffer->Length());  // the symbols of seven lines: reported through the queue
  // Only what arrived synchronously so far is counted; any queued symbols message is still
  // pending.
  const size_t heardFromFirst = old.got.size();
  first->~LineManager();

  auto* second = new (place) LineManager(buffer, 4);
  Recorder fresh;
  // fresh registers against the same address that old registered against. The checks below expect
  // destroying the first table to drop both old's registration and the first table's pending
  // queued message.
  MessageCenter::registerForMessage(&fresh, second);
  second->setText(buffer->Length());
  // The condition never becomes true, so this always runs the event loop for the full 300 ms.
  WaitFor([&] { return false; }, 300);  // several ticks of the queue
  EXPECT_EQ(fresh.got, (std::vector<int>{3, 2, 1, 3}));  // its own messages, and no symbols message (4)
  EXPECT_EQ(old.got.size(), heardFromFirst);          // the first table's receiver hears nothing of it
  second->~LineManager();
}
