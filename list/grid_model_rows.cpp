// SPDX-License-Identifier: GPL-3.0-or-later
// The grid model's operations over many rows at once: sorting, removing a set of rows, and
// the rows a filter leaves in view.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "list/grid_model.h"

namespace {

// True when the whole text, blanks around it aside, is one finite decimal number.
template <typename View>
bool ParseNumber(View text, double& value) {
  // The ASCII copy is built in a zero-filled 64-byte buffer for from_chars, which reads only char
  // ranges; the length test keeps the copy under 64 characters.
  const View trimmed = text.trimmed();
  char buffer[64] = {};
  if (trimmed.isEmpty() || trimmed.size() >= qsizetype(sizeof buffer)) return false;
  int length = 0;
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    const char16_t ch = trimmed.at(i).unicode();
    // Any character above 127 means the text is no number, whatever it looks like.
    if (ch > 127) return false;
    buffer[length++] = char(ch);
  }
  const char* begin = buffer;
  const char* end = buffer + length;
  // from_chars refuses a leading '+', so it is skipped. A '-' counts only as the very first
  // character, so "+-5" fails the digit test below while "-5" reaches from_chars whole.
  if (*begin == '+') ++begin;
  const char* digits = begin != end && *begin == '-' && begin == buffer ? begin + 1 : begin;
  // from_chars would also take "inf" and "nan", which are words here.
  if (digits == end || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
    return false;
  // The parse must use every byte: " 12.5 " gives 12.5 and "1e3" gives 1000, while "12abc" stops
  // early and "." reports an error.
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

// One cell's sort key. Empty cells come first, then numbers by value, then other texts:
// comparing a number with a text as texts would make the order depend on the sort's path
// (9.5 < 10 < "5x" < 9.5), so every number goes before every text.
struct SortKey {
  enum Kind : uint8_t { kEmpty, kNumber, kText } kind = kEmpty;
  double number = 0;
  QString folded;
  QString text;
};

// Numbers keep only their value and texts both their own form and a case-folded copy. Each is
// built once per cell rather than once per comparison.
SortKey MakeKey(QAnyStringView text) {
  SortKey key;
  if (text.isEmpty()) return key;
  if (VisitCell(text, [&](auto view) { return ParseNumber(view, key.number); })) {
    key.kind = SortKey::kNumber;
    return key;
  }
  key.kind = SortKey::kText;
  key.text = text.toString();
  key.folded = key.text.toCaseFolded();
  return key;
}

// Kinds order by their enum values. Equal numbers and any two empty cells compare equal, so the
// stable sort keeps such rows as they were. Texts compare case-folded first, then exactly: "apple"
// goes before "Banana", and "ABC" still gets a fixed place before "abc".
int CompareKeys(const SortKey& a, const SortKey& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  if (a.kind == SortKey::kNumber) return a.number < b.number ? -1 : b.number < a.number ? 1 : 0;
  if (a.kind == SortKey::kEmpty) return 0;
  const int folded = a.folded.compare(b.folded);
  return folded != 0 ? folded : a.text.compare(b.text);
}

}  // namespace

void GridModel::SortRows(int first, int last, int firstKey, int lastKey) {
  ++revision_;
  // Clamped to data rows and existing columns; fewer than two rows or no key column leaves the
  // order as it is.
  first = std::max(first, 1);
  last = std::min(last, rows_ - 1);
  firstKey = std::max(firstKey, 0);
  lastKey = std::min(lastKey, cols_ - 1);
  if (last <= first || lastKey < firstKey) return;
  // Compact comes first because the copies below index edited_ and hidden_ by grid row, not
  // through Stored.
  Compact();
  const int count = last - first + 1;
  const int keyCount = lastKey - firstKey + 1;
  std::vector<SortKey> keys;
  // keyCount keys per row, row after row, so the key k of row offset a sits at a * keyCount + k.
  keys.reserve(size_t(count) * size_t(keyCount));
  for (int row = first; row <= last; ++row) {
    for (int col = firstKey; col <= lastKey; ++col) keys.push_back(MakeKey(View(row, col)));
  }
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // order holds row offsets from first, and the first key column that differs decides. Example:
  // rows 3..5 keyed by "10", "9.5" and "5x" give order {1, 0, 2}.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (int k = 0; k < keyCount; ++k) {
      const int c = CompareKeys(keys[size_t(a) * keyCount + k], keys[size_t(b) * keyCount + k]);
      if (c != 0) return c < 0;
    }
    return false;
  });

  const size_t base = At(first, 0);
  // The permuted rows are built in temporaries and copied back, since moving rows in place would
  // overwrite ones still to be read. newRowOf maps each old offset to its new grid row: {4, 3, 5}
  // in the example.
  std::vector<TextStore::Cell> cells(size_t(count) * size_t(cols_));
  std::vector<uint8_t> aligns(cells.size());
  std::vector<uint8_t> edited(static_cast<size_t>(count));
  std::vector<uint8_t> hidden(static_cast<size_t>(count));
  std::vector<int> newRowOf(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const size_t from = base + size_t(order[i]) * size_t(cols_);
    std::copy_n(cells_.begin() + ptrdiff_t(from), cols_, cells.begin() + ptrdiff_t(i) * cols_);
    std::copy_n(aligns_.begin() + ptrdiff_t(from), cols_, aligns.begin() + ptrdiff_t(i) * cols_);
    edited[size_t(i)] = edited_[size_t(first + order[i])];
    hidden[size_t(i)] = hidden_[size_t(first + order[i])];
    newRowOf[size_t(order[i])] = first + i;
  }
  std::copy(cells.begin(), cells.end(), cells_.begin() + ptrdiff_t(base));
  std::copy(aligns.begin(), aligns.end(), aligns_.begin() + ptrdiff_t(base));
  std::copy(edited.begin(), edited.end(), edited_.begin() + first);
  std::copy(hidden.begin(), hidden.end(), hidden_.begin() + first);
  // Hidden flags moved with their rows, so the list of shown rows is built again.
  ShownChanged();
  // Colours outside first..last keep their keys; those inside follow their rows.
  RekeyColours(
      [&](int row) { return row < first || row > last ? row : newRowOf[size_t(row - first)]; });
  RowsChanged(first, last);
}

