// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/sim_rigctl.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "link/receiver_models.h"
#include "link/share_codec.h"
#include "sim/console_words.h"

namespace {

// Replies in the report form that closes a command: 0 goes back for a success, -1 for a bad or
// missing argument, -4 for a word VerbOf does not know, and -9 for every command while ng is on.
constexpr const char* kOk = "RPRT 0\n";
constexpr const char* kInvalid = "RPRT -1\n";
constexpr const char* kNotImplemented = "RPRT -4\n";
constexpr const char* kRejected = "RPRT -9\n";
constexpr int kDefaultModeCode = 4;  // USB

// kCheckVfo stands for two questions, \chk_vfo and \get_lock_mode, because both get the same fixed
// answer "0".
enum class Verb { kGetFreq, kSetFreq, kGetMode, kSetMode, kCheckVfo, kDumpState, kQuit, kUnknown };

// Each command has a one-letter form and a long form with a backslash, and both give the same
// verb. Any other word is kUnknown, which also ends the reading of its line in Command.
Verb VerbOf(const std::string& word) {
  if (word == "f" || word == "\\get_freq") return Verb::kGetFreq;
  if (word == "F" || word == "\\set_freq") return Verb::kSetFreq;
  if (word == "m" || word == "\\get_mode") return Verb::kGetMode;
  if (word == "M" || word == "\\set_mode") return Verb::kSetMode;
  // What the daemon's own network client asks while it opens the radio.
  if (word == "\\chk_vfo") return Verb::kCheckVfo;
  if (word == "\\dump_state") return Verb::kDumpState;
  // Asked before a mode change, which an error here would skip.
  if (word == "\\get_lock_mode") return Verb::kCheckVfo;
  if (word == "q" || word == "Q") return Verb::kQuit;
  return Verb::kUnknown;
}

// The number of tokens a verb takes after itself: set_freq takes the hertz, and set_mode takes the
// mode's name and the passband.
int ArgumentCount(Verb verb) { return verb == Verb::kSetFreq ? 1 : verb == Verb::kSetMode ? 2 : 0; }

// '\n' is left out because RigctlLines::Feed has already split the input on it, so no token can
// hold one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The daemon reads several commands from one line, separated by blanks, as a shell would.
std::vector<std::string> Tokens(const std::string& line) {
  // Runs of blanks count as one, and leading or trailing blanks make no empty token. For example,
  // " F  14250000 f" gives {"F", "14250000", "f"}.
  std::vector<std::string> tokens;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

// True for an empty text, so ParseHz takes "7100000." with nothing after the point.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The daemon reads a floating-point number and keeps whole hertz, so a client that writes
// "14250000.000000" is understood; a sign, an exponent or a base prefix is not taken here.
std::optional<uint64_t> ParseHz(const std::string& text) {
  // With no point, find gives npos and substr keeps the whole text. The fraction is checked for
  // digits and then dropped, not rounded: "7100000.9" sets 7100000 Hz.
  size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  if (dot != std::string::npos && !AllDigits(text.substr(dot + 1))) return std::nullopt;
  uint64_t hz = 0;
  if (!ParseUnsigned(whole, &hz)) return std::nullopt;
  if (!SimRigctl::FrequencyFits(hz)) return std::nullopt;
  return hz;
}

// The whole text must be one decimal int, so "2400x" fails on its end pointer. A leading '+' also
// fails, because from_chars does not take one. Only -1 through kMaxPassband pass.
std::optional<int> ParsePassband(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < -1 || value > SimRigctl::kMaxPassband) return std::nullopt;
  return value;
}

// Answers are marked as coming from the radio. Console's noise bytes are pushed with false
// instead.
LineOutput Text(const std::string& text, bool fromRadio) {
  return {std::vector<uint8_t>(text.begin(), text.end()), fromRadio};
}

// -1 for any other character, which DecodeEscapes treats as a bad \x escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// partial_ carries an unfinished line over to the next call, so a command split across two reads
// is still answered once. A line may hold up to kMaxLine bytes. The next byte that is not '\n'
// drops what was gathered and discards input up to the newline, and that newline then yields no
// line at all.
std::vector<std::string> RigctlLines::Feed(const uint8_t* bytes, size_t count) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    char c = static_cast<char>(bytes[i]);
    if (c == '\n') {
      if (!discarding_) lines.push_back(partial_);
      partial_.clear();
      discarding_ = false;
    } else if (discarding_) {
      continue;
    } else if (partial_.size() >= kMaxLine) {
      partial_.clear();
      discarding_ = true;
    } else {
      partial_ += c;
    }
  }
  return lines;
}

