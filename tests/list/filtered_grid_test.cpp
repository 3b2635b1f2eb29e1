// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "list/edit_grid.h"
#include "list/edit_wnd.h"
#include "tests/list/file_bytes.h"
#include "tests/list/list_fixture.h"

namespace {

constexpr int kLines = 60;

// Sixty lines "s1" .. "s60", of which a filter leaves every third in view (s3, s6, .. s60).
class FilteredGridTest : public ListFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ListFixture::SetUp());
    QByteArray list = "Freq (kHz);Station;Mode;UTC\r\n";
    for (int line = 1; line <= kLines; ++line)
      list += QByteArray::number(1000 + line) + ".000;s" + QByteArray::number(line) + ";AM;\r\n";
    bytes_ = list;
    ASSERT_TRUE(OpenBytes("sixty.CSV", list));
    widget_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget_));
    // About ten rows in view, so that the list scrolls.
    grid().resize(grid().width(), grid().RowHeight(0) + 10 * grid().RowHeight(1) + 20);
    Hide([](int line) { return line % 3 != 0; });
  }

  template <typename Pred>
  void Hide(Pred hidden) {
    std::vector<uint8_t> flags(size_t(grid().Rows()), 0);
    for (int row = 1; row < grid().Rows(); ++row) flags[size_t(row)] = hidden(row);
    grid().SetHiddenRows(flags);
  }
  QString Station(int row) { return grid().TextMatrix(row, 2); }
  void Go(int row) {
    grid().SetRow(row);
    grid().SetCol(2);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(&grid(), key, mods);
  }
  // The stations the view draws, top to bottom, as it reads them from the model.
  QStringList DrawnStations() {
    QStringList drawn;
    QAbstractItemModel* model = grid().model();
    for (int view = 0; view < model->rowCount(); ++view)
      drawn << model->data(model->index(view, 1)).toString();
    return drawn;
  }

  QByteArray bytes_;
};

TEST_F(FilteredGridTest, TheViewHoldsTheShownRowsUnderTheirOwnNumbers) {
  ASSERT_EQ(grid().ShownRowCount(), 20);
  const QStringList drawn = DrawnStations();
  ASSERT_EQ(drawn.size(), 20);
  EXPECT_EQ(drawn.front(), "s3");
  EXPECT_EQ(drawn.back(), "s60");
  // The number column reads the line's place in the list, not in the view.
  EXPECT_EQ(grid().model()->headerData(1, Qt::Vertical).toString(), "6");
  EXPECT_EQ(grid().ShownRowsIn(4, 13), (std::vector<int>{6, 9, 12}));
  // From a hidden row a step lands on the nearest shown row that way.
  EXPECT_EQ(grid().StepRow(4, 1), 6);
  EXPECT_EQ(grid().StepRow(4, -1), 3);
  EXPECT_EQ(grid().StepRow(3, -1), 3);
  EXPECT_EQ(grid().StepRow(57, 5), 60);
}

TEST_F(FilteredGridTest, KeysWheelAndClicksGoByTheRowsInView) {
  Go(3);
  Key(Qt::Key_Down);
  EXPECT_EQ(grid().Row(), 6);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(grid().Row(), 3);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid().RowSel(), 6);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid().Row(), 60);
  Key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid().Row(), 3);
  const int page = grid().VisibleRows();
  ASSERT_GT(page, 3);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(grid().Row(), 3 * page);

  // Scrolled to the end, a click on each drawn row makes that row current.
  Key(Qt::Key_End, Qt::ControlModifier);
  const int top = grid().TopRow();
  EXPECT_EQ(top % 3, 0);
  EXPECT_TRUE(grid().IsRowVisible(60));
  for (int row = top; row <= 60; row += 3) {
    // Where the view itself draws the row's Station cell.
    const QModelIndex cell = grid().model()->index(grid().ViewIndex(row), 1);
    const QRect drawn = grid().visualRect(cell);
    const QPoint centre(drawn.left() + 5, drawn.center().y());
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(grid().Row(), row);
    EXPECT_EQ(grid().Col(), 2);
  }
  // A wheel notch steps two lines in view.
  Go(3);
  QWheelEvent wheel(QPointF(50, 50), grid().mapToGlobal(QPointF(50, 50)), {}, {0, -120},
                    Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(grid().viewport(), &wheel);
  EXPECT_EQ(grid().Row(), 9);
}

