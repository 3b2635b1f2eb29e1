// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_settings.h"
#include "tests/app/rec_dlg_fixture.h"

namespace {

TEST_F(RecDlgTest, LabelsTopToBottom) {
  Open();
  // Open with no argument is also used where the offset column is not checked; the title is
  // checked before the form rows are read.
  EXPECT_EQ(dlg_->windowTitle(), "Settings");
  auto* form = qobject_cast<QFormLayout*>(dlg_->layout());
  QStringList labels;
  for (int row = 0; row < form->rowCount(); ++row) {
    // itemAt returns null for a row with no label item, such as a row spanning both columns, so
    // those rows are left out of the list instead of failing the cast.
    if (auto* label = form->itemAt(row, QFormLayout::LabelRole)) {
      labels << qobject_cast<QLabel*>(label->widget())->text();
    }
  }
  EXPECT_EQ(labels,
            QStringList({"Protocol", "Receiver", "Receiver Address", "COM Port", "Device", "Speed",
                         "Host", "Share Radio address", "Share Radio port", "Scan interval (sec)",
                         "UTC format  [Add key]", "Frequency offset column"}));
}

TEST_F(RecDlgTest, FreshStoreShowsTheDefaults) {
  // The number given to Open is what the offset column shows: 4 here gives "4" in the edit, and
  // the next test reads it back through offsetColumn().
  Open(4);
  EXPECT_EQ(Shown("protocol"), "CI-V");
  EXPECT_EQ(Shown("receiver"), "IC-78");
  EXPECT_EQ(Shown("address"), "5A");
  EXPECT_EQ(Combo("comPort")->currentIndex(), 0);
  // A port item can carry a suffix such as "  (detected)", so only its first five characters,
  // trimmed, are compared: "COM1 " becomes "COM1".
  EXPECT_EQ(Shown("comPort").left(5).trimmed(), "COM1");
  EXPECT_EQ(Shown("device"), "/dev/ttyS0");
  EXPECT_EQ(Shown("speed"), "9600");
  EXPECT_EQ(Edit("scanInterval")->text(), "2");
  EXPECT_EQ(Shown("utcFormat"), "HHMM");
  EXPECT_EQ(Edit("offsetColumn")->text(), "4");
  EXPECT_FALSE(Edit("offsetColumn")->isEnabled());
}

TEST_F(RecDlgTest, OkStoresEveryValueUnderItsName) {
  Open(4);
  // IC-7100 proposes address 88 hex, which is why Address is expected as 0x88 below.
  Choose("receiver", "IC-7100");
  Choose("comPort", "COM3");
  Choose("speed", "19200");
  Type(Edit("scanInterval"), "15");
  Choose("utcFormat", "HHMM mm-dd-yy");
  Press("ok");
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  // Values are stored as numbers, not as the shown text: COM3 becomes 3, speed "19200" becomes
  // 19200 and the UTC format "HHMM mm-dd-yy" becomes 2.
  const std::pair<const char*, int> expected[] = {{"Rx", 70},      {"Address", 0x88}, {"Com", 3},
                                                  {"Baud", 19200}, {"Scan", 15},      {"utc", 2}};
  for (const auto& [name, value] : expected) {
    EXPECT_EQ(Stored(QString("Settings/") + name).toInt(), value) << name;
  }
  // The model is stored under Rx as 70 while the link settings hold 42, so the stored id and the
  // index used by the link differ.
  EXPECT_EQ(dlg_->settings().link.modelIndex, 42);
  EXPECT_EQ(dlg_->offsetColumn(), 4);
}

// Loading corrects some fields and not others: an unknown model id gives index 0, an address above
// a byte loads as 0x5A, a UTC format out of range gives 0, while a negative scan interval is kept
// as stored.
TEST_F(RecDlgTest, LoadingKeepsValuesInRange) {
  const std::pair<const char*, int> stored[] = {
      {"Rx", 28}, {"Address", 0x15A}, {"Com", 0}, {"Scan", -4}, {"utc", 4}};
  for (const auto& [key, value] : stored) Seed(QString("Settings/") + key, value);
  StoredSettings loaded = LoadSettings();
  EXPECT_EQ(loaded.link.modelIndex, 0);  // no model has id 28
  EXPECT_EQ(loaded.link.address, 0x5A);
  EXPECT_EQ(loaded.link.comPort, 0);
  EXPECT_EQ(loaded.scanSeconds, -4);
  EXPECT_EQ(loaded.utcFormat, 0);
  // Both sides of the UTC range fall back to 0: 4 above it and -1 below it.
  Seed("Settings/utc", -1);
  Seed("Settings/Rx", 76);
  loaded = LoadSettings();
  EXPECT_EQ(loaded.utcFormat, 0);
  EXPECT_EQ(loaded.link.modelIndex, 51);
  // A speed no line runs at would fail only at Connect.
  for (const char* baud : {"fast", "", "4800 baud"}) {
    Seed("Settings/Baud", baud);
    EXPECT_EQ(LoadSettings().link.baudRate, 9600) << baud;
  }
  Seed("Settings/Baud", "19200");
  EXPECT_EQ(LoadSettings().link.baudRate, 19200);
}

TEST_F(RecDlgTest, ChoosingAReceiverProposesItsAddress) {
  const std::pair<const char*, const char*> cases[] = {
      {"IC-R75", "5A"}, {"IC-7100", "88"}, {"IC-7851", "8E"}, {"IC-R8500", "4A"}, {"IC-R2", "EE"}};
  for (const auto& [receiver, address] : cases) {
    // The store is reset to 0x10 before each case, so the shown address can only come from the
    // receiver chosen.
    Seed("Settings/Address", 0x10);
    Open();
    Choose("receiver", receiver);
    EXPECT_EQ(Shown("address"), address) << receiver;
    Press("ok");
    // OK stores the shown text read as hex: "8E" is stored as 142.
    EXPECT_EQ(Stored("Settings/Address").toInt(), QString(address).toInt(nullptr, 16));
  }
}

TEST_F(RecDlgTest, ProtocolDecidesReceiversAndControls) {
  Open();
  Choose("protocol", "CAT");
  EXPECT_EQ(Items("receiver"), QStringList({"FT-817", "FT-847", "FT-857", "FT-897"}));
  EXPECT_FALSE(Combo("address")->isEnabled());
  EXPECT_TRUE(Combo("comPort")->isEnabled());
  EXPECT_EQ(Items("speed"), QStringList({"4800", "9600", "38400"}));
  EXPECT_EQ(Shown("speed"), "9600");

  // Under None the receiver list holds a single entry and all four line controls are disabled.
  Choose("protocol", "None");
  EXPECT_EQ(Items("receiver"), QStringList({"None"}));
  for (const char* name : {"address", "comPort", "device", "speed"}) {
    EXPECT_FALSE(Combo(name)->isEnabled()) << name;
  }

  // Back under CI-V the first receiver's address is proposed.
  Choose("protocol", "CI-V");
  // CI-V offers 65 receivers and selection falls to the first, IC-78; choosing the protocol
  // proposes its address 62, unlike the stored 5A a fresh open shows in the test above.
  EXPECT_EQ(Combo("receiver")->count(), 65);
  EXPECT_EQ(Shown("receiver"), "IC-78");
  EXPECT_EQ(Shown("address"), "62");
  EXPECT_EQ(Items("speed"), QStringList({"300", "1200", "4800", "9600", "19200"}));
  EXPECT_TRUE(Combo("address")->isEnabled());
}

TEST_F(RecDlgTest, ReceiverListSelectsTheStoredModelByPrefix) {
  struct Case {
    int id;
    const char* protocol;
    const char* receiver;
  };
  // IC-703 and IC-706II are prefixes of the entries after them; IC-78 is found at the top.
  const Case cases[] = {{40, "CI-V", "IC-78"}, {5, "CI-V", "IC-703"},      {8, "CI-V", "IC-706II"},
                        {62, "CAT", "FT-857"}, {100, "Network", "rigctl"}, {1, "None", "None"},
                        {-1, "CI-V", "IC-78"}};
  // A stored model id selects the protocol that lists it and then the receiver; an id of -1 gives
  // the CI-V list's first entry, IC-78.
  for (const Case& c : cases) {
    Seed("Settings/Rx", c.id);
    Open();
    EXPECT_EQ(Shown("protocol"), c.protocol) << c.id;
    EXPECT_EQ(Shown("receiver"), c.receiver) << c.id;
  }
  // A model of another protocol is not in the list: its first entry is taken.
  Seed("Settings/Rx", 62);
  Open();
  Choose("protocol", "CI-V");
  EXPECT_EQ(Shown("receiver"), "IC-78");
  // Returning to CAT selects the stored FT-857 again rather than the first CAT entry.
  Choose("protocol", "CAT");
  EXPECT_EQ(Shown("receiver"), "FT-857");
}

TEST_F(RecDlgTest, SpeedShownIsTheStoredOneOr9600) {
  struct Case {
    int id;
    int baud;
    const char* shown;
  };
  // Each case pairs a model id with a stored speed: id 40 (IC-78, CI-V) lists 1200 but not 38400,
  // so 38400 shows as 9600; id 60 lists 38400 but not 19200. OK then writes back what was shown.
  const Case cases[] = {
      {40, 38400, "9600"}, {40, 1200, "1200"}, {60, 38400, "38400"}, {60, 19200, "9600"}};
  for (const Case& c : cases) {
    Seed("Settings/Rx", c.id);
    Seed("Settings/Baud", c.baud);
    Open();
    EXPECT_EQ(Shown("speed"), c.shown) << c.id << " " << c.baud;
    Press("ok");
    EXPECT_EQ(Stored("Settings/Baud").toString(), c.shown);
  }
}

TEST_F(RecDlgTest, ScanIntervalIsStoredAsTheTimerRunsIt) {
  // Above a day the timer runs a day; negative numbers stay as typed.
  const std::pair<const char*, int> cases[] = {
      {"0", 1},   {"1", 1},         {"abc", 1},       {"", 1},           {"-5", -5},
      {"30", 30}, {"86400", 86400}, {"86401", 86400}, {"999999", 86400}, {"-99999", -99999}};
  // Worked: "0", "abc" and "" store 1, "86401" and "999999" store 86400, and "-5" stores -5
  // unchanged.
  for (const auto& [typed, stored] : cases) {
    Open();
    Type(Edit("scanInterval"), typed);
    Press("ok");
    EXPECT_EQ(Stored("Settings/Scan").toInt(), stored) << typed;
  }
  // A stored -5 is left as it is in the store, yet the edit shows 1 when the dialog opens.
  Seed("Settings/Scan", -5);
  Open();
  EXPECT_EQ(Edit("scanInterval")->text(), "1");
}

TEST_F(RecDlgTest, CancelStoresNothing) {
  Seed("Ports/COM2", "/dev/pts/77");
  // Changes to protocol, port, device and interval are all dropped on cancel: no key is written,
  // the existing COM2 mapping keeps its path, and settings() and offsetColumn() keep the values
  // the dialog opened with.
  Open(3);
  Choose("protocol", "CAT");
  Choose("comPort", "COM2");
  Type(Combo("device")->lineEdit(), "/dev/ttyUSB5");
  Type(Edit("scanInterval"), "9");
  Press("cancel");
  EXPECT_EQ(dlg_->result(), QDialog::Rejected);
  EXPECT_FALSE(Stored("Settings/Rx").isValid());
  EXPECT_FALSE(Stored("Settings/Scan").isValid());
  EXPECT_EQ(Stored("Ports/COM2").toString(), "/dev/pts/77");
  EXPECT_EQ(dlg_->settings().link.modelIndex, 0);
  EXPECT_EQ(dlg_->offsetColumn(), 3);
}

// Ports come and go while the program runs, so every opening of the list looks again.
TEST_F(RecDlgTest, ComListIsBuiltAgainOnEveryOpeningAndEmptyChoicesKeepTheStoredValues) {
  TtyTree tree;
  ASSERT_TRUE(tree.ready());
  // The dialog scans the folders of this tree through folders_, so detection sees only nodes the
  // test adds.
  folders_ = tree.folders();
  // Not an address a radio can carry: this program's own.
  Seed("Settings/Address", 0xE0);
  Seed("Settings/Com", 7);
  Open();
  // 0xE0 is not among the address items, so none is selected and the index is -1.
  EXPECT_EQ(Combo("address")->currentIndex(), -1);
  EXPECT_EQ(Shown("comPort").left(5).trimmed(), "COM7");
  // The COM12 mapping is added after the dialog opened; it appears only because showPopup builds
  // the list again.
  Seed("Ports/COM12", QString::fromStdString(tree.Add("ttyUSB1", true)));
  Combo("comPort")->showPopup();
  // The rebuild leaves no item selected; Escape and OK then keep the stored 7 and 0xE0 instead of
  // writing an empty choice.
  EXPECT_EQ(Combo("comPort")->currentIndex(), -1);
  const QStringList items = Items("comPort");
  // 99 items, COM1 to COM99, so COM12 sits at index 11.
  ASSERT_EQ(items.size(), 99);
  EXPECT_EQ(items[11], "COM12  (detected)");
  EXPECT_EQ(items[98].left(5), "COM99");
  QTest::keyClick(Combo("comPort")->view(), Qt::Key_Escape);
  Press("ok");
  EXPECT_EQ(Stored("Settings/Address").toInt(), 0xE0);
  EXPECT_EQ(Stored("Settings/Com").toInt(), 7);
}

TEST_F(RecDlgTest, DeviceFollowsThePortAndIsStoredUnderIt) {
  Seed("Settings/Com", 5);
  Seed("Ports/COM7", "/dev/serial/by-id/usb-radio-if00");
  Open();
  // Each port has its own default device: COM5 shows /dev/ttyS4, COM33 /dev/ttyUSB0, while a
  // Ports/ entry replaces the default, as for COM7.
  EXPECT_EQ(Shown("device"), "/dev/ttyS4");
  Choose("comPort", "COM33");
  EXPECT_EQ(Shown("device"), "/dev/ttyUSB0");
  Choose("comPort", "COM7");
  EXPECT_EQ(Shown("device"), "/dev/serial/by-id/usb-radio-if00");

  Choose("comPort", "COM5");
  Type(Combo("device")->lineEdit(), "/dev/pts/31");
  Press("ok");
  // Only the chosen port's key is written; the COM7 mapping stays as seeded.
  EXPECT_EQ(Stored("Settings/Com").toInt(), 5);
  EXPECT_EQ(Stored("Ports/COM5").toString(), "/dev/pts/31");
  EXPECT_EQ(Stored("Ports/COM7").toString(), "/dev/serial/by-id/usb-radio-if00");

  // The port's own default device needs no entry.
  Open();
  EXPECT_EQ(Shown("device"), "/dev/pts/31");
  // Typing back COM5's default device removes its entry instead of storing the default.
  Type(Combo("device")->lineEdit(), "/dev/ttyS4");
  Press("ok");
  EXPECT_FALSE(Stored("Ports/COM5").isValid());
}

// A device put behind a port for this run alone (the demonstration's radio) shows, but is
// not what the user chose: OK stores it neither as shown nor typed in again.
TEST_F(RecDlgTest, AMappingForThisRunIsShownButNeverStored) {
  // Port 90 is mapped for this run only; OK leaves no Ports/COM90 key, whether the path is left as
  // shown or typed in again.
  MapPortForThisRun(90, "/dev/pts/90");
  Seed("Settings/Com", 90);
  Open();
  EXPECT_EQ(Shown("device"), "/dev/pts/90");
  Press("ok");
  EXPECT_FALSE(Stored("Ports/COM90").isValid());
  Open();
  Type(Combo("device")->lineEdit(), "/dev/pts/90");
  Press("ok");
  EXPECT_FALSE(Stored("Ports/COM90").isValid());
}

// A path typed for one port and left there when another port was chosen is not what the
// dialog showed at OK, so it must not quietly remap that port.
TEST_F(RecDlgTest, OnlyTheDeviceOfThePortChosenAtOkIsStored) {
  Seed("Settings/Com", 5);
  Open();
  Type(Combo("device")->lineEdit(), "/dev/pts/31");
  // The path typed while COM5 was chosen is replaced by COM7's default /dev/ttyS6 on the switch,
  // so neither port gets a key.
  Choose("comPort", "COM7");
  EXPECT_EQ(Shown("device"), "/dev/ttyS6");
  Press("ok");
  EXPECT_EQ(Stored("Settings/Com").toInt(), 7);
  EXPECT_FALSE(Stored("Ports/COM5").isValid());
  EXPECT_FALSE(Stored("Ports/COM7").isValid());

  Open();
  Choose("comPort", "COM5");
  Type(Combo("device")->lineEdit(), "/dev/pts/31");
  // A path typed for COM5 is left behind when COM8 is chosen; only COM8's path, shown at OK, is
  // stored.
  Choose("comPort", "COM8");
  Type(Combo("device")->lineEdit(), "/dev/pts/32");
  Press("ok");
  EXPECT_EQ(Stored("Settings/Com").toInt(), 8);
  EXPECT_FALSE(Stored("Ports/COM5").isValid());
  EXPECT_EQ(Stored("Ports/COM8").toString(), "/dev/pts/32");
}

// Tab walks the controls in the order they stand on screen.
TEST_F(RecDlgTest, TabFollowsTheControlsTopToBottom) {
  Open();
  const QStringList onScreen = {"protocol",  "receiver",     "address", "comPort",
                                "device",    "speed",        "netHost", "scanInterval",
                                "utcFormat", "offsetColumn", "ok",      "cancel"};
  QStringList visited;
  QWidget* widget = Combo("protocol");
  // The focus chain may hold other widgets and may loop, so 100 steps bound the walk and each name
  // counts only on its first visit; a control out of place shows up as a different order.
  for (int step = 0; step < 100 && visited.size() < onScreen.size(); ++step) {
    if (onScreen.contains(widget->objectName()) && !visited.contains(widget->objectName())) {
      visited << widget->objectName();
    }
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(visited, onScreen);
}

// Opening a line raises DTR and RTS, which can key a transmitter or reset an adapter: the
// port lists only look.
TEST_F(RecDlgTest, LookingAtThePortsOpensNoDevice) {
  TtyTree tree;
  ASSERT_TRUE(tree.ready());
  folders_ = tree.folders();
  Seed("Ports/COM3", QString::fromStdString(tree.Add("ttyUSB0", true)));
  // As the last test shows, a legacy node counts as a line only with a UART: ttyS0 is given 0 and
  // is not detected, ttyS1 is given 4 and is.
  Seed("Ports/COM4", QString::fromStdString(tree.Add("ttyS0", true, 0)));
  Seed("Ports/COM5", QString::fromStdString(tree.Add("ttyS1", true, 4)));
  const QString acm = QString::fromStdString(tree.Add("ttyACM3", true));
  // OpenedFiles watches the tree's dev folder; Names() staying empty at the end shows that
  // listing, marking and choosing opened no node.
  OpenedFiles opened(tree.dev());
  ASSERT_TRUE(opened.ready());
  Open();
  OpenAndLeave("comPort");
  // mid(2, 3) takes COM3, COM4 and COM5; COM4's node ttyS0 has no UART, so it carries no mark.
  EXPECT_EQ(Items("comPort").mid(2, 3),
            QStringList({"COM3  (detected)", "COM4", "COM5  (detected)"}));
  Choose("comPort", "COM4");
  Type(Combo("device")->lineEdit(), acm);
  // With ttyACM3 typed as COM4's device, the rebuilt list marks COM4 detected: the mark follows
  // the device shown, not the stored ttyS0.
  OpenAndLeave("comPort");
  EXPECT_EQ(Items("comPort")[3], "COM4  (detected)");
  OpenAndLeave("device");
  QStringList lines;
  for (const char* name : {"ttyUSB0", "ttyACM3", "ttyS1"}) {
    lines << QString::fromStdString(tree.Node(name));
  }
  // ttyS0 is missing from the device list, whose order matches ListSerialDevices below: USB, then
  // ACM, then legacy.
  EXPECT_EQ(Items("device"), lines);
  EXPECT_EQ(opened.Names(), std::vector<std::string>());
}

TEST(SerialDevices, ListsStableNamesFirstAndOnlyRealLegacyPorts) {
  TtyTree tree;
  ASSERT_TRUE(tree.ready());
  const std::filesystem::path root = tree.dev();
  std::filesystem::create_directories(root / "serial/by-id");
  for (const char* name : {"serial/by-id/usb-b-if00", "serial/by-id/usb-a-if00", "ttyUSB10",
                           "ttyUSB2", "ttyACM0", "ttyUSB", "ttyACMx", "tty0", "null"}) {
    // Opening for writing creates an empty file, enough for the listing, which goes by name.
    QFile((root / name).c_str()).open(QIODevice::WriteOnly);
  }
  // Every legacy slot has a node; only the one with a UART is a line.
  tree.Add("ttyS0", true, 0);
  tree.Add("ttyS3", true, 4);
  tree.Add("ttyS4", true);
  // Expected order: by-id names sorted (a before b), ttyUSB by number (2 before 10), then ttyACM0,
  // then ttyS3; ttyUSB and ttyACMx without a number, tty0, null, ttyS0 and ttyS4 are left out.
  std::vector<std::string> expected;
  for (const char* name : {"serial/by-id/usb-a-if00", "serial/by-id/usb-b-if00", "ttyUSB2",
                           "ttyUSB10", "ttyACM0", "ttyS3"}) {
    expected.push_back((root / name).string());
  }
  OpenedFiles opened(tree.dev());
  ASSERT_TRUE(opened.ready());
  EXPECT_EQ(ListSerialDevices(tree.folders()), expected);
  EXPECT_EQ(opened.Names(), std::vector<std::string>());
}

}  // namespace
