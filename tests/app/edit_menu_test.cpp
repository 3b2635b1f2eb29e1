// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <map>

#include "list/find_dialog.h"
#include "tests/app/edit_window.h"

namespace {

// Helpers on top of EditWindowTest's frame for finding the Find dialog and the Edit menu.
class EditMenuTest : public EditWindowTest {
 protected:
  CFindDialog* findDialog() { return editor().m_findDialog; }
  // Counts every CFindDialog under the frame, so a second dialog is caught even while m_findDialog
  // still points at the first one.
  int FindDialogCount() { return frame_->findChildren<CFindDialog*>().size(); }
  // Closes the Find dialog as Cancel does and waits until it is gone.
  void CloseFindDialog() {
    // A QPointer becomes null once the dialog is destroyed, which is the condition qWaitFor polls
    // for. The dialog is gone only after events are processed, so a check straight after reject()
    // would still see it.
    QPointer<CFindDialog> dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
    EXPECT_EQ(findDialog(), nullptr);
  }
  // Looks the menu up by its title, mnemonic included. Gives nullptr when no such menu exists.
  QMenu* EditMenu() {
    for (QAction* entry : frame_->menuBar()->actions()) {
      if (entry->text() == "&Edit") return entry->menu();
    }
    return nullptr;
  }
};

// row and col give the current cell. The search starts after that cell, goes to the end of its
// line, then goes on from column 1 of each later line. foundRow 0 expects the "End of file." box
// with the selection unchanged.
TEST_F(EditMenuTest, FindNextWalksRightThenDownAndStopsAtTheLastLine) {
  const struct {
    const char* name;
    const char* text;
    bool matchCase;
    int row, col;
    // The cell found; 0 for none.
    int foundRow, foundCol;
  } cases[] = {
      {"same row first, case ignored", "usb", false, 1, 1, 1, 3},
      {"Match case", "usb", true, 1, 1, 2, 2},
      {"starts after the current cell", "usb", false, 1, 3, 2, 2},
      {"walks down line by line", "usb", false, 2, 2, 9, 3},
      {"from column 1 of the next line", "3", false, 2, 4, 7, 1},
      {"nothing after the last match", "usb", false, 9, 3, 0, 0},
      {"no wrap from the last cell", "Radio", false, kLines, 4, 0, 0},
      {"row numbers are not searched", "10", false, 9, 4, 0, 0},
  };
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that only that case's message boxes are counted.
    asked_.clear();
    editor().m_searchText = c.text;
    editor().m_matchCase = c.matchCase;
    Select(c.row, c.col, c.row, c.col);
    Press(Qt::Key_F3);
    // On no match, exactly one box with only an OK button appears, and the current cell stays
    // where it was.
    if (c.foundRow == 0) {
      ASSERT_EQ(asked_.size(), 1u);
      EXPECT_EQ(asked_[0].text, "End of file.");
      EXPECT_EQ(asked_[0].title, "Quilvar");
      EXPECT_EQ(asked_[0].buttons, QMessageBox::Ok);
      EXPECT_EQ(Selected(), (Selection{c.row, c.col, c.row, c.col}));
    } else {
      EXPECT_TRUE(asked_.empty());
      EXPECT_EQ(Selected(), (Selection{c.foundRow, c.foundCol, c.foundRow, c.foundCol}));
    }
    // With search text already set, F3 searches without ever opening the dialog.
    EXPECT_EQ(findDialog(), nullptr);
  }
  // After all the cases, the search has changed no cell and has not marked the document modified.
  ExpectLinesAsOpened();
  EXPECT_FALSE(doc().IsModified());
}

// m_searchText starts empty, so F3 falls back to the dialog. The dialog opens with no text, and
// the current cell stays at its start.
TEST_F(EditMenuTest, FindNextWithoutTextOpensTheFindDialog) {
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  Press(Qt::Key_F3);
  ASSERT_NE(findDialog(), nullptr);
  EXPECT_TRUE(findDialog()->isVisible());
  EXPECT_EQ(findDialog()->textEdit()->text(), "");
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(Selected(), (Selection{1, 1, 1, 1}));
}

TEST_F(EditMenuTest, SecondFindCommandFocusesTheOpenDialog) {
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  Press(Qt::Key_F, Qt::ControlModifier);
  QPointer<CFindDialog> first = findDialog();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(first));

  // Giving focus back to the frame makes the second Ctrl+F reach the frame's command instead of
  // the dialog.
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(findDialog(), first.data());
  EXPECT_EQ(FindDialogCount(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return first->textEdit()->hasFocus(); }));
}

