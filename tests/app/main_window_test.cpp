// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <map>

#include "app/lock_panes.h"
#include "app/settings_store.h"
#include "link/link_events.h"
#include "tests/app/radio_window.h"

namespace {

// An id of 0 in kButtons marks a separator rather than a command; the order test checks such an
// entry with isSeparator instead of looking up an action.
constexpr int kSep = 0;
// These six keys are all that Store clears and Stored reads back under the Settings group, so
// other settings in that group are left alone by these tests.
const char* const kPlacementKeys[] = {"X", "Y", "CX", "CY", "BarBig", "BarLab"};

// A toolbar button: its command, its label on the labelled toolbars, its tooltip and the
// prompt in the message pane.
struct Button {
  // The command looked up through frame_->action; kSep for a separator, in which case the three
  // texts stay empty and are never compared.
  int id;
  // Compared with the button text only on the labelled toolbars (indexes 1 and 3); an empty label
  // here goes with an entry left off those toolbars.
  const char* label = "";
  const char* tooltip = "";
  // Compared with the button's statusTip, which is the text the message pane shows while the
  // pointer rests on the button.
  const char* prompt = "";
};

// The buttons left to right; kSep stands for a separator.
const Button kButtons[] = {
    {ID_FILE_NEW, "New", "New", "Create a new document"},
    {ID_FILE_OPEN, "Open", "Open", "Open an existing document"},
    {ID_FILE_SAVE, "Save", "Save", "Save the active document"},
    {kSep},
    {ID_COPY_LINE, "Copy", "Copy Line", "Copy Line"},
    {ID_PASTE_LINE, "Paste", "Paste Line", "Paste Line"},
    {ID_DUPLICATE_LINE, "Dupli", "Dupli Line", "Duplicate Line"},
    {kSep},
    {ID_INSERT_LINE, "Insert", "Insert Line", "Insert Line"},
    {ID_CLEAR_LINES, "Clear", "Clear Lines", "Clear Lines"},
    {ID_DELETE_LINES, "Delete", "Delete Lines", "Delete Lines"},
    {kSep},
    {ID_EDIT_FIND, "Find", "Find", "Find the specified text"},
    {ID_SORT_LINES, "Sort", "Sort Lines", "Sort Lines"},
    {ID_MOVE_LINES_UP, "Up", "Move Lines Up", "Move Lines Up"},
    {ID_MOVE_LINES_DOWN, "Down", "Move Lines Down", "Move Lines Down"},
    {ID_JUSTIFY_COLUMNS, "", "Justify", "Justify"},  // only on the toolbars without labels
    {kSep},
    {ID_SETUP, "Setup", "Setup", "Setup"},
    {ID_CONNECT, "Conn.", "Connect", "Connect"},
    {kSep},
    {ID_OPERATING_FREQUENCY, "Freq.", "Operating Frequency", "Operating Frequency"},
    {ID_SET_FREQUENCY, "Set", "Set Frequency", "Set Frequency"},
    {ID_AUTO_MODE, "Auto", "Auto", "Auto"},
    {ID_SHARE_RADIO, "Share", "Share Radio",
     "Share the radio with other programs (rigctl on the network)"},
    {kSep},
    {ID_TIMING, "Tim.", "Timing", "Timing"},
    {ID_PREVIOUS, "Prev", "Previous", "Previous"},
    {ID_NEXT, "Next", "Next", "Next"},
    {kSep},
    {ID_SCHEDULE_MODE, "Sched", "Schedule", "Schedule"},
    {ID_SCAN_MODE, "Scan", "Scan", "Scan"},
    {kSep},
    {ID_APP_ABOUT, "About", "About", "Display program information, version number and copyright"},
};

// One of the four toolbars: its index for frame_->toolBar, the square icon size in pixels it must
// use, and whether its buttons show text under the icon.
struct ToolBarKind {
  int index;
  int imageSize;
  bool labels;
};

// The index follows the two View flags as 2 * big + labels: Big alone gives 2, Labels alone gives
// 1, both give 3, which is what the steps of the View menu test expect.
const ToolBarKind kToolBars[] = {{0, 20, false}, {1, 20, true}, {2, 32, false}, {3, 32, true}};

// The status bar's panes left to right, as the user sees them.
QStringList PaneTexts(CMainFrame& frame) {
  // findChildren gives no on-screen order, so the labels are sorted by their x position below.
  QList<QLabel*> panes = frame.statusBar()->findChildren<QLabel*>();
  // A pane that has nothing to say (the filter's count) is not on the bar.
  panes.removeIf([](QLabel* pane) { return pane->isHidden(); });
  // Ordering by each pane's left edge gives the left-to-right order the user sees.
  std::sort(panes.begin(), panes.end(),
            [](QLabel* a, QLabel* b) { return a->geometry().x() < b->geometry().x(); });
  QStringList texts;
  // A pane that is hidden (Share Radio's, while off) is not part of the bar.
  for (QLabel* pane : panes) {
    if (!pane->isHidden()) texts << pane->text();
  }
  return texts;
}

class MainWindowTest : public RadioWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(RadioWindowTest::SetUp());
    // Every message box the window raises is recorded in boxes_ instead of being shown, and
    // answered with answer_, which a test may change before the call that asks.
    SetMessageBoxFunction([this](QWidget*, const QString&, const QString& text, QMessageBox::Icon,
                                 QMessageBox::StandardButtons) {
      boxes_.push_back(text);
      return answer_;
    });
    // Clearing the stored placement and flags makes every test start from first-run defaults,
    // whatever an earlier test left behind.
    Store({});
  }

  // Replaces the stored placement and toolbar flags; an absent key is not stored.
  void Store(const std::map<QString, int>& values) {
    // Each call opens its own store, which QSettings writes back when the unique_ptr destroys it
    // on return, so a window started afterwards reads the new values.
    const std::unique_ptr<QSettings> store = OpenSettingsStore();
    store->beginGroup("Settings");
    // Removing all six first means a key left out of values reads as absent, as in the "no size
    // stored" case, rather than as a value left by an earlier case.
    for (const char* key : kPlacementKeys) store->remove(key);
    for (const auto& [key, value] : values) store->setValue(key, value);
  }
  std::map<QString, QVariant> Stored() {
    const std::unique_ptr<QSettings> store = OpenSettingsStore();
    store->beginGroup("Settings");
    std::map<QString, QVariant> values;
    for (const char* key : kPlacementKeys) {
      // Only keys that are present are added, so an empty map means none was written; values go
      // through toInt so they compare equal to the int literals of the tests.
      if (store->contains(key)) values[key] = store->value(key).toInt();
    }
    return values;
  }

  // A window as at start-up, on screen.
  void StartWindow() {
    // The old frame is destroyed before the new one is made, so a test can restart the window
    // several times in one run, as the placement cases do.
    frame_.reset();
    frame_ = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame_->NewFile());
    frame_->show();
    // Geometry and visibility are read only after the window system has exposed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  }
  // The window's outer rectangle when nothing is stored.
  QRect DefaultPlacement() {
    // The frame below is built with an empty store, so its rectangle is the built-in placement; it
    // is a local, and only its rectangle outlives the call.
    Store({});
    CMainFrame fresh;
    fresh.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    return fresh.frameGeometry();
  }

  std::vector<int> ShownToolBars() {
    std::vector<int> shown;
    // All four indexes are checked; the tests expect exactly one of them in the result.
    for (int i = 0; i < 4; ++i) {
      if (frame_->toolBar(i)->isVisible()) shown.push_back(i);
    }
    return shown;
  }
  QToolButton* ButtonOf(QToolBar* bar, int id) {
    // The cast yields null when the widget made for the menu's action is not a QToolButton or the
    // action is not on this bar.
    return qobject_cast<QToolButton*>(bar->widgetForAction(frame_->action(id)));
  }

  // The answer every recorded message box returns: No by default, set to Cancel by the test of the
  // save question.
  QMessageBox::StandardButton answer_ = QMessageBox::No;
};

