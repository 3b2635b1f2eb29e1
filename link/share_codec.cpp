// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/share_codec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// The client library's mode bits, for the ranges and filters the open reads.
constexpr uint64_t kModeAm = 1 << 0, kModeCw = 1 << 1, kModeUsb = 1 << 2, kModeLsb = 1 << 3,
                   kModeRtty = 1 << 4, kModeFm = 1 << 5, kModeWfm = 1 << 6, kModeCwr = 1 << 7,
                   kModeRttyr = 1 << 8, kModeAms = 1 << 9, kModeSam = 1 << 16;
// Every mode a receiver of the table can be in, named the protocol's way.
constexpr uint64_t kAllModes = 0x1ffff | (1 << 19) | (1 << 21);
// Lowest frequency in the dump_state receive range, and the floor `RigctlDumpState` clamps its top
// to.
constexpr uint64_t kLowestHz = 10000;
// Twelve nines: the largest frequency `ParseHz` accepts and the ceiling of the dump_state range.
// Twelve digits also keep `from_chars` inside uint64_t.
constexpr uint64_t kHighestHz = 999999999999ULL;
// Upper bound for a set_mode passband; `ParsePassband` also accepts -1.
constexpr int kMaxPassband = 1000000;

// One command's short and long spellings, the exact number of arguments it must carry, and the
// labels of its extended answer.
struct VerbRow {
  const char* shortName;  // "" for a command with only a long name
  const char* longName;
  ShareVerb verb;
  int arguments;
  // The extended answer's labels, one per value line.
  std::vector<const char*> labels = {};
};

// Searched in order and the first match wins. So `RowOf(ShareVerb::kQuit)` finds the "q"/"quit"
// row, never the "Q" row with its empty long name.
const std::vector<VerbRow> kVerbs = {
    {.shortName = "f",
     .longName = "get_freq",
     .verb = ShareVerb::kGetFreq,
     .arguments = 0,
     .labels = {"Frequency"}},
    {.shortName = "F", .longName = "set_freq", .verb = ShareVerb::kSetFreq, .arguments = 1},
    {.shortName = "m",
     .longName = "get_mode",
     .verb = ShareVerb::kGetMode,
     .arguments = 0,
     .labels = {"Mode", "Passband"}},
    {.shortName = "M", .longName = "set_mode", .verb = ShareVerb::kSetMode, .arguments = 2},
    {.shortName = "v",
     .longName = "get_vfo",
     .verb = ShareVerb::kGetVfo,
     .arguments = 0,
     .labels = {"VFO"}},
    {.shortName = "V", .longName = "set_vfo", .verb = ShareVerb::kSetVfo, .arguments = 1},
    {.shortName = "t",
     .longName = "get_ptt",
     .verb = ShareVerb::kGetPtt,
     .arguments = 0,
     .labels = {"PTT"}},
    {.shortName = "s",
     .longName = "get_split_vfo",
     .verb = ShareVerb::kGetSplitVfo,
     .arguments = 0,
     .labels = {"Split", "TX VFO"}},
    {.shortName = "", .longName = "chk_vfo", .verb = ShareVerb::kCheckVfo, .arguments = 0},
    {.shortName = "", .longName = "dump_state", .verb = ShareVerb::kDumpState, .arguments = 0},
    {.shortName = "",
     .longName = "get_powerstat",
     .verb = ShareVerb::kGetPowerStat,
     .arguments = 0,
     .labels = {"Power Status"}},
    // Asked before every mode change: a locked mode would be left alone.
    {.shortName = "",
     .longName = "get_lock_mode",
     .verb = ShareVerb::kGetLockMode,
     .arguments = 0,
     .labels = {"Locked"}},
    {.shortName = "q", .longName = "quit", .verb = ShareVerb::kQuit, .arguments = 0},
    {.shortName = "Q", .longName = "", .verb = ShareVerb::kQuit, .arguments = 0},
};

