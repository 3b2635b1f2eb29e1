// SPDX-License-Identifier: GPL-3.0-or-later
#include "list/grid_model.h"

#include <QBrush>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

namespace {

// Codes below kAlignGeneral hold the horizontal part as code / 3 and the vertical part as code %
// 3: kAlignCentre, 4, gives HCenter | VCenter, and kAlignLeftTop, 0, gives Left | Top. Any other
// code, kAlignGeneral included, reads as left and vertically centred.
Qt::Alignment ToQtAlignment(int alignment) {
  static const Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  static const Qt::Alignment kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
  if (alignment < 0 || alignment >= GridModel::kAlignGeneral)
    return Qt::AlignLeft | Qt::AlignVCenter;
  return kHorizontal[alignment / 3] | kVertical[alignment % 3];
}

}  // namespace

// A new model holds one cell, the corner, and one entry per row in edited_ and hidden_; Resize
// never goes below one row and one column.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {
  cells_.resize(1);
  aligns_.assign(1, kAlignGeneral);
  edited_.assign(1, 1);
  hidden_.assign(1, 0);
}

void GridModel::Resize(int rows, int cols) {
  const bool batch = FreezeIfFiltered();
  ++revision_;
  // Removed rows still held as a gap are dropped before the store is rebuilt in its new shape.
  Compact();
  ResizeCols(std::max(cols, 1));
  ResizeRows(std::max(rows, 1));
  if (batch) Thaw();
}

void GridModel::ResizeCols(int cols) {
  if (cols == cols_) return;
  const bool tell = !frozen_;
  const bool grow = cols > cols_;
  // The view has no column 0, which is the vertical header, so a view column is the grid column
  // minus one: growing from 3 to 5 columns inserts view columns 2..3, and shrinking from 5 to 3
  // removes the same.
  if (tell && grow) beginInsertColumns(QModelIndex(), cols_ - 1, cols - 2);
  if (tell && !grow) beginRemoveColumns(QModelIndex(), cols - 1, cols_ - 2);
  // Cells are stored row by row, so a new column count means a new stride and a full copy; texts
  // of dropped columns go back to the text store.
  CellVector cells(size_t(rows_) * size_t(cols));
  std::vector<uint8_t> aligns(cells.size(), kAlignGeneral);
  const int kept = std::min(cols, cols_);
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < kept; ++col) {
      cells[size_t(row) * size_t(cols) + size_t(col)] = cells_[At(row, col)];
      aligns[size_t(row) * size_t(cols) + size_t(col)] = aligns_[At(row, col)];
    }
    for (int col = kept; col < cols_; ++col) text_.Release(cells_[At(row, col)]);
  }
  cells_.swap(cells);
  aligns_.swap(aligns);
  MarkAllEdited();
  // A colour key holds the row in its high 32 bits and the column in its low 32 bits; colours of
  // dropped columns go.
  std::erase_if(colours_,
                [cols](const auto& entry) { return int(entry.first & 0xffffffffu) >= cols; });
  cols_ = cols;
  if (tell) {
    shownCols_ = cols_;
    grow ? endInsertColumns() : endRemoveColumns();
  } else {
    // While frozen, the view keeps its old shape; shapeDirty_ makes Thaw reset it.
    shapeDirty_ = true;
  }
}

