// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "link/share_codec.h"

// "127.0.0.1", "::1", "0.0.0.0", ...: the forms Start takes.
bool IsNumericAddress(const std::string& address);
// Reachable from this machine alone.
bool IsLoopbackAddress(const std::string& address);

// What one client may cost: beyond these it is closed, so that no client can grow the
// server's memory or hold a place for ever.
struct ShareLimits {
  int maxClients = 16;
  size_t maxLine = 1024;
  std::chrono::milliseconds idle = std::chrono::minutes(10);
  // Answers waiting for a client that does not read them.
  size_t maxUnread = 64 * 1024;
};

// A command that needs the radio. The radio's side answers it with ShareServer::Reply.
struct ShareJob {
  uint64_t client = 0;
  ShareRequest request;
};

// The TCP side of sharing the radio: accepts clients, cuts their lines, answers what needs no
// radio and hands the rest on, one command per client at a time so that answers keep their
// order. Runs a thread of its own that sleeps in poll(); submit is called on it.
class ShareServer {
 public:
  static constexpr uint64_t kShareDefaultMaxHz = 2000000000ULL;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit ShareServer(std::function<void(const ShareJob&)> submit, ShareLimits limits = {},
                       Clock clock = std::chrono::steady_clock::now);
  ~ShareServer();
  ShareServer(const ShareServer&) = delete;
  ShareServer& operator=(const ShareServer&) = delete;

  // Listens on a numeric address ("127.0.0.1", "::", ...); port 0 picks a free one. An empty
  // string when listening, else what went wrong.
  std::string Start(const std::string& address, int port);
  void Stop();
  bool running() const { return thread_.joinable(); }
  int port() const { return port_; }
  int clientCount() const { return clientCount_; }
  // Called on the server's thread whenever the number of clients changes.
  std::function<void(int)> clientsChanged;

  // Any thread: the answer to a job. A client gone meanwhile is not answered.
  void Reply(uint64_t client, const ShareRequest& request, const ShareReply& reply);
  // What the ranges of the dump state end at.
  void SetMaxFrequency(uint64_t hz) { maxHz_ = hz; }
  // Makes the thread look at the clock again, as after a wake-up of its own.
  void Wake();

 private:
  struct Client {
    int fd = -1;
    std::string in;
    std::string out;
    bool waiting = false;  // a job of it is with the radio
    bool closing = false;  // closed once out is written
    // The client sent its last bytes; what they ask is still done and answered.
    bool ended = false;
    std::chrono::steady_clock::time_point active;
  };

  void Run();
  void Accept();
  // False when the client is to be dropped.
  bool ReadFrom(uint64_t id, Client& client);
  bool WriteTo(Client& client);
  void Serve(uint64_t id, Client& client);
  void TakeReplies();
  void Drop(uint64_t id);
  int PollTimeoutMs() const;
  void NotifyCount();

  std::function<void(const ShareJob&)> submit_;
  ShareLimits limits_;
  Clock clock_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> clientCount_{0};
  std::atomic<uint64_t> maxHz_{kShareDefaultMaxHz};
  std::map<uint64_t, Client> clients_;  // the server's thread only
  uint64_t nextId_ = 1;

  std::mutex repliesMutex_;
  std::deque<std::pair<uint64_t, std::string>> replies_;
};