// Short names match exactly and case-sensitively ("f" reads, "F" sets). Long names match only with
// a leading backslash, as "\get_freq". The size and emptiness checks keep an empty short or long
// name from ever matching.
const VerbRow* RowOf(std::string_view word) {
  for (const VerbRow& row : kVerbs) {
    if (word == row.shortName && !word.empty()) return &row;
    if (word.size() > 1 && word[0] == '\\' && word.substr(1) == row.longName) return &row;
  }
  return nullptr;
}

// First row carrying the verb, or nullptr if no row has it.
const VerbRow* RowOf(ShareVerb verb) {
  for (const VerbRow& row : kVerbs) {
    if (row.verb == verb) return &row;
  }
  return nullptr;
}

// '\n' is not counted as blank, so a newline left in the line stays part of a token.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits on runs of blanks and never yields an empty token. For example, " F  14250000\t" gives
// {"F", "14250000"}.
std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// False for empty text, so a missing whole part or fraction fails wherever this decides.
bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Clients write hertz as a floating-point number ("14250000.000000"); only plain digits with
// an optional fraction are taken, so no sign, exponent or base prefix slips through.
bool ParseHz(std::string_view text, uint64_t* hz) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  // An empty fraction passes: "14250000." is taken. "14250000.5x" fails here, and ".5" fails below
  // on its empty whole part.
  if (dot != std::string_view::npos && dot + 1 < text.size() && !AllDigits(text.substr(dot + 1)))
    return false;
  // The fraction is dropped, not rounded: "7.9" gives 7 Hz. Because at most 12 digits pass, the
  // unchecked `from_chars` cannot overflow.
  if (!AllDigits(whole) || whole.size() > 12) return false;
  std::from_chars(whole.data(), whole.data() + whole.size(), *hz);
  // Zero is refused, so "0" or "0.000000" is rejected as invalid.
  return *hz >= 1 && *hz <= kHighestHz;
}

bool ParsePassband(std::string_view text, int* passband) {
  // The whole token must be consumed. "-1" passes, but "+5" fails, since `from_chars` takes no
  // plus sign. An out-of-range number sets `ec` and fails.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *passband);
  return ec == std::errc() && end == text.data() + text.size() && *passband >= -1 &&
         *passband <= kMaxPassband;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // The cast keeps `toupper` away from negative char values.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The caller has already matched the argument count to the row, so `args[0]` and `args[1]` exist
// for these verbs.
bool ParseArguments(ShareRequest* request, const std::vector<std::string_view>& args) {
  switch (request->verb) {
    case ShareVerb::kSetFreq:
      return ParseHz(args[0], &request->hz);
    case ShareVerb::kSetMode:
      // Uppercased so that "usb" compares equal to the names `ShareModeOf` produces.
      request->mode = Upper(args[0]);
      return !request->mode.empty() && ParsePassband(args[1], &request->passband);
    default:
      return true;
  }
}

// The normal width of a mode, as the client library's own radio back-ends give it.
int NormalPassband(std::string_view name) {
  if (name == "AM" || name == "AMS" || name == "SAM" || name == "DSB" || name == "ECSSUSB" ||
      name == "ECSSLSB")
    return 6000;
  if (name == "FM" || name == "PKTFM") return 15000;
  if (name == "FMN") return 12500;
  if (name == "WFM") return 230000;
  if (name == "CW" || name == "CWR") return 500;
  // USB, LSB, RTTY and any name not listed fall here.
  return 2400;
}

// Values for one answer, one per line in label order. Apart from frequency and mode, the answers
// are constants that ignore `reply`; set verbs and quit give none.
std::string Values(const ShareRequest& request, const ShareReply& reply) {
  switch (request.verb) {
    case ShareVerb::kGetFreq:
      return std::to_string(reply.hz);
    case ShareVerb::kGetMode:
      return reply.mode + "\n" + std::to_string(reply.passband);
    case ShareVerb::kGetVfo:
      return "VFOA";
    case ShareVerb::kGetPtt:
    case ShareVerb::kCheckVfo:
    case ShareVerb::kGetLockMode:
      return "0";
    case ShareVerb::kGetSplitVfo:
      return "0\nVFOA";
    case ShareVerb::kGetPowerStat:
      return "1";
    default:
      return std::string();
  }
}

// "RPRT " followed by the error enum's integer value.
std::string Result(ShareError error) { return "RPRT " + std::to_string(static_cast<int>(error)); }

}  // namespace

