// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/texts.h"
#include "link/receiver_models.h"
#include "list/aoki_import.h"
#include "list/hfcc_import.h"
#include "list/schedule_import.h"
#include "list/schedule_rows.h"
#include "tests/list/file_bytes.h"
#include "tests/list/print_qt.h"
#include "tests/list/schedule_entries.h"

namespace {

// The data directory comes from the QUILVAR_TEST_DATA macro, pasted in front of the file name to
// make one string literal.
const QString kHfccPath = QStringLiteral(QUILVAR_TEST_DATA "/hfcc-a26-excerpt.TXT");
const QString kAokiPath = QStringLiteral(QUILVAR_TEST_DATA "/aoki-a26-excerpt.txt");

// Every Read writes the same file name inside a temporary directory owned by the test, so the path
// an error message names is always dir_.filePath("schedule.txt").
class SourceImportTest : public testing::Test {
 protected:
  // The schedule read from bytes; false with the message when it was refused.
  bool Read(const QByteArray& bytes, const ModeEntry* modes = ModesR75) {
    const QString path = dir_.filePath("schedule.txt");
    WriteBytes(path, bytes);
    // Cleared before each read, so cells or a message from the previous Read cannot pass a check
    // meant for this one.
    schedule_ = ScheduleCells();
    error_.clear();
    return ReadScheduleCells(path, modes, &schedule_, &error_);
  }