TEST_F(MainWindowTest, FirstRunShowsTheSmallToolbarWithoutLabels) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  EXPECT_EQ(ShownToolBars(), std::vector<int>{0});
  // The check marks are read only after UpdateCommandStates, so they reflect the toolbar that is
  // actually shown.
  frame_->UpdateCommandStates();
  EXPECT_FALSE(frame_->action(ID_TOOLBAR_BIG)->isChecked());
  EXPECT_FALSE(frame_->action(ID_TOOLBAR_LABELS)->isChecked());
}

TEST_F(MainWindowTest, StoredPlacementIsTakenOnlyWhenItFitsTheScreen) {
  // The default rectangle is taken once, before any case, so that cases whose placement is refused
  // have something to be compared with.
  const QRect defaults = DefaultPlacement();
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  const int w = screen.width(), h = screen.height();
  // If the defaults equalled the first case's rectangle, a placement that was ignored would still
  // look taken.
  ASSERT_NE(defaults, QRect(10, 20, 500, 400));
  // The cases trace the rule: X within 0..w-1, Y within 0..h-1, width and height each over 100 and
  // no more than the screen's; CX 100 is refused but 101 taken, and X of w-1 is kept although the
  // window then runs off the right edge.
  const struct {
    const char* name;
    std::map<QString, int> stored;
    bool taken;
  } cases[] = {
      {"inside the screen", {{"X", 10}, {"Y", 20}, {"CX", 500}, {"CY", 400}}, true},
      {"X of -5", {{"X", -5}, {"Y", 20}, {"CX", 500}, {"CY", 400}}, false},
      {"Y of -1", {{"X", 10}, {"Y", -1}, {"CX", 500}, {"CY", 400}}, false},
      {"CX of 100", {{"X", 10}, {"Y", 20}, {"CX", 100}, {"CY", 400}}, false},
      {"CY of 100", {{"X", 10}, {"Y", 20}, {"CX", 500}, {"CY", 100}}, false},
      {"CX of 101", {{"X", 5}, {"Y", 6}, {"CX", 101}, {"CY", 400}}, true},
      {"the whole screen", {{"X", 0}, {"Y", 0}, {"CX", w}, {"CY", h}}, true},
      {"wider than the screen", {{"X", 0}, {"Y", 0}, {"CX", w + 1}, {"CY", 400}}, false},
      {"taller than the screen", {{"X", 0}, {"Y", 0}, {"CX", 500}, {"CY", h + 1}}, false},
      {"last column of the screen", {{"X", w - 1}, {"Y", h - 1}, {"CX", 500}, {"CY", 400}}, true},
      {"right of the screen", {{"X", w}, {"Y", 20}, {"CX", 500}, {"CY", 400}}, false},
      {"below the screen", {{"X", 10}, {"Y", h}, {"CX", 500}, {"CY", 400}}, false},
      {"no size stored", {{"X", 10}, {"Y", 20}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case clears the six keys, writes its own, and then restarts the window so the new frame
    // sees them.
    Store(c.stored);
    ASSERT_NO_FATAL_FAILURE(StartWindow());
    // at() is reached only for taken cases, all of which store the four keys; "no size stored" is
    // refused, so at() never throws.
    const QRect expected =
        c.taken ? QRect(c.stored.at("X"), c.stored.at("Y"), c.stored.at("CX"), c.stored.at("CY"))
                : defaults;
    // The stored rectangle is the outer one, frame included.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->frameGeometry() == expected; }))
        << frame_->frameGeometry().x() << "," << frame_->frameGeometry().y() << " "
        << frame_->frameGeometry().width() << "x" << frame_->frameGeometry().height();
  }
}

TEST_F(MainWindowTest, ClosingStoresTheOuterRectangleAndTheToolbarFlags) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  frame_->move(30, 40);
  frame_->resize(600, 450);
  // Turning on Big before close makes BarBig 1 and BarLab 0 the flags that must be stored.
  Trigger(ID_TOOLBAR_BIG);
  // The outer rectangle is read only once the move has reached the window system, so it matches
  // what close then stores.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->frameGeometry().topLeft() == QPoint(30, 40); }));
  const QRect outer = frame_->frameGeometry();
  // close must return true; the cancel test shows that a refused close stores nothing at all.
  ASSERT_TRUE(frame_->close());
  const std::map<QString, QVariant> expected = {{"X", outer.x()},      {"Y", outer.y()},
                                                {"CX", outer.width()}, {"CY", outer.height()},
                                                {"BarBig", 1},         {"BarLab", 0}};
  EXPECT_EQ(Stored(), expected);

  // The next window comes back there, with the same toolbar.
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->frameGeometry() == outer; }));
  // The stored BarBig 1 with BarLab 0 brings back toolbar 2 alone.
  EXPECT_EQ(ShownToolBars(), std::vector<int>{2});
}

