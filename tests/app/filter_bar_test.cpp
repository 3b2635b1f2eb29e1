// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/filter_bar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeZone>

#include "list/edit_wnd.h"
#include "tests/app/edit_window.h"
#include "tests/list/file_bytes.h"

namespace {

class FilterBarTest : public EditWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(EditWindowTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  }
  FilterBar& bar() { return frame_->view().filterBar(); }
  // The status bar's count, empty while it is not on the bar.
  QString Count() {
    frame_->UpdateCommandStates();
    for (QLabel* pane : frame_->statusBar()->findChildren<QLabel*>()) {
      if (!pane->isHidden() && pane->text().endsWith(" lines")) return pane->text();
    }
    return QString();
  }
  QStringList ShownStations() {
    QStringList stations;
    for (int row = 1; row < grid().Rows(); ++row) {
      if (grid().RowShown(row)) stations << grid().TextMatrix(row, kColStation);
    }
    return stations;
  }
  void SetUtc(int hour, int minute) {
    const std::time_t instant =
        QDateTime(QDate(2026, 12, 11), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch();
    tuning().SetClock([instant] { return instant; });
  }
};

TEST_F(FilterBarTest, TypingTogglesAndEscapeThroughTheBar) {
  EXPECT_EQ(Count(), "");
  Press(Qt::Key_L, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), bar().textEdit());
  QTest::keyClicks(bar().textEdit(), "us");
  EXPECT_EQ(ShownStations(), (QStringList{"Radio A", "usb net", "Kilo"}));
  EXPECT_EQ(Count(), "3 of 10 lines");
  QTest::keyClicks(bar().textEdit(), "b n");
  EXPECT_EQ(ShownStations(), (QStringList{"usb net"}));
  // The current cell went to a line in view.
  EXPECT_EQ(grid().Row(), 2);
  Press(Qt::Key_Escape);
  EXPECT_EQ(bar().textEdit()->text(), "");
  EXPECT_EQ(Count(), "");
  EXPECT_FALSE(grid().Filtered());
  EXPECT_EQ(QApplication::focusWidget(), &grid());

  // A cell being typed into when the user goes to the filter keeps what was typed.
  Select(3, kColStation, 3, kColStation);
  Press(Qt::Key_X);
  ASSERT_EQ(grid().OpenEditorRow(), 3);
  QTest::mouseClick(bar().textEdit(), Qt::LeftButton);
  EXPECT_EQ(grid().TextMatrix(3, kColStation), "xCuba");
  QTest::keyClicks(bar().textEdit(), "xcu");
  EXPECT_EQ(ShownStations(), (QStringList{"xCuba"}));
  Press(Qt::Key_Escape);

  SetUtc(10, 30);
  bar().onAirBox()->click();
  EXPECT_EQ(ShownStations(), (QStringList{"Zulu"}));
  EXPECT_EQ(Count(), "1 of 10 lines");
  // The minute turns: the line on the air changes with it.
  SetUtc(11, 5);
  tuning().UpdateClock();
  EXPECT_EQ(ShownStations(), (QStringList{"Bravo"}));
  bar().onAirBox()->click();

  // Near a typed frequency, then near the radio once nothing is typed.
  bar().nearBox()->click();
  EXPECT_EQ(Count(), "") << "no radio, nothing typed: every line in view";
  QTest::keyClicks(bar().centreEdit(), "7103");
  EXPECT_EQ(ShownStations(), (QStringList{"usb net", "Bravo"}));
  bar().widthBox()->setValue(2);
  EXPECT_EQ(ShownStations(), (QStringList{}));
  EXPECT_EQ(Count(), "0 of 10 lines");
  bar().centreEdit()->clear();
  emit frame_->view().link().frequencyReported(12001000);
  EXPECT_EQ(ShownStations(), (QStringList{"Kilo"}));
  bar().FocusText();
  Press(Qt::Key_Escape);
  EXPECT_FALSE(bar().nearBox()->isChecked());
  EXPECT_EQ(Count(), "");
}

// A report from the radio while a cell is being typed into must not take the line away
// or put the text elsewhere; and what is changed under a filter is saved, every line with it.
TEST_F(FilterBarTest, AnEditorOpenUnderTheFilterKeepsItsLineAndTheFileGetsEveryLine) {
  bar().nearBox()->click();
  emit frame_->view().link().frequencyReported(7100000);
  ASSERT_EQ(ShownStations(), (QStringList{"usb net", "Bravo"}));
  Select(6, kColStation, 6, kColStation);
  Press(Qt::Key_Enter);
  ASSERT_EQ(grid().OpenEditorRow(), 6);
  emit frame_->view().link().frequencyReported(9000000);
  // Held back while the editor is open.
  EXPECT_EQ(ShownStations(), (QStringList{"usb net", "Bravo"}));
  EXPECT_EQ(grid().OpenEditorRow(), 6);
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(grid().editBox()));
  Press(Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), " two");
  ASSERT_EQ(grid().editBox()->text(), "Bravo two");
  Press(Qt::Key_Enter);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid().TextMatrix(6, kColStation) == "Bravo two"; }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ShownStations() == QStringList{"Zulu"}; }))
      << ShownStations().join(',').toStdString();
  grid().RevealRow(6);
  EXPECT_EQ(grid().TextMatrix(5, kColStation), "Zulu");

  // Delete Lines over the two lines in view, the hidden one between them kept.
  Select(5, 1, 6, 1);
  Trigger(ID_DELETE_LINES);
  ASSERT_FALSE(asked_.empty());
  EXPECT_EQ(asked_.back().text, "Delete 2 line(s)?");
  EXPECT_EQ(grid().Rows(), kLines - 2 + 1);
  Trigger(ID_FILE_SAVE);
  QByteArray expected = "Freq (kHz);Station;Mode;UTC\r\n";
  for (int line = 1; line <= kLines; ++line) {
    if (line != 5 && line != 6) expected += Line(line).join(';').toUtf8() + "\r\n";
  }
  EXPECT_EQ(ReadBytes(doc().m_listPath), expected);
  EXPECT_EQ(Count(), "0 of 8 lines");
}

}  // namespace
