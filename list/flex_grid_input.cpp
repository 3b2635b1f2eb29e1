// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "list/flex_grid.h"
#include "list/grid_model.h"
#include "list/typed_chars.h"

// The grid's keyboard, mouse and wheel: what reaches the editing grid as its events, and the
// selection the mouse makes.

namespace {

// Rows scrolled per standard wheel notch; a notch is 120 in the units of QWheelEvent::angleDelta,
// eighths of a degree.
constexpr int kWheelRowsPerNotch = 3;
constexpr int kWheelNotch = 120;

}  // namespace

void FlexGrid::KeyDown(QKeyEvent*) {}
void FlexGrid::KeyPress(int) {}
void FlexGrid::DblClick() {}
void FlexGrid::EnterCell() {}
void FlexGrid::LeaveCell() {}
void FlexGrid::Scroll() {}
void FlexGrid::RightButtonDown(const QPoint&) {}
void FlexGrid::SelectionChanged() {}

// A notch of 120 adds 360, which gives 3 rows and no rest; a step of 40 adds 120, which gives 1
// row. Division truncates toward zero, so a rest keeps its sign and turning back cancels it first.
void FlexGrid::WheelTurned(int delta) {
  // Fine-grained wheels send small steps; they add up to rows.
  wheelRest_ += delta * kWheelRowsPerNotch;
  const int rows = wheelRest_ / kWheelNotch;
  wheelRest_ -= rows * kWheelNotch;
  // A positive delta, away from the user, moves the top row up; StepRow counts only shown rows, so
  // hidden rows are skipped.
  if (rows != 0) SetTopRow(StepRow(TopRow(), -rows));
}

// KeyDown sees every press first; only then is a character derived for KeyPress. Accepting the
// event keeps it from reaching the parent widget.
void FlexGrid::keyPressEvent(QKeyEvent* event) {
  event->accept();
  KeyDown(event);
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return;
  int ch = 0;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ch = kCharEnter;
  } else {
    // UCS-4 gives a character outside the Basic Multilingual Plane as one code point, not two
    // surrogates; only a printable first code point is passed on, so keys without text raise no
    // KeyPress.
    const QList<uint> chars = event->text().toUcs4();
    if (!chars.isEmpty() && QChar::isPrint(char32_t(chars.first()))) ch = int(chars.first());
  }
  if (ch != 0) KeyPress(ch);
}

bool FlexGrid::focusNextPrevChild(bool) { return false; }

void FlexGrid::TrackMouse(QPoint point) {
  mouseRow_ = RowAtY(point.y());
  mouseCol_ = ColAtX(point.x());
}

// With the same current cell only the corner moves, so a click on the current cell raises no
// LeaveCell or EnterCell.
void FlexGrid::MoveByMouse(int row, int col, int rowSel, int colSel) {
  if (row == row_ && col == col_) {
    SetSelection(row, col, rowSel, colSel);
    return;
  }
  LeaveCell();
  SetSelection(row, col, rowSel, colSel);
  EnterCell();
}

void FlexGrid::MousePress(QMouseEvent* event, QPoint point) {
  event->accept();
  TrackMouse(point);
  drag_ = Drag::kNone;
  // The right button changes neither the selection nor the drag.
  if (event->button() == Qt::RightButton) {
    RightButtonDown(point);
    return;
  }
  const int lastCol = Cols() - 1;
  const int row = mouseRow_, col = mouseCol_;
  // A click outside the cells, with another button, or in a grid with no shown row or no
  // scrollable column selects nothing.
  if (event->button() != Qt::LeftButton || row < 0 || col < 0 || ShownRowCount() < 1 || lastCol < 1)
    return;
  // Whole columns and the whole grid run from the first to the last row in view.
  const int firstRow = StepRow(0, 1), lastRow = StepRow(Rows(), -1);
  if (row >= 1 && col >= 1) {
    // Shift keeps the current cell and moves only the corner, with no LeaveCell or EnterCell.
    if (event->modifiers() & Qt::ShiftModifier)
      SetSelection(row_, col_, row, col);
    else
      MoveByMouse(row, col, row, col);
    drag_ = Drag::kCells;
  } else if (row == 0 && col >= 1) {
    MoveByMouse(firstRow, col, lastRow, col);
    drag_ = Drag::kColumns;
  } else if (col == 0 && row >= 1) {
    MoveByMouse(row, 1, row, lastCol);
    drag_ = Drag::kRows;
  } else {
    // The corner cell selects every scrollable column over the shown rows and starts no drag.
    MoveByMouse(firstRow, 1, lastRow, lastCol);
  }
}

void FlexGrid::MouseMove(QMouseEvent* event, QPoint point) {
  event->accept();
  TrackMouse(point);
  if (drag_ == Drag::kNone) return;
  if (!(event->buttons() & Qt::LeftButton) || Rows() < 2 || Cols() < 2) {
    drag_ = Drag::kNone;
    return;
  }
  // Dragging past the edge of the cells scrolls one row or column per move.
  const QRect cells(ColWidth(0), RowHeight(0), viewport()->width(), viewport()->height());
  if (drag_ != Drag::kColumns) {
    if (point.y() < cells.top()) SetTopRow(StepRow(TopRow(), -1));
    if (point.y() > cells.bottom()) SetTopRow(StepRow(TopRow(), 1));
  }
  if (drag_ != Drag::kRows) {
    if (point.x() < cells.left()) SetLeftCol(LeftCol() - 1);
    if (point.x() > cells.right()) SetLeftCol(LeftCol() + 1);
  }
  // Unbounded lookups, then clamping, keep the corner on the edge row or column while the pointer
  // is past it.
  const int row = std::clamp(RowAtY(point.y(), true), 1, Rows() - 1);
  const int col = std::clamp(ColAtX(point.x(), true), 1, Cols() - 1);
  if (drag_ == Drag::kCells) SetSelection(row_, col_, row, col);
  // A column drag moves only the corner's column and keeps the rows the press chose; a row drag
  // moves only its row.
  if (drag_ == Drag::kColumns) SetSelection(row_, col_, rowSel_, col);
  if (drag_ == Drag::kRows) SetSelection(row_, col_, row, colSel_);
}

void FlexGrid::MouseRelease(QPoint point) {
  TrackMouse(point);
  drag_ = Drag::kNone;
}

// A double click arrives in place of the second press, so it first does what a press does;
// DblClick follows for the left button, after the selection has moved.
void FlexGrid::MouseDoubleClick(QMouseEvent* event, QPoint point) {
  MousePress(event, point);
  if (event->button() == Qt::LeftButton) DblClick();
}

// Event positions are relative to the viewport; adding its offset gives grid widget coordinates,
// where the headers lie at the top and left.
void FlexGrid::mousePressEvent(QMouseEvent* event) {
  MousePress(event, event->position().toPoint() + viewport()->pos());
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
  MouseMove(event, event->position().toPoint() + viewport()->pos());
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  MouseRelease(event->position().toPoint() + viewport()->pos());
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  MouseDoubleClick(event, event->position().toPoint() + viewport()->pos());
}

void FlexGrid::wheelEvent(QWheelEvent* event) {
  event->accept();
  const int delta = event->angleDelta().y();
  if (delta != 0) WheelTurned(delta);
}

void FlexGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  Scroll();
}
