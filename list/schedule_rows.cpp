// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/schedule_rows.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "common/texts.h"
#include "link/receiver_models.h"
#include "list/columns.h"
#include "list/list_reader.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

// Returns the line starting at at: end is the byte before its terminator and next is where the
// following line begins; at must not exceed size. For "ab\r\ncd" from 0 the LF is at 3 and the CR
// at 2, so end is 2 and next is 4; for "ab\rcd\n" the CR at 2 gives end 2 and next 3.
LineSpan NextLine(const char* data, size_t size, size_t at) {
  LineSpan line{at, at, at};
  const void* found = std::memchr(data + at, '\n', size - at);
  line.end = found != nullptr ? size_t(static_cast<const char*>(found) - data) : size;
  line.next = line.end < size ? line.end + 1 : size;
  // A lone CR ends a line too; files with those have no LF at all, as a rule.
  const void* cr = std::memchr(data + at, '\r', line.end - at);
  if (cr != nullptr) {
    const size_t crAt = size_t(static_cast<const char*>(cr) - data);
    // A CR right before the LF keeps next after the LF, so CRLF counts as one terminator.
    line.next = crAt + 1 == line.end ? line.next : crAt + 1;
    line.end = crAt;
  }
  return line;
}

std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Columns map to bytes one to one unless the text is UTF-8 with a byte above 0x7F; then offsets_
// holds each character's first byte, plus end. Taking at least 1 from Utf8SequenceLength counts an
// invalid byte as one column and keeps the walk moving.
FixedLine::FixedLine(const char* data, size_t at, size_t end, bool utf8)
    : data_(data), at_(at), end_(end) {
  if (!utf8 || std::none_of(data + at, data + end, [](char c) { return c & 0x80; })) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (size_t pos = at; pos < end;) {
    offsets_.push_back(pos);
    pos += size_t(std::max(1, Utf8SequenceLength(bytes + pos, end - pos)));
  }
  offsets_.push_back(end);
}

size_t FixedLine::ByteOf(size_t column) const {
  // Any column past the line's last character gives end_.
  if (offsets_.empty()) return column >= end_ - at_ ? end_ : at_ + column;
  return column >= offsets_.size() ? end_ : offsets_[column];
}

// The bytes of columns first up to last, without blanks at either end; to never falls below from,
// so all blanks give an empty range. For "  AB  " at 0, Slice(0, 6) gives {2, 2}.
ByteRange FixedLine::Slice(size_t first, size_t last) const {
  size_t from = ByteOf(first), to = std::max(from, ByteOf(last));
  while (from < to && IsBlank(data_[from])) ++from;
  while (to > from && IsBlank(data_[to - 1])) --to;
  return {from, to - from};
}

char FixedLine::At(size_t column) const {
  const size_t at = ByteOf(column);
  // A blank past the end, and '?' for a non-ASCII byte, so comparing the result with ASCII letters
  // never matches part of a multibyte character.
  if (at >= end_) return ' ';
  return (data_[at] & 0x80) ? '?' : data_[at];
}

// Bit 0 is Monday and becomes '1': mask 0x05 gives "13". No day and all seven days both give an
// empty string.
std::string MondayFirstDays(unsigned mask) {
  mask &= 0x7f;
  if (mask == 0 || mask == 0x7f) return {};
  std::string days;
  for (int day = 0; day < 7; ++day) {
    if (mask & (1u << day)) days += char('1' + day);
  }
  return days;
}

// Sunday-first mask 0x01 (Sunday) becomes 0x40, which MondayFirstDays writes as "7"; 0x02 (Monday)
// becomes 0x01.
unsigned SundayFirstToMondayFirst(unsigned sundayFirst) {
  // Sunday is the first day there and the last here.
  return ((sundayFirst >> 1) & 0x3f) | ((sundayFirst & 1) << 6);
}

// -1 for anything but digits with at most one point and at least one digit, so signs and a second
// point are refused. " 9410.5 " gives 9410.5; "9410.5.1" and "." give -1.
double PlainKhz(std::string_view text) {
  text = TrimmedView(text);
  bool digits = false, point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      digits = true;
    } else {
      return -1;
    }
  }
  if (!digits) return -1;
  // from_chars, unlike strtod, reads a point as the decimal point in every locale.
  double khz = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), khz);
  return error == std::errc() && end == text.data() + text.size() ? khz : -1;
}

// "2400" passes only as an end; "1260" and "12:0" fail.
bool ValidClockTime(std::string_view hhmm, bool end) {
  if (hhmm.size() != 4 || !std::all_of(hhmm.begin(), hhmm.end(), IsDigit)) return false;
  const int hours = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
  const int minutes = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
  return minutes <= 59 && (hours < 24 || (end && hours == 24 && minutes == 0));
}

