// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/share_radio.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <thread>

#include "common/command_ids.h"
#include "link/civ_codec.h"
#include "link/receiver_models.h"
#include "sim/net_radio.h"
#include "tests/link/link_fixture.h"
#include "tests/sim/loopback_client.h"

namespace {

using namespace std::chrono_literals;

// Quilvar's server in front of a simulated IC-R75 on a pseudo-terminal, driven by the
// radio-control library's own network client.
class ShareRadioTest : public LinkControlTest {
 protected:
  void SetUp() override {
    LinkControlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartBackend());
    ASSERT_NO_FATAL_FAILURE(Connect());
    share_.clock = [this] { return std::chrono::steady_clock::time_point(now_); };
    QString error;
    ASSERT_TRUE(share_.Start("127.0.0.1", 0, &error)) << error.toStdString();
    // The connect probe's report.
    ASSERT_TRUE(Arrives([this] { return !host_.frequencies.empty(); }));
  }

  // One run of the client with the given commands, the event loop turning meanwhile; its
  // output without the last newline.
  std::string Rigctl(const std::string& commands) {
    const std::string line =
        "rigctl -m 2 -r 127.0.0.1:" + std::to_string(share_.port()) + " " + commands + " 2>&1";
    std::string output;
    std::atomic<bool> done{false};
    std::thread client([&] {
      if (FILE* pipe = ::popen(line.c_str(), "r")) {
        char buffer[256];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        ::pclose(pipe);
      }
      done = true;
    });
    EXPECT_TRUE(Arrives([&] { return done.load(); }, 20s));
    client.join();
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  // The commands that reached the radio, by their command byte.
  std::vector<uint8_t> CommandsAtTheRadio() {
    std::vector<uint8_t> commands;
    const Bytes got = radio_->received();
    for (size_t i = 0; i + 5 <= got.size(); ++i) {
      if (got[i] == 0xFE && got[i + 1] == 0xFE && got[i + 3] == 0xE0)
        commands.push_back(got[i + 4]);
    }
    return commands;
  }

  virtual const char* Model() const { return "IC-R75"; }
  virtual void StartBackend() { ASSERT_NO_FATAL_FAILURE(StartRadio(Radio(Model(), 7000000))); }

  std::chrono::steady_clock::duration now_ = std::chrono::hours(1);
  ShareRadio share_{link_};
};

// The same server in front of a simulated FT-817, whose CAT tells frequency and mode only
// in its status answer.
class ShareCatRadioTest : public ShareRadioTest {
 protected:
  const char* Model() const override { return "FT-817"; }
};

// And in front of a network radio: a server of the same protocol behind the link.
class ShareNetRadioTest : public ShareRadioTest {
 protected:
  void StartBackend() override {
    ASSERT_TRUE(server_.Start()) << server_.error();
    LinkSettings settings;
    settings.modelIndex = ModelIndexByName("rigctl");
    settings.netHost = "127.0.0.1:" + std::to_string(server_.port());
    link_.SetSettings(settings);
  }
  NetRadio server_;
};

TEST_F(ShareNetRadioTest, TheLibrarysClientTunesANetworkRadioAndReadsItBack) {
  EXPECT_EQ(Rigctl("F 9420000"), "");
  EXPECT_TRUE(WaitUntil([&] { return server_.received().find("F 9420000") != std::string::npos; }));
  now_ += 1s;
  EXPECT_EQ(Rigctl("f"), "9420000");
}

TEST_F(ShareCatRadioTest, TheLibrarysClientTunesACatRadioAndReadsItBack) {
  EXPECT_EQ(Rigctl("F 14070000 M USB 2400"), "");
  EXPECT_EQ(radio_->frequency(), 14070000u);
  now_ += 1s;
  EXPECT_EQ(Rigctl("f m"), "14070000\nUSB\n2400");
}

TEST_F(ShareRadioTest, TheLibrarysClientTunesTheRadioAndReadsItBack) {
  EXPECT_EQ(Rigctl("F 9420000 M AM 6000"), "");
  EXPECT_EQ(radio_->frequency(), 9420000u);
  EXPECT_EQ(radio_->modeCode(), 0x0202);
  now_ += 1s;  // what the client wrote has aged: the radio is asked again
  radio_->clearReceived();
  EXPECT_EQ(Rigctl("f m"), "9420000\nAM\n6000");
  const std::vector<uint8_t> asked = CommandsAtTheRadio();
  EXPECT_NE(std::find(asked.begin(), asked.end(), kCivCmdReadFrequency), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), kCivCmdReadMode), asked.end());
}