TEST_F(MainWindowTest, ClosingMaximizedKeepsTheEarlierPlacementButStoresTheFlags) {
  Store({{"X", 10}, {"Y", 20}, {"CX", 500}, {"CY", 400}});
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  // Moved in this run, then maximized: the move is not stored either.
  frame_->move(50, 60);
  frame_->resize(600, 450);
  // Maximized at close, the window leaves the stored 10, 20, 500 by 400 as it was, so the next
  // normal start opens there.
  frame_->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame_->isMaximized(); }));
  // The Labels flag set while maximized still reaches the store as BarLab 1.
  Trigger(ID_TOOLBAR_LABELS);
  ASSERT_TRUE(frame_->close());
  const std::map<QString, QVariant> expected = {{"X", 10},   {"Y", 20},     {"CX", 500},
                                                {"CY", 400}, {"BarBig", 0}, {"BarLab", 1}};
  EXPECT_EQ(Stored(), expected);
}

TEST_F(MainWindowTest, CancelOnTheSaveQuestionKeepsTheWindowAndStoresNothing) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  // Writing a cell changes the Untitled document, so close asks whether to save it.
  frame_->view().list().grid().WriteRowCells(1, {"", "7100", "changed"});
  Trigger(ID_TOOLBAR_BIG);
  // Cancel makes close return false; the window stays open, and neither its placement nor the Big
  // flag toggled above is written.
  answer_ = QMessageBox::Cancel;
  EXPECT_FALSE(frame_->close());
  EXPECT_EQ(boxes_, QStringList{"Save changes to Untitled?"});
  EXPECT_TRUE(frame_->isVisible());
  EXPECT_TRUE(Stored().empty());
}

