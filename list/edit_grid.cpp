// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/edit_grid.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <algorithm>

#include "list/columns.h"
#include "list/edit_wnd.h"
#include "list/grid_owner.h"
#include "list/typed_chars.h"

// Builds the list's editing grid on FlexGrid: keys, wheel turns and grid notifications arrive
// through the overridden handlers and become cursor steps, block and line moves or edits, and most
// changes end by telling the owner through SetModifiedFlag or OnRowChanged. Row 0 and column 0
// hold captions and row numbers, so the moves and edits work on rows and columns from 1. Vertical
// movement goes through StepRow and ShownRowsIn, so rows a filter hides are skipped and keep their
// cells. BeginEdit opens one of two child editors over the current cell, an edit box or a choice
// list. editRow_ and editCol_ remember that cell until CommitEdit or CancelEdit hides the editor,
// and focus, scroll, resize, leave-cell and wheel events commit an open editor.
CEditGrid::CEditGrid(GridOwner& owner, QWidget* parent) : FlexGrid(parent), owner_(owner) {
  editBox_ = new CEditWnd(this);
  listBox_ = new CEditListBox(this);
}

CEditGrid::~CEditGrid() = default;

int CEditGrid::VisibleRows() const {
  if (Rows() < 2) return 0;
  // The client area runs from inside the frame to the bottom of the cell area, whether the
  // caption row is drawn in the viewport or beside it.
  const int client = viewport()->geometry().bottom() + 1 - contentsRect().top();
  const int rowHeight = RowHeight(1);
  // A zero row height would divide by zero below.
  if (rowHeight <= 0) return 0;
  // E.g. a client height of 230 with a 20-pixel caption row and 21-pixel rows gives (230 - 20) /
  // 21 = 10.
  return std::max(0, (client - RowHeight(0)) / rowHeight);
}

bool CEditGrid::IsRowVisible(int row) const {
  if (!RowShown(row)) return false;
  const int top = ViewIndex(TopRow()), at = ViewIndex(row);
  // View indices are compared, not row numbers, so hidden rows between the top and row take no
  // visible place. With VisibleRows 0 the range is empty and no row counts as visible.
  return top <= at && at <= top + VisibleRows() - 1;
}

void CEditGrid::ScrollToRow(int row, bool down) {
  if (!RowShown(row)) return;
  while (!IsRowVisible(row)) {
    const int top = TopRow();
    SetTopRow(StepRow(top, down ? 1 : -1));
    // SetTopRow clamps at the ends of the scroll range. An unchanged top means no further
    // progress, which ends the loop when the row can never come fully into view.
    if (TopRow() == top) return;
  }
}

void CEditGrid::FollowRow(int row, bool down) {
  if (RowShown(row) && !IsRowVisible(row)) SetTopRow(down ? StepRow(TopRow(), 1) : row);
}

// SetRow and SetCol each collapse the selection onto the current cell, so the corner is set after
// them. Each setter that changes something raises SelectionChanged.
void CEditGrid::Select(int top, int left, int bottom, int right) {
  SetRow(top);
  SetCol(left);
  SetRowSel(bottom);
  SetColSel(right);
}

void CEditGrid::NormalizeSelection() {
  const int row = Row(), col = Col(), rowSel = RowSel(), colSel = ColSel();
  // E.g. Row 5, Col 4, RowSel 2, ColSel 1 becomes the block from (2, 1) to (5, 4).
  Select(std::min(row, rowSel), std::min(col, colSel), std::max(row, rowSel),
         std::max(col, colSel));
}

QStringList CEditGrid::ReadRowCells(int row) const {
  QStringList cells;
  for (int col = 0; col < Cols(); ++col) cells.append(TextMatrix(row, col));
  return cells;
}

void CEditGrid::WriteRowCells(int row, const QStringList& cells) {
  // Starting from the row's current texts keeps column 0, and any column past the end of cells,
  // unchanged.
  QStringList texts = ReadRowCells(row);
  const int end = std::min<int>(Cols(), cells.size());
  for (int col = 1; col < end; ++col) texts[col] = cells[col];
  SetRowTexts(row, texts);
  owner_.SetModifiedFlag(true);
}

void CEditGrid::SwapCells(int row1, int col1, int row2, int col2) {
  const QString first = TextMatrix(row1, col1);
  SetTextMatrix(row1, col1, TextMatrix(row2, col2));
  SetTextMatrix(row2, col2, first);
  owner_.SetModifiedFlag(true);
}

