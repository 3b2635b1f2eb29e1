// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/share_codec.h"

#include <gtest/gtest.h>

#include "link/receiver_models.h"

namespace {

ShareReply Tuned(uint64_t hz, const char* mode = "", int passband = 0) {
  // Only frequency, mode and passband are set; every other field keeps its default, including no
  // error.
  return {.hz = hz, .mode = mode, .passband = passband};
}

TEST(ShareCodec, AnswersEachLineAsTheDaemonDoes) {
  // The first character picks the answer form: none gives bare values, "+" adds a header and field
  // names on separate lines, and ";" or "|" join those lines with that character and end with one
  // newline. Errors map to codes: timeout -5, I/O -6, unknown command -11, bad argument -1.
  const struct {
    const char* line;
    ShareReply reply;
    const char* answer;
  } cases[] = {
      {"f", Tuned(14250000), "14250000\n"},
      {"\\get_freq", Tuned(14250000), "14250000\n"},
      {"+f", Tuned(14250000), "get_freq:\nFrequency: 14250000\nRPRT 0\n"},
      {";f", Tuned(14250000), "get_freq:;Frequency: 14250000;RPRT 0\n"},
      {"|m", Tuned(0, "USB", 2400), "get_mode:|Mode: USB|Passband: 2400|RPRT 0\n"},
      {"m", Tuned(0, "AM", 6000), "AM\n6000\n"},
      {"F 7100000", {}, "RPRT 0\n"},
      {"+F 7100000.000000", {}, "set_freq: 7100000.000000\nRPRT 0\n"},
      {";M USB 2400", {}, "set_mode: USB 2400;RPRT 0\n"},
      {"f", {.error = ShareError::kTimeout}, "RPRT -5\n"},
      {"+f", {.error = ShareError::kIo}, "get_freq:\nRPRT -6\n"},
      {"v", {}, "VFOA\n"},
      {"V VFOA", {}, "RPRT 0\n"},
      {"t", {}, "0\n"},
      {"+t", {}, "get_ptt:\nPTT: 0\nRPRT 0\n"},
      {"s", {}, "0\nVFOA\n"},
      {"+s", {}, "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
      {"\\chk_vfo", {}, "0\n"},
      {"+\\chk_vfo", {}, "ChkVFO: 0\n"},
      {"\\get_powerstat", {}, "1\n"},
      {"\\get_lock_mode", {}, "0\n"},
      {"q", {}, "RPRT 0\n"},
      {"X", {}, "RPRT -11\n"},
      {"\\set_level AF 0.5", {}, "RPRT -11\n"},
      {"F", {}, "RPRT -1\n"},
      {"F 0", {}, "RPRT -1\n"},
      {"F -7000000", {}, "RPRT -1\n"},
      {"F 7e6", {}, "RPRT -1\n"},
      {"F 0x1000", {}, "RPRT -1\n"},
      {"F 1000000000000", {}, "RPRT -1\n"},
      {"F 7000000 f", {}, "RPRT -1\n"},
      {"M USB", {}, "RPRT -1\n"},
      {"M USB wide", {}, "RPRT -1\n"},
      {"M USB -2", {}, "RPRT -1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FormatShareAnswer(ParseShareLine(c.line), c.reply), c.answer);
  }
}

TEST(ShareCodec, OnlyFrequencyAndModeNeedTheRadio) {
  // "F x" needs no radio because its argument fails to parse; commands with fixed answers never
  // need it.
  const struct {
    const char* line;
    bool radio;
  } cases[] = {
      {"f", true},  {"F 7000000", true}, {"m", true},  {"M AM 0", true},        {"F x", false},
      {"v", false}, {"t", false},        {"q", false}, {"\\dump_state", false}, {"zz", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(NeedsRadio(ParseShareLine(c.line).verb), c.radio);
  }
}

TEST(ShareCodec, SetArgumentsAreTakenExactly) {
  // The fraction is dropped: 14250000.75 gives 14250000.
  const ShareRequest freq = ParseShareLine("F 14250000.75");
  EXPECT_EQ(freq.hz, 14250000u);
  // Leading spaces and the trailing carriage return are ignored, the mode name is upper-cased, and
  // a passband of -1 is kept.
  const ShareRequest mode = ParseShareLine("  M usb -1\r");
  EXPECT_EQ(mode.verb, ShareVerb::kSetMode);
  EXPECT_EQ(mode.mode, "USB");
  EXPECT_EQ(mode.passband, -1);
}

// What the client's open reads: the receive range ends at the radio's top, and the sections
// close where the client expects them to.
TEST(ShareCodec, DumpStateEndsItsSectionsAndTheRangeAtTheRadiosTop) {
  // The range line starts at 10000 and ends at the top passed in; the answer ends with "done" and
  // carries no RPRT line, and "+" only prefixes a header.
  const std::string state = RigctlDumpState(2000000000);
  EXPECT_EQ(state.rfind("1\n2\n0\n10000.000000 2000000000.000000 ", 0), 0u) << state;
  EXPECT_NE(state.find("\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"), std::string::npos);
  EXPECT_NE(state.find("has_get_freq=1\n"), std::string::npos);
  EXPECT_EQ(state.substr(state.size() - 5), "done\n");
  EXPECT_EQ(FormatShareAnswer(ParseShareLine("\\dump_state"), {.hz = 2000000000}), state);
  EXPECT_EQ(FormatShareAnswer(ParseShareLine("+\\dump_state"), {.hz = 2000000000}),
            "dump_state:\n" + state);
}

TEST(ShareCodec, ModesOfTheReceiverTablesInTheProtocolsNames) {
  // Worked: "CW_R" loses its underscore, "S_AM" and "S-AM" both become AMS, and a narrow or wide
  // suffix leaves the name but sets the passband: AM 6000, AM narrow 3000, USB wide 4800.
  const struct {
    const char* model;
    const char* name;
    int passband;
  } cases[] = {
      {"AM", "AM", 6000},        {"AM narrow", "AM", 3000}, {"USB wide", "USB", 4800},
      {"CW_R", "CWR", 500},      {"RTTY_R", "RTTYR", 2400}, {"S_AM", "AMS", 6000},
      {"S-AM", "AMS", 6000},     {"WFM", "WFM", 230000},    {"PKTUSB", "PKTUSB", 2400},
      {"FM narrow", "FM", 7500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const ShareMode mode = ShareModeOf(c.model);
    EXPECT_EQ(mode.name, c.name);
    EXPECT_EQ(mode.passband, c.passband);
  }
}

TEST(ShareCodec, AClientsModeAndWidthPickTheNearestOfTheReceiversFilters) {
  // Against the R75 table: passbands 0 and -1 pick the same AM filter, 2500 the one coded 0x0203
  // and 12000 the one coded 0x0201; WFM and PKTUSB are not in the table, so found is false and the
  // code is not checked.
  const struct {
    const char* name;
    int passband;
    bool found;
    int code;
  } cases[] = {
      {"AM", 0, true, 0x0202},     {"AM", -1, true, 0x0202},   {"AM", 2500, true, 0x0203},
      {"AM", 12000, true, 0x0201}, {"CWR", 500, true, 0x0702}, {"AMS", 6000, true, 0x1102},
      {"WFM", 0, false, 0},        {"PKTUSB", 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.passband));
    const ModeLookup mode = ModelModeFor(ModesR75, c.name, c.passband);
    EXPECT_EQ(mode.found, c.found);
    if (c.found) {
      EXPECT_EQ(mode.code, c.code);
    }
  }
}

}  // namespace