TEST_F(ShareRadioTest, AHandTunedRadiosReportAnswersReadsWithoutAskingItAgain) {
  ASSERT_TRUE(radio_->Command("freq 5960000"));
  ASSERT_TRUE(
      Arrives([&] { return !host_.frequencies.empty() && host_.frequencies.back() == 5960000; }));
  radio_->clearReceived();
  // The client's open reads the frequency twice more, and the mode, which no report brought.
  EXPECT_EQ(Rigctl("f f f"), "5960000\n5960000\n5960000");
  EXPECT_EQ(CommandsAtTheRadio(), std::vector<uint8_t>{kCivCmdReadMode});
}

TEST_F(ShareRadioTest, TheUsersOwnTuningIsNotAnsweredFromTheReportBeforeIt) {
  ASSERT_TRUE(radio_->Command("freq 5960000"));
  ASSERT_TRUE(Arrives([&] { return host_.frequencies.back() == 5960000; }));
  ASSERT_EQ(link_.WriteFrequency(6010000), TransactionResult::kSentUnconfirmed);
  EXPECT_EQ(Rigctl("f"), "6010000");
}

TEST_F(ShareRadioTest, ASilentRadioGivesTheClientATimeoutAndTheLinkStaysUp) {
  now_ += 1s;
  ASSERT_TRUE(radio_->Command("silent on"));
  EXPECT_NE(Rigctl("f").find("Communication timed out"), std::string::npos);
  EXPECT_TRUE(link_.linkConnected);
  ASSERT_TRUE(radio_->Command("silent off"));
  EXPECT_EQ(Rigctl("f"), "7000000");
}

TEST_F(ShareRadioTest, ADisconnectedRadioIsAnErrorNotAWait) {
  link_.ToggleConnect();
  ASSERT_FALSE(link_.linkConnected);
  LoopbackClient client(static_cast<uint16_t>(share_.port()));
  ASSERT_TRUE(client.Send("f\nF 7100000\n"));
  std::string answers;
  EXPECT_TRUE(Arrives([&] {
    answers += client.Read(0);
    for (const std::string& chunk : client.ReadChunks(16, 10ms)) answers += chunk;
    return answers.size() >= 16;
  }));
  EXPECT_EQ(answers, "RPRT -6\nRPRT -6\n");
}

// What has come from a client so far, the event loop turning, until it holds lines lines.
std::string AnswerLines(LoopbackClient& client, size_t lines, std::string& answers) {
  for (const std::string& chunk : client.ReadChunks(1, 10ms)) answers += chunk;
  return size_t(std::count(answers.begin(), answers.end(), '\n')) >= lines ? answers : "";
}

TEST_F(ShareRadioTest, EscEndsAClientsWaitForASilentRadio) {
  now_ += 1s;
  ASSERT_TRUE(radio_->Command("silent on"));
  LoopbackClient client(static_cast<uint16_t>(share_.port()));
  ASSERT_TRUE(client.Send("f\n"));
  std::thread escape = PressEscapeAfter(150ms);
  const auto start = std::chrono::steady_clock::now();
  std::string answers;
  EXPECT_TRUE(Arrives([&] { return !AnswerLines(client, 1, answers).empty(); }));
  escape.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
  EXPECT_EQ(answers, "RPRT -5\n");
  EXPECT_EQ(host_.dialogs, std::vector<std::string>{"Interrupted by user."});
  EXPECT_TRUE(link_.linkConnected);
}

