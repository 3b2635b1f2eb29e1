// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parts the grid is drawn with: its cells' delegate, its caption row and number column,
// and its corner. Only the grid itself includes this.

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

#include "list/flex_grid.h"
#include "list/grid_model.h"

// A fixed cell with a colour of its own, drawn flat so that the mark shows in every style.
inline void PaintColouredFixedCell(QPainter* painter, const QWidget* widget, const QRect& rect,
                                   const QColor& colour, const QString& text,
                                   Qt::Alignment alignment) {
  // The painter's state is saved and restored so that the pens set here do not reach the caller's
  // drawing. The fill covers the style's own header look, so right and bottom lines in the Mid
  // colour take the place of section borders. The text sits 3 pixels in from either side.
  painter->save();
  painter->fillRect(rect, colour);
  painter->setPen(widget->palette().color(QPalette::Mid));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->setPen(widget->palette().color(QPalette::ButtonText));
  painter->drawText(rect.adjusted(3, 0, -3, 0), int(alignment), text);
  painter->restore();
}

// Draws the grid's own selection: the block highlighted, the current cell framed.
class GridDelegate : public QStyledItemDelegate {
 public:
  // The grid is the QObject parent, so the delegate is deleted with it.
  explicit GridDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The view's row goes through GridRow because a filter may hide rows. Its column is one less
    // than the grid's, as grid column 0 is the vertical header.
    const int row = grid_->model_->GridRow(index.row()), col = index.column() + 1;
    const bool current = row == grid_->Row() && col == grid_->Col();
    // Qt's own selection, focus and hover states are cleared, so only the grid's cursor and anchor
    // decide the look. The current cell is never filled, only framed.
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!current && InSelection(row, col)) cell.state |= QStyle::State_Selected;
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (!current) return;
    painter->save();
    painter->setPen(QPen(cell.palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    // The 2-pixel pen is centred on the path, so the rectangle is inset by 1 to keep the frame
    // inside the cell.
    painter->drawRect(QRectF(cell.rect).adjusted(1, 1, -1, -1));
    painter->restore();
  }

 private:
  // The block between the current cell (Row, Col) and the anchor (RowSel, ColSel), whichever way
  // it was dragged. Example: Row 5, RowSel 2, Col 1 and ColSel 3 cover rows 2..5 and columns 1..3.
  bool InSelection(int row, int col) const {
    return std::min(grid_->Row(), grid_->RowSel()) <= row &&
           row <= std::max(grid_->Row(), grid_->RowSel()) &&
           std::min(grid_->Col(), grid_->ColSel()) <= col &&
           col <= std::max(grid_->Col(), grid_->ColSel());
  }

  FlexGrid* grid_;
};

// Row 0 or column 0 of the grid. Clicks select columns or rows through the grid; only
// dragging a column border is left to the header itself.
class GridHeader : public QHeaderView {
 public:
  GridHeader(Qt::Orientation orientation, FlexGrid* grid)
      : QHeaderView(orientation, grid), grid_(grid) {
    // The header selects no sections by itself. A minimum size of 0 lets a column be dragged down
    // to nothing, and mouse tracking delivers moves without a pressed button to the grid and to
    // the resize cursor.
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setMouseTracking(true);
  }

  // Height of the caption row, or width of the number column.
  int Extent() const { return extent_; }
  void SetExtent(int pixels) {
    // updateGeometry makes the layout ask sizeHint again.
    extent_ = pixels;
    updateGeometry();
  }

  // Fixed, so the grid never measures 100,000 row numbers.
  QSize sizeHint() const override {
    // Only the extent across the header is given; along it the hint is 0.
    return orientation() == Qt::Horizontal ? QSize(0, extent_) : QSize(extent_, 0);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Whether the press hit a column border is remembered, so the moves and the release of the
    // same drag also go to QHeaderView.
    resizing_ = OnResizeHandle(event);
    if (resizing_) {
      QHeaderView::mousePressEvent(event);
      return;
    }
    grid_->MousePress(event, ToGrid(event));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    QHeaderView::mouseMoveEvent(event);  // the resize drag and the resize cursor
    if (!resizing_) grid_->MouseMove(event, ToGrid(event));
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (resizing_) {
      QHeaderView::mouseReleaseEvent(event);
      // The flag is cleared only after the base class has finished the resize.
      resizing_ = false;
      return;
    }
    grid_->MouseRelease(ToGrid(event));
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // A double click on a border stays with the header; anywhere else it goes to the grid.
    if (OnResizeHandle(event)) {
      QHeaderView::mouseDoubleClickEvent(event);
      return;
    }
    grid_->MouseDoubleClick(event, ToGrid(event));
  }

