// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/receiver_models.h"

// The result codes of the radio-control daemons' protocol that Quilvar's server answers with.
enum class ShareError : int {
  kOk = 0,
  kInvalid = -1,
  kTimeout = -5,
  kIo = -6,
  kRejected = -9,
  kNotAvailable = -11,
};

// What a client's line asks for. Only these reach the radio side; everything else is
// answered by the server itself.
enum class ShareVerb {
  kGetFreq,
  kSetFreq,
  kGetMode,
  kSetMode,
  kGetVfo,
  kSetVfo,
  kGetPtt,
  kGetSplitVfo,
  kCheckVfo,
  kDumpState,
  kGetPowerStat,
  kGetLockMode,
  kQuit,
  kUnknown,
  // A known command with arguments that do not parse.
  kInvalid,
};

struct ShareRequest {
  ShareVerb verb = ShareVerb::kUnknown;
  // The extended answer's separator; 0 for the plain answer.
  char separator = 0;
  uint64_t hz = 0;
  std::string mode;
  // 0 asks for the radio's normal width, -1 for no change.
  int passband = 0;
  // The arguments as given, echoed by the extended answer of a set.
  std::string arguments;
};

// The radio's side of an answer.
struct ShareReply {
  ShareError error = ShareError::kOk;
  // The frequency; for the dump state the highest the radio tunes to.
  uint64_t hz = 0;
  std::string mode = {};
  int passband = 0;
};

// One line without its newline.
ShareRequest ParseShareLine(std::string_view line);
// Whether the radio must be asked; the rest the server answers alone.
bool NeedsRadio(ShareVerb verb);
// The whole answer, newline included.
std::string FormatShareAnswer(const ShareRequest& request, const ShareReply& reply);
// What the client's open reads: ranges, steps and filters of a receive-only radio that
// tunes up to maxHz. Also the simulator's.
std::string RigctlDumpState(uint64_t maxHz);

// A receiver's mode in the protocol's names, with the passband its width stands for.
struct ShareMode {
  std::string name;
  int passband = 0;
};
ShareMode ShareModeOf(const char* modelModeName);
// The code in the model's table for a protocol mode name and passband; found is false when
// the radio has no such mode.
ModeLookup ModelModeFor(const ModeEntry* table, std::string_view name, int passband);
