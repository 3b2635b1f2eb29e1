// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filter_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "common/texts.h"
#include "list/edit_grid.h"

namespace {

// The near-the-radio width the spin box starts with, in kHz; it accepts 1 to kMaxWidthKhz.
constexpr int kDefaultWidthKhz = 5;
constexpr int kMaxWidthKhz = 30000;

}  // namespace

// Every change to a part of the bar goes to Refilter(false). Refilter compares the new query with
// the one in force, so a change that leaves the query as it was does no work.
FilterBar::FilterBar(CEditGrid& grid, Sources sources, QWidget* parent)
    : QWidget(parent),
      grid_(grid),
      sources_(std::move(sources)),
      text_(new QLineEdit(this)),
      onAir_(new QCheckBox(texts::kFilterOnAir, this)),
      near_(new QCheckBox(texts::kFilterNear, this)),
      width_(new QSpinBox(this)),
      centre_(new QLineEdit(this)) {
  auto* label = new QLabel(texts::kFilterLabel, this);
  label->setBuddy(text_);
  text_->setPlaceholderText(texts::kFilterPlaceholder);
  text_->setToolTip(texts::kFilterTextTip);
  text_->setClearButtonEnabled(true);
  onAir_->setToolTip(texts::kFilterOnAirTip);
  near_->setToolTip(texts::kFilterNearTip);
  width_->setRange(1, kMaxWidthKhz);
  width_->setValue(kDefaultWidthKhz);
  width_->setSuffix(texts::kFilterWidthSuffix);
  width_->setToolTip(texts::kFilterNearTip);
  centre_->setPlaceholderText(texts::kFilterCentrePlaceholder);
  centre_->setToolTip(texts::kFilterCentreTip);
  // The validator allows up to eight digits, then an optional comma or point and up to three more,
  // as in "7055,5" or "14230.125". ReadQuery turns the comma into a point.
  centre_->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,8}([.,]\\d{0,3})?")), centre_));
  centre_->setMaximumWidth(
      centre_->fontMetrics().horizontalAdvance(QStringLiteral("00000000.000")));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  // With no size constraint and a zero minimum width from minimumSizeHint, the window can be
  // narrower than the bar.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(label);
  layout->addWidget(text_, 1);
  layout->addSpacing(8);
  layout->addWidget(onAir_);
  layout->addSpacing(8);
  layout->addWidget(near_);
  layout->addWidget(width_);
  layout->addWidget(centre_);

  connect(text_, &QLineEdit::textChanged, this, [this] { Refilter(false); });
  connect(centre_, &QLineEdit::textChanged, this, [this] { Refilter(false); });
  connect(onAir_, &QCheckBox::toggled, this, [this] { Refilter(false); });
  connect(near_, &QCheckBox::toggled, this, [this] { Refilter(false); });
  connect(width_, &QSpinBox::valueChanged, this, [this] { Refilter(false); });
  // Enter goes back to the list, with the filter left on.
  connect(text_, &QLineEdit::returnPressed, &grid_, [this] { grid_.setFocus(); });
  connect(centre_, &QLineEdit::returnPressed, &grid_, [this] { grid_.setFocus(); });
  // Each part's events pass through eventFilter. Focusing any part commits an open cell edit, and
  // Esc in any part clears the bar.
  for (QWidget* part : std::initializer_list<QWidget*>{text_, onAir_, near_, width_, centre_})
    part->installEventFilter(this);
}

void FilterBar::FocusText() {
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
}

void FilterBar::Clear() {
  // The signals are blocked so that resetting four parts runs one Refilter instead of four. The
  // width keeps its value.
  const QSignalBlocker blockText(text_), blockOnAir(onAir_), blockNear(near_), blockCentre(centre_);
  text_->clear();
  onAir_->setChecked(false);
  near_->setChecked(false);
  centre_->clear();
  Refilter(false);
}

// Forced because the grid's lines may have changed while the query stayed the same.
void FilterBar::Apply() { Refilter(true); }

void FilterBar::OnEditorClosed() {
  // pending_ is set only when Refilter found an editor open.
  if (pending_) Refilter(true);
}