TEST_F(MainWindowTest, ViewMenuFlagsChooseOneOfFourToolbars) {
  Store({{"BarBig", 1}, {"BarLab", 0}});
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  EXPECT_EQ(ShownToolBars(), std::vector<int>{2});
  // Each step toggles one flag and names the single toolbar that must then be shown: from 2,
  // Labels gives 3 and then 2 again, Big gives 0, Labels 1, Big 3, and Big once more 1, covering
  // each flag from both states.
  const struct {
    int command;
    int shown;
    bool big, labels;
  } steps[] = {
      {ID_TOOLBAR_LABELS, 3, true, true}, {ID_TOOLBAR_LABELS, 2, true, false},
      {ID_TOOLBAR_BIG, 0, false, false},  {ID_TOOLBAR_LABELS, 1, false, true},
      {ID_TOOLBAR_BIG, 3, true, true},    {ID_TOOLBAR_BIG, 1, false, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.shown);
    Trigger(step.command);
    EXPECT_EQ(ShownToolBars(), std::vector<int>{step.shown});
    frame_->UpdateCommandStates();
    EXPECT_EQ(frame_->action(ID_TOOLBAR_BIG)->isChecked(), step.big);
    EXPECT_EQ(frame_->action(ID_TOOLBAR_LABELS)->isChecked(), step.labels);
  }
  // Only along the top edge, and not torn off into a window of its own.
  for (const ToolBarKind& kind : kToolBars) {
    // All four bars are checked, including the three that are hidden at this point.
    QToolBar* bar = frame_->toolBar(kind.index);
    EXPECT_EQ(frame_->toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->allowedAreas(), Qt::TopToolBarArea);
    EXPECT_FALSE(bar->isFloatable());
  }
}