// A client's reads one after the other at a silent radio hold the user's input for one
// transaction at a time: a key typed during the first arrives when the first ends.
TEST_F(ShareRadioTest, AClientsBurstHoldsTheUsersInputForOneTransactionAtATime) {
  using Clock = std::chrono::steady_clock;
  class KeyTime : public QObject {
   public:
    bool event(QEvent* e) override {
      if (e->type() != QEvent::KeyPress) return QObject::event(e);
      at = Clock::now();
      return true;
    }
    std::optional<Clock::time_point> at;
  } key;
  now_ += 1s;
  ASSERT_TRUE(radio_->Command("silent on"));
  LoopbackClient client(static_cast<uint16_t>(share_.port()));
  ASSERT_TRUE(client.Send("f\nf\nf\n"));
  Clock::time_point typed;
  std::thread typing([&key, &typed] {
    std::this_thread::sleep_for(200ms);
    typed = Clock::now();
    QCoreApplication::postEvent(&key,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  });
  std::string answers;
  EXPECT_TRUE(Arrives([&] { return !AnswerLines(client, 3, answers).empty(); }, 10s));
  typing.join();
  EXPECT_EQ(answers, "RPRT -5\nRPRT -5\nRPRT -5\n");
  ASSERT_TRUE(key.at.has_value());
  // The first read's wait is at most 1 s; the other two come after the key.
  EXPECT_LT(*key.at - typed, 1300ms);
}

// Eight clients at once send bytes at random, newlines among them: what reaches the radio
// is only what a valid command sends, and every client that is still there gets answers.
TEST_F(ShareRadioTest, RandomBytesFromEightClientsReachTheRadioOnlyAsValidCommands) {
  now_ += 1s;
  radio_->clearReceived();
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  std::mt19937 random(26);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::make_unique<LoopbackClient>(static_cast<uint16_t>(share_.port())));
    // Random bytes, and lines that look like a tuning but are none.
    std::string noise = "\nF 7e6\nF -1\nF 0x10\nF 99999999999999\nM XYZ 0\nF 1 2\nF\n";
    for (int n = 0; n < 2000; ++n) {
      const int b = byte(random);
      noise += static_cast<char>(b < 24 ? '\n' : b);
    }
    ASSERT_TRUE(clients.back()->Send(noise));
  }
  // A valid command after the noise still goes through.
  ASSERT_TRUE(clients[0]->Send("\nF 6070000\n"));
  EXPECT_TRUE(Arrives([&] { return radio_->frequency() == 6070000; }, 5s));
  // The bytes at the radio are whole frames of the commands a client can give, and nothing
  // else; the last is the valid one.
  const Bytes got = radio_->received();
  const Bytes last = {0xFE, 0xFE, 0x5A, 0xE0, kCivCmdReportFrequency, 0x00, 0x00,
                      0x07, 0x06, 0x00, 0xFD};
  size_t at = 0;
  while (at < got.size()) {
    ASSERT_LE(at + 6, got.size());
    ASSERT_EQ(Bytes(got.begin() + at, got.begin() + at + 4), Bytes({0xFE, 0xFE, 0x5A, 0xE0}));
    const uint8_t command = got[at + 4];
    size_t data = 0;
    if (command == kCivCmdReportFrequency) {
      data = 5;
    } else if (command == kCivCmdReportMode) {
      data = 2;
    } else {
      ASSERT_TRUE(command == kCivCmdReadFrequency || command == kCivCmdReadMode) << int(command);
    }
    ASSERT_EQ(got.at(at + 5 + data), 0xFD);
    at += 6 + data;
  }
  const std::vector<uint8_t> commands = CommandsAtTheRadio();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), kCivCmdReportFrequency), 1);
  ASSERT_GE(got.size(), last.size());
  EXPECT_EQ(Bytes(got.end() - static_cast<long>(last.size()), got.end()), last);
}

}  // namespace
