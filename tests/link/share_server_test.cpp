// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/share_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "tests/sim/loopback_client.h"
#include "tests/test_support.h"

namespace {

using namespace std::chrono_literals;

// The server alone, with a radio side that answers every job with a frequency of its own,
// or keeps the jobs for the test to answer, and a clock the test moves.
class ShareServerTest : public ::testing::Test {
 protected:
  void Start(ShareLimits limits = {}) {
    server_ = std::make_unique<ShareServer>(
        [this](const ShareJob& job) {
          std::lock_guard lock(mutex_);
          if (holdJobs_) {
            held_.push_back(job);
            return;
          }
          server_->Reply(job.client, job.request, {.hz = 7000000 + job.client});
        },
        limits,
        [this] {
          return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(now_));
        });
    ASSERT_EQ(server_->Start("127.0.0.1", 0), "");
  }

  std::unique_ptr<LoopbackClient> Client() {
    auto client = std::make_unique<LoopbackClient>(static_cast<uint16_t>(server_->port()));
    EXPECT_TRUE(client->connected());
    return client;
  }

  void Advance(std::chrono::steady_clock::duration by) {
    now_ += by.count();
    server_->Wake();
  }

  std::atomic<std::chrono::steady_clock::rep> now_{
      std::chrono::steady_clock::duration(std::chrono::hours(1)).count()};
  std::mutex mutex_;
  bool holdJobs_ = false;
  std::vector<ShareJob> held_;
  std::unique_ptr<ShareServer> server_;
};

TEST_F(ShareServerTest, AnswersInTheOrderOfTheLinesAcrossTheRadioAndItself) {
  Start();
  auto client = Client();
  // One write with lines for the radio and lines the server answers alone, the last cut in
  // two.
  ASSERT_TRUE(client->Send("f\nv\n\nt\nf\nq"));
  ASSERT_TRUE(client->Send("\n"));
  EXPECT_EQ(client->Read(33), "7000001\nVFOA\n0\n7000001\nRPRT 0\n");
  EXPECT_TRUE(client->WaitEnded());
}

// As from "printf 'f\nq\n' | nc": the end of the client's input is no reason to drop its
// commands.
TEST_F(ShareServerTest, LinesSentJustBeforeTheClientClosesAreStillAnswered) {
  Start();
  auto client = Client();
  ASSERT_TRUE(client->Send("f\nv\n"));
  client->ShutdownWrite();
  EXPECT_EQ(client->Read(13), "7000001\nVFOA\n");
  EXPECT_TRUE(client->WaitEnded());
  ASSERT_TRUE(WaitUntil([&] { return server_->clientCount() == 0; }));
}

TEST_F(ShareServerTest, TheSeventeenthClientIsToldAndClosed) {
  Start();
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (int i = 0; i < 16; ++i) clients.push_back(Client());
  ASSERT_TRUE(WaitUntil([&] { return server_->clientCount() == 16; }));
  auto extra = Client();
  EXPECT_EQ(extra->Read(8), "RPRT -6\n");
  EXPECT_TRUE(extra->WaitEnded());
  // The sixteen are still served.
  ASSERT_TRUE(clients.back()->Send("v\n"));
  EXPECT_EQ(clients.back()->Read(5), "VFOA\n");
  EXPECT_EQ(server_->clientCount(), 16);
}

TEST_F(ShareServerTest, ALineLongerThanTheLimitIsRefusedAndTheClientClosed) {
  for (const bool withNewline : {false, true}) {
    SCOPED_TRACE(withNewline);
    Start();
    auto client = Client();
    ASSERT_TRUE(client->Send(std::string(1025, 'f') + (withNewline ? "\n" : "")));
    EXPECT_EQ(client->Read(8), "RPRT -1\n");
    EXPECT_TRUE(client->WaitEnded());
  }
  // At the limit it is still a line (of garbage).
  auto client = Client();
  ASSERT_TRUE(client->Send(std::string(1024, 'x') + "\nv\n"));
  EXPECT_EQ(client->Read(14), "RPRT -11\nVFOA\n");
}

TEST_F(ShareServerTest, AnIdleClientIsClosedAfterTenMinutes) {
  Start();
  auto idle = Client();
  ASSERT_TRUE(WaitUntil([&] { return server_->clientCount() == 1; }));
  Advance(9min);
  auto busy = Client();
  ASSERT_TRUE(WaitUntil([&] { return server_->clientCount() == 2; }));
  Advance(59s);
  ASSERT_TRUE(busy->Send("v\n"));
  EXPECT_EQ(busy->Read(5), "VFOA\n");
  EXPECT_EQ(server_->clientCount(), 2);
  Advance(1s);
  EXPECT_TRUE(idle->WaitEnded());
  EXPECT_TRUE(WaitUntil([&] { return server_->clientCount() == 1; }));
}

TEST_F(ShareServerTest, AClientThatDoesNotReadIsClosedOnceItsAnswersPileUp) {
  Start();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server_->port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_TRUE(WaitUntil([&] { return server_->clientCount() == 1; }));
  // Each line asks for a long answer; the client sends on without reading a byte.
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "\\dump_state\n";
  EXPECT_TRUE(WaitUntil(
      [&] {
        ::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        return server_->clientCount() == 0;
      },
      10s));
  ::close(fd);
}

TEST_F(ShareServerTest, AClientGoneBeforeItsAnswerCostsTheOthersNothing) {
  holdJobs_ = true;
  Start();
  auto leaving = Client();
  auto staying = Client();
  ASSERT_TRUE(leaving->Send("F 7100000\n"));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex_);
    return held_.size() == 1;
  }));
  leaving.reset();
  {
    std::lock_guard lock(mutex_);
    server_->Reply(held_[0].client, held_[0].request, {});
    held_.clear();
    holdJobs_ = false;
  }
  // Its place is free once its command is done.
  ASSERT_TRUE(WaitUntil([&] { return server_->clientCount() == 1; }));
  ASSERT_TRUE(staying->Send("v\n"));
  EXPECT_EQ(staying->Read(5), "VFOA\n");
}

TEST_F(ShareServerTest, ListensOnlyWhereItIsTold) {
  ShareServer server([](const ShareJob&) {});
  EXPECT_NE(server.Start("localhost", 0), "");  // a name, not an address
  EXPECT_NE(server.Start("127.0.0.1", -1), "");
  EXPECT_FALSE(server.running());
  const struct {
    const char* address;
    bool numeric;
    bool loopback;
  } cases[] = {
      {"127.0.0.1", true, true},   {"127.1.2.3", true, true}, {"::1", true, true},
      {"0.0.0.0", true, false},    {"::", true, false},       {"192.168.1.20", true, false},
      {"localhost", false, false}, {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(IsNumericAddress(c.address), c.numeric);
    EXPECT_EQ(IsLoopbackAddress(c.address), c.loopback);
  }
}

}  // namespace
