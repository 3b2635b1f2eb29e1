// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/rec_dlg_fixture.h"

namespace {

TEST_F(RecDlgTest, ProtocolEntriesCarryTheirKind) {
  Open();
  // The item data is a protocol kind, not the row: Network sits third with kind 3, while None
  // comes last with kind 2.
  const std::pair<const char*, int> expected[] = {
      {"CI-V", 0}, {"CAT", 1}, {"Network", 3}, {"None", 2}};
  QComboBox* protocol = Combo("protocol");
  // The count is asserted first so that expected is never indexed past its four entries.
  ASSERT_EQ(protocol->count(), std::size(expected));
  for (int row = 0; row < protocol->count(); ++row) {
    EXPECT_EQ(protocol->itemText(row), expected[row].first) << row;
    EXPECT_EQ(protocol->itemData(row).toInt(), expected[row].second) << row;
  }
}

TEST_F(RecDlgTest, NetworkUsesOnlyTheHostAndLeavingItRestoresTheControls) {
  // The four combo boxes that Network disables; on leaving Network each must take the state of the
  // newly chosen protocol.
  const char* const controls[] = {"address", "comPort", "device", "speed"};
  struct Case {
    const char* protocol;
    // One flag per entry of controls, in the same order.
    bool enabled[std::size(controls)];
  };
  const Case cases[] = {{"CI-V", {true, true, true, true}},
                        {"CAT", {false, true, true, true}},
                        {"None", {false, false, false, false}}};
  Open();
  EXPECT_FALSE(Edit("netHost")->isEnabled());
  for (const Case& c : cases) {
    // Each case chooses Network again before its own protocol, so every protocol is reached from
    // Network; under Network the receiver list narrows to rigctl alone.
    Choose("protocol", "Network");
    EXPECT_EQ(Items("receiver"), QStringList({"rigctl"}));
    EXPECT_TRUE(Edit("netHost")->isEnabled());
    for (const char* name : controls) EXPECT_FALSE(Combo(name)->isEnabled()) << name;

    Choose("protocol", c.protocol);
    EXPECT_FALSE(Edit("netHost")->isEnabled()) << c.protocol;
    for (size_t i = 0; i < std::size(controls); ++i) {
      EXPECT_EQ(Combo(controls[i])->isEnabled(), c.enabled[i]) << c.protocol << " " << controls[i];
    }
  }
}

TEST_F(RecDlgTest, OkUnderNetworkStoresTheModelAndTheTrimmedHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"localhost", "localhost"},
      {"10.0.0.2:4533", "10.0.0.2:4533"},
      {"[::1]:4532", "[::1]:4532"},
      {"radio.example", "radio.example"},
      {"  radio.example:4000 ", "radio.example:4000"}};
  for (const auto& [typed, stored] : cases) {
    // Rx is seeded with 40 each round to show that OK under Network stores 100 in its place.
    Seed("Settings/Rx", 40);
    Open();
    ShownBoxes shown;
    Choose("protocol", "Network");
    // The last case shows that spaces around the host are trimmed before it is stored; a bracketed
    // IPv6 address with a port is kept as typed.
    Type(Edit("netHost"), typed);
    Press("ok");
    EXPECT_TRUE(shown.boxes.empty()) << typed;
    EXPECT_EQ(dlg_->result(), QDialog::Accepted) << typed;
    EXPECT_EQ(Stored("Settings/Rx").toInt(), 100) << typed;
    EXPECT_EQ(Stored("Settings/NetHost").toString(), stored);
    EXPECT_EQ(dlg_->settings().link.netHost, stored);
  }
  // Opened again, the dialog shows the network radio and its host.
  Open();
  EXPECT_EQ(Shown("protocol"), "Network");
  EXPECT_EQ(Shown("receiver"), "rigctl");
  EXPECT_EQ(Edit("netHost")->text(), "radio.example:4000");

  // A CAT radio's speed, which the network radio has no use for, waits for its return.
  Seed("Settings/Rx", 60);
  Seed("Settings/Baud", 38400);
  Open();
  Choose("protocol", "Network");
  // OK under Network leaves the seeded Baud of 38400 in the store, and the next Open comes back on
  // Network with the earlier host.
  Press("ok");
  EXPECT_EQ(Stored("Settings/Baud").toInt(), 38400);
  Open();
  EXPECT_EQ(Shown("protocol"), "Network");
  EXPECT_EQ(Shown("receiver"), "rigctl");
  EXPECT_EQ(Edit("netHost")->text(), "radio.example:4000");
}