void FilterBar::OnRadioFrequency(uint64_t hz) {
  // For example, 7055000 Hz gives 7055.0 kHz. A repeated report returns at once.
  const double khz = hz / 1000.0;
  if (khz == radioKhz_) return;
  radioKhz_ = khz;
  // A typed centre takes precedence in ReadQuery, so the radio's frequency matters only while the
  // centre is empty.
  if (near_->isChecked() && centre_->text().isEmpty()) Refilter(false);
}

void FilterBar::OnConnection(bool connected) {
  if (connected) return;
  // With radioKhz_ at 0 and no centre typed, ReadQuery turns near off, so the lines hidden by
  // nearness come back.
  radioKhz_ = 0;
  if (near_->isChecked() && centre_->text().isEmpty()) Refilter(false);
}

void FilterBar::OnClock() {
  // Seconds divided by 60 give the minute, so ticks within one minute return early. minute_ starts
  // at -1, so the first tick always passes. The run is forced because the query is unchanged while
  // its result depends on the time.
  const std::time_t minute = sources_.now() / 60;
  if (minute == minute_) return;
  minute_ = minute;
  if (query_.onAirNow) Refilter(true);
}

FilterQuery FilterBar::ReadQuery() const {
  FilterQuery query;
  query.text = text_->text();
  query.onAirNow = onAir_->isChecked();
  QString typed = centre_->text();
  typed.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double centre = typed.toDouble(&ok);
  // A typed "0" or text that does not parse, such as ".", falls back to the radio's frequency.
  query.centreKhz = ok && centre > 0 ? centre : radioKhz_;
  query.widthKhz = width_->value();
  // Without a frequency to go by, near-the-radio leaves every line in view.
  query.near = near_->isChecked() && query.centreKhz > 0;
  return query;
}

void FilterBar::Refilter(bool force) {
  const FilterQuery query = ReadQuery();
  // The centre and the width count only while near is on, so changing the width with near off does
  // nothing.
  const bool same =
      query.Words() == query_.Words() && query.onAirNow == query_.onAirNow &&
      query.near == query_.near &&
      (!query.near || (query.centreKhz == query_.centreKhz && query.widthKhz == query_.widthKhz));
  if (same && !force && !pending_) return;
  // A cell being typed into keeps its line and its place on screen until the editor
  // closes, whatever the radio or the clock change meanwhile.
  if (grid_.OpenEditorRow() > 0) {
    // The query in force stays as it was. A later unforced call still runs because pending_ is
    // set.
    pending_ = true;
    return;
  }
  pending_ = false;
  query_ = query;
  // Recorded so that OnClock does not run the query again within the same minute.
  minute_ = sources_.now() / 60;
  const std::vector<uint8_t> hidden =
      filter_.Hidden(grid_, query_, sources_.now(), sources_.offsetColumn(), sources_.rowValue);
  const int col = grid_.Col();
  grid_.SetHiddenRows(hidden);
  // The current cell goes to the nearest line in view, below before above.
  const int row = grid_.Row();
  if (!grid_.RowShown(row) && grid_.ShownRowCount() > 0) {
    const int below = grid_.StepRow(row, 1);
    // For example, if current row 5 is hidden and row 8 is the next shown, the cell goes to 8. If
    // no shown row lies below, StepRow does not return a larger row, and the cell steps up
    // instead. With no rows shown, the current row stays.
    grid_.SetRow(below > row ? below : grid_.StepRow(row, -1));
    grid_.SetCol(col);
  }
  if (grid_.RowShown(grid_.Row()) && !grid_.IsRowVisible(grid_.Row())) grid_.SetTopRow(grid_.Row());
  if (changed) changed();
}

QSize FilterBar::minimumSizeHint() const { return {0, sizeHint().height()}; }

QString FilterBar::CountText() const {
  if (!grid_.Filtered()) return QString();
  // Rows() - 1 leaves out row 0. For example, 41 rows with 12 shown give 12 of 40.
  return QString(texts::kFilterCount).arg(grid_.ShownRowCount()).arg(grid_.Rows() - 1);
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
  // Going to the filter leaves a cell being typed into: its text goes into the cell first,
  // and the lines in view can change at once.
  if (event->type() == QEvent::FocusIn) grid_.CommitEdit();
  // Returning true keeps Esc from reaching the part itself.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Clear();
    grid_.setFocus();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