TEST_F(MainWindowTest, EveryToolbarHasTheButtonsInOrderWithLabelsTipsAndIcons) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  for (const ToolBarKind& kind : kToolBars) {
    SCOPED_TRACE(kind.index);
    QToolBar* bar = frame_->toolBar(kind.index);
    // 20 by 20 for the small bars, 32 by 32 for the big ones.
    EXPECT_EQ(bar->iconSize(), QSize(kind.imageSize, kind.imageSize));
    std::vector<Button> expected;
    for (const Button& b : kButtons) {
      // Justify is left off the labelled bars (1 and 3), so those hold one action fewer than the
      // bars without labels.
      if (!(kind.labels && b.id == ID_JUSTIFY_COLUMNS)) expected.push_back(b);
    }
    const QList<QAction*> items = bar->actions();
    // The size is asserted first so that items is never indexed past its end for this bar.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      const Button& want = expected[i];
      QAction* item = items[static_cast<qsizetype>(i)];
      SCOPED_TRACE(i);
      if (want.id == kSep) {
        EXPECT_TRUE(item->isSeparator());
        continue;
      }
      // The menu's own action, so the button is enabled, checked and gated as the menu item.
      EXPECT_EQ(item, frame_->action(want.id));
      auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(item));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->defaultAction(), frame_->action(want.id));
      EXPECT_TRUE(button->autoRaise()) << "flat";
      EXPECT_EQ(button->toolButtonStyle(),
                kind.labels ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
      if (kind.labels) {
        // Labels are compared only on the bars that show them.
        EXPECT_EQ(button->text(), want.label);
      }
      EXPECT_EQ(button->toolTip(), want.tooltip);
      EXPECT_EQ(button->statusTip(), want.prompt);
      EXPECT_FALSE(button->icon().isNull());
      // A non-null icon can still yield no image at the bar's size, so a pixmap is asked for at
      // that size as well.
      EXPECT_FALSE(button->icon().pixmap(kind.imageSize).isNull());
    }
  }
}

TEST_F(MainWindowTest, EveryToolbarCommandIsAlsoInTheMenuBar) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  QSet<QAction*> inMenus;
  // Only the items of the top-level menus are collected; submenus below them are not searched.
  for (QAction* title : frame_->menuBar()->actions()) {
    for (QAction* item : title->menu()->actions()) inMenus.insert(item);
  }
  for (const ToolBarKind& kind : kToolBars) {
    for (QAction* item : frame_->toolBar(kind.index)->actions()) {
      if (!item->isSeparator()) {
        EXPECT_TRUE(inMenus.contains(item)) << item->text().toStdString();
      }
    }
  }
}

TEST_F(MainWindowTest, PointerOnAButtonShowsItsPromptInTheMessagePane) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  // Wide enough for every button of toolbar 0 to be on the bar itself, so the button is visible
  // and mouseMove reaches it.
  frame_->resize(1600, 500);
  QToolBar* bar = frame_->toolBar(0);
  const struct {
    int id;
    const char* prompt;
  } cases[] = {
      {ID_FILE_SAVE, "Save the active document"},
      {ID_DUPLICATE_LINE, "Duplicate Line"},
      {ID_SCHEDULE_MODE, "Schedule"},
  };
  for (const auto& c : cases) {
    QToolButton* button = ButtonOf(bar, c.id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible(); }));
    QTest::mouseMove(button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->PaneText(StatusPane::kMessage) == c.prompt; }))
        << frame_->PaneText(StatusPane::kMessage).toStdString();
  }
  // Moving onto the grid, away from every button, must bring the message pane back to Ready.
  QTest::mouseMove(&frame_->view().list().grid());
  EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->PaneText(StatusPane::kMessage) == "Ready"; }));
}

TEST_F(MainWindowTest, MenuBarEndsWithTheViewAndHelpMenus) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  std::map<QString, QStringList> menus;
  QStringList titles;
  for (QAction* title : frame_->menuBar()->actions()) {
    titles << title->text();
    for (QAction* item : title->menu()->actions()) {
      menus[title->text()] << (item->isSeparator() ? "-" : item->text());
    }
  }
  // Only the View and Help menus have their items compared; File, Edit and Comm are checked by
  // title alone.
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Comm", "&View", "&Help"}));
  EXPECT_EQ(menus["&View"], (QStringList{"Toolbar: Big", "Toolbar: Labels"}));
  EXPECT_EQ(menus["&Help"], (QStringList{"Readme", "Leggimi", "-", "&About ..."}));
  const struct {
    int id;
    const char* tip;
  } tips[] = {{ID_TOOLBAR_BIG, "Toolbar: Big"},
              {ID_TOOLBAR_LABELS, "Toolbar: Labels"},
              {ID_README, "Readme"},
              {ID_LEGGIMI, "Leggimi"}};
  // For these four commands both the status tip and the tooltip equal the menu text.
  for (const auto& t : tips) {
    EXPECT_EQ(frame_->action(t.id)->statusTip(), t.tip);
    EXPECT_EQ(frame_->action(t.id)->toolTip(), t.tip);
  }
}

