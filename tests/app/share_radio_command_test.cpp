// SPDX-License-Identifier: GPL-3.0-or-later
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTest>

#include "sim/free_port.h"
#include "tests/app/radio_window.h"
#include "tests/sim/loopback_client.h"

namespace {

class ShareRadioCommandTest : public RadioWindowTest {
 protected:
  // A free loopback port is saved before the window opens, so sharing binds where the test's
  // clients connect.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RadioWindowTest::SetUp());
    StoredSettings settings = LoadSettings();
    settings.sharePort = FreeLoopbackPort();
    SaveSettings(settings);
    ASSERT_NO_FATAL_FAILURE(OpenWindow("IC-R75"));
  }

  // What the client got, the window working meanwhile.
  std::string Answer(LoopbackClient& client, size_t count) {
    // Asks each round only for the bytes still missing; if qWaitFor gives up, the partial answer
    // is returned and the caller's comparison shows it.
    std::string got;
    [[maybe_unused]] const bool complete = QTest::qWaitFor([&] {
      for (const std::string& chunk :
           client.ReadChunks(count - got.size(), std::chrono::milliseconds(5)))
        got += chunk;
      return got.size() >= count;
    });
    return got;
  }
};

TEST_F(ShareRadioCommandTest, SharingCountsItsClientsAndTheListFollowsTheirTuning) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  Trigger(ID_AUTO_MODE);
  ASSERT_TRUE(tuning().autoMode);
  EXPECT_EQ(frame_->ShareText(), "");
  Trigger(ID_SHARE_RADIO);
  EXPECT_TRUE(frame_->action(ID_SHARE_RADIO)->isChecked());
  EXPECT_EQ(frame_->ShareText(), " Shared: 0 ");

  LoopbackClient client(static_cast<uint16_t>(LoadSettings().sharePort));
  ASSERT_TRUE(client.connected());
  // The status text counts connected clients; the connection is accepted while the event loop
  // turns, hence the wait.
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->ShareText() == " Shared: 1 "; }));
  ASSERT_TRUE(client.Send("F 5000000\n"));
  // "RPRT 0\n" is seven bytes, hence the count.
  EXPECT_EQ(Answer(client, 7), "RPRT 0\n");
  EXPECT_EQ(radio_->frequency(), 5000000u);
  // The row of 5000 kHz, as after tuning the radio by hand.
  EXPECT_EQ(grid().Row(), 5);

  Trigger(ID_SHARE_RADIO);
  EXPECT_FALSE(frame_->action(ID_SHARE_RADIO)->isChecked());
  EXPECT_EQ(frame_->ShareText(), "");
  EXPECT_TRUE(client.WaitEnded());
  EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
}

TEST_F(ShareRadioCommandTest, APortInUseIsSaidAndSharingStaysOff) {
  ShareServer other([](const ShareJob&) {});
  // Another server already holds the port; Start returns empty text when it binds.
  ASSERT_EQ(other.Start("127.0.0.1", LoadSettings().sharePort), "");
  Trigger(ID_SHARE_RADIO);
  EXPECT_FALSE(frame_->action(ID_SHARE_RADIO)->isChecked());
  EXPECT_EQ(frame_->ShareText(), "");
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_TRUE(boxes_[0].startsWith("Share Radio could not start: bind 127.0.0.1:"))
      << boxes_[0].toStdString();
  EXPECT_TRUE(boxes_[0].endsWith("Address already in use")) << boxes_[0].toStdString();
}

}  // namespace