void CEditGrid::ShowColumn(int col) {
  if (!ColIsVisible(col)) SetLeftCol(col);
}

void CEditGrid::MoveBlock(MoveDirection direction) {
  NormalizeSelection();
  const int top = Row(), left = Col(), bottom = RowSel(), right = ColSel();
  RedrawOff batch(*this);
  switch (direction) {
    case MoveDirection::kRight:
      // The last column has nothing to its right to trade places with.
      if (right >= Cols() - 1) break;
      for (int r = top; r <= bottom; ++r)
        for (int k = right; k >= left; --k) SwapCells(r, k, r, k + 1);
      Select(top, left + 1, bottom, right + 1);
      ShowColumn(right + 1);
      break;
    case MoveDirection::kLeft:
      // Column 1 is the leftmost data column; column 0 holds the row numbers.
      if (left < 2) break;
      for (int r = top; r <= bottom; ++r)
        for (int k = left; k <= right; ++k) SwapCells(r, k, r, k - 1);
      Select(top, left - 1, bottom, right - 1);
      ShowColumn(left - 1);
      break;
    case MoveDirection::kDown:
    case MoveDirection::kUp: {
      const bool down = direction == MoveDirection::kDown;
      const std::vector<int> rows = RowsWithNeighbour(top, bottom, down);
      if (rows.empty()) break;
      // The cells travel along the shown rows; a hidden row between them keeps its own.
      for (int k = left; k <= right; ++k) {
        if (down) {
          // E.g. rows 3, 4, 6 with row 5 hidden, moving down: 4 and 6 swap, then 3 and 4, so the
          // old row 6 ends in row 3 and the block sits in rows 4 and 6.
          for (size_t i = rows.size() - 1; i > 0; --i) SwapCells(rows[i - 1], k, rows[i], k);
        } else {
          for (size_t i = 0; i + 1 < rows.size(); ++i) SwapCells(rows[i + 1], k, rows[i], k);
        }
      }
      // The selection spans the block's new first and last shown rows; a hidden row between them
      // lies inside it untouched.
      const int newTop = down ? rows[1] : rows.front();
      const int newBottom = down ? rows.back() : rows[rows.size() - 2];
      Select(newTop, left, newBottom, right);
      // The leading edge of the block is scrolled to: its bottom going down, its top going up.
      ScrollToRow(down ? newBottom : newTop, down);
      break;
    }
  }
}

std::vector<int> CEditGrid::RowsWithNeighbour(int first, int last, bool down) const {
  std::vector<int> rows = ShownRowsIn(first, last);
  if (rows.empty()) return rows;
  const int over = StepRow(down ? rows.back() : rows.front(), down ? 1 : -1);
  // StepRow returns its argument when no shown row lies beyond, e.g. stepping down from the last
  // shown row.
  if (over == (down ? rows.back() : rows.front())) return {};
  down ? void(rows.push_back(over)) : void(rows.insert(rows.begin(), over));
  return rows;
}

void CEditGrid::MoveLines(MoveDirection direction) {
  if (direction != MoveDirection::kUp && direction != MoveDirection::kDown) return;
  const bool down = direction == MoveDirection::kDown;
  const std::vector<int> rows =
      RowsWithNeighbour(std::min(Row(), RowSel()), std::max(Row(), RowSel()), down);
  if (rows.empty()) return;
  const int colSel = ColSel();
  // The line the block moves over takes the place the block leaves; under a filter the
  // block moves past the next line in view, and the hidden lines stay where they are.
  const int over = down ? rows.back() : rows.front();
  {
    RedrawOff batch(*this);
    // The passed-over line's cells are saved before the loop overwrites them. The lines then
    // rotate, e.g. rows 3, 4, 6 moving down: row 6 takes row 4's cells, row 4 takes row 3's, and
    // row 3 takes the saved row 6.
    const QStringList kept = ReadRowCells(over);
    if (down) {
      for (size_t i = rows.size() - 1; i > 0; --i)
        WriteRowCells(rows[i], ReadRowCells(rows[i - 1]));
      WriteRowCells(rows.front(), kept);
    } else {
      for (size_t i = 0; i + 1 < rows.size(); ++i)
        WriteRowCells(rows[i], ReadRowCells(rows[i + 1]));
      WriteRowCells(rows.back(), kept);
    }
    SetRow(down ? rows[1] : rows.front());
    SetRowSel(down ? rows.back() : rows[rows.size() - 2]);
    // Setting Row collapsed the columns; the moved block stays selected as it was.
    SetColSel(colSel);
    // over is now the block's leading line: its last line going down, its first going up.
    FollowRow(over, down);
  }
  owner_.SetModifiedFlag(true);
}

