// SPDX-License-Identifier: GPL-3.0-or-later
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "link/link_control.h"
#include "link/receiver_models.h"
#include "link/share_radio.h"
#include "sim/free_port.h"
#include "sim/pty_radio.h"

// Passed to posix_spawnp so the spawned daemon inherits this process's environment, including the
// XDG_CONFIG_HOME that main points at the benchmark's own folder.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// Any COM number works, so long as SharedRadio puts the same one in the host's port map and in the
// link settings.
constexpr int kComPort = 7;
// Reads made by each GetFrequencyTimes call; failed reads are dropped, so a median covers at most
// this many.
constexpr int kSamples = 300;
// Together with kRequestsPerClient this gives 16 × 1000 = 16000 requests, the total the lost count
// of SixteenClientsLost is out of.
constexpr int kClients = 16;
constexpr int kRequestsPerClient = 1000;
// Connections that are opened and never asked anything, so IdleCpuExtraPercent measures only the
// cost of holding them.
constexpr int kIdleClients = 4;
// The radio-control library's number for the IC-R75.
constexpr const char* kHamlibIcR75 = "3039";

// Takes the window's place as the link's host. Panes, dialogs and the cursor do nothing, while
// message boxes go to stderr so that a failed connect still shows up.
class QuietHost : public LinkHost {
 public:
  void SetPaneText(StatusPane, const QString&) override {}
  void ShowMessageBox(const QString&, const QString& text, BoxIcon) override {
    std::fprintf(stderr, "quilvar-bench: %s\n", qPrintable(text));
  }
  void ShowMessageDialog(const QString&) override {}
  void SetWaitCursor(bool) override {}
  // Hands back a copy of ports each time; SharedRadio fills ports before ToggleConnect, so the
  // link finds COM7's device.
  PortMap MappedPorts() override { return ports; }
  PortMap ports;
};

// The simulated radio is picked by the same model name that SharedRadio gives the link, so both
// speak one protocol.
SimRadioOptions R75() {
  SimRadioOptions options;
  options.modelIndex = ModelIndexByName("IC-R75");
  return options;
}

// An IC-R75 on a pseudo-terminal, connected through COM7 and shared on a loopback port.
struct SharedRadio {
  // Members are built in declaration order (radio, host, link, share), which is what lets link
  // take the built host and share take the built link. When radio.Start fails the link is never
  // connected, and Start() then returns false.
  SharedRadio() : radio(R75()), link(host), share(link) {
    if (!radio.Start()) return;
    host.ports[kComPort] = radio.slavePath();
    LinkSettings settings;
    settings.modelIndex = ModelIndexByName("IC-R75");
    settings.address = 0x5A;
    settings.comPort = kComPort;
    link.SetSettings(settings);
    link.ToggleConnect();
  }
  // The && keeps the server from starting on a link that did not connect. Port 0 asks for any free
  // port, which clients then read from share.port().
  bool Start() { return link.linkConnected && share.Start("127.0.0.1", 0, nullptr); }

  PtyRadio radio;
  QuietHost host;
  LinkControl link;
  ShareRadio share;
};

// A client as the library's network client is: one connection, a line out, lines back.
class LineClient {
 public:
  // When connect fails, fd_ becomes -1 and ok() is false; Ask on such a client returns empty,
  // because send fails.
  explicit LineClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
    const int on = 1;
    // Turning Nagle's delay off sends each short command line at once, so the measured round trip
    // is not padded by a wait for more data.
    if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~LineClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  // The answer's lines joined by '\n'; empty when none came within 3 s.
  std::string Ask(const std::string& command, int lines) {
    // MSG_NOSIGNAL turns a closed peer into a send error instead of a SIGPIPE that would end the
    // benchmark.
    const std::string line = command + "\n";
    if (::send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
      return std::string();
    std::string answer;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    // Complete lines already in buffer_ are taken before any wait. For example, Ask("+t", 3) with
    // "get_ptt:\nPTT: 0\n" buffered needs only "RPRT 0\n" more and returns "get_ptt:\nPTT: 0\nRPRT
    // 0". The 100 ms poll means the deadline is checked at least that often.
    while (lines > 0 && Clock::now() < deadline) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        answer += (answer.empty() ? "" : "\n") + buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        --lines;
        continue;
      }
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      // recv gives 0 when the peer closed and negative on error; either one ends the answer as
      // empty.
      if (n <= 0) return std::string();
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    // An answer cut short by the deadline is dropped whole; bytes past the last line taken stay in
    // buffer_ for the next call.
    return lines == 0 ? answer : std::string();
  }

 private:
  int fd_ = -1;
  std::string buffer_;
};

