// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/flex_grid.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

#include "list/grid_model.h"
#include "list/grid_parts.h"

namespace {

// Implements a grid of text cells on a QTableView over a GridModel. Grid row 0 and column 0 are
// fixed cells drawn by the two headers and a corner widget, and grid column c is model column c -
// 1. The current cell and the selection corner live in row_, col_, rowSel_ and colSel_ rather than
// in Qt's selection, and they change only through SetSelection, which raises SelectionChanged.
// Rows a filter hides are mapped between grid rows and view positions through ViewIndex and
// GridRow. While redraw is off the model is frozen; once its shape changes, TopRow, LeftCol, ColX
// and RowY answer from pendingTop_, pendingLeft_, colWidths_ and rowHeight_ until SetRedraw(true)
// thaws the model and applies them.
constexpr int kDefaultColWidth = 64;
constexpr int kDefaultNumberWidth = 50;

// Rounds towards negative infinity for a positive b: FloorDiv(-1, 21) is -1 where -1 / 21 would be
// 0, so a y just above a row maps to the row before it.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new GridModel(this)) {
  hHeader_ = new GridHeader(Qt::Horizontal, this);
  vHeader_ = new GridHeader(Qt::Vertical, this);
  setHorizontalHeader(hHeader_);
  setVerticalHeader(vHeader_);
  setModel(model_);
  setItemDelegate(new GridDelegate(this));
  corner_ = new GridCorner(this);
  setCornerButtonEnabled(false);

  setFrameShape(QFrame::NoFrame);
  // The current cell moves only through the grid's operations and its own mouse handling.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setAutoScroll(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setWordWrap(false);
  setTextElideMode(Qt::ElideNone);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  setMouseTracking(true);

  hHeader_->setSectionResizeMode(QHeaderView::Interactive);
  hHeader_->setDefaultSectionSize(kDefaultColWidth);
  vHeader_->setSectionResizeMode(QHeaderView::Fixed);
  vHeader_->SetExtent(kDefaultNumberWidth);
  // colWidths_ is indexed by grid column. Entry 0 is not read for column 0's width, which ColWidth
  // takes from the vertical header's extent.
  colWidths_.assign(1, kDefaultNumberWidth);
  connect(hHeader_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // Header section s is grid column s + 1. A section beyond the recorded columns is ignored; a
    // width dragged by the user is kept for ApplyColumnWidths.
    if (size_t(logical) + 1 < colWidths_.size()) colWidths_[size_t(logical) + 1] = size;
  });
  ApplyFontMetrics();
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::Rows() const { return model_->Rows(); }

void FlexGrid::SetRows(int rows) {
  // At least the caption row remains.
  rows = std::max(rows, 1);
  if (rows == Rows()) return;
  // Called before the model changes shape, so a frozen batch remembers the scroll position while
  // the view still has it.
  BeforeShapeChange();
  model_->Resize(rows, Cols());
  ClampSelection();
}

int FlexGrid::Cols() const { return model_->Cols(); }

void FlexGrid::SetCols(int cols) {
  cols = std::max(cols, 1);
  if (cols == Cols()) return;
  BeforeShapeChange();
  model_->Resize(Rows(), cols);
  // New columns start at the default width. While the shape is pending the header is left alone
  // until SetRedraw applies the widths.
  colWidths_.resize(size_t(cols), kDefaultColWidth);
  if (!model_->ShapePending()) ApplyColumnWidths();
  ClampSelection();
}

void FlexGrid::SetRow(int row) {
  // Out-of-range values are ignored. Setting the row collapses the selection to the single cell
  // (row, col_).
  if (row >= 0 && row < Rows()) SetSelection(row, col_, row, col_);
}

void FlexGrid::SetCol(int col) {
  if (col >= 0 && col < Cols()) SetSelection(row_, col, row_, col);
}

void FlexGrid::SetRowSel(int row) {
  if (row >= 0 && row < Rows()) SetSelection(row_, col_, row, colSel_);
}

void FlexGrid::SetColSel(int col) {
  if (col >= 0 && col < Cols()) SetSelection(row_, col_, rowSel_, col);
}

void FlexGrid::SetSelection(int row, int col, int rowSel, int colSel) {
  // Repeating the current selection raises no SelectionChanged.
  if (row == row_ && col == col_ && rowSel == rowSel_ && colSel == colSel_) return;
  row_ = row;
  col_ = col;
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (redraw_) viewport()->update();
  SelectionChanged();
}