void CEditGrid::ClearCells() {
  NormalizeSelection();
  {
    RedrawOff batch(*this);
    // Hidden rows inside the selection keep their text.
    for (const int r : ShownRowsIn(Row(), RowSel()))
      for (int k = Col(); k <= ColSel(); ++k) SetTextMatrix(r, k, QString());
  }
  owner_.SetModifiedFlag(true);
}

void CEditGrid::ClearLine() {
  const int rowSel = RowSel();
  // SetCol collapses the selection onto the current row, so RowSel is restored before the columns
  // are widened to the last one.
  SetCol(1);
  SetRowSel(rowSel);
  SetColSel(Cols() - 1);
  ClearCells();
}

void CEditGrid::UniformCells() {
  const int row = Row(), col = Col(), rowSel = RowSel(), colSel = ColSel();
  // A one-line selection has no other line to copy into.
  if (row == rowSel) return;
  // The steps point from the current cell towards the corner, so the loops end on rowSel and
  // colSel on whichever side the corner lies. E.g. row 5, rowSel 2 and columns 3 down to 1 copy
  // row 5's texts into rows 4, 3 and 2.
  const int rowStep = row < rowSel ? 1 : -1;
  const int colStep = col <= colSel ? 1 : -1;
  {
    RedrawOff batch(*this);
    for (int k = col;; k += colStep) {
      const QString text = TextMatrix(row, k);
      for (int r = row + rowStep;; r += rowStep) {
        if (RowShown(r)) SetTextMatrix(r, k, text);
        if (r == rowSel) break;
      }
      if (k == colSel) break;
    }
  }
  owner_.SetModifiedFlag(true);
}

void CEditGrid::BeginEdit(int ch) {
  // Backspace, Tab and Escape open no editor, and nothing does while the owner refuses edits.
  if (!owner_.CanEdit() || ch == kCharBackspace || ch == kCharTab || ch == kCharEscape) {
    return;
  }
  const int row = Row(), col = Col();
  // The captions and row numbers are not list data.
  if (row < 1 || col < 1 || row >= Rows() || col >= Cols()) return;
  // A line a filter hides is not on screen to be typed into.
  if (!RowShown(row)) return;
  // A column the layout does not describe cannot be edited.
  if (col >= static_cast<int>(g_columns.size())) return;
  const QRect cell(CellLeft(), CellTop(), CellWidth(), CellHeight());
  // The size passes as ten times the size, truncated: 9.5 becomes 95.
  const EditorFont font{CellFontName(), static_cast<int>(CellFontSize() * 10)};
  const auto typed = static_cast<char32_t>(ch);
  // Recorded before opening so that CommitEdit writes into this cell even if the current cell
  // moves later.
  editRow_ = row;
  editCol_ = col;
  if (const ModeEntry* choices = g_columns[col].choices) {
    // Hiding the other editor leaves only one shown, the one CommitEdit takes its value from.
    editBox_->hide();
    listBox_->SetEditorFont(font);
    listBox_->Load(choices, Text(), typed);
    OpenListBox(cell);
  } else {
    listBox_->hide();
    editBox_->SetEditorFont(font);
    editBox_->Open(Text(), typed, cell);
  }
}

void CEditGrid::OpenListBox(const QRect& cell) {
  ListBoxPlacement placement;
  placement.cell = cell;
  // Counted in view rows, with the current row in both counts: top at view 10, 20 visible rows and
  // the current row at view 15 give 15 rows below and 6 above.
  placement.rowsBelow = ViewIndex(TopRow()) + VisibleRows() - ViewIndex(Row());
  placement.rowsAbove = ViewIndex(Row()) - ViewIndex(TopRow()) + 1;
  placement.itemCount = listBox_->count();
  placement.itemHeight = listBox_->ItemHeight();
  placement.border = listBox_->BorderThickness();
  placement.scrollBarWidth = listBox_->ScrollBarWidth();
  listBox_->Open(ListBoxRect(placement));
}