void GridModel::ResizeRows(int rows) {
  if (rows == rows_) return;
  const bool tell = !frozen_;
  const bool grow = rows > rows_;
  if (tell && grow) beginInsertRows(QModelIndex(), rows_ - 1, rows - 2);
  if (tell && !grow) beginRemoveRows(QModelIndex(), rows - 1, rows_ - 2);
  const size_t cells = size_t(rows) * size_t(cols_);
  // Growth reserves one eighth more: 800 rows of 5 columns reserve 4500 cells and 900 row entries.
  if (cells > cells_.capacity()) {
    // Room for the lines inserted later: growing a full store moves every cell of a long
    // list at once, and room that is never written costs no memory.
    cells_.reserve(cells + cells / 8);
    aligns_.reserve(cells + cells / 8);
    edited_.reserve(size_t(rows) + size_t(rows) / 8);
    hidden_.reserve(size_t(rows) + size_t(rows) / 8);
  }
  for (size_t i = cells; i < cells_.size(); ++i) text_.Release(cells_[i]);
  cells_.resize(cells);
  aligns_.resize(cells, kAlignGeneral);
  edited_.resize(size_t(rows), 1);
  hidden_.resize(size_t(rows), 0);
  ShownChanged();
  if (!grow)
    std::erase_if(colours_, [rows](const auto& entry) { return int(entry.first >> 32) >= rows; });
  rows_ = rows;
  // gapAt_ at rows_ marks that no gap of removed rows is held.
  gapAt_ = rows_;
  if (tell) {
    shownRows_ = rows_;
    grow ? endInsertRows() : endRemoveRows();
  } else {
    shapeDirty_ = true;
  }
}

QString GridModel::Text(int row, int col) const {
  return InRange(row, col) ? text_.Text(cells_[At(row, col)]) : QString();
}

QAnyStringView GridModel::View(int row, int col) const {
  return InRange(row, col) ? text_.View(cells_[At(row, col)]) : QLatin1StringView();
}

void GridModel::SetText(int row, int col, const QString& text) {
  if (!InRange(row, col)) return;
  // Writing a row back as it stands (its normal form, before tuning it) leaves it current.
  if (!QAnyStringView::equal(View(row, col), text)) ++revision_;
  // The cell is marked edited and the view told even when the text was equal; only the revision
  // stays.
  text_.Set(cells_[At(row, col)], text);
  MarkEdited(row, col);
  text_.CompactIfWasteful(cells_);
  CellChanged(row, col);
}

// The whole row is compared first, missing texts as empty, so writing back an unchanged row keeps
// the revision.
void GridModel::SetRowTexts(int row, QStringList texts) {
  if (!InRange(row, 0)) return;
  const size_t base = At(row, 0);
  const int given = int(std::min<qsizetype>(texts.size(), cols_));
  bool same = true;
  for (int col = 0; col < cols_ && same; ++col) {
    const QAnyStringView wanted = col < given ? QAnyStringView(texts[col]) : QAnyStringView();
    same = QAnyStringView::equal(text_.View(cells_[base + size_t(col)]), wanted);
  }
  if (!same) ++revision_;
  for (int col = 0; col < given; ++col) text_.Set(cells_[base + size_t(col)], texts[col]);
  for (int col = given; col < cols_; ++col) text_.Release(cells_[base + size_t(col)]);
  MarkEdited(row, 1);
  text_.CompactIfWasteful(cells_);
  RowsChanged(row, row);
}

void GridModel::InsertRow(int index, const QStringList& texts) {
  // An index of rows_ appends. Rows are inserted in place, so any gap of removed rows is compacted
  // first.
  if (index < 1 || index > rows_) return;
  const bool batch = FreezeIfFiltered();
  ++revision_;
  Compact();
  if (!frozen_) beginInsertRows(QModelIndex(), index - 1, index - 1);
  const size_t base = size_t(index) * size_t(cols_);
  cells_.insert(cells_.begin() + ptrdiff_t(base), size_t(cols_), TextStore::Cell());
  aligns_.insert(aligns_.begin() + ptrdiff_t(base), size_t(cols_), kAlignGeneral);
  edited_.insert(edited_.begin() + index, uint8_t(1));
  hidden_.insert(hidden_.begin() + index, uint8_t(0));
  ShownChanged();
  for (int col = 0; col < std::min<int>(cols_, int(texts.size())); ++col)
    text_.Set(cells_[base + size_t(col)], texts[col]);
  // Colours of the rows at or below the new one move down a row.
  RekeyColours([index](int row) { return row < index ? row : row + 1; });
  ++rows_;
  gapAt_ = rows_;
  if (frozen_) {
    shapeDirty_ = true;
    if (batch) Thaw();
    return;
  }
  shownRows_ = rows_;
  endInsertRows();
}