// An optional leading '+', ';' or '|' asks for the extended answer. '+' separates its lines with
// newlines, and the other two use themselves. An unknown first word leaves the request's verb as
// initialised; a wrong argument count or a bad argument gives `kInvalid`.
ShareRequest ParseShareLine(std::string_view line) {
  ShareRequest request;
  size_t start = 0;
  while (start < line.size() && IsBlank(line[start])) ++start;
  if (start < line.size() && (line[start] == '+' || line[start] == ';' || line[start] == '|')) {
    request.separator = line[start] == '+' ? '\n' : line[start];
    ++start;
  }
  // For example, "+\set_freq 14250000.0" gives separator '\n', verb `kSetFreq`, `hz` 14250000 and
  // arguments " 14250000.0".
  const std::vector<std::string_view> tokens = Tokens(line.substr(start));
  if (tokens.empty()) return request;
  const VerbRow* row = RowOf(tokens[0]);
  if (row == nullptr) return request;
  request.verb = row->verb;
  const std::vector<std::string_view> args(tokens.begin() + 1, tokens.end());
  if (static_cast<int>(args.size()) != row->arguments || !ParseArguments(&request, args)) {
    request.verb = ShareVerb::kInvalid;
    return request;
  }
  // Kept as typed, each after a space, for the extended answer's header line.
  for (std::string_view arg : args) request.arguments += " " + std::string(arg);
  return request;
}

// Only these four verbs reach the radio; the rest are answered from `Values`' constants.
bool NeedsRadio(ShareVerb verb) {
  return verb == ShareVerb::kGetFreq || verb == ShareVerb::kSetFreq ||
         verb == ShareVerb::kGetMode || verb == ShareVerb::kSetMode;
}

