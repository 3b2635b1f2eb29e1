// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/share_radio.h"

#include <QPointer>

#include "common/command_ids.h"
#include "link/link_control.h"
#include "link/receiver_models.h"

namespace {

// How long a read waits for the report its transaction brought, after the transaction: the
// receive thread posts it a moment after the wait saw the answer.
constexpr int kReportGraceMs = 200;

ShareError ErrorOf(TransactionResult result) {
  switch (result) {
    case TransactionResult::kTimedOut:
    case TransactionResult::kInterrupted:
      return ShareError::kTimeout;
    case TransactionResult::kFailed:
      return ShareError::kRejected;
    case TransactionResult::kNotSent:
      return ShareError::kIo;
    default:
      return ShareError::kOk;
  }
}

}  // namespace

ShareRadio::ShareRadio(LinkControl& link, ShareLimits limits, QObject* parent)
    : QObject(parent),
      link_(link),
      server_(
          [this](const ShareJob& job) {
            // From the server's thread to this one; the link may be busy, so the job waits
            // for it to be idle.
            QMetaObject::invokeMethod(
                this,
                [this, job] {
                  // Held work may outlive this object, which goes before the link.
                  link_.idle().RunWhenIdle(0, [self = QPointer<ShareRadio>(this), job] {
                    if (self != nullptr) self->Run(job);
                  });
                },
                Qt::QueuedConnection);
          },
          limits) {
  server_.clientsChanged = [this](int count) {
    QMetaObject::invokeMethod(
        this, [this, count] { emit clientsChanged(count); }, Qt::QueuedConnection);
  };
  connect(&link_, &LinkControl::frequencyReported, this,
          [this](uint64_t hz) { OnReport(frequency_, hz); });
  connect(&link_, &LinkControl::modeReported, this,
          [this](int code) { OnReport(mode_, static_cast<uint64_t>(code)); });
  // What a radio reported before it was disconnected, or before the user tuned it, is not
  // what it is tuned to now.
  connect(&link_, &LinkControl::connectionChanged, this, [this] {
    frequency_.valid = mode_.valid = false;
    server_.SetMaxFrequency(link_.MaxFrequency());
  });
  connect(&link_, &LinkControl::written, this, [this] { frequency_.valid = mode_.valid = false; });
  parkedTimer_.setSingleShot(true);
  parkedTimer_.setInterval(kReportGraceMs);
  connect(&parkedTimer_, &QTimer::timeout, this, [this] { AnswerParked(true); });
}

ShareRadio::~ShareRadio() { Stop(); }

bool ShareRadio::Start(const QString& address, int port, QString* error) {
  server_.SetMaxFrequency(link_.MaxFrequency());
  const std::string failure = server_.Start(address.toStdString(), port);
  if (error != nullptr) *error = QString::fromStdString(failure);
  return failure.empty();
}

void ShareRadio::Stop() {
  server_.Stop();
  parked_.clear();
  parkedTimer_.stop();
}

bool ShareRadio::Fresh(const Report& report) const {
  return report.valid && clock() - report.at < std::chrono::milliseconds(kPollIntervalMs);
}

void ShareRadio::Answer(const ShareJob& job, ShareError error) {
  ShareReply reply{.error = error};
  if (error == ShareError::kOk && job.request.verb == ShareVerb::kGetFreq) {
    reply.hz = frequency_.value;
  } else if (error == ShareError::kOk && job.request.verb == ShareVerb::kGetMode) {
    const ShareMode mode =
        ShareModeOf(ModeNameByCode(link_.modes(), static_cast<int>(mode_.value)));
    reply.mode = mode.name;
    reply.passband = mode.passband;
  }
  server_.Reply(job.client, job.request, reply);
}

void ShareRadio::Run(const ShareJob& job) {
  if (!isOn()) return;
  // Nothing else may start inside the waits below, another client's command included.
  IdleQueue::BusyScope busy(link_.idle());
  // Without a radio the transactions send nothing, and the client is told so.
  switch (job.request.verb) {
    case ShareVerb::kSetFreq:
      SetFrequency(job);
      return;
    case ShareVerb::kSetMode:
      SetMode(job);
      return;
    default:
      Read(job);
  }
}

void ShareRadio::Read(const ShareJob& job) {
  Report& report = ReportFor(job.request.verb);
  if (Fresh(report)) {
    Answer(job, ShareError::kOk);
    return;
  }
  const auto started = clock();
  TransactionResult result;
  if (link_.PollsMode()) {
    // The status read brings frequency and mode in one answer.
    result = link_.ReadStatus();
  } else if (job.request.verb == ShareVerb::kGetMode) {
    // The user's mode read does not wait for the answer; a client's does.
    link_.ExpectReply();
    result = link_.ReadMode();
    if (result == TransactionResult::kSentUnconfirmed) result = link_.WaitForReply();
  } else {
    link_.ExpectReply();
    result = link_.ReadFrequency();
  }
  if (report.valid && report.at >= started) {
    Answer(job, ShareError::kOk);
  } else if (result != TransactionResult::kAnswered) {
    Answer(job, ErrorOf(result));
  } else {
    parked_.push_back({job, started});
    if (!parkedTimer_.isActive()) parkedTimer_.start();
  }
}

void ShareRadio::OnReport(Report& report, uint64_t value) {
  report = {value, clock(), true};
  if (!parked_.empty()) AnswerParked(false);
}

void ShareRadio::AnswerParked(bool timedOut) {
  std::vector<Parked> waiting;
  waiting.swap(parked_);
  for (Parked& parked : waiting) {
    const Report& report = ReportFor(parked.job.request.verb);
    if (report.valid && report.at >= parked.since) {
      Answer(parked.job, ShareError::kOk);
    } else if (timedOut) {
      Answer(parked.job, ShareError::kTimeout);
    } else {
      parked_.push_back(std::move(parked));
    }
  }
  if (parked_.empty()) parkedTimer_.stop();
}

void ShareRadio::SetFrequency(const ShareJob& job) {
  const uint64_t hz = job.request.hz;
  if (hz > link_.MaxFrequency()) {
    Answer(job, ShareError::kInvalid);
    return;
  }
  const TransactionResult result = link_.WriteFrequency(hz);
  const ShareError error = ErrorOf(result);
  if (error == ShareError::kOk) {
    frequency_ = {hz, clock(), true};
    emit frequencyTuned(hz);
  }
  Answer(job, error);
}

void ShareRadio::SetMode(const ShareJob& job) {
  const ModeLookup mode = ModelModeFor(link_.modes(), job.request.mode, job.request.passband);
  if (!mode.found) {
    Answer(job, ShareError::kInvalid);
    return;
  }
  const TransactionResult result = link_.WriteMode(mode.code);
  const ShareError error = ErrorOf(result);
  if (error == ShareError::kOk) {
    mode_ = {mode.code, clock(), true};
    emit modeTuned(mode.code);
  }
  Answer(job, error);
}