void FlexGrid::ClampSelection() {
  const int lastRow = Rows() - 1, lastCol = Cols() - 1;
  // Run after the model shrinks, so that no corner points past the last row or column.
  SetSelection(std::min(row_, lastRow), std::min(col_, lastCol), std::min(rowSel_, lastRow),
               std::min(colSel_, lastCol));
}

void FlexGrid::SyncLayout() const {
  // Qt lays the rows out later; the scroll range must reflect the rows of now.
  const_cast<FlexGrid*>(this)->executeDelayedItemsLayout();
}

int FlexGrid::MaxTopView() const {
  if (!model_->ShapePending()) {
    SyncLayout();
    return verticalScrollBar()->maximum();
  }
  // As the view will compute it once it knows the rows: the last rows that fit whole.
  const int fit = std::max(1, viewport()->height() / std::max(1, rowHeight_));
  return std::max(0, model_->ShownCount() - fit);
}

int FlexGrid::MaxTopRow() const { return TopOf(MaxTopView()); }

int FlexGrid::TopOf(int view) const { return std::max(model_->GridRow(view), 1); }

int FlexGrid::MaxLeftCol() const {
  if (!model_->ShapePending()) {
    SyncLayout();
    // Scrolling is per item, so scroll value v puts model column v, grid column v + 1, at the left
    // edge.
    return horizontalScrollBar()->maximum() + 1;
  }
  int fit = 0, used = 0;
  for (int col = Cols() - 1; col >= 1; --col) {
    used += colWidths_[size_t(col)];
    if (used > viewport()->width()) break;
    ++fit;
  }
  // Counts the columns from the right that fit whole, at least one. A 200-pixel viewport over grid
  // columns 1 to 5 of 64 pixels each fits 3, giving 6 - 1 - 3 + 1 = 3.
  return std::max(1, Cols() - 1 - std::max(fit, 1) + 1);
}

int FlexGrid::TopRow() const {
  // The stored top is capped by the highest top the new shape allows.
  if (model_->ShapePending()) return std::min(pendingTop_, MaxTopRow());
  SyncLayout();
  // Scrolled to the end, the view aligns the last row with the bottom edge, and the row at
  // the top edge may be cut off; the first row in view is the first one that starts in it.
  const int index = rowAt(0);
  // With no row at the top edge, the scroll value gives the top; under per-item scrolling it is a
  // view index.
  if (index < 0) return TopOf(verticalScrollBar()->value());
  const bool cut = rowViewportPosition(index) < 0 && index + 1 < model_->ShownCount() &&
                   rowViewportPosition(index + 1) < viewport()->height();
  return TopOf(index + (cut ? 1 : 0));
}

void FlexGrid::SetTopRow(int row) {
  // Clamped to the scroll range in view indices. While the shape is pending, only the grid row is
  // stored, for SetRedraw to apply.
  const int view = std::clamp(model_->ViewIndex(row), 0, MaxTopView());
  if (model_->ShapePending()) {
    pendingTop_ = TopOf(view);
    return;
  }
  verticalScrollBar()->setValue(view);
}

int FlexGrid::LeftCol() const {
  if (model_->ShapePending()) return std::min(pendingLeft_, MaxLeftCol());
  SyncLayout();
  // As for TopRow: scrolled to the end, the column at the left edge may be cut off.
  const int index = columnAt(0);
  if (index < 0) return horizontalScrollBar()->value() + 1;
  const bool cut = columnViewportPosition(index) < 0 && index + 2 < Cols() &&
                   columnViewportPosition(index + 1) < viewport()->width();
  // index is a model column, so the grid column is index + 1, or index + 2 when that one is cut
  // off. The test index + 2 < Cols() asks that such a next column exists.
  return index + (cut ? 2 : 1);
}

void FlexGrid::SetLeftCol(int col) {
  col = std::clamp(col, 1, MaxLeftCol());
  if (model_->ShapePending()) {
    pendingLeft_ = col;
    return;
  }
  horizontalScrollBar()->setValue(col - 1);
}

void FlexGrid::BeforeShapeChange() {
  // Only the first shape change while frozen records the position, read from the view's current
  // layout.
  if (!model_->Frozen() || model_->ShapePending()) return;
  pendingTop_ = TopRow();
  pendingLeft_ = LeftCol();
}

QString FlexGrid::Text() const { return model_->Text(row_, col_); }

void FlexGrid::SetText(const QString& text) { SetTextMatrix(row_, col_, text); }

QString FlexGrid::TextMatrix(int row, int col) const { return model_->Text(row, col); }

QAnyStringView FlexGrid::TextView(int row, int col) const { return model_->View(row, col); }