std::string FormatShareAnswer(const ShareRequest& request, const ShareReply& reply) {
  if (request.verb == ShareVerb::kUnknown) return Result(ShareError::kNotAvailable) + "\n";
  if (request.verb == ShareVerb::kInvalid) return Result(ShareError::kInvalid) + "\n";
  if (request.verb == ShareVerb::kDumpState) {
    const std::string state = RigctlDumpState(reply.hz);
    // The state block is sent whatever `reply.error` holds; the extended form only adds a header
    // line.
    return request.separator != 0 ? "dump_state:\n" + state : state;
  }
  const bool ok = reply.error == ShareError::kOk;
  const std::string values = ok ? Values(request, reply) : std::string();
  if (request.separator == 0) {
    // In plain form, a verb with no values (a set, or any error) answers with just its RPRT line.
    return values.empty() ? Result(reply.error) + "\n" : values + "\n";
  }
  if (request.verb == ShareVerb::kCheckVfo) return "ChkVFO: " + values + "\n";
  const char sep = request.separator;
  // A verb that got here came from the table, so the row is found.
  const VerbRow& row = *RowOf(request.verb);
  std::string answer = std::string(row.longName) + ":" + request.arguments + sep;
  size_t label = 0;
  // For get_mode with values "USB\n2400", this yields "get_mode:" sep "Mode: USB" sep "Passband:
  // 2400" sep, then the RPRT line. On error the values are empty, so no label lines appear.
  for (size_t at = 0; !values.empty() && label < row.labels.size(); ++label) {
    const size_t end = values.find('\n', at);
    answer += std::string(row.labels[label]) + ": " + values.substr(at, end - at) + sep;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return answer + Result(reply.error) + "\n";
}

// The top is clamped into range. For example, `maxHz` 0 gives 10000 and 2000000000000 gives
// 999999999999.
std::string RigctlDumpState(uint64_t maxHz) {
  const uint64_t top = std::clamp<uint64_t>(maxHz, kLowestHz, kHighestHz);
  char range[128];
  std::snprintf(range, sizeof range, "%llu.000000 %llu.000000 0x%llx -1 -1 0x1 0x0\n",
                static_cast<unsigned long long>(kLowestHz), static_cast<unsigned long long>(top),
                static_cast<unsigned long long>(kAllModes));
  char filters[256];
  std::snprintf(filters, sizeof filters,
                "0x%llx 2400\n0x%llx 500\n0x%llx 2400\n0x%llx 6000\n0x%llx 15000\n0x%llx "
                "230000\n",
                static_cast<unsigned long long>(kModeUsb | kModeLsb),
                static_cast<unsigned long long>(kModeCw | kModeCwr),
                static_cast<unsigned long long>(kModeRtty | kModeRttyr),
                static_cast<unsigned long long>(kModeAm | kModeAms | kModeSam),
                static_cast<unsigned long long>(kModeFm),
                static_cast<unsigned long long>(kModeWfm));
  // One tuning step of 1 Hz for every mode.
  char steps[64];
  std::snprintf(steps, sizeof steps, "0x%llx 1\n", static_cast<unsigned long long>(kAllModes));
  // Protocol 1, the network model, no region; receive ranges only: Quilvar never transmits.
  return std::string("1\n2\n0\n") + range + "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n" + steps + "0 0\n" +
         filters +
         "0 0\n0\n0\n0\n0\n\n\n0x0\n0x0\n0x0\n0x0\n0x0\n0x0\n"
         "vfo_ops=0x0\nptt_type=0x0\ntargetable_vfo=0x0\nhas_set_vfo=1\nhas_get_vfo=1\n"
         "has_set_freq=1\nhas_get_freq=1\nhas_set_conf=0\nhas_get_conf=0\nhas_power2mW=0\n"
         "has_mW2power=0\ntimeout=0\ndone\n";
}

// A " narrow" suffix halves the normal width and " wide" doubles it. For example, "USB narrow"
// gives {"USB", 1200} and "AM wide" gives {"AM", 12000}. A null name gives {"", 2400}. A suffix is
// stripped only when something stands before it.
ShareMode ShareModeOf(const char* modelModeName) {
  std::string_view name(modelModeName == nullptr ? "" : modelModeName);
  int scale = 2;  // in halves of the normal width
  for (auto [suffix, halves] : {std::pair{" narrow", 1}, std::pair{" wide", 4}}) {
    const std::string_view tail(suffix);
    if (name.size() > tail.size() && name.substr(name.size() - tail.size()) == tail) {
      name.remove_suffix(tail.size());
      scale = halves;
    }
  }
  std::string base = Upper(name);
  if (base == "CW_R") base = "CWR";
  if (base == "RTTY_R") base = "RTTYR";
  // Icom's synchronous AM is the library's AMS.
  if (base == "S_AM" || base == "S-AM") base = "AMS";
  // Kept in halves so the integer result stays exact: 2400 * 1 / 2 = 1200.
  return {base, NormalPassband(base) * scale / 2};
}

// Finds the table entry of the requested mode whose width is nearest the wanted one. A passband of
// 0 or -1 wants the mode's normal width. Ties keep the earlier entry. The table ends at a null
// name, and a null table finds nothing.
ModeLookup ModelModeFor(const ModeEntry* table, std::string_view name, int passband) {
  ModeLookup best{false, 0};
  long bestDistance = 0;
  for (int i = 0; table != nullptr && table[i].name != nullptr; ++i) {
    const ShareMode mode = ShareModeOf(table[i].name);
    if (mode.name != name) continue;
    // For example, with entries USB narrow (1200), USB (2400) and USB wide (4800), a request for
    // USB 3000 measures 1800, 600 and 1800, so it picks USB.
    const int wanted = passband > 0 ? passband : NormalPassband(mode.name);
    const long distance = std::labs(static_cast<long>(mode.passband) - wanted);
    if (!best.found || distance < bestDistance) {
      best = {true, static_cast<uint16_t>(table[i].code)};
      bestDistance = distance;
    }
  }
  return best;
}