// Drops a half-read line and the discarding state, so bytes left after a quit do not join the next
// session's first line.
void RigctlLines::Clear() {
  partial_.clear();
  discarding_ = false;
}

// A frequency that does not fit, or a passband of zero or less, is replaced by the value a default
// SimRigctlOptions holds. The noise generator gets a new seed for each instance.
SimRigctl::SimRigctl(const SimRigctlOptions& options)
    : frequency_(FrequencyFits(options.frequency) ? options.frequency
                                                  : SimRigctlOptions{}.frequency),
      modeCode_(kDefaultModeCode),
      passband_(options.passband > 0 ? options.passband : SimRigctlOptions{}.passband),
      noise_(std::random_device{}()) {
  // The given mode code is kept only when it is not negative and names a mode on the network mode
  // list. Otherwise kDefaultModeCode stays.
  if (options.modeCode >= 0 &&
      ModeNameByCode(ModesNetwork, options.modeCode) != std::string_view(kUnknownModeName)) {
    modeCode_ = options.modeCode;
  }
}

// All complete lines of one read are answered in order, and their replies are gathered in one
// RigctlOutput.
RigctlOutput SimRigctl::Exchange(const uint8_t* bytes, size_t count) {
  RigctlOutput out;
  for (const std::string& line : lines_.Feed(bytes, count)) {
    Line(line, &out);
    // What follows a quit in the same read is never read by the daemon.
    if (out.close) {
      lines_.Clear();
      break;
    }
  }
  return out;
}

