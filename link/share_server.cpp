// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/share_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Canned protocol answers for clients refused outright: -6 matches ShareError::kIo and -1 matches
// kInvalid.
constexpr const char* kTooMany = "RPRT -6\n";
constexpr const char* kLineTooLong = "RPRT -1\n";
constexpr size_t kReadChunk = 4096;

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
std::string Failure(const char* call, const std::string& address, int port) {
  return std::string(call) + " " + address + ":" + std::to_string(port) + ": " +
         std::strerror(errno);
}

// The result is ignored: the socket is closed right after, so a partial send just loses the rest.
// MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE.
void SendNow(int fd, const char* text) { ::send(fd, text, std::strlen(text), MSG_NOSIGNAL); }

}  // namespace

bool IsNumericAddress(const std::string& address) {
  in6_addr v6;
  in_addr v4;
  return ::inet_pton(AF_INET, address.c_str(), &v4) == 1 ||
         ::inet_pton(AF_INET6, address.c_str(), &v6) == 1;
}

bool IsLoopbackAddress(const std::string& address) {
  in_addr v4;
  if (::inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6;
  return ::inet_pton(AF_INET6, address.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

ShareServer::ShareServer(std::function<void(const ShareJob&)> submit, ShareLimits limits,
                         Clock clock)
    : submit_(std::move(submit)), limits_(limits), clock_(std::move(clock)) {}

ShareServer::~ShareServer() { Stop(); }

std::string ShareServer::Start(const std::string& address, int port) {
  // Stop first, so calling Start again closes the previous sockets and joins the previous thread.
  Stop();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // With AI_NUMERICHOST a host name such as "localhost" fails here. getaddrinfo reports through
  // its return value, not errno, so errno is set by hand for Failure.
  hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
    errno = EINVAL;
    return Failure("address", address, port);
  }
  // Only the first result is used. The socket is non-blocking so that Accept's loop ends at
  // EAGAIN.
  listenFd_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  if (listenFd_ >= 0) ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  std::string failure;
  if (listenFd_ < 0) {
    failure = Failure("socket", address, port);
  } else if (::bind(listenFd_, found->ai_addr, found->ai_addrlen) != 0) {
    failure = Failure("bind", address, port);
  } else if (::listen(listenFd_, SOMAXCONN) != 0) {
    failure = Failure("listen", address, port);
  }
  ::freeaddrinfo(found);
  if (failure.empty()) {
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &size);
    // With port 0 the kernel picks the port, and getsockname reads back the one actually bound.
    port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    // Other threads write to this eventfd to wake poll. It is non-blocking so the drain in Run
    // never blocks.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) failure = Failure("eventfd", address, port);
  }
  if (!failure.empty()) {
    // No thread runs yet, so Stop only closes whichever descriptors were opened.
    Stop();
    return failure;
  }
  // A previous Stop left stop_ true, so it is reset before the new thread starts.
  stop_ = false;
  thread_ = std::thread(&ShareServer::Run, this);
  return std::string();
}

void ShareServer::Stop() {
  // The thread alone touches clients_, so it is joined before clients_ is cleared here.
  if (thread_.joinable()) {
    stop_ = true;
    Wake();
    thread_.join();
  }
  for (auto& [id, client] : clients_) ::close(client.fd);
  clients_.clear();
  // exchange(0) reports a change only if there were clients, so stopping an idle server calls
  // nothing.
  if (clientCount_.exchange(0) != 0 && clientsChanged) clientsChanged(0);
  if (listenFd_ >= 0) ::close(listenFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
  listenFd_ = wakeFd_ = -1;
  std::lock_guard lock(repliesMutex_);
  // nextId_ is never reset, so a Reply that arrives late for an old client cannot match a client
  // of a later Start.
  replies_.clear();
}

void ShareServer::Wake() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  // Writes add to the eventfd counter, so several wakes before one poll are taken by a single
  // read.
  [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

void ShareServer::Reply(uint64_t client, const ShareRequest& request, const ShareReply& reply) {
  {
    std::lock_guard lock(repliesMutex_);
    replies_.emplace_back(client, FormatShareAnswer(request, reply));
  }
  Wake();
}

void ShareServer::Run() {
  std::vector<pollfd> fds;
  std::vector<uint64_t> ids;
  while (!stop_) {
    // Slots 0 and 1 are fixed, so client slot i sits at fds[i + 2]. ids maps slots back to
    // clients.
    fds = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    ids.clear();
    for (auto& [id, client] : clients_) {
      // A client whose command is with the radio is not read: its next lines wait in the
      // socket, and a client that sends on and on meets the socket's own limit.
      const bool reading = !client.waiting && !client.closing && !client.ended;
      // A client that is waiting, closing or ended is not polled for input. It is polled for
      // output only while it has output pending.
      const short events =
          static_cast<short>((reading ? POLLIN : 0) | (client.out.empty() ? 0 : POLLOUT));
      fds.push_back({client.fd, events, 0});
      ids.push_back(id);
    }
    // EINTR just loops again. Any other poll error ends the thread, but running() stays true until
    // Stop joins it.
    if (::poll(fds.data(), fds.size(), PollTimeoutMs()) < 0 && errno != EINTR) break;
    if (stop_) break;
    // Replies are taken before client I/O, so an answer queued in this pass is written in the same
    // pass.
    if (fds[1].revents != 0) {
      uint64_t count;
      [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
      TakeReplies();
    }
    for (size_t i = 0; i < ids.size(); ++i) {
      auto it = clients_.find(ids[i]);
      if (it == clients_.end()) continue;
      Client& client = it->second;
      const short revents = fds[i + 2].revents;
      bool keep = true;
      // POLLHUP and POLLERR also go through ReadFrom, where recv returns 0 or the error.
      if (revents & (POLLIN | POLLHUP | POLLERR)) keep = ReadFrom(ids[i], client);
      if (keep && !client.out.empty()) keep = WriteTo(client);
      // After "q", an overlong line or the client's end, the connection closes only once its
      // answer is flushed.
      if (keep && client.closing && client.out.empty()) keep = false;
      if (!keep) Drop(ids[i]);
    }
    const auto now = clock_();
    for (auto it = clients_.begin(); it != clients_.end();) {
      const uint64_t id = it->first;
      // The iterator moves on before Drop erases the current entry.
      ++it;
      Client& client = clients_[id];
      // A client whose command is with the radio is not timed out, however slow the radio is.
      if (!client.waiting && now - client.active >= limits_.idle) Drop(id);
    }
    // New clients are accepted last, so they are first polled in the next round.
    if (fds[0].revents & POLLIN) Accept();
  }
}

int ShareServer::PollTimeoutMs() const {
  // -1 sleeps until a connection, data or a Wake arrives.
  if (clients_.empty()) return -1;
  auto first = clients_.begin()->second.active;
  for (const auto& [id, client] : clients_) first = std::min(first, client.active);
  // The least recently active client decides. With idle at 10 minutes and the oldest active 9 min
  // 59.5 s ago, left is 500 ms and poll waits 501 ms. The result is clamped to between 0 and one
  // hour.
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(first + limits_.idle - clock_());
  // One millisecond more, so that the wake-up finds the limit passed.
  return static_cast<int>(std::clamp<long long>(left.count() + 1, 0, 60 * 60 * 1000));
}

void ShareServer::Accept() {
  for (;;) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Over the limit, the client gets "RPRT -6" and is closed, and the loop goes on draining the
    // backlog.
    if (static_cast<int>(clients_.size()) >= limits_.maxClients) {
      SendNow(fd, kTooMany);
      ::close(fd);
      continue;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Ids only grow, so no id is reused during the server's life.
    Client& client = clients_[nextId_++];
    client.fd = fd;
    client.active = clock_();
    NotifyCount();
  }
}

bool ShareServer::ReadFrom(uint64_t id, Client& client) {
  char buffer[kReadChunk];
  for (;;) {
    const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
    // The peer closed its sending side. Lines already buffered are still served and answered
    // before closing.
    if (n == 0) {
      client.ended = true;
      break;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      // Any other receive error drops the client.
      return false;
    }
    client.in.append(buffer, static_cast<size_t>(n));
    client.active = clock_();
    // Enough for any line: the rest stays in the socket until these are served.
    if (client.in.size() > limits_.maxLine) break;
  }
  Serve(id, client);
  return true;
}

void ShareServer::Serve(uint64_t id, Client& client) {
  while (!client.waiting && !client.closing) {
    const size_t end = client.in.find('\n');
    // With maxLine 1024, a newline at offset 1025 is too long, and so are 1030 bytes with no
    // newline yet. Either way the client gets "RPRT -1" and is closed.
    if (end == std::string::npos ? client.in.size() > limits_.maxLine : end > limits_.maxLine) {
      client.out += kLineTooLong;
      client.closing = true;
      break;
    }
    if (end == std::string::npos) break;
    const std::string line = client.in.substr(0, end);
    client.in.erase(0, end + 1);
    // Lines holding only blanks, tabs or carriage returns get no answer.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    ShareRequest request = ParseShareLine(line);
    if (NeedsRadio(request.verb)) {
      // Setting waiting stops both this loop and input polling until TakeReplies clears it, which
      // keeps one command per client with the radio.
      client.waiting = true;
      submit_({id, std::move(request)});
      break;
    }
    // Local answers carry maxHz_, which the dump state uses as its upper range.
    client.out += FormatShareAnswer(request, {.hz = maxHz_});
    if (request.verb == ShareVerb::kQuit) client.closing = true;
  }
  // A half line at the end is no command.
  if (client.ended && !client.waiting) client.closing = true;
}

bool ShareServer::WriteTo(Client& client) {
  while (!client.out.empty()) {
    const ssize_t n =
        ::send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return false;
    }
    client.out.erase(0, static_cast<size_t>(n));
  }
  // False drops a client that leaves more than maxUnread bytes unsent.
  return client.out.size() <= limits_.maxUnread;
}

void ShareServer::TakeReplies() {
  std::deque<std::pair<uint64_t, std::string>> replies;
  {
    std::lock_guard lock(repliesMutex_);
    // The queue is swapped under the lock and served outside it, so Reply callers never wait on
    // socket work.
    replies.swap(replies_);
  }
  for (auto& [id, text] : replies) {
    auto it = clients_.find(id);
    // A client dropped since its job was submitted gets nothing.
    if (it == clients_.end()) continue;
    Client& client = it->second;
    client.out += text;
    // Clearing waiting lets Serve go on with lines that were already buffered.
    client.waiting = false;
    client.active = clock_();
    // Lines that came with the answered one are served now; the rest when they are read.
    Serve(id, client);
  }
}

void ShareServer::Drop(uint64_t id) {
  auto it = clients_.find(id);
  if (it == clients_.end()) return;
  ::close(it->second.fd);
  clients_.erase(it);
  NotifyCount();
}

void ShareServer::NotifyCount() {
  clientCount_ = static_cast<int>(clients_.size());
  // Runs on the server thread from Accept and Drop. Stop calls clientsChanged on its caller's
  // thread.
  if (clientsChanged) clientsChanged(clientCount_);
}