// A removal erases nothing: removed rows gather as one gap of gapLen_ rows at gapAt_ until
// Compact, so removing a run of rows moves the rest of the store once.
void GridModel::RemoveRow(int index) {
  if (index < 1 || index >= rows_) return;
  const bool batch = FreezeIfFiltered();
  ++revision_;
  ShownChanged();
  if (!frozen_) beginRemoveRows(QModelIndex(), index - 1, index - 1);
  // The gap grows when the removed row touches it: after removing 7, removing 6 moves gapAt_ to 6
  // with length 2, and removing the row now at gapAt_ extends it downward; a row elsewhere first
  // compacts the old gap.
  if (gapLen_ == 0) {
    gapAt_ = index;
  } else if (index == gapAt_ - 1) {
    --gapAt_;
  } else if (index != gapAt_) {
    Compact();
    gapAt_ = index;
  }
  ++gapLen_;
  --rows_;
  if (frozen_) {
    shapeDirty_ = true;
    if (batch) Thaw();
    return;
  }
  shownRows_ = rows_;
  endRemoveRows();
}

// Releases the gap's texts, erases its cells, alignments and row flags, then renumbers colour
// keys: with a gap of 3 rows at 5, rows above 5 keep their number, rows 5 to 7 map to -1, and row
// 9 becomes 6.
void GridModel::Compact() {
  if (gapLen_ == 0) return;
  const auto first = ptrdiff_t(gapAt_) * cols_;
  const auto last = ptrdiff_t(gapAt_ + gapLen_) * cols_;
  for (auto cell = cells_.begin() + first; cell != cells_.begin() + last; ++cell)
    text_.Release(*cell);
  cells_.erase(cells_.begin() + first, cells_.begin() + last);
  aligns_.erase(aligns_.begin() + first, aligns_.begin() + last);
  edited_.erase(edited_.begin() + gapAt_, edited_.begin() + gapAt_ + gapLen_);
  hidden_.erase(hidden_.begin() + gapAt_, hidden_.begin() + gapAt_ + gapLen_);
  const int gapAt = gapAt_, gapLen = gapLen_;
  RekeyColours([gapAt, gapLen](int stored) {
    return stored < gapAt ? stored : stored < gapAt + gapLen ? -1 : stored - gapLen;
  });
  gapAt_ = rows_;
  gapLen_ = 0;
}

// Captions and row numbers are emptied too; alignments and colours stay.
void GridModel::ClearTexts() {
  ++revision_;
  for (TextStore::Cell& cell : cells_) text_.Release(cell);
  text_.CompactIfWasteful(cells_);
  MarkAllEdited();
  RowsChanged(0, rows_ - 1);
}

