// SPDX-License-Identifier: GPL-3.0-or-later
#include "tuning/list_filter.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "list/columns.h"
#include "list/flex_grid.h"
#include "list/list_format.h"
#include "tests/widget_app.h"

namespace {

// A schedule of six stations with the columns the on-air rules read.
class ListFilterTest : public ::testing::Test {
 protected:
  // Column 0 stays empty, so each row's seven values fill columns 1 to 7. Row 6 has no frequency,
  // and row 5 carries "8" and "inactive".
  void SetUp() override {
    const QStringList captions = {"", "Freq (kHz)", "Station", "Mode", "UTC", "Days", "P", "Notes"};
    const QStringList rows[] = {
        {"9410.000", "BBC World Service", "AM", "0000-2400", "", "1", ""},
        {"9415.000", "Rádio Nacional da Amazônia", "AM", "0900-1100", "", "1", "Brasília"},
        {"9420.000", "Radio Habana Cuba", "AM", "0900-1100", "irr", "1", ""},
        {"6000.000", "RADIO NACIONAL", "AM", "2200-2300", "", "1", ""},
        {"11730.000", "Voice of Korea", "AM", "0000-2400", "", "8", "inactive"},
        {"", "note without frequency", "", "", "", "", ""},
    };
    grid_.SetCols(int(captions.size()));
    grid_.SetRows(int(std::size(rows)) + 1);
    for (int col = 0; col < captions.size(); ++col) grid_.SetTextMatrix(0, col, captions[col]);
    for (int row = 1; row <= int(std::size(rows)); ++row) {
      for (int col = 1; col < captions.size(); ++col)
        grid_.SetTextMatrix(row, col, rows[row - 1][col - 1]);
    }
  }

  // The rows a query leaves in view, 10:00 UTC on a Friday.
  std::vector<int> Shown(const FilterQuery& query, int offsetColumn = kColFrequency) {
    const std::time_t instant =
        QDateTime(QDate(2026, 12, 11), QTime(10, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const std::vector<uint8_t> hidden =
        filter_.Hidden(grid_, query, instant, offsetColumn, [&](int row, double* khz) {
          const QString cell = grid_.TextMatrix(row, kColFrequency);
          if (cell.isEmpty()) return false;
          *khz = LeadingNumber(cell);
          if (offsetColumn != kColFrequency)
            *khz += LeadingNumber(grid_.TextMatrix(row, offsetColumn));
          return true;
        });
    std::vector<int> shown;
    for (int row = 1; row < grid_.Rows(); ++row) {
      // An empty result from Hidden means no row is hidden.
      if (hidden.empty() || !hidden[size_t(row)]) shown.push_back(row);
    }
    return shown;
  }

  // Declared before grid_, so the application exists before the grid widget is built, since
  // members are initialised in declaration order.
  QApplication& app_ = WidgetApp();
  FlexGrid grid_;
  ListFilter filter_;
};

FilterQuery Words(const char* text) {
  FilterQuery query;
  query.text = QString::fromUtf8(text);
  return query;
}

FilterQuery Near(double centre, double width) {
  FilterQuery query;
  query.near = true;
  query.centreKhz = centre;
  query.widthKhz = width;
  return query;
}

// At 10:00, rows 1 to 3 are on air; row 3's "irr" days count as maybe. Row 4 (2200-2300) is off,
// row 5 is inactive, and row 6 has no frequency. "6" finds row 4 through "6000.000", not row 6
// through its row number. Near 9415 ± 5 includes both 9410 and 9420.
TEST_F(ListFilterTest, EachPartOfTheQueryNarrowsTheRows) {
  FilterQuery onAir;
  onAir.onAirNow = true;
  FilterQuery nearAndOnAir = Near(9415, 5);
  nearAndOnAir.onAirNow = true;
  FilterQuery wordsAndNear = Near(9415, 1);
  wordsAndNear.text = "radio";
  const struct {
    const char* name;
    FilterQuery query;
    std::vector<int> shown;
  } cases[] = {
      {"nothing asked", FilterQuery(), {1, 2, 3, 4, 5, 6}},
      {"accents and case ignored", Words("radio nacional"), {2, 4}},
      {"the query's own accents too", Words("RÁDIO"), {2, 3, 4}},
      {"every word in some column", Words("nacional brasilia"), {2}},
      {"words in any order", Words("cuba habana"), {3}},
      {"a word not in the list", Words("deutsche"), {}},
      {"part of a word", Words("amaz"), {2}},
      {"the number column is not searched", Words("6"), {4}},
      {"near, edges included", Near(9415, 5), {1, 2, 3}},
      {"near, narrow", Near(9415, 1), {2}},
      {"on air: window open, maybe, not the inactive one", onAir, {1, 2, 3}},
      {"near and on air", nearAndOnAir, {1, 2, 3}},
      {"words and near", wordsAndNear, {2}},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.query), c.shown) << c.name;
}

// Cell edits are seen by the next query with no rebuild step. Width 0 matches only the exact
// frequency.
TEST_F(ListFilterTest, EditsAndTheOffsetColumnReachTheNextQuery) {
  EXPECT_EQ(Shown(Words("korea")), (std::vector<int>{5}));
  grid_.SetTextMatrix(3, kColStation, "Voice of Korea relay");
  EXPECT_EQ(Shown(Words("korea")), (std::vector<int>{3, 5}));
  EXPECT_EQ(Shown(Near(9420, 0)), (std::vector<int>{3}));
  grid_.SetTextMatrix(3, kColFrequency, "9500.000");
  EXPECT_EQ(Shown(Near(9420, 0)), (std::vector<int>{}));
  // With an offset column, near goes by the frequency the list tunes.
  grid_.SetTextMatrix(1, 7, "10");
  // Column 7 adds 10 kHz to row 1, so 9410 becomes 9420 and matches, while row 3, now 9500, does
  // not.
  EXPECT_EQ(Shown(Near(9420, 0), 7), (std::vector<int>{1}));
}

}  // namespace