// The underlined letter of a menu text, upper case: the one after a single '&' ("&&" is a
// plain '&'); none when the text has no such letter.
QChar Mnemonic(const QString& text) {
  // "Save &As" gives 'A' at index 5; a trailing single '&' has no letter after it, so the loop
  // ends without returning one.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toUpper();
    // The second '&' of a pair is skipped so it is not read as the start of a mnemonic: "&&x" ends
    // the loop after index 1 and returns no letter.
    ++i;
  }
  // A null QChar stands for no underlined letter; callers test it with isNull.
  return QChar();
}

// Alt and a letter must choose one thing: no two menus of the bar, and no two items of one
// menu, share their underlined letter.
TEST_F(MainWindowTest, NoTwoItemsOfAMenuShareTheirUnderlinedLetter) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  QMenu context;
  // The context menu is filled into a local QMenu so its items can be checked in the same way as
  // the bar's.
  frame_->FillContextMenu(&context);
  // The bar's titles form one menu, followed by the context menu and each drop-down menu; letters
  // are compared only within one menu, never across menus.
  std::vector<std::pair<QString, QList<QAction*>>> menus = {
      {"menu bar", frame_->menuBar()->actions()}, {"context menu", context.actions()}};
  for (QAction* title : frame_->menuBar()->actions())
    menus.emplace_back(title->text(), title->menu()->actions());
  int letters = 0;
  for (const auto& [menu, items] : menus) {
    // Keyed by the upper-cased letter that Mnemonic returns, so "&s" and "&S" count as the same
    // letter.
    std::map<char16_t, QString> taken;
    for (QAction* item : items) {
      const QChar letter = Mnemonic(item->text());
      if (letter.isNull()) continue;
      ++letters;
      // emplace keeps the first text for a letter; on a repeat fresh is false and first names the
      // earlier item for the failure message.
      const auto [first, fresh] = taken.emplace(letter.unicode(), item->text());
      EXPECT_TRUE(fresh) << menu.toStdString() << ": " << first->second.toStdString() << " and "
                         << item->text().toStdString();
    }
  }
  // The count ensures the uniqueness check has letters to compare, so it cannot pass just because
  // no text carries an underlined letter.
  EXPECT_GE(letters, 25);
  EXPECT_EQ(Mnemonic(frame_->action(ID_FILE_SAVE)->text()), QChar('S'));
}

// Scan Mode runs on a connected radio; the toolbar lets through only Scan and Connect. Every
// other button is enabled by force so that nothing but the gate stands in its way.
TEST_F(MainWindowTest, WhileScanningOnlyScanAndConnectButtonsDoAnything) {
  ASSERT_NO_FATAL_FAILURE(OpenWindow("IC-R75"));
  frame_->resize(1600, 500);
  ASSERT_NO_FATAL_FAILURE(Connect());
  Trigger(ID_SCAN_MODE);
  ASSERT_TRUE(tuning().scanMode);
  QToolBar* bar = frame_->toolBar(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));

  // Captures every cell, every column width, the modified flag, the timing, auto and schedule
  // modes, whether a frequency dialog is open, the list path and the line buffer, so any effect of
  // a click shows as a difference from before.
  auto snapshot = [&] {
    QStringList state;
    for (int r = 0; r < grid().Rows(); ++r) {
      for (int c = 0; c < grid().Cols(); ++c) state << grid().TextMatrix(r, c);
    }
    for (int c = 0; c < grid().Cols(); ++c) state << QString::number(grid().ColWidth(c));
    state << QString::number(frame_->view().doc().IsModified())
          << QString::number(tuning().timingMode) << QString::number(tuning().autoMode)
          << QString::number(tuning().scheduleMode)
          << QString::number(frame_->view().frequencyDialog() != nullptr)
          << frame_->view().doc().m_listPath << frame_->view().editor().m_lineBuffer.join('|');
    return state;
  };
  int dialogs = 0;
  // Dialogs are replaced by counters that return Rejected or an empty path, so a click that would
  // open one is counted without blocking the test.
  frame_->view().execDialog = [&](QDialog&) {
    ++dialogs;
    return int(QDialog::Rejected);
  };
  frame_->askOpenPath = [&](QWidget*) {
    ++dialogs;
    return QString();
  };
  const QStringList before = snapshot();
  int clicked = 0;
  for (QAction* item : bar->actions()) {
    // The command id is read from the action's data; separators and the two buttons that may act
    // are passed over.
    const int id = item->data().toInt();
    if (item->isSeparator() || id == ID_SCAN_MODE || id == ID_CONNECT) continue;
    SCOPED_TRACE(item->toolTip().toStdString());
    QToolButton* button = ButtonOf(bar, id);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    item->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    ++clicked;
    EXPECT_TRUE(tuning().scanMode);
    EXPECT_TRUE(frame_->view().link().linkConnected);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('|').toStdString();
  }
  // 24 is the 26 commands of toolbar 0, Justify included, less Scan and Connect.
  EXPECT_EQ(clicked, 24);

  // The Scan button itself gets through and ends the mode.
  QTest::mouseClick(ButtonOf(bar, ID_SCAN_MODE), Qt::LeftButton);
  EXPECT_FALSE(tuning().scanMode);
}