void FlexGrid::AdoptCells(CellMatrix&& matrix) {
  // A shape counts at least one row and one column, as SetRows and SetCols also keep.
  if (std::max(matrix.rows, 1) != Rows() || std::max(matrix.cols, 1) != Cols()) BeforeShapeChange();
  model_->Adopt(std::move(matrix));
  colWidths_.resize(size_t(Cols()), kDefaultColWidth);
  if (!model_->ShapePending()) ApplyColumnWidths();
  ClampSelection();
  corner_->update();
}

bool FlexGrid::RowEdited(int row) const { return model_->RowEdited(row); }

void FlexGrid::ForgetEdits() { model_->ForgetEdits(); }

const TextStore::Cell* FlexGrid::RowCells(int row) const { return model_->RowCells(row); }

const TextStore& FlexGrid::CellTexts() const { return model_->Store(); }
uint64_t FlexGrid::TextRevision() const { return model_->TextRevision(); }

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
  model_->SetText(row, col, text);
  // The corner widget draws cell (0, 0), so it is repainted separately.
  if (row == 0 && col == 0) corner_->update();
}

void FlexGrid::SetRowTexts(int row, QStringList texts) {
  model_->SetRowTexts(row, std::move(texts));
  if (row == 0) corner_->update();
}

void FlexGrid::NumberRows() {
  // Fixed cells share one default colour: a corner without a colour of its own, or with
  // that one, leaves the numbers without one too, as SetCellBackColor would.
  const QColor corner = model_->BackColor(0, 0);
  const bool isDefault = !corner.isValid() || corner.rgba() == DefaultBackColor(1, 0).rgba();
  model_->NumberRows(isDefault ? QColor() : corner);
}

void FlexGrid::SetRedraw(bool on) {
  // Turning redraw on when it is already on still repaints; turning it off twice does nothing.
  if (on == redraw_) {
    if (on) Refresh();
    return;
  }
  redraw_ = on;
  if (!on) {
    model_->Freeze();
    setUpdatesEnabled(false);
    return;
  }
  const bool shapeChanged = model_->ShapePending();
  // Read before Thaw, while they still come from the stored positions rather than from the view's
  // scroll bars.
  const int top = TopRow(), left = LeftCol();
  model_->Thaw();
  if (shapeChanged) {
    // After a shape change, the widths and the remembered scroll position are applied to the new
    // layout.
    ApplyColumnWidths();
    SetTopRow(top);
    SetLeftCol(left);
  }
  setUpdatesEnabled(true);  // one repaint of everything
}

int FlexGrid::ColX(int col) const {
  if (col <= 0) return 0;
  if (!model_->ShapePending()) {
    SyncLayout();
    return viewport()->x() + columnViewportPosition(col - 1);
  }
  // The view does not know the columns yet: as it will lay them out from LeftCol.
  const int left = LeftCol();
  int x = viewport()->x();
  // E.g. with LeftCol 3, column 5 starts w3 + w4 right of the viewport's left edge, and column 2
  // starts w2 left of it.
  for (int c = left; c < col; ++c) x += colWidths_[size_t(c)];
  for (int c = col; c < left; ++c) x -= colWidths_[size_t(c)];
  return x;
}

int FlexGrid::RowY(int row) const {
  if (row <= 0) return 0;
  if (!model_->ShapePending()) {
    SyncLayout();
    return viewport()->y() + rowViewportPosition(model_->ViewIndex(row));
  }
  // Every data row is rowHeight_ high, so the distance in view rows from the top row gives the
  // offset.
  return viewport()->y() + (model_->ViewIndex(row) - model_->ViewIndex(TopRow())) * rowHeight_;
}

int FlexGrid::RowAtY(int y, bool unbounded) const {
  const int top = viewport()->y();
  if (!unbounded) {
    // Bounded: -1 outside the grid's height, 0 over the caption row.
    if (y < 0 || y >= top + viewport()->height()) return -1;
    if (y < top) return 0;
  }
  // Every data row is as high as the next, so the rows count on from the first in view,
  // wherever the view has placed it.
  const int first = TopRow();
  // E.g. with the top row at view 10, its top at y 24 and 21-pixel rows, y 70 gives 10 +
  // FloorDiv(46, 21) = 12.
  const int view = model_->ViewIndex(first) + FloorDiv(y - RowY(first), std::max(1, rowHeight_));
  if (!unbounded) return model_->GridRow(view);
  // Without a filter, view index v is grid row v + 1, which may lie past the last row. With a
  // filter the index is first clamped to the shown rows.
  if (!model_->Filtered()) return view + 1;
  return model_->GridRow(std::clamp(view, 0, model_->ShownCount() - 1));
}

