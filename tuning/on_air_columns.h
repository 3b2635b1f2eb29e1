// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <ctime>

#include "list/columns.h"
#include "list/flex_grid.h"
#include "tuning/on_air.h"
#include "tuning/on_air_days.h"

// The columns the on-air rules read, found once per pass.
class OnAirColumns {
 public:
  explicit OnAirColumns(const FlexGrid& grid)
      : grid_(grid),
        days_(FindDaysColumn(grid)),
        persistence_(FindColumn(grid, QLatin1StringView("P"))),
        start_(FindColumn(grid, QLatin1StringView("Start"))),
        stop_(FindColumn(grid, QLatin1StringView("Stop"))),
        scheduleColumns_(persistence_ >= 0 || start_ >= 0 || stop_ >= 0) {}

  OnAir Evaluate(int row, std::time_t instant) const {
    const OnAir state =
        EvaluateOnAir({grid_.TextView(row, kColUtc), Cell(row, days_), Cell(row, persistence_),
                       Cell(row, start_), Cell(row, stop_)},
                      instant);
    if (scheduleColumns_) return state;
    // Lists made before the schedule kept these columns look as they always did.
    if (state == OnAir::kMaybe) return OnAir::kOn;
    return state == OnAir::kComingUp ? OnAir::kOff : state;
  }

 private:
  QAnyStringView Cell(int row, int col) const {
    return col < 0 ? QAnyStringView() : grid_.TextView(row, col);
  }
  const FlexGrid& grid_;
  int days_, persistence_, start_, stop_;
  bool scheduleColumns_;
};