// The dialog's text and its Match case box are stored in the editor when it searches. The next
// dialog is preset from them, and F3 uses them after the dialog has closed.
TEST_F(EditMenuTest, FindDialogSearchesAndIsPresetWithTheLastChoiceNextTime) {
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  Press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(findDialog(), nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(findDialog()));
  QTest::keyClicks(findDialog()->textEdit(), "usb");
  findDialog()->matchCaseBox()->click();
  QTest::mouseClick(findDialog()->findNextButton(), Qt::LeftButton);
  // "USB" in row 1 differs in case.
  EXPECT_EQ(Selected(), (Selection{2, 2, 2, 2}));
  EXPECT_EQ(editor().m_searchText, "usb");
  EXPECT_TRUE(editor().m_matchCase);
  ASSERT_NO_FATAL_FAILURE(CloseFindDialog());

  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  Press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_NE(findDialog(), nullptr);
  EXPECT_EQ(findDialog()->textEdit()->text(), "usb");
  EXPECT_TRUE(findDialog()->matchCaseBox()->isChecked());
  ASSERT_NO_FATAL_FAILURE(CloseFindDialog());

  // Find next goes on with the dialog's choice after it has closed.
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  // Starting at 1,1, "usb" with Match case skips 1,3 and lands on 2,2, as the dialog's search did.
  Select(1, 1, 1, 1);
  Press(Qt::Key_F3);
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(Selected(), (Selection{2, 2, 2, 2}));
}

// Separators show as "-". Each item's text holds its shortcut after a tab.
TEST_F(EditMenuTest, EditMenuHoldsTheCommandsInOrder) {
  const QStringList expected = {
      "&Copy Line\tCtrl+C",
      "&Paste Line\tCtrl+V",
      "Duplicate Line\tF8",
      "-",
      "&Insert Line\tCtrl+I",
      "Clea&r Lines",
      "&Delete Lines\tCtrl+D",
      "-",
      "C&lear Cells",
      "&Uniform Cells",
      "Select &All Cells",
      "-",
      "Find...\tCtrl+F",
      "Find next\tF3",
      "&Filter Lines\tCtrl+L",
      "-",
      "&Sort Lines",
      "&Move Lines Up\tAlt+Up",
      "Move Lines Dow&n\tAlt+Down",
      "Justify Columns",
  };
  QMenu* edit = EditMenu();
  ASSERT_NE(edit, nullptr);
  QStringList shown;
  for (QAction* item : edit->actions()) shown << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(shown, expected);
}

// Prompts in the message pane while an item is highlighted, and tooltips.
struct Texts {
  const char* prompt;
  const char* tooltip;
};
// Keyed by command id, including the context-menu ids and commands that appear in no Edit menu
// item. Both tests below read it.
const std::map<int, Texts> kTexts = {
    {ID_COPY_LINE, {"Copy Line", "Copy Line"}},
    {ID_CONTEXT_COPY_LINE, {"Copy Line", "Copy Line"}},
    {ID_PASTE_LINE, {"Paste Line", "Paste Line"}},
    {ID_CONTEXT_PASTE_LINE, {"Paste Line", "Paste Line"}},
    {ID_DUPLICATE_LINE, {"Duplicate Line", "Dupli Line"}},
    {ID_INSERT_LINE, {"Insert Line", "Insert Line"}},
    {ID_CLEAR_LINES, {"Clear Lines", "Clear Lines"}},
    {ID_CLEAR_LINE, {"Clear Line", "Clear Line"}},
    {ID_DELETE_LINES, {"Delete Lines", "Delete Lines"}},
    {ID_CLEAR_CELLS, {"Clear Cells", "Clear Cells"}},
    {ID_UNIFORM_CELLS, {"Uniform Cells", "Uniform Cells"}},
    {ID_SELECT_ALL_CELLS, {"Select All", "Select All Cells"}},
    {ID_FIND_NEXT, {"Find Next", "Find Next"}},
    {ID_FILTER_LINES,
     {"Show only the lines that hold some words, are on the air or lie near the radio",
      "Filter Lines"}},
    {ID_SORT_LINES, {"Sort Lines", "Sort Lines"}},
    {ID_MOVE_LINES_UP, {"Move Lines Up", "Move Lines Up"}},
    {ID_MOVE_LINES_DOWN, {"Move Lines Down", "Move Lines Down"}},
    {ID_JUSTIFY_COLUMNS, {"Justify", "Justify"}},
    {ID_SET_FREQUENCY, {"Set Frequency", "Set Frequency"}},
    {ID_SET_OFFSET_COLUMN, {"Set offset column", "Set offset column"}},
};