  // Wheel turns over the header scroll the grid as they would over its cells.
  void wheelEvent(QWheelEvent* event) override { grid_->wheelEvent(event); }

  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const bool horizontal = orientation() == Qt::Horizontal;
    // Caption sections are row 0 at column logicalIndex + 1. Number sections map their view row
    // through GridRow, at column 0.
    const int row = horizontal ? 0 : grid_->model_->GridRow(logicalIndex);
    const int col = horizontal ? logicalIndex + 1 : 0;
    const QColor colour = grid_->model_->BackColor(row, col);
    // Without a colour of its own, the section is drawn by the style as usual.
    if (!colour.isValid()) {
      QHeaderView::paintSection(painter, rect, logicalIndex);
      return;
    }
    // The model's alignment is used when set, else the header's default.
    const QVariant alignment =
        model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    PaintColouredFixedCell(
        painter, this, rect, colour, grid_->model_->Text(row, col),
        alignment.isValid() ? alignment.value<Qt::Alignment>() : defaultAlignment());
  }

 private:
  QPoint ToGrid(const QMouseEvent* event) const {
    // Header events come in viewport coordinates, while the grid expects its own.
    return viewport()->mapTo(grid_, event->position().toPoint());
  }

  // Where the header would start resizing a column (the border between two captions).
  bool OnResizeHandle(const QMouseEvent* event) const {
    // Only captions have borders to drag; rows of the number column never resize.
    if (orientation() != Qt::Horizontal) return false;
    const int pos = event->position().toPoint().x();
    const int visual = visualIndexAt(pos);
    if (visual < 0) return false;
    const int logical = logicalIndex(visual);
    const int start = sectionViewportPosition(logical);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    // Example: a section at 100 and 80 wide with a 4-pixel grip takes positions above 176 as its
    // own right border and positions below 104 as its left neighbour's border. Either counts only
    // when that section is Interactive.
    if (pos > start + sectionSize(logical) - grip) return sectionResizeMode(logical) == Interactive;
    if (pos < start + grip && visual > 0)
      return sectionResizeMode(logicalIndex(visual - 1)) == Interactive;
    return false;
  }

  FlexGrid* grid_;
  // 0 until SetExtent, so the header has no size before then.
  int extent_ = 0;
  // Set from press to release of a drag that began on a border.
  bool resizing_ = false;
};

// Cell (0, 0), drawn over the table's own corner button.
class GridCorner : public QWidget {
 public:
  // Mouse tracking lets the grid also see moves over the corner without a pressed button.
  explicit GridCorner(FlexGrid* grid) : QWidget(grid), grid_(grid) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QString text = grid_->model_->Text(0, 0);
    // Section -1 of the caption row is column 0.
    const QVariant alignment = grid_->model_->headerData(-1, Qt::Horizontal, Qt::TextAlignmentRole);
    const Qt::Alignment align =
        alignment.isValid() ? alignment.value<Qt::Alignment>() : Qt::AlignCenter;
    const QColor colour = grid_->model_->BackColor(0, 0);
    // A coloured corner is drawn flat like coloured header sections. Otherwise it is styled as a
    // lone header section so that it matches the captions.
    if (colour.isValid()) {
      PaintColouredFixedCell(&painter, this, rect(), colour, text, align);
      return;
    }
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = rect();
    option.orientation = Qt::Horizontal;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = text;
    option.textAlignment = align;
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
  }

  // Mouse and wheel events go to the grid as the headers' do, mapped straight from the widget
  // since it has no viewport.
  void mousePressEvent(QMouseEvent* event) override { grid_->MousePress(event, ToGrid(event)); }
  void mouseMoveEvent(QMouseEvent* event) override { grid_->MouseMove(event, ToGrid(event)); }
  void mouseReleaseEvent(QMouseEvent* event) override { grid_->MouseRelease(ToGrid(event)); }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    grid_->MouseDoubleClick(event, ToGrid(event));
  }
  void wheelEvent(QWheelEvent* event) override { grid_->wheelEvent(event); }

 private:
  QPoint ToGrid(const QMouseEvent* event) const {
    return mapTo(grid_, event->position().toPoint());
  }

  FlexGrid* grid_;
};