void CEditGrid::CommitEdit() {
  // Moving focus to the grid and hiding the editor can reach CommitEdit again, through
  // focusInEvent among others; the flag turns that inner call away.
  if (committing_) return;
  QWidget* editor = nullptr;
  QString text;
  if (!editBox_->isHidden()) {
    editor = editBox_;
    text = editBox_->text();
  } else if (!listBox_->isHidden()) {
    editor = listBox_;
    text = listBox_->PendingValue();
  } else {
    return;
  }
  committing_ = true;
  // Hiding a focused editor would pass the focus to whatever widget comes next.
  if (editor->hasFocus() || window()->focusWidget() == editor) setFocus(Qt::OtherFocusReason);
  editor->hide();
  committing_ = false;
  // The list is not edited while a mode runs; starting one takes an open editor in first.
  if (!owner_.CanEdit()) return;
  // The text belongs to the cell it was typed into, even when a command has moved the
  // current cell meanwhile; a cell that no longer exists takes nothing.
  if (editRow_ >= Rows() || editCol_ >= Cols()) return;
  // The current selection is saved, the edit cell is selected so that OnCellCommitted and SetText
  // act on it, and the saved selection is put back afterwards.
  const int row = Row(), col = Col(), rowSel = RowSel(), colSel = ColSel();
  const bool moved = row != editRow_ || col != editCol_;
  if (moved) Select(editRow_, editCol_, editRow_, editCol_);
  owner_.OnCellCommitted(text);
  SetText(text);
  if (moved) Select(row, col, rowSel, colSel);
  owner_.SetModifiedFlag(true);
}

void CEditGrid::CancelEdit() {
  editBox_->hide();
  listBox_->hide();
}

// Only the edit box counts; an open choice list does not.
bool CEditGrid::isEditing() const { return !editBox_->isHidden(); }

int CEditGrid::OpenEditorRow() const {
  return editBox_->isHidden() && listBox_->isHidden() ? -1 : editRow_;
}

bool CEditGrid::Step(MoveDirection direction, bool extend) {
  const bool vertical = direction == MoveDirection::kUp || direction == MoveDirection::kDown;
  const int step = direction == MoveDirection::kUp || direction == MoveDirection::kLeft ? -1 : 1;
  const int from = vertical ? (extend ? RowSel() : Row()) : (extend ? ColSel() : Col());
  // Rows step through StepRow, which skips hidden rows and returns from when no shown row lies
  // that way; columns step by one.
  const int to = vertical ? StepRow(from, step) : from + step;
  // The captions and row numbers are not stepped onto.
  if (to == from || to < 1 || to > (vertical ? Rows() : Cols()) - 1) return false;
  if (vertical) {
    extend ? SetRowSel(to) : SetRow(to);
    // Going down the view follows by one row; going up, the row comes to the top.
    FollowRow(to, step > 0);
  } else {
    extend ? SetColSel(to) : SetCol(to);
    ShowColumn(to);
  }
  return true;
}

void CEditGrid::NextCell() {
  // At the last column the cursor wraps to column 1 of the next shown row; on the last shown row
  // it stays put.
  if (Col() < Cols() - 1) {
    Step(MoveDirection::kRight, false);
  } else if (StepRow(Row(), 1) != Row()) {
    // SetCol comes first because the downward Step keeps the current column.
    SetCol(1);
    Step(MoveDirection::kDown, false);
    ShowColumn(1);
  }
}

void CEditGrid::PreviousCell() {
  if (Col() > 1) {
    Step(MoveDirection::kLeft, false);
  } else if (StepRow(Row(), -1) != Row()) {
    // Likewise the last column is set before stepping up a row.
    SetCol(Cols() - 1);
    Step(MoveDirection::kUp, false);
    ShowColumn(Cols() - 1);
  }
}

void CEditGrid::PageUp(bool extend) {
  RedrawOff batch(*this);
  // Steps one row at a time, up to a screenful, and stops at the first step that cannot move.
  for (int i = VisibleRows(); i > 0 && Step(MoveDirection::kUp, extend); --i) {
  }
}

void CEditGrid::PageDown(bool extend) {
  RedrawOff batch(*this);
  // Down moves one row fewer than up: with 10 visible rows, 9 steps.
  for (int i = VisibleRows() - 1; i > 0 && Step(MoveDirection::kDown, extend); --i) {
  }
}

void CEditGrid::HandleAltKey(int key) {
  if (key == Qt::Key_Up) MoveLines(MoveDirection::kUp);
  if (key == Qt::Key_Down) MoveLines(MoveDirection::kDown);
}