int FlexGrid::ColAtX(int x, bool unbounded) const {
  const int left = viewport()->x();
  if (!unbounded) {
    if (x < 0 || x >= left + viewport()->width()) return -1;
    // Bounded: -1 outside the width, 0 over the number column. Unbounded, any x left of the cells
    // gives the column before LeftCol.
    if (x < left) return 0;
  } else if (x < left) {
    return LeftCol() - 1;
  }
  int col = LeftCol();
  if (col >= Cols()) return unbounded ? Cols() : -1;
  int edge = ColX(col);
  // A column cut off at the left edge lies before LeftCol.
  while (col > 1 && x < edge) edge -= colWidths_[size_t(--col)];
  for (; col < Cols(); ++col) {
    edge += colWidths_[size_t(col)];
    if (x < edge) return col;
  }
  // Past the last column: Cols() when unbounded, else -1.
  return unbounded ? Cols() : -1;
}

int FlexGrid::CellLeft() const { return ColX(col_); }

int FlexGrid::CellTop() const { return RowY(row_); }

int FlexGrid::CellWidth() const { return ColWidth(col_); }

int FlexGrid::CellHeight() const { return RowHeight(row_); }

QString FlexGrid::CellFontName() const { return font().family(); }

double FlexGrid::CellFontSize() const {
  const QFont& f = font();
  if (f.pointSizeF() > 0) return f.pointSizeF();
  // A font sized in pixels has no point size. E.g. 16 pixels at 96 dpi is 16 * 72 / 96 = 12
  // points.
  return f.pixelSize() * 72.0 / logicalDpiY();
}

QColor FlexGrid::DefaultBackColor(int row, int col) const {
  // Fixed cells share the corner's colour; cells with none of their own cost nothing.
  return palette().color(row == 0 || col == 0 ? QPalette::Button : QPalette::Base);
}

QColor FlexGrid::CellBackColor() const {
  const QColor own = model_->BackColor(row_, col_);
  return own.isValid() ? own : DefaultBackColor(row_, col_);
}

void FlexGrid::SetCellBackColor(const QColor& colour) {
  const bool isDefault = !colour.isValid() || colour.rgba() == DefaultBackColor(row_, col_).rgba();
  // A colour equal to the default is stored as none, so that cells with the default cost nothing.
  model_->SetBackColor(row_, col_, isDefault ? QColor() : colour);
  if (row_ == 0 && col_ == 0) corner_->update();
}

int FlexGrid::CellAlignment() const { return model_->Alignment(row_, col_); }

void FlexGrid::SetCellAlignment(int alignment) {
  model_->SetAlignment(row_, col_, alignment);
  if (row_ == 0 && col_ == 0) corner_->update();
}

int FlexGrid::ColWidth(int col) const {
  if (col == 0) return vHeader_->Extent();
  // Columns outside the grid are 0 wide.
  return col > 0 && col < Cols() ? colWidths_[size_t(col)] : 0;
}

void FlexGrid::SetColWidth(int col, int pixels) {
  pixels = std::max(pixels, 0);
  if (col == 0) {
    vHeader_->SetExtent(pixels);
    updateGeometries();
    return;
  }
  if (col < 0 || col >= Cols()) return;
  colWidths_[size_t(col)] = pixels;
  // While the shape is pending, or before the header has the section, only the stored width
  // changes; ApplyColumnWidths applies it later.
  if (model_->ShapePending() || col - 1 >= hHeader_->count()) return;
  hHeader_->resizeSection(col - 1, pixels);
  updateGeometries();  // the view would only do it on its next timer tick
}

int FlexGrid::RowHeight(int row) const {
  if (row == 0) return hHeader_->Extent();
  // Every data row shares rowHeight_; row 0 takes the horizontal header's extent.
  return row > 0 && row < Rows() ? rowHeight_ : 0;
}

bool FlexGrid::ColIsVisible(int col) const {
  if (col == 0) return true;
  if (col < LeftCol() || col >= Cols()) return false;
  // Only a column that fits whole before the right edge counts.
  return ColX(col) + colWidths_[size_t(col)] <= viewport()->x() + viewport()->width();
}

void FlexGrid::ApplyColumnWidths() {
  for (int col = 1; col < Cols() && col - 1 < hHeader_->count(); ++col) {
    // Only sections whose size differs are resized.
    if (hHeader_->sectionSize(col - 1) != colWidths_[size_t(col)])
      hHeader_->resizeSection(col - 1, colWidths_[size_t(col)]);
  }
  updateGeometries();
}