// Every entry is checked, so each id must have an action on the frame.
TEST_F(EditMenuTest, EditCommandsCarryTheirPromptsAndTooltips) {
  for (const auto& [id, texts] : kTexts) {
    SCOPED_TRACE(texts.prompt);
    const QAction* command = frame_->action(id);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->statusTip(), texts.prompt);
    EXPECT_EQ(command->toolTip(), texts.tooltip);
  }
}

// Walks a shown menu with the Down key and returns the id of each item highlighted with the
// message pane's text at that moment.
std::vector<std::pair<int, QString>> HighlightEach(QMenu* menu, CMainFrame& frame) {
  // Presses Down at most once per action. Because separators are skipped, the highlight can come
  // back to the first item before that, and the loop stops when it does. The id is read from the
  // action's data.
  std::vector<std::pair<int, QString>> seen;
  const int items = menu->actions().size();
  for (int i = 0; i < items; ++i) {
    QTest::keyClick(menu, Qt::Key_Down);
    const QAction* active = menu->activeAction();
    if (active == nullptr) break;
    const int id = active->data().toInt();
    if (!seen.empty() && seen.front().first == id) break;  // round again
    seen.emplace_back(id, frame.PaneText(StatusPane::kMessage));
  }
  return seen;
}

// The 20 rows of the expected menu, less 4 separators, give 16 items to highlight.
TEST_F(EditMenuTest, HighlightedItemShowsItsPromptInTheMessagePane) {
  // Every item enabled: a line held, a line in the middle current.
  Trigger(ID_COPY_LINE);
  Select(2, 1, 2, 1);
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  EXPECT_EQ(frame_->PaneText(StatusPane::kMessage), "Ready");

  QMenu* edit = EditMenu();
  ASSERT_NE(edit, nullptr);
  // Opening the menu through the menu bar leaves the frame's message pane to follow the highlight.
  frame_->menuBar()->setActiveAction(edit->menuAction());
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->isVisible(); }));
  std::vector<std::pair<int, QString>> seen = HighlightEach(edit, *frame_);
  edit->close();
  frame_->menuBar()->setActiveAction(nullptr);
  EXPECT_EQ(frame_->PaneText(StatusPane::kMessage), "Ready");
  EXPECT_EQ(seen.size(), 16u);
  for (const auto& [id, pane] : seen) {
    if (id == ID_EDIT_FIND) continue;  // the usual prompt of the desktop's Find
    ASSERT_TRUE(kTexts.count(id)) << id;
    EXPECT_EQ(pane, kTexts.at(id).prompt);
  }

  Select(3, 2, 3, 2);
  std::vector<std::pair<int, QString>> context;
  // The callback runs while the context menu is shown.
  RightClick(3, 2, [&](QMenu* menu) { context = HighlightEach(menu, *frame_); });
  EXPECT_EQ(frame_->PaneText(StatusPane::kMessage), "Ready");
  std::vector<int> ids;
  for (const auto& [id, pane] : context) {
    ids.push_back(id);
    EXPECT_EQ(pane, kTexts.at(id).prompt);
  }
  // Set Frequency waits for a connected radio.
  EXPECT_EQ(ids, (std::vector<int>{ID_CONTEXT_COPY_LINE, ID_CONTEXT_PASTE_LINE, ID_CLEAR_LINE,
                                   ID_SET_OFFSET_COLUMN}));
}