void GridModel::RemoveRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  // Unless a batch is already open, the removals run frozen, so the view gets one reset from Thaw
  // rather than a signal per row.
  const bool batch = !frozen_;
  if (batch) Freeze();
  ++revision_;
  Compact();
  std::vector<int> newRowOf(size_t(rows_), -1);
  size_t next = 0;
  int kept = 0;
  // One pass, with next pointing at the next row to drop, so the list must be ascending; row 0 is
  // never dropped. Kept rows slide down to index kept, which never exceeds row, so each row is
  // read before anything overwrites it. Example: 6 rows, dropping {2, 4}, gives newRowOf {0, 1,
  // -1, 2, -1, 3} and 4 rows.
  for (int row = 0; row < rows_; ++row) {
    if (next < rows.size() && rows[next] == row && row >= 1) {
      ++next;
      // The dropped row's texts go back to the text store before its cells are overwritten or cut
      // off.
      for (int col = 0; col < cols_; ++col) text_.Release(cells_[At(row, col)]);
      continue;
    }
    newRowOf[size_t(row)] = kept;
    if (kept != row) {
      std::copy_n(cells_.begin() + ptrdiff_t(At(row, 0)), cols_,
                  cells_.begin() + ptrdiff_t(At(kept, 0)));
      std::copy_n(aligns_.begin() + ptrdiff_t(At(row, 0)), cols_,
                  aligns_.begin() + ptrdiff_t(At(kept, 0)));
      edited_[size_t(kept)] = edited_[size_t(row)];
      hidden_[size_t(kept)] = hidden_[size_t(row)];
    }
    ++kept;
  }
  cells_.resize(size_t(kept) * size_t(cols_));
  aligns_.resize(cells_.size());
  edited_.resize(size_t(kept));
  hidden_.resize(size_t(kept));
  // A -1 in newRowOf drops the colours of removed rows.
  RekeyColours([&](int row) { return newRowOf[size_t(row)]; });
  rows_ = kept;
  // With the gap placed at the end, Stored maps every row below rows_ to itself.
  gapAt_ = rows_;
  text_.CompactIfWasteful(cells_);
  ShownChanged();
  // Set by hand because the rows went away under the freeze, so Thaw resets the view once.
  shapeDirty_ = true;
  if (batch) Thaw();
}

void GridModel::SetHiddenRows(const std::vector<uint8_t>& hidden) {
  const bool batch = !frozen_;
  if (batch) Freeze();
  // Every row's flag is rewritten through Stored, as a gap may remain. Row 0 and rows past the
  // vector's end are shown: 5 rows and {0, 1, 0} hide row 1 only.
  filtered_ = !hidden.empty();
  for (int row = 0; row < rows_; ++row)
    hidden_[size_t(Stored(row))] = row >= 1 && size_t(row) < hidden.size() && hidden[size_t(row)];
  ShownChanged();
  // The number of view rows changes even though rows_ does not, so Thaw has to reset the view.
  shapeDirty_ = true;
  if (batch) Thaw();
}

void GridModel::RevealRow(int row) {
  // Rows out of range or already shown change nothing. filtered_ stays set, so the view keeps
  // filtering with one row more.
  if (RowShown(row) || row < 1 || row >= rows_) return;
  const bool batch = !frozen_;
  if (batch) Freeze();
  hidden_[size_t(Stored(row))] = 0;
  ShownChanged();
  shapeDirty_ = true;
  if (batch) Thaw();
}

const std::vector<int>& GridModel::Shown() const {
  // Built lazily in mutable members and kept until ShownChanged; ascending by grid row, which the
  // lower_bound in ViewIndex relies on.
  if (shownValid_) return shown_;
  shown_.clear();
  for (int row = 1; row < rows_; ++row) {
    if (!hidden_[size_t(Stored(row))]) shown_.push_back(row);
  }
  shownValid_ = true;
  return shown_;
}

int GridModel::ViewIndex(int row) const {
  // Without a filter the view index is the grid row minus one, clamped: row 0 gives 0 and rows_
  // gives ShownCount.
  if (!filtered_) return std::clamp(row, 1, rows_) - 1;
  const std::vector<int>& shown = Shown();
  // Example: with shown rows {2, 5, 7}, row 3 gives 1 (row 5) and row 8 gives 3, which is
  // ShownCount.
  return int(std::lower_bound(shown.begin(), shown.end(), row) - shown.begin());
}

int GridModel::GridRow(int view) const {
  if (view < 0 || view >= ShownCount()) return -1;
  // Without a filter, view index v is grid row v + 1, as row 0 is the caption row.
  return filtered_ ? Shown()[size_t(view)] : view + 1;
}