void FlexGrid::ApplyFontMetrics() {
  // E.g. a font 15 pixels high gives 21-pixel rows, and the caption row gets the same height.
  rowHeight_ = fontMetrics().height() + 6;
  vHeader_->setDefaultSectionSize(rowHeight_);
  hHeader_->SetExtent(rowHeight_);
  updateGeometries();
}

void FlexGrid::Sort() {
  int first = std::min(row_, rowSel_), last = std::max(row_, rowSel_);
  // With a single row selected, all data rows are sorted; otherwise only the selected rows. Either
  // way the sort is keyed on the selected columns.
  if (row_ == rowSel_) {
    first = 1;
    last = Rows() - 1;
  }
  model_->SortRows(first, last, std::min(col_, colSel_), std::max(col_, colSel_));
}

void FlexGrid::AddItem(const QString& text, int index) {
  // index may be Rows(), which appends after the last row. The text is split at tabs into cell
  // texts.
  if (index < 1 || index > Rows()) return;
  // Under a filter the view takes a new shape by a reset; a batch keeps its scroll position.
  RedrawOff batch(*this);
  BeforeShapeChange();
  model_->InsertRow(index, text.split(QLatin1Char('\t')));
}

void FlexGrid::RemoveItem(int index) {
  // Row 0, the captions, cannot be removed.
  if (index < 1 || index >= Rows()) return;
  RedrawOff batch(*this);
  BeforeShapeChange();
  model_->RemoveRow(index);
  ClampSelection();
}

void FlexGrid::RemoveItems(const std::vector<int>& rows) {
  RedrawOff batch(*this);
  BeforeShapeChange();
  model_->RemoveRows(rows);
  ClampSelection();
}

void FlexGrid::SetHiddenRows(const std::vector<uint8_t>& hidden) {
  RedrawOff batch(*this);
  BeforeShapeChange();
  model_->SetHiddenRows(hidden);
}

void FlexGrid::RevealRow(int row) {
  RedrawOff batch(*this);
  BeforeShapeChange();
  model_->RevealRow(row);
}

bool FlexGrid::Filtered() const { return model_->Filtered(); }

bool FlexGrid::RowShown(int row) const { return model_->RowShown(row); }

int FlexGrid::ShownRowCount() const { return model_->ShownCount(); }

int FlexGrid::ViewIndex(int row) const { return model_->ViewIndex(row); }

int FlexGrid::StepRow(int row, int steps) const {
  const int count = model_->ShownCount();
  if (count == 0 || steps == 0) return row;
  // From a hidden row, ViewIndex names the next shown one: a step down lands there.
  const int from = model_->ViewIndex(row);
  // E.g. rows 1 to 6 with row 5 hidden: StepRow(4, 1) and StepRow(5, 1) both give 6, while
  // StepRow(6, 1) gives 6 back, meaning no move.
  const int view = steps > 0 && !model_->RowShown(row) ? from + steps - 1 : from + steps;
  const int to = model_->GridRow(std::clamp(view, 0, count - 1));
  return (steps > 0 ? to > row : to < row) ? to : row;
}

std::vector<int> FlexGrid::ShownRowsIn(int first, int last) const {
  std::vector<int> rows;
  const int count = model_->ShownCount();
  // Starts at the first shown row at or after first and stops past last; the result is empty when
  // first lies after last.
  for (int view = model_->ViewIndex(first); view < count; ++view) {
    const int row = model_->GridRow(view);
    if (row > last) break;
    rows.push_back(row);
  }
  return rows;
}

void FlexGrid::Clear() {
  model_->ClearTexts();
  // Cell (0, 0) may have changed, and the corner draws it.
  corner_->update();
}

void FlexGrid::Refresh() {
  if (!redraw_) return;
  viewport()->update();
  // The headers and the corner are separate widgets that the viewport's update does not reach.
  hHeader_->viewport()->update();
  vHeader_->viewport()->update();
  corner_->update();
}

void FlexGrid::updateGeometries() {
  QTableView::updateGeometries();
  // Guards against calls made before the constructor has created the corner.
  if (corner_ == nullptr) return;
  // The corner covers the fixed cell (0, 0), above the two headers.
  corner_->setGeometry(0, 0, ColWidth(0), RowHeight(0));
  corner_->raise();
}

void FlexGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // ApplyFontMetrics needs both headers, and vHeader_ is set after hHeader_.
  if (event->type() == QEvent::FontChange && vHeader_ != nullptr) ApplyFontMetrics();
}