TEST_F(FilteredGridTest, LineCommandsActOnTheLinesInView) {
  // Lines 3 .. 12 selected: 3, 6, 9 and 12 are in view.
  grid().SetRow(3);
  grid().SetCol(1);
  grid().SetRowSel(12);
  grid().SetColSel(2);
  EXPECT_TRUE(editor_->CanDeleteLines());
  grid().ClearCells();
  for (int row = 3; row <= 12; ++row)
    EXPECT_EQ(Station(row).isEmpty(), row % 3 == 0) << "row " << row;

  ASSERT_TRUE(OpenBytes("sixty.CSV", bytes_));
  Hide([](int line) { return line % 3 != 0; });
  grid().SetRow(3);
  grid().SetRowSel(12);
  editor_->DeleteLines();
  ASSERT_FALSE(view_.questions.isEmpty());
  EXPECT_TRUE(view_.questions.back().contains("4")) << view_.questions.back().toStdString();
  EXPECT_EQ(grid().Rows(), kLines - 4 + 1);
  EXPECT_EQ(Station(3), "s4");
  EXPECT_EQ(Station(4), "s5");
  EXPECT_EQ(Station(5), "s7");
  // The line that took the first deleted one's place is hidden: the next in view is current.
  EXPECT_TRUE(grid().RowShown(grid().Row()));
  EXPECT_EQ(Station(grid().Row()), "s15");
  EXPECT_EQ(grid().ShownRowCount(), 16);

  // A line moves past the next line in view; the hidden ones between stay.
  ASSERT_TRUE(OpenBytes("sixty.CSV", bytes_));
  Hide([](int line) { return line % 3 != 0; });
  Go(3);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Station(3), "s6");
  EXPECT_EQ(Station(4), "s4");
  EXPECT_EQ(Station(6), "s3");
  EXPECT_EQ(grid().Row(), 6);
  // The block of cells (Ctrl+Up) as well.
  Key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Station(3), "s3");
  EXPECT_EQ(Station(6), "s6");
  EXPECT_EQ(grid().Row(), 3);

  // Uniform Cells writes the lines in view only.
  grid().SetCol(2);
  grid().SetRowSel(9);
  grid().UniformCells();
  EXPECT_EQ(Station(6), "s3");
  EXPECT_EQ(Station(9), "s3");
  EXPECT_EQ(Station(7), "s7");

  // Select All takes the first and last line in view.
  editor_->SelectAll();
  EXPECT_EQ(grid().Row(), 3);
  EXPECT_EQ(grid().RowSel(), 60);
}

TEST_F(FilteredGridTest, HiddenLinesFollowTheirTextsAndTheFileKeepsThemAll) {
  // An inserted line is in view; a sort moves the hidden lines with their texts.
  Go(3);
  const int inserted = editor_->InsertLine();
  EXPECT_EQ(inserted, 4);
  EXPECT_TRUE(grid().RowShown(4));
  grid().SetRow(1);
  grid().SetCol(2);
  grid().SetRowSel(1);
  grid().SetColSel(2);
  grid().Sort();
  for (int row = 1; row < grid().Rows(); ++row) {
    const QString station = Station(row);
    const bool third = !station.isEmpty() && station.mid(1).toInt() % 3 == 0;
    EXPECT_EQ(grid().RowShown(row), station.isEmpty() || third) << station.toStdString();
  }

  // Found text is shown, filter or not.
  ASSERT_TRUE(OpenBytes("sixty.CSV", bytes_));
  Hide([](int line) { return line % 3 != 0; });
  Go(3);
  editor_->m_searchText = "s5";
  ASSERT_TRUE(editor_->SearchNext());
  EXPECT_EQ(grid().Row(), 5);
  EXPECT_TRUE(grid().RowShown(5));
  EXPECT_EQ(grid().ShownRowCount(), 21);

  // An edit under a filter, saved: every line goes into the file, hidden or not.
  Go(6);
  grid().BeginEdit('x');
  grid().CommitEdit();
  EXPECT_FALSE(grid().RowShown(4));
  ASSERT_TRUE(doc().SaveDocument(doc().m_listPath));
  QByteArray expected = bytes_;
  expected.replace(";s6;", ";xs6;");
  EXPECT_EQ(ReadBytes(doc().m_listPath), expected);
  // Open brings every line back in view.
  ASSERT_TRUE(doc().OpenDocument(doc().m_listPath));
  EXPECT_FALSE(grid().Filtered());
  EXPECT_EQ(grid().ShownRowCount(), kLines);
}

TEST_F(FilteredGridTest, NothingInViewLeavesKeysAndEditorsWithNothingToDo) {
  Go(3);
  Hide([](int) { return true; });
  EXPECT_EQ(grid().ShownRowCount(), 0);
  EXPECT_EQ(grid().model()->rowCount(), 0);
  Key(Qt::Key_Down);
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_PageDown);
  grid().BeginEdit('x');
  EXPECT_EQ(grid().OpenEditorRow(), -1);
  EXPECT_FALSE(editor_->CanDeleteLines());
  editor_->SelectAll();
  EXPECT_EQ(Station(3), "s3");
}

}  // namespace
