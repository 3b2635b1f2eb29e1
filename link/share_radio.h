// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/link_protocol.h"
#include "link/share_server.h"

class LinkControl;

// Shares the radio the link holds with other programs: runs the server and carries out their
// commands on the user-interface thread through the link's own transactions, one at a time
// and only while the link is idle. Reads are answered from the radio's last report while it
// is fresh, so that many polling clients cost the line no more than one.
class ShareRadio final : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  explicit ShareRadio(LinkControl& link, ShareLimits limits = {}, QObject* parent = nullptr);
  ~ShareRadio() override;

  // False with the reason when the port cannot be had.
  bool Start(const QString& address, int port, QString* error);
  void Stop();
  bool isOn() const { return server_.running(); }
  int clients() const { return server_.clientCount(); }
  int port() const { return server_.port(); }
  ShareServer& server() { return server_; }
  // The clock that ages reports; tests replace it.
  Clock clock = std::chrono::steady_clock::now;

 signals:
  void clientsChanged(int count);
  // A client tuned the radio: the dialog and the list follow as after tuning by hand.
  void frequencyTuned(uint64_t hz);
  void modeTuned(int code);

 private:
  struct Report {
    uint64_t value = 0;
    std::chrono::steady_clock::time_point at;
    bool valid = false;
  };
  // A read whose transaction is done and whose report is still on its way.
  struct Parked {
    ShareJob job;
    std::chrono::steady_clock::time_point since;
  };

  void Run(const ShareJob& job);
  void Read(const ShareJob& job);
  void SetFrequency(const ShareJob& job);
  void SetMode(const ShareJob& job);
  bool Fresh(const Report& report) const;
  Report& ReportFor(ShareVerb verb) { return verb == ShareVerb::kGetMode ? mode_ : frequency_; }
  void Answer(const ShareJob& job, ShareError error);
  void OnReport(Report& report, uint64_t value);
  void AnswerParked(bool timedOut);

  LinkControl& link_;
  ShareServer server_;
  Report frequency_;
  Report mode_;
  std::vector<Parked> parked_;
  QTimer parkedTimer_;
};