// A demonstration run's network radio listens on a port of that run only: the dialog shows
// it, and OK keeps it running but out of the store unless another host is typed.
TEST_F(RecDlgTest, HostOfThisRunAloneIsNotStored) {
  Seed("Settings/Rx", 100);
  Seed("Settings/NetHost", "radio.example:4000");
  // Only the running copy gets the port of this run, so the dialog is built from settings that
  // differ from the store.
  StoredSettings running = LoadSettings();
  running.link.netHost = "127.0.0.1:40123";
  dlg_ = std::make_unique<CRecDlg>(running, 1);
  dlg_->show();
  EXPECT_EQ(Edit("netHost")->text(), "127.0.0.1:40123");
  Press("ok");
  EXPECT_EQ(dlg_->settings().link.netHost, "127.0.0.1:40123");
  // OK with that host unchanged keeps it in the dialog's settings but leaves the stored host and
  // model as they were.
  EXPECT_EQ(Stored("Settings/NetHost").toString(), "radio.example:4000");
  EXPECT_EQ(Stored("Settings/Rx").toInt(), 100);

  dlg_ = std::make_unique<CRecDlg>(running, 1);
  dlg_->show();
  // Any other host typed in this state is stored by OK as usual.
  Type(Edit("netHost"), "10.0.0.2:4533");
  Press("ok");
  EXPECT_EQ(dlg_->settings().link.netHost, "10.0.0.2:4533");
  EXPECT_EQ(Stored("Settings/NetHost").toString(), "10.0.0.2:4533");
}