// Letters are matched regardless of case, but the receiver's spelling is returned; a null table or
// one with no match gives an empty view.
std::string_view ReceiverModeName(const ModeEntry* modes, std::string_view mode) {
  for (const ModeEntry* e = modes; e != nullptr && e->name != nullptr; ++e) {
    const std::string_view name(e->name);
    if (name.size() == mode.size() &&
        std::equal(name.begin(), name.end(), mode.begin(),
                   [](char a, char b) { return (a | 0x20) == (b | 0x20); }))
      return name;
  }
  return {};
}

bool HasWord(std::string_view text, std::string_view word) {
  // The search restarts one byte after each hit, so a later standalone occurrence is still found
  // after an embedded one: HasWord("USBX USB", "USB") is true, HasWord("USBX", "USB") false.
  for (size_t pos = text.find(word); pos != std::string_view::npos;
       pos = text.find(word, pos + 1)) {
    const size_t end = pos + word.size();
    if ((pos == 0 || !IsWordChar(text[pos - 1])) && (end == text.size() || !IsWordChar(text[end])))
      return true;
  }
  return false;
}

ScheduleRows::ScheduleRows(ScheduleCells* schedule, ListEncoding encoding)
    : schedule_(schedule),
      bytes_(schedule->list.cells.text.narrow()),
      cells_(schedule->list.cells.cells),
      encoding_(encoding) {
  // Row 0 is the captions'; the cells grow with the entries found, not with the lines.
  cells_.resize(size_t(2) * kDatedColumns);
}

// Entry n fills row n, since row 0 holds the captions; the first entry's cells start at
// kDatedColumns. Put, SetField and SetText write into the row added last.
void ScheduleRows::AddEntry() {
  first_ = size_t(++schedule_->entries) * kDatedColumns;
  cells_.resize(first_ + kDatedColumns);
}

void ScheduleRows::Put(int column, TextStore::Cell cell) {
  const size_t index = first_ + size_t(column);
  cells_[index] = cell;
  const char* text = bytes_.data() + cell.at;
  // Only these cells are decoded as UTF-8 in Finish; Latin-1 cells stay as bytes.
  if (encoding_ != ListEncoding::kLatin1 &&
      std::any_of(text, text + cell.length(), [](char c) { return c & 0x80; }))
    nonAscii_.push_back(index);
}

void ScheduleRows::SetField(int column, ByteRange range) {
  if (range.length == 0) return;
  const std::string_view text(bytes_.data() + range.at, range.length);
  // A field without ';' points into the file's own bytes; one with ';' is copied through Append,
  // which writes each ';' as ','.
  if (text.find(';') == std::string_view::npos) {
    Put(column, {uint32_t(range.at), uint32_t(range.length)});
    return;
  }
  // A copy first: appending may move the very bytes being copied.
  scratch_.assign(text);
  SetText(column, scratch_);
}

void ScheduleRows::SetText(int column, std::string_view text) {
  // Append returns an empty cell once the block is too large, so nothing is placed and Finish
  // refuses the file.
  if (text.empty()) return;
  const TextStore::Cell cell = Append(text);
  if (cell.length() > 0) Put(column, cell);
}

TextStore::Cell ScheduleRows::Append(std::string_view text) {
  // Cells address the block with 31 bits.
  if (tooLarge_ || bytes_.size() + text.size() >= TextStore::Cell::kWide) {
    tooLarge_ = true;
    return {};
  }
  char* out = bytes_.Extend(text.size());
  if (out == nullptr) throw std::bad_alloc();
  std::memcpy(out, text.data(), text.size());
  for (char* c = out; c != out + text.size(); ++c) {
    if (*c == ';') *c = ',';
  }
  return {uint32_t(out - bytes_.data()), uint32_t(text.size())};
}

bool ScheduleRows::Finish(const char** refusal) {
  // Too large is reported before empty.
  if (tooLarge_) {
    *refusal = texts::kFileTooLargeText;
    return false;
  }
  if (schedule_->entries == 0) {
    *refusal = texts::kEmptyScheduleText;
    return false;
  }
  CellMatrix& matrix = schedule_->list.cells;
  for (size_t index : nonAscii_) {
    TextStore::Cell& cell = cells_[index];
    const QString text = QString::fromUtf8(bytes_.data() + cell.at, cell.length());
    matrix.text.Set(cell, text);
  }
  ListFileCells& list = schedule_->list;
  list.encoding = encoding_;
  list.header = kScheduleListHeader;
  list.lineCount = schedule_->entries + 1;
  matrix.rows = std::max(list.lineCount, 2);
  matrix.cols = kDatedColumns;
  cells_.resize(size_t(matrix.rows) * kDatedColumns);
  // Cells decoded to wide text no longer use their narrow bytes. The waste is every byte of the
  // block that no narrow cell refers to: a 1000-byte block with 300 referenced bytes has 700 of
  // waste.
  size_t live = 0;
  for (const TextStore::Cell& cell : cells_) {
    if (!cell.wide()) live += cell.length();
  }
  matrix.text.SetWaste(bytes_.size() - live, 0);
  return true;
}