// Runs work on a thread of its own while this one turns the event loop, as the window would.
void WhileServing(const std::function<void()>& work) {
  // Atomic because the worker thread writes it while this thread reads it. The by-reference
  // captures stay valid because join comes before this frame ends.
  std::atomic<bool> done{false};
  std::thread client([&] {
    work();
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  client.join();
}

// Times each "f" round trip in microseconds. A client that cannot connect yields an empty vector,
// whose Median is 0.
std::vector<double> GetFrequencyTimes(int port) {
  std::vector<double> samples;
  LineClient client(port);
  if (!client.ok()) return samples;
  for (int i = 0; i < kSamples; ++i) {
    const auto start = Clock::now();
    const std::string answer = client.Ask("f", 1);
    // An error answer is no frequency read.
    if (answer.empty() || answer.find_first_not_of("0123456789") != std::string::npos) continue;
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return samples;
}

// Every read goes to the radio: the report is made to look old at each look.
double ShareGetFrequencyMicroseconds() {
  SharedRadio shared;
  if (!shared.Start()) return -1;
  auto age = std::make_shared<Clock::duration>(Clock::duration::zero());
  // Each call returns a time one second later than the last: now+1 s, then now+2 s, and so on. The
  // shared_ptr gives every copy of the std::function one counter.
  shared.share.clock = [age] { return Clock::now() + (*age += std::chrono::seconds(1)); };
  std::vector<double> samples;
  // samples is written on the worker thread and read only after WhileServing has joined it.
  WhileServing([&] { samples = GetFrequencyTimes(shared.share.port()); });
  return Median(samples);
}

// The library's daemon driving the same simulated radio itself, its cache off, so that it
// too asks the radio at every read.
double RigctldGetFrequencyMicroseconds() {
  PtyRadio radio(R75());
  if (!radio.Start()) return -1;
  const int port = FreeLoopbackPort();
  // Model, device, serial speed, bind address and TCP port for the daemon, which drives the same
  // kind of simulated radio.
  std::vector<std::string> args = {"rigctld", "-m", kHamlibIcR75, "-r", radio.slavePath(),   "-s",
                                   "9600",    "-T", "127.0.0.1",  "-t", std::to_string(port)};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp searches PATH; when rigctld cannot be started, this repetition yields -1.
  if (::posix_spawnp(&pid, "rigctld", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  std::vector<double> samples;
  // Retries every 20 ms for up to 10 s until the daemon accepts. The answer to the cache command
  // is not checked. If the deadline passes, GetFrequencyTimes cannot connect and the median is 0.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    LineClient probe(port);
    if (!probe.ok()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    probe.Ask("\\set_cache 0", 1);
    break;
  }
  samples = GetFrequencyTimes(port);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // The daemon has been killed and reaped above, so no child outlives the repetition.
  return Median(samples);
}

// Sixteen clients at once, each with reads, state questions and now and then a tuning; an
// answer that is missing or of the wrong shape counts as lost.
double SixteenClientsLost() {
  SharedRadio shared;
  if (!shared.Start()) return -1;
  std::atomic<int> lost{0};
  WhileServing([&] {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        LineClient client(shared.share.port());
        for (int i = 0; i < kRequestsPerClient; ++i) {
          std::string answer;
          bool right = false;
          // Iterations 50, 150, …, 950 tune (10 per client); all others cycle through f, m, v and
          // +t by i % 4. Client c tunes to 7000000 + 1000c Hz, so client 3 asks for 7003000.
          switch (i % 100 == 50 ? 4 : i % 4) {
            case 0:
              answer = client.Ask("f", 1);
              right =
                  !answer.empty() && answer.find_first_not_of("0123456789") == std::string::npos;
              break;
            case 1:
              answer = client.Ask("m", 2);
              // A single error line never completes a two-line Ask, which then returns empty and
              // fails the '\n' test.
              right = answer.find('\n') != std::string::npos && answer.rfind("RPRT", 0) != 0;
              break;
            case 2:
              right = client.Ask("v", 1) == "VFOA";
              break;
            case 3:
              // The extended "+t" form must return exactly three lines: the command name, the
              // value and the result code.
              right = client.Ask("+t", 3) == "get_ptt:\nPTT: 0\nRPRT 0";
              break;
            default:
              right = client.Ask("F " + std::to_string(7000000 + 1000 * c), 1) == "RPRT 0";
          }
          // Incremented from all sixteen client threads, hence atomic.
          if (!right) ++lost;
        }
      });
    }
    for (std::thread& client : clients) client.join();
  });
  // -1 when the radio or the server did not start; otherwise a count out of 16000.
  return lost;
}

// CPU time of every thread of the process, so work on helper threads counts too.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Turns the event loop for the given time so the process does its usual idle work. For example,
// 0.2 s of CPU over 10 s of wall time gives 2%; the figure can exceed 100 when several threads are
// busy.
double CpuPercentOver(double seconds) {
  const double cpuBefore = ProcessCpuSeconds();
  const auto wallBefore = Clock::now();
  QEventLoop loop;
  QTimer::singleShot(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)),
      &loop, &QEventLoop::quit);
  loop.exec();
  const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
  return 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
}

// The connected radio's idle cost with the radio shared and four clients connected that ask
// nothing, less the same without sharing.
double IdleCpuExtraPercent(double seconds) {
  SharedRadio shared;
  if (!shared.link.linkConnected) return -1;
  const double alone = CpuPercentOver(seconds);
  if (!shared.Start()) return -1;
  std::vector<std::unique_ptr<LineClient>> clients;
  for (int i = 0; i < kIdleClients; ++i) {
    clients.push_back(std::make_unique<LineClient>(shared.share.port()));
  }
  const double sharing = CpuPercentOver(seconds);
  return sharing - alone;
}

}  // namespace

// Each repetition builds fresh radios. The sixteen-client test runs once, outside the loop, and
// --quick cuts idleSeconds to 2.
void RunShareBenchmarks(const BenchOptions& options) {
  std::vector<double> share, rigctld, idle;
  for (int i = 0; i < options.repetitions; ++i) {
    share.push_back(ShareGetFrequencyMicroseconds());
    rigctld.push_back(RigctldGetFrequencyMicroseconds());
    idle.push_back(IdleCpuExtraPercent(options.idleSeconds));
  }
  // A failed repetition adds -1 to the vector, which pulls the median down instead of being
  // skipped.
  Report("share_get_freq_us", Median(share), "us");
  Report("share_rigctld_get_freq_us", Median(rigctld), "us");
  Report("share_16_clients_lost", SixteenClientsLost(), "requests");
  Report("share_idle_cpu_extra_percent", Median(idle), "%");
}
