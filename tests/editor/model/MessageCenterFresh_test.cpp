// The message centre before anything has ever signed up: its own process, so nothing has.
#include "editor/model/Message.h"
#include "editor/model/MessageCenter.h"
#include "editor/model/MessageReceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
class Recorder : public MessageReceiver {
public:
  void receiveMessage(Message&) override { ++got; }
  int got = 0;
};
}  // namespace

TEST(MessageCenterBeforeAnyRegistration, DropsWhatIsQueuedAndSendsNothing) {
  int sender = 0;
  auto message = std::make_shared<Message>(&sender, &sender);
  message->addInfo(1, 1);
  // Sending and queueing before anyone has registered.
  MessageCenter::sendMessage(message);
  MessageCenter::queueMessage(message);

  Recorder r;
  MessageCenter::registerForMessage(&r, &sender);
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The message queued before registration was dropped, not kept for a receiver that registered
  // later.
  EXPECT_EQ(r.got, 0);
  MessageCenter::queueMessage(message);
  while (r.got == 0 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(r.got, 1);
}