// In scan mode the line commands and Find are disabled, and their keys change nothing. Alt+Down
// and Delete still act on the grid's own cells.
TEST_F(EditMenuTest, ScanModeStopsTheLineCommandsButNotTheGridsOwnKeys) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  Select(1, 1, 1, 1);
  Trigger(ID_COPY_LINE);
  editor().m_searchText = "Zulu";
  Trigger(ID_SCAN_MODE);
  ASSERT_TRUE(tuning().scanMode);
  for (int id : {ID_COPY_LINE, ID_PASTE_LINE, ID_DELETE_LINES, ID_EDIT_FIND, ID_FIND_NEXT}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }

  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  // Copied before the keys are pressed so that any change to the held line would show.
  const QStringList buffer = editor().m_lineBuffer;
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
  } keys[] = {
      {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"}, {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
      {Qt::Key_D, Qt::ControlModifier, "Ctrl+D"}, {Qt::Key_F, Qt::ControlModifier, "Ctrl+F"},
      {Qt::Key_F3, Qt::NoModifier, "F3"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    Select(3, 2, 4, 2);
    Press(k.key, k.modifiers);
    EXPECT_EQ(Selected(), (Selection{3, 2, 4, 2}));
    EXPECT_EQ(editor().m_lineBuffer, buffer);
    EXPECT_EQ(findDialog(), nullptr);
    ASSERT_EQ(grid().Rows(), kLines + 1);
    ExpectLinesAsOpened();
  }
  EXPECT_TRUE(asked_.empty());

  // Rows 2 and 3 move down one line, and row 4 takes their place at row 2. The selection follows
  // them to rows 3 and 4.
  Select(2, 1, 3, 4);
  Press(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(Cells(2), Line(4));
  EXPECT_EQ(Cells(3), Line(2));
  EXPECT_EQ(Cells(4), Line(3));
  EXPECT_EQ(grid().Row(), 3);
  EXPECT_EQ(grid().RowSel(), 4);

  // The corners are given in reverse order. Only columns 2 and 3 of rows 6 and 7 are cleared, so
  // the first and fourth cells and row 8 stay.
  Select(7, 3, 6, 2);
  Press(Qt::Key_Delete);
  for (int row : {6, 7}) {
    EXPECT_EQ(Cells(row), QStringList({Line(row)[0], "", "", Line(row)[3]})) << "row " << row;
  }
  EXPECT_EQ(Cells(8), Line(8));
  EXPECT_TRUE(tuning().scanMode);
}

// While either mode is on, Find next in the dialog moves nothing, shows no box and does not even
// store its text. Once the mode is off, "Zulu" is found at 5,2.
TEST_F(EditMenuTest, FindDialogSearchesNothingWhileScanOrScheduleRuns) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  Trigger(ID_EDIT_FIND);
  ASSERT_NE(findDialog(), nullptr);
  findDialog()->textEdit()->setText("Zulu");
  for (int mode : {ID_SCAN_MODE, ID_SCHEDULE_MODE}) {
    SCOPED_TRACE(mode);
    Select(1, 1, 1, 1);
    Trigger(mode);
    ASSERT_TRUE(frame_->action(mode)->isChecked());
    const Selection before = Selected();
    asked_.clear();
    QTest::mouseClick(findDialog()->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(Selected(), before);
    EXPECT_TRUE(asked_.empty());
    EXPECT_EQ(editor().m_searchText, "");

    // Once the mode is off the dialog searches again.
    Trigger(mode);
    ASSERT_FALSE(frame_->action(mode)->isChecked());
    Select(1, 1, 1, 1);
    QTest::mouseClick(findDialog()->findNextButton(), Qt::LeftButton);
    EXPECT_EQ(Selected(), (Selection{5, 2, 5, 2}));
    // Reset so the next mode starts with no stored search text, as the check above expects.
    editor().m_searchText.clear();
  }
}

TEST_F(EditMenuTest, CommandStatesFollowTheSelectionWhateverMovedIt) {
  ASSERT_NO_FATAL_FAILURE(ShowAndActivate());
  // Clicks the centre of a grid cell on the child widget under it, with the point mapped into that
  // widget's coordinates.
  auto click = [this](int row, int col) {
    const QPoint point = CellCentre(row, col);
    QWidget* target = grid().childAt(point);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&grid(), point));
  };
  // Each case's action must flip the command's state. The check before acting makes sure the
  // change comes from the selection's move and not from an earlier state.
  const struct {
    const char* name;
    Selection before;
    std::function<void()> act;
    int id;
    bool enabledAfter;
  } cases[] = {
      {"Alt+Up onto the first line",
       {2, 2, 2, 2},
       [&] { Press(Qt::Key_Up, Qt::AltModifier); },
       ID_MOVE_LINES_UP,
       false},
      {"Alt+Down onto the last line",
       {9, 2, 9, 2},
       [&] { Press(Qt::Key_Down, Qt::AltModifier); },
       ID_MOVE_LINES_DOWN,
       false},
      {"the caption of the current column: every line",
       {1, 2, 1, 2},
       [&] { click(0, 2); },
       ID_DELETE_LINES,
       false},
      {"the corner: every line", {1, 1, 1, 1}, [&] { click(0, 0); }, ID_DELETE_LINES, false},
      {"the number of the current line: that line only",
       {1, 1, kLines, 1},
       [&] { click(1, 0); },
       ID_DELETE_LINES,
       true},
      {"Shift+click on the last line",
       {1, 1, 1, 1},
       [&] {
         // Shift+click stretches the selection to the last line, so every line is selected and
         // Delete Lines turns off.
         const QPoint point = CellCentre(kLines, 1);
         QWidget* target = grid().childAt(point);
         QTest::mouseClick(target, Qt::LeftButton, Qt::ShiftModifier,
                           target->mapFrom(&grid(), point));
       },
       ID_DELETE_LINES,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.before.row, c.before.col, c.before.rowSel, c.before.colSel);
    const QAction* command = frame_->action(c.id);
    ASSERT_EQ(command->isEnabled(), !c.enabledAfter);
    c.act();
    // The state may follow a moment after the input, so this waits up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return command->isEnabled() == c.enabledAfter; }, 1000));
  }
}

}  // namespace