  QTemporaryDir dir_;
  ScheduleCells schedule_;
  QString error_;
};

// The sample files' lines, header lines first; entries are the lines after them.
const QByteArray kHfcc = ReadBytes(kHfccPath);
const QByteArray kAoki = ReadBytes(kAokiPath);
// Splitting on '\n' leaves any '\r' on each line, and HfccHead and AokiHead keep it; that is why
// the LF-only cases replace "\r\n" in the heads. For HFCC, index 5 is the 3955 kHz entry and index
// 6 is the 21630 kHz one; for Aoki, index 2 is the first entry.
const QList<QByteArray> kHfccLines = kHfcc.split('\n');
const QList<QByteArray> kAokiLines = kAoki.split('\n');

// HFCC has five header lines and Aoki has two. Each head ends in '\n', so an entry can be appended
// directly after it.
QByteArray HfccHead() { return kHfccLines.mid(0, 5).join('\n') + '\n'; }
QByteArray AokiHead() { return kAokiLines.mid(0, 2).join('\n') + '\n'; }

// A sample line with columns [at, at + text's size) replaced.
QByteArray WithColumns(QByteArray line, int at, const QByteArray& text) {
  // Drops a trailing '\r', so the line comes back with no end of its own and callers add "\n" or
  // "\r\n". WithColumns(line, 0, "") is used just for that.
  line.chop(line.endsWith('\r') ? 1 : 0);
  // replace swaps exactly text.size() bytes starting at at, so the line keeps its length; for
  // example, WithColumns(line, 72, "8") changes column 72 alone.
  return line.replace(at, text.size(), text);
}

// One HFCC file is read under two mode tables: its 3955 kHz entry gets mode "" with ModesR75 but
// "DRM" with ModesPerseus, while AM survives under both.
TEST_F(SourceImportTest, TheSampleFilesBecomeEntries) {
  const struct {
    QString path;
    const ModeEntry* modes;
    ListEncoding encoding;
    QList<QStringList> entries;
  } cases[] = {
      {kHfccPath,
       ModesR75,
       ListEncoding::kUtf8,
       {{"3955.000", "BBC", "", "0459-0600", "", "Eng", "G", "27SE,28NW", "WOF DRM_EUR", "",
         "010926", "251026"},
        {"21630.000", "UAE", "AM", "1400-1430", "12345", "Hau", "UAE", "46SE", "DHA UAE", "",
         "290326", "251026"}}},
      {kHfccPath,
       ModesPerseus,
       ListEncoding::kUtf8,
       {{"3955.000", "BBC", "DRM", "0459-0600", "", "Eng", "G", "27SE,28NW", "WOF DRM_EUR", "",
         "010926", "251026"},
        {"21630.000", "UAE", "AM", "1400-1430", "12345", "Hau", "UAE", "46SE", "DHA UAE", "",
         "290326", "251026"}}},
      {kAokiPath,
       ModesR75,
       ListEncoding::kUtf8,
       {{"198.000", "BBC R4", "AM", "0500-0100", "12345", "English", "G", "", "Droitwich, BBC R4",
         "", "", ""},
        {"225.000", "Polskie Radio 1", "AM", "0440-0450", "123456", "Belarussian", "POL", "",
         "Solec Kujawski, POR", "", "", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    ScheduleCells schedule;
    QString error;
    // The sample paths are read directly, not through the fixture's temporary copy.
    ASSERT_TRUE(ReadScheduleCells(c.path, c.modes, &schedule, &error)) << error.toStdString();
    EXPECT_EQ(schedule.list.header, kScheduleListHeader);
    EXPECT_EQ(schedule.list.encoding, c.encoding);
    // lineCount is the header line plus the entries, which is 3 for two entries.
    EXPECT_EQ(schedule.list.lineCount, c.entries.size() + 1);
    EXPECT_EQ(schedule.skipped, 0);
    EXPECT_EQ(Entries(schedule), c.entries);
  }
}

TEST_F(SourceImportTest, EachFormatIsToldByItsFirstLines) {
  // The entry lines alone, used to build the headerless cases.
  const QByteArray hfccEntries = kHfccLines.mid(5).join('\n');
  const QByteArray aokiEntries = kAokiLines.mid(2).join('\n');
  const struct {
    const char* name;
    QByteArray bytes;
    bool hfcc, aoki;
  } cases[] = {
      {"HFCC", kHfcc, true, false},
      {"HFCC of another notifier", QByteArray(kHfcc).replace("ALL", "BBC"), true, false},
      {"HFCC of a B season", QByteArray(kHfcc).replace("; A26", "; B25"), true, false},
      {"HFCC without its ruler", kHfccLines.mid(0, 2).join('\n') + '\n' + hfccEntries, false,
       false},
      {"HFCC of a C season", QByteArray(kHfcc).replace("; A26", "; C26"), false, false},
      {"HFCC without the blank after the season", QByteArray(kHfcc).replace("; A26 ", ";A26 "),
       false, false},
      {"HFCC's entries alone", hfccEntries, false, false},
      {"Aoki", kAoki, false, true},
      {"Aoki after blank lines", "\r\n  \r\n" + kAoki, false, true},
      {"Aoki spelt right", QByteArray(kAoki).replace("Frequecy", "Frequency"), false, true},
      {"Aoki without Su-W-Sa", QByteArray(kAoki).replace("Su-W-Sa", "Days   "), false, false},
      {"Aoki without its title", kAokiLines.mid(1).join('\n'), false, false},
      {"Aoki's title not first", "Shortwave\r\n" + kAoki, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both detectors look at the raw bytes through a string_view, before any decoding.
    const std::string_view text(c.bytes.constData(), size_t(c.bytes.size()));
    EXPECT_EQ(IsHfccSchedule(text), c.hfcc);
    EXPECT_EQ(IsAokiList(text), c.aoki);
    // Neither is refused as a file of no schedule, as any other text is.
    EXPECT_EQ(Read(c.bytes), c.hfcc || c.aoki) << error_.toStdString();
    // Text that neither detector accepts is refused with the not-a-schedule message naming the
    // file.
    if (!c.hfcc && !c.aoki) {
      EXPECT_EQ(error_, ListFileMessage(texts::kNotAScheduleText, dir_.filePath("schedule.txt")));
    }
  }
}

// HFCC days go by digit value, whatever their order or spacing. For example, "6543" means Fri,
// Thu, Wed and Tue and becomes "2345", and "1" (Sunday) becomes "7". All seven days, or none, give
// an empty cell.
TEST_F(SourceImportTest, DaysAreConvertedToMondayFirst) {
  // HFCC's DAYS (columns 72-78) and Aoki's Su-W-Sa positions (48-54), both Sunday-first.
  const struct {
    const char* hfcc;
    const char* hfccDays;
    const char* aoki;
    const char* aokiDays;
  } cases[] = {
      {"1234567", "", "1234567", ""},       {"23456  ", "12345", " 23456 ", "12345"},
      {"1      ", "7", "1......", "7"},     {"7      ", "6", "......7", "6"},
      {"17     ", "67", "1.....7", "67"},   {"36     ", "25", "..3..6.", "25"},
      {"       ", "", ".......", ""},       {"2345   ", "1234", ".2345..", "1234"},
      {"167    ", "567", "1....67", "567"}, {"1 3 5  ", "247", "   1   ", "7"},
      {"6543   ", "2345", "x.x....", "27"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hfcc) + "|" + c.aoki);
    // The 21630 kHz entry with its days columns overwritten, after the five header lines.
    ASSERT_TRUE(Read(HfccHead() + WithColumns(kHfccLines[6], 72, c.hfcc) + '\n'))
        << error_.toStdString();
    ASSERT_EQ(schedule_.entries, 1);
    // Cell 4 is the days cell, the fifth column.
    EXPECT_EQ(Entries(schedule_)[0][4], c.hfccDays);
    ASSERT_TRUE(Read(AokiHead() + WithColumns(kAokiLines[2], 48, c.aoki) + '\n'))
        << error_.toStdString();
    ASSERT_EQ(schedule_.entries, 1);
    EXPECT_EQ(Entries(schedule_)[0][4], c.aokiDays);
  }
  // The title may count from Monday.
  ASSERT_TRUE(Read(QByteArray(AokiHead()).replace("Day 1 = Sunday", "Day 1 = Monday") +
                   WithColumns(kAokiLines[2], 48, "1.3....") + '\n'));
  // With a Monday-first title, "1.3...." stays "13" and is not shifted. value() turns a missing
  // entry into a failed comparison instead of a crash.
  EXPECT_EQ(Entries(schedule_).value(0).value(4), "13");
}

// HFCC skips frequencies below 100 kHz, such as the band line "    6", and keeps 100. It also
// skips a start of 2400, minutes past 59 (1260), day 8, comments and blank lines, but keeps a stop
// of 2400. Aoki accepts a fractional 68.5 kHz.
TEST_F(SourceImportTest, LinesThatAreNoEntryAreSkippedAndCounted) {
  // The entry with its '\r' chopped, used as the base the cases edit.
  const QByteArray hfccLine = WithColumns(kHfccLines[6], 0, "");
  const QByteArray aokiLine = WithColumns(kAokiLines[2], 0, "");
  const struct {
    const char* name;
    QByteArray head, line;
    bool entry;
  } cases[] = {
      {"HFCC band", HfccHead(), WithColumns(hfccLine, 0, "    6"), false},
      {"HFCC 99 kHz", HfccHead(), WithColumns(hfccLine, 0, "   99"), false},
      {"HFCC 100 kHz", HfccHead(), WithColumns(hfccLine, 0, "  100"), true},
      {"HFCC no frequency", HfccHead(), WithColumns(hfccLine, 0, "     "), false},
      {"HFCC start 2400", HfccHead(), WithColumns(hfccLine, 6, "2400"), false},
      {"HFCC stop 2400", HfccHead(), WithColumns(hfccLine, 11, "2400"), true},
      {"HFCC stop 1260", HfccHead(), WithColumns(hfccLine, 11, "1260"), false},
      {"HFCC day 8", HfccHead(), WithColumns(hfccLine, 72, "8"), false},
      {"HFCC comment", HfccHead(), "; a comment", false},
      {"HFCC blank", HfccHead(), "", false},
      {"Aoki no kHz", AokiHead(), WithColumns(aokiLine, 0, "     "), false},
      {"Aoki 68.5 kHz", AokiHead(), WithColumns(aokiLine, 0, " 68.5"), true},
      {"Aoki bad time", AokiHead(), WithColumns(aokiLine, 38, "0500 0100"), false},
      {"Aoki repeated header", AokiHead(), WithColumns(kAokiLines[1], 0, ""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A kept entry beside the case, so the file is never empty.
    const QByteArray kept = c.head == HfccHead() ? hfccLine : aokiLine;
    ASSERT_TRUE(Read(c.head + kept + "\r\n" + c.line + "\r\n")) << error_.toStdString();
    // Each case adds either one entry or one skipped line to the single kept entry.
    EXPECT_EQ(schedule_.entries, c.entry ? 2 : 1);
    EXPECT_EQ(schedule_.skipped, c.entry ? 0 : 1);
  }
  // A header with no entries is refused with its own message, not the not-a-schedule one.
  EXPECT_FALSE(Read(HfccHead()));
  EXPECT_EQ(error_, ListFileMessage(texts::kEmptyScheduleText, dir_.filePath("schedule.txt")));
}

TEST_F(SourceImportTest, LineEndsMarksShortLinesAndFlags) {
  const QByteArray hfccLine = WithColumns(kHfccLines[5], 0, "");
  const QByteArray aokiLine = WithColumns(kAokiLines[2], 0, "");
  // The UTF-8 byte order mark, which turns the encoding into kUtf8WithBom.
  const QByteArray bom = "\xEF\xBB\xBF";
  // 0xC3 0xA1 is one character in two bytes, so the name is 33 bytes. Replacing 32 bytes with it
  // shifts every later byte by one, while the character columns still line up.
  const QByteArray kWideName = "R\xC3\xA1" + QByteArray(30, 'd');  // 32 characters
  // One entry each; the cells asked about, by column (1 = the frequency).
  const struct {
    const char* name;
    QByteArray bytes;
    ListEncoding encoding;
    QList<std::pair<int, QString>> cells;
  } cases[] = {
      {"HFCC, LF ends",
       QByteArray(HfccHead()).replace("\r\n", "\n") + hfccLine + "\n",
       ListEncoding::kUtf8,
       {{1, "3955.000"}, {9, "WOF DRM_EUR"}, {12, "251026"}}},
      {"HFCC, its mark",
       bom + HfccHead() + hfccLine,
       ListEncoding::kUtf8WithBom,
       {{1, "3955.000"}, {2, "BBC"}}},
      {"HFCC, Latin-1 note",
       HfccHead() + hfccLine.left(151) + "Caf\xE9",
       ListEncoding::kLatin1,
       {{9, QString::fromLatin1("WOF Caf\xE9")}}},
      {"HFCC, short of the notes",
       HfccHead() + hfccLine.left(94),
       ListEncoding::kUtf8,
       {{3, "AM"}, {6, ""}, {7, ""}, {9, "WOF"}, {12, "251026"}}},
      {"HFCC, short of the dates",
       HfccHead() + hfccLine.left(80),
       ListEncoding::kUtf8,
       {{5, ""}, {11, ""}, {12, ""}}},
      {"HFCC, short of its days",
       HfccHead() + hfccLine.left(15),
       ListEncoding::kUtf8,
       {{1, "3955.000"}, {4, "0459-0600"}, {5, ""}, {3, "AM"}}},
      {"HFCC, T on a receiver with USB",
       HfccHead() + WithColumns(hfccLine, 94, "T"),
       ListEncoding::kUtf8,
       {{3, "USB"}}},
      {"HFCC, an unknown MOD",
       HfccHead() + WithColumns(hfccLine, 94, "Q"),
       ListEncoding::kUtf8,
       {{3, ""}}},
      {"HFCC, a separator in the notes",
       HfccHead() + hfccLine.left(151) + "a;b",
       ListEncoding::kUtf8,
       {{9, "WOF a,b"}}},
      {"Aoki, LF ends",
       QByteArray(AokiHead()).replace("\r\n", "\n") + aokiLine + "\n",
       ListEncoding::kUtf8,
       {{2, "BBC R4"}, {9, "Droitwich, BBC R4"}}},
      {"Aoki, off the air",
       AokiHead() + WithColumns(aokiLine, 5, "x"),
       ListEncoding::kUtf8,
       {{1, "198.000"}, {9, "Droitwich, BBC R4"}, {10, "8"}}},
      {"Aoki, starred",
       AokiHead() + WithColumns(aokiLine, 5, "*"),
       ListEncoding::kUtf8,
       {{9, "* Droitwich, BBC R4"}, {10, ""}}},
      {"Aoki, DRM",
       AokiHead() + WithColumns(aokiLine, 6, "BBC (DRM)"),
       ListEncoding::kUtf8,
       {{3, ""}}},
      {"Aoki, digital",
       AokiHead() + WithColumns(aokiLine, 56, "Hind(Digital)"),
       ListEncoding::kUtf8,
       {{3, ""}, {6, "Hind(Digital)"}}},
      {"Aoki, USB",
       AokiHead() + aokiLine.left(129) + "Navy USB",
       ListEncoding::kUtf8,
       {{3, "USB"}, {9, "Droitwich, Navy USB"}}},
      {"Aoki, short of location",
       AokiHead() + aokiLine.left(56),
       ListEncoding::kUtf8,
       {{6, ""}, {7, ""}, {9, ""}, {5, "12345"}}},
      // A name filling its column: counted in bytes, the time would start inside it.
      {"Aoki, UTF-8 counts characters",
       bom + AokiHead() + QByteArray(aokiLine).replace(6, 32, kWideName),
       ListEncoding::kUtf8WithBom,
       {{2, QString::fromUtf8(kWideName)}, {4, "0500-0100"}, {7, "G"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case holds exactly one entry and no skipped line.
    ASSERT_TRUE(Read(c.bytes)) << error_.toStdString();
    ASSERT_EQ(schedule_.entries, 1);
    EXPECT_EQ(schedule_.skipped, 0);
    EXPECT_EQ(schedule_.list.encoding, c.encoding);
    const QStringList entry = Entries(schedule_)[0];
    // Columns count from 1; value(column - 1) gives "" for a cell past the end, so a short entry
    // fails by comparison.
    for (const auto& [column, text] : c.cells) EXPECT_EQ(entry.value(column - 1), text) << column;
  }
}

}  // namespace
