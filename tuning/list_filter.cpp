// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuning/list_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "list/flex_grid.h"
#include "tuning/on_air_columns.h"

namespace {

// Cells are joined by a character no folded word holds, so a word never spans two cells.
constexpr char kCellBreak = '\x1f';

// ASCII letters are lowered by adding 32. Other characters lose combining marks, or split into
// their canonical decomposition and fold part by part, or else go through Qt's case folding.
// U+00C1 becomes 'A' plus U+0301, then "a".
void AppendFolded(QString& out, QChar ch) {
  const char16_t code = ch.unicode();
  if (code < 0x80) {
    out.append(code >= u'A' && code <= u'Z' ? QChar(code + 32) : ch);
    return;
  }
  if (ch.isMark()) return;
  const QString decomposed = ch.decomposition();
  if (decomposed.isEmpty() || ch.decompositionTag() != QChar::Canonical) {
    out.append(QString(ch).toCaseFolded());
    return;
  }
  for (const QChar part : decomposed) AppendFolded(out, part);
}

// The folded text as UTF-8, which keeps a word's matches on whole characters and lets the
// search run over bytes. Plain ASCII, most of a list, is folded without a detour.
template <typename View>
void AppendFoldedUtf8(std::string& out, View text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t code = QChar(text.at(i)).unicode();
    if (code < 0x80) {
      out.push_back(char(code >= u'A' && code <= u'Z' ? code + 32 : code));
      continue;
    }
    QString folded;
    AppendFolded(folded, QChar(code));
    out += folded.toStdString();
  }
}

}  // namespace

QStringList FilterQuery::Words() const {
  QStringList words;
  // Splitting is on spaces only. The cell break is taken out so no word spans two cells. A word
  // that folds to nothing is dropped, so it neither matches every row nor makes the query active.
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    QString folded = FoldForSearch(word);
    folded.remove(QLatin1Char(kCellBreak));
    if (!folded.isEmpty()) words.push_back(folded);
  }
  return words;
}

QString FoldForSearch(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (const QChar ch : text) AppendFolded(out, ch);
  return out;
}

// The cache is rebuilt only when the text revision changes. Row 0 and column 0 are skipped, so
// rowStart_[0] and rowStart_[1] are both 0. The last of its rows + 1 entries is the total length.
void ListFilter::FoldTexts(const FlexGrid& grid) {
  if (foldedValid_ && foldedRevision_ == grid.TextRevision()) return;
  const int rows = grid.Rows(), cols = grid.Cols();
  folded_.clear();
  rowStart_.assign(size_t(rows) + 1, 0);
  for (int row = 1; row < rows; ++row) {
    rowStart_[size_t(row)] = folded_.size();
    for (int col = 1; col < cols; ++col) {
      VisitCell(grid.TextView(row, col), [&](auto view) { AppendFoldedUtf8(folded_, view); });
      folded_.push_back(kCellBreak);
    }
  }
  rowStart_[size_t(rows)] = folded_.size();
  foldedRevision_ = grid.TextRevision();
  foldedValid_ = true;
}

// Kept values are reused while the revision, offset column and row count all match. Row 0 and rows
// whose value reports none stay NaN.
void ListFilter::ReadValues(const FlexGrid& grid, int offsetColumn, const RowValue& value) {
  if (valuesRevision_ == grid.TextRevision() && valuesOffset_ == offsetColumn &&
      values_.size() == size_t(grid.Rows()))
    return;
  values_.assign(size_t(grid.Rows()), std::numeric_limits<double>::quiet_NaN());
  for (int row = 1; row < grid.Rows(); ++row) {
    double khz = 0;
    if (value(row, &khz)) values_[size_t(row)] = khz;
  }
  valuesRevision_ = grid.TextRevision();
  valuesOffset_ = offsetColumn;
}

void ListFilter::KeepRowsWith(const QString& word, std::vector<uint8_t>& matched) const {
  std::vector<uint8_t> found(matched.size(), 0);
  const std::string needle = word.toStdString();
  const std::string_view text(folded_);
  // One search through the whole list; after a hit the rest of its row needs no look.
  size_t at = text.find(needle);
  while (at != std::string_view::npos) {
    // The first row start past the hit closes the hit's row. With rowStart_ {0, 0, 10, 25, 40}, a
    // hit at 12 gives 25 at index 3, so row 2, and the search resumes at 25.
    const auto next = std::upper_bound(rowStart_.begin() + 1, rowStart_.end(), at);
    const size_t row = size_t(next - rowStart_.begin()) - 1;
    found[row] = 1;
    if (next == rowStart_.end()) break;
    at = text.find(needle, *next);
  }
  // A row stays only if it held every earlier word and also holds this one.
  for (size_t row = 0; row < matched.size(); ++row) matched[row] &= found[row];
}

std::vector<uint8_t> ListFilter::Hidden(const FlexGrid& grid, const FilterQuery& query,
                                        std::time_t instant, int offsetColumn,
                                        const RowValue& value) {
  if (!query.Active()) return {};
  const int rows = grid.Rows();
  std::vector<uint8_t> shown(size_t(rows), 1);
  // Row 0 is never shown, so it always comes back flagged hidden.
  shown[0] = 0;
  const QStringList words = query.Words();
  if (!words.isEmpty()) {
    FoldTexts(grid);
    for (const QString& word : words) KeepRowsWith(word, shown);
  }
  // The 1e-9 allowance keeps a row that sits exactly at the edge despite rounding: centre 6000 and
  // width 5 keep 5995 through 6005.
  if (query.near) {
    ReadValues(grid, offsetColumn, value);
    for (int row = 1; row < rows; ++row) {
      // A NaN value compares false: a row without a frequency is never near.
      if (shown[size_t(row)] &&
          !(std::fabs(values_[size_t(row)] - query.centreKhz) <= query.widthKhz + 1e-9))
        shown[size_t(row)] = 0;
    }
  }
  if (query.onAirNow) {
    // The columns are found once per pass, and rows already hidden are not evaluated.
    const OnAirColumns columns(grid);
    for (int row = 1; row < rows; ++row) {
      if (!shown[size_t(row)]) continue;
      const OnAir state = columns.Evaluate(row, instant);
      if (state != OnAir::kOn && state != OnAir::kMaybe) shown[size_t(row)] = 0;
    }
  }
  // The kept flags become hide flags.
  for (uint8_t& flag : shown) flag = !flag;
  return shown;
}