RigctlOutput SimRigctl::Exchange(const std::string& bytes) {
  return Exchange(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Command returns false after a quit, an unknown word or missing arguments. The rest of the line
// is then left unanswered.
void SimRigctl::Line(const std::string& line, RigctlOutput* out) {
  std::vector<std::string> tokens = Tokens(line);
  for (size_t next = 0; next < tokens.size() && !out->close;) {
    if (!Command(tokens, &next, out)) break;
  }
}

// *next first steps past the verb, then past the verb's arguments once it has answered.
bool SimRigctl::Command(const std::vector<std::string>& tokens, size_t* next, RigctlOutput* out) {
  Verb verb = VerbOf(tokens[(*next)++]);
  if (verb == Verb::kQuit) {
    // The daemon, not the radio, ends the session, so a refusing radio does not stop it.
    Answer(kOk, out);
    out->close = true;
    return false;
  }
  // For example, {"M", "USB"} with next at 1 needs 1 + 2 tokens but has 2. It is answered with -1,
  // and the line stops there.
  size_t arguments = static_cast<size_t>(ArgumentCount(verb));
  bool complete = *next + arguments <= tokens.size();
  std::string answer;
  // ng comes first, so every verb except quit is refused, even an unknown one or one with too few
  // arguments.
  if (ng_) {
    answer = kRejected;
  } else if (verb == Verb::kUnknown) {
    answer = kNotImplemented;
  } else if (!complete) {
    answer = kInvalid;
  } else if (verb == Verb::kGetFreq) {
    answer = std::to_string(frequency_) + "\n";
  } else if (verb == Verb::kSetFreq) {
    answer = SetFrequency(tokens[*next]);
  } else if (verb == Verb::kCheckVfo) {
    // No VFO names in commands, and no lock on the mode.
    answer = "0\n";
  } else if (verb == Verb::kDumpState) {
    answer = RigctlDumpState(kMaxHz);
  } else if (verb == Verb::kGetMode) {
    // The mode's name and the passband each go on a line of their own.
    answer = std::string(ModeNameByCode(ModesNetwork, modeCode_)) + "\n" +
             std::to_string(passband_) + "\n";
  } else {
    answer = SetMode(tokens[*next], tokens[*next + 1]);
  }
  Answer(answer, out);
  *next += arguments;
  // After a word it does not know, the daemon cannot tell where the next command starts.
  return verb != Verb::kUnknown && complete;
}

// A value that does not parse leaves frequency_ as it was.
std::string SimRigctl::SetFrequency(const std::string& value) {
  std::optional<uint64_t> hz = ParseHz(value);
  if (!hz) return kInvalid;
  frequency_ = *hz;
  return kOk;
}

// Passband 0 asks for the radio's normal width and -1 for no change; this radio keeps the
// width it has for both.
std::string SimRigctl::SetMode(const std::string& name, const std::string& passband) {
  // Both arguments are checked before anything changes, so a bad passband also keeps the old mode.
  ModeLookup mode = ModeCodeByName(ModesNetwork, name);
  std::optional<int> width = ParsePassband(passband);
  if (!mode.found || !width) return kInvalid;
  modeCode_ = mode.code;
  if (*width > 0) passband_ = *width;
  return kOk;
}

// A replacement set from the console wins over every fault: it is how a test puts a
// particular wrong answer on the wire.
void SimRigctl::Answer(const std::string& text, RigctlOutput* out) {
  // nextAnswer_ serves one reply only and is then reset. silent_ drops the reply only when no
  // replacement is waiting. An empty replacement uses up the slot but sends nothing.
  std::string sent = text;
  if (nextAnswer_) {
    sent = *nextAnswer_;
    nextAnswer_.reset();
  } else if (silent_) {
    return;
  }
  if (!sent.empty()) out->pieces.push_back(Text(sent, true));
}

std::optional<std::string> SimRigctl::DecodeEscapes(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      decoded += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case 'n':
        decoded += '\n';
        break;
      case 'r':
        decoded += '\r';
        break;
      case '\\':
        decoded += '\\';
        break;
      case 'x': {
        // Each digit is read only when it lies inside the text. After i += 2, the loop's own
        // increment steps past the second digit.
        int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        decoded += static_cast<char>(high << 4 | low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return decoded;
}

// Commands from the test's console, not from the daemon. A refusal changes no state and writes its
// reason only when reason is not null. "close" with any argument falls through to the unknown
// case.
bool SimRigctl::Console(const std::string& line, RigctlOutput* out, std::string* reason) {
  std::string word, arg;
  SplitWord(line, &word, &arg);
  auto fail = [&](const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
  };
  bool on = false;
  uint64_t number = 0;

  if (word == "freq") {
    if (!ParseUnsigned(arg, &number) || !FrequencyFits(number)) {
      return fail("bad frequency \"" + arg + "\": 1 to " + std::to_string(kMaxHz));
    }
    frequency_ = number;
  } else if (word == "mode") {
    std::string name, width;
    SplitWord(arg, &name, &width);
    ModeLookup mode = ModeCodeByName(ModesNetwork, name);
    if (!mode.found) return fail("no mode \"" + name + "\" on rigctl");
    // With no width given, the passband counts as 0, and 0 keeps the width the radio has.
    std::optional<int> passband = width.empty() ? std::optional<int>(0) : ParsePassband(width);
    if (!passband) return fail("bad passband \"" + width + "\"");
    modeCode_ = mode.code;
    if (*passband > 0) passband_ = *passband;
  } else if (word == "ng" || word == "silent" || word == "split") {
    if (!ParseOnOff(arg, &on)) return fail(word + " takes on or off");
    (word == "ng" ? ng_ : word == "silent" ? silent_ : split_) = on;
  } else if (word == "noise") {
    // The noise goes out as its own piece, not marked as from the radio, alongside any answers of
    // the same call.
    std::optional<std::vector<uint8_t>> noise = NoiseBytes(arg, noise_);
    if (!noise) return fail(NoiseCountReason());
    out->pieces.push_back({std::move(*noise), false});
  } else if (word == "answer") {
    std::optional<std::string> text = DecodeEscapes(arg);
    if (!text) return fail("bad escape in \"" + arg + "\": \\n \\r \\\\ \\xHH");
    nextAnswer_ = std::move(*text);
  } else if (word == "close" && arg.empty()) {
    out->close = true;
  } else {
    return fail("unknown command \"" + TrimSpace(line) + "\"");
  }
  return true;
}
