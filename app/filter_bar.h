// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <cstdint>
#include <ctime>
#include <functional>

#include "tuning/list_filter.h"

class CEditGrid;
class QCheckBox;
class QLineEdit;
class QSpinBox;

// The bar above the grid that narrows the list to the lines a user looks for: words in any
// column, the lines on the air now, the lines near the radio's frequency. It only hides
// lines; the list, its file and the modes go on with every line.
class FilterBar : public QWidget {
 public:
  struct Sources {
    std::function<std::time_t()> now;
    std::function<int()> offsetColumn;
    ListFilter::RowValue rowValue;
  };

  FilterBar(CEditGrid& grid, Sources sources, QWidget* parent = nullptr);

  // Ctrl+L: to the words, all of them selected.
  void FocusText();
  // Esc: every part off and the grid shows every line again.
  void Clear();
  // The query again over the list as it is now (after New, Open or a reload).
  void Apply();

  // What the radio reports; near-the-radio follows it while no frequency is typed.
  void OnRadioFrequency(uint64_t hz);
  void OnConnection(bool connected);
  // The clock ticked: the lines on the air change with the minute.
  void OnClock();
  // A change held back while an editor was open is made now.
  void OnEditorClosed();

  bool Active() const { return query_.Active(); }
  // "N of M lines" while a filter is on, else empty.
  QString CountText() const;
  // Told after every change of the lines in view.
  std::function<void()> changed;

  QLineEdit* textEdit() const { return text_; }
  QCheckBox* onAirBox() const { return onAir_; }
  QCheckBox* nearBox() const { return near_; }
  QSpinBox* widthBox() const { return width_; }
  QLineEdit* centreEdit() const { return centre_; }

  // The bar gives way to the list in a narrow window: its parts are cut off, the window is not
  // held wider than a user made it.
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FilterQuery ReadQuery() const;
  // Runs the query when it differs from the one in force, or always when forced.
  void Refilter(bool force);

  CEditGrid& grid_;
  Sources sources_;
  ListFilter filter_;
  FilterQuery query_;
  QLineEdit* text_;
  QCheckBox* onAir_;
  QCheckBox* near_;
  QSpinBox* width_;
  QLineEdit* centre_;
  double radioKhz_ = 0;  // 0 while no radio reports
  std::time_t minute_ = -1;
  bool pending_ = false;
};