// The matrix's store replaces the grid's texts wholesale; cells its matrix lacks are padded as
// empty, and afterwards no row counts as edited.
void GridModel::Adopt(CellMatrix&& matrix) {
  ++revision_;
  Compact();
  const int rows = std::max(matrix.rows, 1);
  const int cols = std::max(matrix.cols, 1);
  CellVector cells = std::move(matrix.cells);
  cells.resize(size_t(rows) * size_t(cols));
  const bool sameShape = rows == rows_ && cols == cols_;
  if (sameShape) {
    // The captions and the row numbers move over; views of the old store end here.
    for (int col = 0; col < cols; ++col) matrix.text.Set(cells[size_t(col)], View(0, col));
    for (int row = 1; row < rows; ++row)
      matrix.text.Set(cells[size_t(row) * size_t(cols)], View(row, 0));
  }
  cells_ = std::move(cells);
  text_ = std::move(matrix.text);
  edited_.assign(size_t(rows), 0);
  // Another list, or the same one read again: what a filter hid belonged to the old cells.
  const bool wasFiltered = filtered_;
  hidden_.assign(size_t(rows), 0);
  filtered_ = false;
  ShownChanged();
  // Under a filter the view showed fewer rows than the grid has, so lifting it needs a reset even
  // with the same shape.
  if (sameShape && wasFiltered) {
    if (!frozen_) beginResetModel();
    shapeDirty_ = frozen_;
    if (!frozen_) {
      shownRows_ = rows_;
      endResetModel();
    }
    return;
  }
  // Same shape and no filter: the view keeps its rows, and alignments and colours stay.
  if (sameShape) {
    RowsChanged(0, rows_ - 1);
    return;
  }
  // A new shape resets every alignment and drops colours outside it.
  if (!frozen_) beginResetModel();
  rows_ = rows;
  cols_ = cols;
  aligns_.assign(cells_.size(), kAlignGeneral);
  std::erase_if(colours_, [rows, cols](const auto& entry) {
    return int(entry.first >> 32) >= rows || int(entry.first & 0xffffffffu) >= cols;
  });
  gapAt_ = rows_;
  if (frozen_) {
    shapeDirty_ = true;
    return;
  }
  shownRows_ = rows_;
  shownCols_ = cols_;
  endResetModel();
}

void GridModel::ForgetEdits() { std::fill(edited_.begin(), edited_.end(), uint8_t(0)); }

// Writes each row's decimal index into column 0 only where it differs, and tracks the first and
// last changed row so that only that span of the header is told.
void GridModel::NumberRows(const QColor& colour) {
  int first = rows_, last = 0;
  char digits[16];
  for (int row = 1; row < rows_; ++row) {
    const char* end = std::to_chars(digits, digits + sizeof digits, row).ptr;
    const QLatin1StringView number(digits, end - digits);
    TextStore::Cell& cell = cells_[At(row, 0)];
    if (QAnyStringView::equal(text_.View(cell), number)) continue;
    text_.Set(cell, number);
    first = std::min(first, row);
    last = row;
  }
  text_.CompactIfWasteful(cells_);
  // An invalid colour removes the colours of column 0 below the captions, keeping the corner's;
  // any removal counts as a change to every row.
  if (!colour.isValid()) {
    const size_t before = colours_.size();
    std::erase_if(colours_, [](const auto& entry) {
      return (entry.first & 0xffffffffu) == 0 && (entry.first >> 32) != 0;
    });
    if (colours_.size() != before) {
      first = 1;
      last = rows_ - 1;
    }
  } else {
    for (int row = 1; row < rows_; ++row) {
      auto [entry, added] = colours_.try_emplace(ColourKey(row, 0), colour.rgba());
      if (!added && entry->second == colour.rgba()) continue;
      entry->second = colour.rgba();
      first = std::min(first, row);
      last = std::max(last, row);
    }
  }
  if (last < first) return;
  if (frozen_) {
    dataDirty_ = true;
    return;
  }
  // Under a filter the span widens to every row, as in RowsChanged.
  if (filtered_) {
    first = 1;
    last = rows_ - 1;
  }
  if (ShownCount() > 0)
    emit headerDataChanged(Qt::Vertical, ViewIndex(first), ViewIndex(last + 1) - 1);
}

QColor GridModel::BackColor(int row, int col) const {
  if (!InRange(row, col)) return QColor();
  const auto found = colours_.find(ColourKey(row, col));
  return found == colours_.end() ? QColor() : QColor::fromRgba(found->second);
}

// An invalid colour removes the cell's colour; the view is told only when something changed.
void GridModel::SetBackColor(int row, int col, const QColor& colour) {
  if (!InRange(row, col)) return;
  const uint64_t key = ColourKey(row, col);
  if (colour.isValid()) {
    auto [entry, added] = colours_.try_emplace(key, colour.rgba());
    if (!added && entry->second == colour.rgba()) return;
    entry->second = colour.rgba();
  } else if (colours_.erase(key) == 0) {
    return;
  }
  CellChanged(row, col);
}

