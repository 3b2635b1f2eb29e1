// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <vector>

#include "app/cicom_view.h"
#include "app/filter_bar.h"
#include "app/main_frame.h"
#include "bench/bench.h"
#include "bench/bench_list.h"

void RunFilterBenchmarks(const BenchOptions& options) {
  QTemporaryDir dir;
  const QString path = dir.filePath("full.CSV");
  WriteList(path, kLines, true, true);
  AnswerBoxesNo();
  CMainFrame frame;
  ShowBenchWindow(frame);
  frame.OpenFile(path);
  QApplication::processEvents();
  FilterBar& bar = frame.view().filterBar();

  // One more letter typed, the list drawn again: from "r" to "ra", the first letter's search
  // (and the folding of the list's texts it takes first) done before.
  std::vector<double> text, first;
  for (int i = 0; i < options.repetitions; ++i) {
    // An edit makes the folded texts stale: the first letter after it folds them again.
    frame.view().list().grid().SetTextMatrix(1, 2, QString::number(i));
    bar.textEdit()->clear();
    QApplication::processEvents();
    first.push_back(Milliseconds([&] {
      bar.textEdit()->setText("r");
      QApplication::processEvents();
    }));
    text.push_back(Milliseconds([&] {
      bar.textEdit()->setText("ra");
      QApplication::processEvents();
    }));
  }
  bar.textEdit()->clear();
  Report("filter_text_100k_ms", Median(text), "ms");
  Report("filter_first_letter_100k_ms", Median(first), "ms");

  std::vector<double> onAir;
  for (int i = 0; i < options.repetitions; ++i) {
    onAir.push_back(Milliseconds([&] {
      bar.onAirBox()->setChecked(true);
      QApplication::processEvents();
    }));
    bar.onAirBox()->setChecked(false);
    QApplication::processEvents();
  }
  Report("filter_onair_100k_ms", Median(onAir), "ms");
  frame.view().doc().SetModifiedFlag(false);
}