TEST_F(MainWindowTest, LinkStateMessageWritesTheLinkPane) {
  ASSERT_NO_FATAL_FAILURE(StartWindow());
  const struct {
    quint32 code;
    const char* text;
  } cases[] = {
      {768, "COMM ERROR"},
      {1024, "?"},
      {512, "RECEIVER ERROR"},
      {0x10000 + 256, "OK"},  // only the low 16 bits count
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // postEvent only queues the event for the link object; it is delivered once the event loop
    // runs, which qWaitFor does while it polls.
    QCoreApplication::postEvent(&frame_->view().link(), new LinkEvent(kLinkIndicatorEvent, c.code));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame_->PaneText(StatusPane::kLink) == c.text; }))
        << frame_->PaneText(StatusPane::kLink).toStdString();
  }
}

TEST_F(MainWindowTest, StatusPanesStartWithTheirTexts) {
  // Unlike StartWindow, no NewFile is called, so the panes are checked as the frame first shows
  // them.
  frame_ = std::make_unique<CMainFrame>();
  frame_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_.get()));
  // With no way to read the lock states here, the lock panes are empty rather than a guess.
  const QStringList expected{"Ready", QString(54, ' '), QString(42, ' '), "00:00 UTC     ", "", "",
                             ""};
  EXPECT_EQ(PaneTexts(*frame_), expected);
  // A fixed pane is as wide as its first text, so later texts do not move the others.
  for (QLabel* pane : frame_->statusBar()->findChildren<QLabel*>()) {
    // Empty panes and the message pane are left out of the width rule.
    if (pane->text().isEmpty() || pane->text() == "Ready") continue;
    EXPECT_GE(pane->width(), pane->fontMetrics().horizontalAdvance(pane->text()))
        << pane->text().toStdString();
  }
}

TEST(LockPanes, ShowTheNameOfEachLockThatIsOn) {
  WidgetApp();
  const struct {
    std::optional<LockPanes::States> states;
    QStringList shown;
  } cases[] = {
      {LockPanes::States{true, false, false}, {"CAP", "", ""}},
      {LockPanes::States{false, true, false}, {"", "NUM", ""}},
      {LockPanes::States{true, false, true}, {"CAP", "", "SCRL"}},
      {LockPanes::States{}, {"", "", ""}},
      {std::nullopt, {"", "", ""}},
  };
  for (const auto& c : cases) {
    QStatusBar bar;
    // The reader passed here is the only source of lock states; both nullopt and all states off
    // leave the three panes empty.
    LockPanes panes(&bar, [&] { return c.states; });
    QStringList shown;
    for (QLabel* pane : bar.findChildren<QLabel*>()) shown << pane->text();
    EXPECT_EQ(shown, c.shown);
  }
  // Off an X server there is nothing to ask.
  EXPECT_FALSE(LockPanes::DesktopReader());
}

}  // namespace