TEST_F(RecDlgTest, BadHostIsReportedAndKeepsTheDialogOpen) {
  // Refused in turn: empty, port 0, a port over 65535, an unclosed bracket, a space, and a port
  // with a letter.
  for (const char* typed : {"", "host:0", "host:70000", "[::1", "a b", "host:12x"}) {
    Open();
    ShownBoxes shown(dlg_.get());
    Choose("protocol", "Network");
    Type(Edit("netHost"), typed);
    Press("ok");
    ASSERT_EQ(shown.boxes.size(), 1u) << typed;
    EXPECT_EQ(shown.boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(shown.boxes[0].text.startsWith("Host:")) << shown.boxes[0].text.toStdString();
    EXPECT_TRUE(shown.boxes[0].text.contains("localhost:4532"));
    // The warning appears while the dialog is still open, focus goes back to the host box, and
    // neither the model nor the host is written.
    EXPECT_TRUE(shown.boxes[0].windowOpen);
    EXPECT_TRUE(dlg_->isVisible()) << typed;
    EXPECT_EQ(dlg_->focusWidget(), Edit("netHost")) << typed;
    EXPECT_FALSE(Stored("Settings/Rx").isValid()) << typed;
    EXPECT_FALSE(Stored("Settings/NetHost").isValid()) << typed;
  }
  // Put right, the same dialog is accepted.
  ShownBoxes shown;
  Type(Edit("netHost"), "[::1]");
  Press("ok");
  EXPECT_TRUE(shown.boxes.empty());
  EXPECT_EQ(dlg_->result(), QDialog::Accepted);
  EXPECT_EQ(Stored("Settings/NetHost").toString(), "[::1]");
}

TEST_F(RecDlgTest, HostLeftUnderAnotherProtocolIsNeitherCheckedNorStored) {
  for (const char* protocol : {"CI-V", "CAT", "None"}) {
    Seed("Settings/NetHost", "radio.example:4000");
    Open();
    EXPECT_EQ(Edit("netHost")->text(), "radio.example:4000");
    ShownBoxes shown;
    Choose("protocol", "Network");
    // An invalid host typed under Network is dropped once another protocol is chosen: no warning,
    // OK accepts, and the stored host stays.
    Type(Edit("netHost"), "a b");
    Choose("protocol", protocol);
    Press("ok");
    EXPECT_TRUE(shown.boxes.empty()) << protocol;
    EXPECT_EQ(dlg_->result(), QDialog::Accepted) << protocol;
    EXPECT_EQ(Stored("Settings/NetHost").toString(), "radio.example:4000") << protocol;
  }
}

// Stores written before the network radio existed load as they did, with the default host.
TEST_F(RecDlgTest, StoreWithoutHostLoadsAsBefore) {
  // With nothing seeded, every field takes its default, including the network host.
  StoredSettings loaded = LoadSettings();
  EXPECT_EQ(loaded.link.modelIndex, 0);
  EXPECT_EQ(loaded.link.address, 0x5A);
  EXPECT_EQ(loaded.link.comPort, 1);
  EXPECT_EQ(loaded.link.baudRate, 9600);
  EXPECT_EQ(loaded.scanSeconds, 2);
  EXPECT_EQ(loaded.utcFormat, 0);
  EXPECT_EQ(loaded.link.netHost, "localhost:4532");

  const std::pair<const char*, int> stored[] = {{"Rx", 62},      {"Address", 0x88}, {"Com", 3},
                                                {"Baud", 38400}, {"Scan", 7},       {"utc", 2}};
  for (const auto& [key, value] : stored) Seed(QString("Settings/") + key, value);
  loaded = LoadSettings();
  // Rx holds a model id, not a row: the loaded modelIndex is a row, and the model at that row must
  // carry id 62 back.
  EXPECT_EQ(ModelAt(loaded.link.modelIndex).id, ModelId{62});
  EXPECT_EQ(loaded.link.address, 0x88);
  EXPECT_EQ(loaded.link.comPort, 3);
  EXPECT_EQ(loaded.link.baudRate, 38400);
  EXPECT_EQ(loaded.scanSeconds, 7);
  EXPECT_EQ(loaded.utcFormat, 2);
  EXPECT_EQ(loaded.link.netHost, "localhost:4532");
}

TEST_F(RecDlgTest, ShareRadioOffTheLoopbackIsAskedOnceAndBadValuesKeepTheDialogOpen) {
  const struct {
    const char* address;
    const char* port;
    // The box's first words; none for a value taken without a word.
    const char* box;
    QMessageBox::StandardButton answer;
    bool accepted;
  } cases[] = {
      {"localhost", "4532", "Share Radio address:", QMessageBox::Ok, false},
      {"127.0.0.1", "0", "Share Radio port:", QMessageBox::Ok, false},
      {"127.0.0.1", "65536", "Share Radio port:", QMessageBox::Ok, false},
      {"::1", "4533", nullptr, QMessageBox::Ok, true},
      {"0.0.0.0", "4532", "Other computers", QMessageBox::No, false},
      {"0.0.0.0", "4532", "Other computers", QMessageBox::Yes, true},
      // Chosen once, it is not asked again.
      {"0.0.0.0", "4534", nullptr, QMessageBox::Ok, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + c.port);
    // before is reread each round, so a refused case is compared with whatever the last accepted
    // case stored.
    const StoredSettings before = LoadSettings();
    Open();
    ShownBoxes shown(dlg_.get());
    shown.answer = c.answer;
    Type(Edit("shareAddress"), c.address);
    Type(Edit("sharePort"), c.port);
    Press("ok");
    ASSERT_EQ(shown.boxes.size(), c.box == nullptr ? 0u : 1u);
    if (c.box != nullptr) {
      EXPECT_TRUE(shown.boxes[0].text.startsWith(c.box));
    }
    EXPECT_EQ(dlg_->result() == QDialog::Accepted, c.accepted);
    const StoredSettings after = LoadSettings();
    EXPECT_EQ(after.shareAddress, c.accepted ? c.address : before.shareAddress);
    EXPECT_EQ(after.sharePort, c.accepted ? std::stoi(c.port) : before.sharePort);
    if (!c.accepted) {
      EXPECT_TRUE(dlg_->isVisible());
    }
    // The dialog is destroyed each round so the next Open starts again from the store.
    dlg_.reset();
  }
}

TEST_F(RecDlgTest, ShareRadioDefaultsAreNotWrittenToTheStore) {
  EXPECT_EQ(LoadSettings().shareAddress, "127.0.0.1");
  EXPECT_EQ(LoadSettings().sharePort, 4532);
  // A port that is not a number loads as the default 4532.
  Seed("Settings/SharePort", "many");
  EXPECT_EQ(LoadSettings().sharePort, 4532);
  // Saving the loaded defaults leaves neither share key in the store, and the unreadable port
  // seeded above is gone as well.
  SaveSettings(LoadSettings());
  EXPECT_FALSE(Stored("Settings/SharePort").isValid());
  EXPECT_FALSE(Stored("Settings/ShareAddress").isValid());
}

}  // namespace