int GridModel::Alignment(int row, int col) const {
  return InRange(row, col) ? aligns_[At(row, col)] : kAlignGeneral;
}

void GridModel::SetAlignment(int row, int col, int alignment) {
  // Codes 0 through kAlignGeneral are stored; others are ignored.
  if (!InRange(row, col) || alignment < 0 || alignment > kAlignGeneral) return;
  uint8_t& stored = aligns_[At(row, col)];
  if (stored == alignment) return;
  stored = uint8_t(alignment);
  CellChanged(row, col);
}

// While frozen, changes only set shapeDirty_ or dataDirty_. Freeze does not count, so one Thaw
// ends any number of Freeze calls.
void GridModel::Freeze() { frozen_ = true; }

// A shape change becomes one model reset; otherwise held data changes become one change over every
// row.
void GridModel::Thaw() {
  if (!frozen_) return;
  frozen_ = false;
  if (shapeDirty_) {
    beginResetModel();
    // shownRows_ counts the captions row, which rowCount takes off again.
    shownRows_ = ShownCount() + 1;
    shownCols_ = cols_;
    shapeDirty_ = dataDirty_ = false;
    endResetModel();
    return;
  }
  if (!dataDirty_) return;
  dataDirty_ = false;
  RowsChanged(0, rows_ - 1);
}

// Maps a grid cell to what the view shows: a scrollable cell to its view row and column minus one,
// a caption to a horizontal header section, a row number to a vertical one. The corner and hidden
// rows raise nothing.
void GridModel::CellChanged(int row, int col) {
  if (frozen_) {
    dataDirty_ = true;
    return;
  }
  if (row >= 1 && !RowShown(row)) return;
  const int view = row >= 1 ? ViewIndex(row) : -1;
  if (row >= 1 && col >= 1) {
    const QModelIndex cell = index(view, col - 1);
    emit dataChanged(cell, cell);
  } else if (row == 0 && col >= 1) {
    emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
  } else if (col == 0 && row >= 1) {
    emit headerDataChanged(Qt::Vertical, view, view);
  }
}

void GridModel::RowsChanged(int first, int last) {
  if (frozen_) {
    dataDirty_ = true;
    return;
  }
  if (first == 0 && cols_ > 1) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 2);
  first = std::max(first, 1);
  if (last < first) return;
  // Under a filter the changed rows are told as the whole view: few rows are in it anyway.
  const int firstView = filtered_ ? 0 : first - 1;
  const int lastView = filtered_ ? ShownCount() - 1 : last - 1;
  if (lastView < firstView) return;
  if (cols_ > 1) emit dataChanged(index(firstView, 0), index(lastView, cols_ - 2));
  emit headerDataChanged(Qt::Vertical, firstView, lastView);
}

// shownRows_ and shownCols_ change only when the view is told, so between the begin and end calls,
// and while frozen, the view sees the counts it last knew.
int GridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownRows_ - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shownCols_ - 1;
}

// Header cells with the general alignment return nothing, so the header's own alignment applies;
// body cells get ToQtAlignment's left, vertically centred.
QVariant GridModel::CellData(int row, int col, int role, bool header) const {
  if (!InRange(row, col)) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
      return Text(row, col);
    case Qt::BackgroundRole: {
      const QColor colour = BackColor(row, col);
      return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::TextAlignmentRole: {
      const int alignment = Alignment(row, col);
      if (header && alignment == kAlignGeneral) return QVariant();
      return QVariant::fromValue(ToQtAlignment(alignment));
    }
    default:
      return QVariant();
  }
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  // View rows map to grid rows through GridRow, and view columns sit one right of grid column 0.
  return CellData(GridRow(index.row()), index.column() + 1, role, false);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) return CellData(0, section + 1, role, true);
  return CellData(GridRow(section), 0, role, true);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  // Not selectable: the grid draws its own selection.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
