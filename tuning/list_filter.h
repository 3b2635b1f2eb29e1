// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class FlexGrid;

// What the filter bar asks for; a row stays in view when it meets every part that is on.
struct FilterQuery {
  // Words, each to be found in some cell of the row, without regard to case or accents.
  QString text;
  // On the air now, or maybe.
  bool onAirNow = false;
  // Within widthKhz of centreKhz; off while there is no centre to go by.
  bool near = false;
  double centreKhz = 0;
  double widthKhz = 5;

  bool Active() const { return !Words().isEmpty() || onAirNow || near; }
  QStringList Words() const;
};

// Folds a text for searching: lower case, accents and other combining marks dropped, so
// "radio nacional" finds "Rádio Nacional".
QString FoldForSearch(QStringView text);

// Decides which rows of a list a query hides. The folded texts and the rows' kHz values are
// kept between calls and made again only when the list's texts change, so a letter typed into
// the filter costs one search over the list.
class ListFilter {
 public:
  // A row's kHz value as the list tunes it (offset column included); false for none.
  using RowValue = std::function<bool(int row, double* khz)>;

  // A flag per grid row, set for the rows to hide; empty when the query hides nothing.
  std::vector<uint8_t> Hidden(const FlexGrid& grid, const FilterQuery& query, std::time_t instant,
                              int offsetColumn, const RowValue& value);

 private:
  void FoldTexts(const FlexGrid& grid);
  void ReadValues(const FlexGrid& grid, int offsetColumn, const RowValue& value);
  // Clears matched[row] for every row in which word is not found.
  void KeepRowsWith(const QString& word, std::vector<uint8_t>& matched) const;

  // Every row's cells, folded, one after the other; rowStart_[r] is where row r begins.
  std::string folded_;
  std::vector<size_t> rowStart_;
  uint64_t foldedRevision_ = 0;
  bool foldedValid_ = false;

  std::vector<double> values_;  // NaN for a row without a frequency
  uint64_t valuesRevision_ = 0;
  int valuesOffset_ = -1;
};