void CEditGrid::HandleKey(const QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const int key = event->key();
  // Every Alt combination goes to HandleAltKey, so Alt with any key but Up or Down does nothing.
  if (modifiers & Qt::AltModifier) {
    HandleAltKey(key);
    return;
  }
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool ctrl = modifiers & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const MoveDirection direction = key == Qt::Key_Up     ? MoveDirection::kUp
                                      : key == Qt::Key_Down ? MoveDirection::kDown
                                      : key == Qt::Key_Left ? MoveDirection::kLeft
                                                            : MoveDirection::kRight;
      // Ctrl with an arrow moves the selected block; Shift moves the selection corner instead of
      // the current cell.
      ctrl ? MoveBlock(direction) : void(Step(direction, shift));
      break;
    }
    case Qt::Key_Home:
      if (ctrl) {
        // The first shown data row, never the caption row.
        SetRow(std::max(StepRow(0, 1), 1));
        SetTopRow(1);
      } else if (shift) {
        if (ColSel() > 1) SetColSel(1);
      } else {
        SetCol(1);
        ShowColumn(1);
      }
      break;
    case Qt::Key_End:
      if (ctrl) {
        // The last shown row, kept at or below the last row.
        SetRow(std::min(StepRow(Rows(), -1), Rows() - 1));
        SetTopRow(Rows() - 1);
      } else if (shift) {
        if (ColSel() < Cols() - 1) SetColSel(Cols() - 1);
      } else {
        SetCol(Cols() - 1);
        ShowColumn(Cols() - 1);
      }
      break;
    case Qt::Key_PageUp:
      PageUp(shift);
      break;
    case Qt::Key_PageDown:
      PageDown(shift);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const int row = Row();
      shift || key == Qt::Key_Backtab ? PreviousCell() : NextCell();
      // Tab reports only a change of row; Delete and unhandled keys return without reporting.
      if (Row() != row) owner_.OnRowChanged();
      return;
    }
    case Qt::Key_Delete:
      ClearCells();
      return;
    default:
      return;
  }
  // Reached by the arrows, Home, End and the page keys, whether or not anything moved.
  owner_.OnRowChanged();
}

void CEditGrid::KeyDown(QKeyEvent* event) { HandleKey(event); }

void CEditGrid::KeyPress(int ch) { BeginEdit(ch); }

void CEditGrid::WheelTurned(int delta) {
  // A wheel turned over an editor reaches the grid without a change of focus.
  CommitEdit();
  const bool extend = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
  // A negative delta steps down, a positive one up. Two steps are tried per call, and a step at
  // either end just fails.
  for (int i = 0; i < 2; ++i) Step(delta < 0 ? MoveDirection::kDown : MoveDirection::kUp, extend);
  owner_.OnRowChanged();
}

void CEditGrid::DblClick() {
  // The owner decides whether a double click opens the editor, which then behaves as if Enter had
  // been typed.
  if (owner_.OnGridDoubleClick()) BeginEdit(kCharEnter);
}

void CEditGrid::EnterCell() { owner_.OnRowChanged(); }

void CEditGrid::LeaveCell() { CommitEdit(); }

// The editor was placed at the cell's rectangle when it opened; a scroll or resize moves the
// cells, so the edit is taken in first.
void CEditGrid::Scroll() { CommitEdit(); }

void CEditGrid::RightButtonDown(const QPoint& point) {
  // Presses on the caption row or the number column open no menu.
  if (MouseRow() < 1 || MouseCol() < 1) return;
  // Posted, so the grid's own handling of the press ends before the menu opens.
  QMetaObject::invokeMethod(
      this, [this, point] { owner_.OnGridRightButton(point); }, Qt::QueuedConnection);
}

void CEditGrid::SelectionChanged() { owner_.OnSelectionChanged(); }

bool CEditGrid::event(QEvent* event) {
  if (event->type() == HandBackEventType()) {
    // By the time CommitEdit runs, the focus-in may already have taken the edit in; CommitEdit
    // then finds no editor shown and returns.
    setFocus(Qt::OtherFocusReason);
    CommitEdit();
    return true;
  }
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt+Up and Alt+Down stay keys of the grid even where a menu names them.
    if ((key->modifiers() & Qt::AltModifier) &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      event->accept();
      return true;
    }
  }
  return FlexGrid::event(event);
}

void CEditGrid::focusInEvent(QFocusEvent* event) {
  FlexGrid::focusInEvent(event);
  // The base handling runs first. Focus coming back to the grid has left the editor, so its edit
  // is taken in.
  CommitEdit();
}

void CEditGrid::resizeEvent(QResizeEvent* event) {
  FlexGrid::resizeEvent(event);
  CommitEdit();
}
