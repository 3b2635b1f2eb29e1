// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QStringList>

#include "list/schedule_import.h"

// Columns 1 and on of every entry as the reader made them, before the list's normal form.
inline QList<QStringList> Entries(const ScheduleCells& schedule) {
  const CellMatrix& m = schedule.list.cells;
  QList<QStringList> rows;
  for (int r = 1; r <= schedule.entries; ++r) {
    QStringList row;
    for (int c = 1; c < m.cols; ++c) row << m.text.Text(m.cells[size_t(r * m.cols + c)]);
    rows << row;
  }
  return rows;
}
