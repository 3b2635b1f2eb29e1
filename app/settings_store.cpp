// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings_store.h"

#include <QFile>
#include <QSettings>

#include "common/command_ids.h"
#include "link/com_ports.h"
#include "link/receiver_models.h"
#include "tuning/edit_freq.h"

namespace {

// The three sections of the one store; each function below opens the section it needs through
// Group, so keys of the same name in different sections stay apart.
constexpr const char* kSettingsGroup = "Settings";
constexpr const char* kPortsGroup = "Ports";
constexpr const char* kRecentGroup = "Recent File List";

constexpr const char* kModelKey = "Rx";
constexpr const char* kAddressKey = "Address";
constexpr const char* kComKey = "Com";
constexpr const char* kBaudKey = "Baud";
constexpr const char* kNetHostKey = "NetHost";
constexpr const char* kScanKey = "Scan";
constexpr const char* kShareAddressKey = "ShareAddress";
constexpr const char* kSharePortKey = "SharePort";
constexpr const char* kUtcKey = "utc";
constexpr const char* kStepKey = "Step";
constexpr const char* kLeftKey = "X";
constexpr const char* kTopKey = "Y";
constexpr const char* kWidthKey = "CX";
constexpr const char* kHeightKey = "CY";
constexpr const char* kBarBigKey = "BarBig";
constexpr const char* kBarLabKey = "BarLab";
// Filled in by PortKey: port 5 gives "COM5", which LoadPortMap also uses to tell the program's own
// keys from other spellings.
constexpr const char* kPortKey = "COM%1";
constexpr const char* kRecentKey = "File%1";

// The highest UTC format index accepted; LoadSettings replaces anything outside 0 to 3 with the
// default.
constexpr int kLastUtcFormat = 3;

// The store opened on one of its groups.
class Group {
 public:
  // Each Group opens its own QSettings on the program's store and enters one section; QSettings
  // writes changes back at the latest when it is destroyed, so a Group lives as long as the
  // function using it.
  explicit Group(const char* name) : store_(kStoreOrganization, kStoreApplication) {
    store_.beginGroup(QString::fromLatin1(name));
  }
  // Lets callers write store->value(...) as on a QSettings, while operator* hands the store by
  // const reference to helpers such as NumberOr.
  QSettings* operator->() { return &store_; }
  const QSettings& operator*() const { return store_; }

 private:
  QSettings store_;
};

// A value edited by hand into something that is no number counts as absent.
int NumberOr(const QSettings& store, const char* key, int fallback) {
  bool ok = false;
  // A stored "abc" fails toInt, so ok is false and the fallback is returned instead of 0.
  const int value = store.value(key, fallback).toInt(&ok);
  return ok ? value : fallback;
}

QString PortKey(int port) { return QString::fromLatin1(kPortKey).arg(port); }

}  // namespace

StoredSettings LoadSettings() {
  Group store(kSettingsGroup);
  StoredSettings settings;
  const QVariant model = store->value(kModelKey);
  // The store keeps a model id, turned back into a list index here; only a missing key falls back
  // to the default index.
  settings.link.modelIndex =
      model.isValid() ? ModelIndexById(ModelId{model.toInt()}) : kDefaultModelIndex;
  // Only the low byte is kept: a stored 0x1E0 reads as 0xE0.
  settings.link.address = store->value(kAddressKey, kDefaultCivAddress).toInt() & 0xFF;
  settings.link.comPort = store->value(kComKey, kDefaultComPort).toInt();
  settings.link.baudRate = NumberOr(*store, kBaudKey, kDefaultBaudRate);
  settings.link.netHost =
      store->value(kNetHostKey, QString::fromLatin1(kDefaultNetHost)).toString().toStdString();
  // Not range-checked here; the dialog shows at least 1 and clamps what it stores.
  settings.scanSeconds = store->value(kScanKey, kDefaultScanSeconds).toInt();
  settings.shareAddress = store->value(kShareAddressKey, QString::fromLatin1(kDefaultShareAddress))
                              .toString()
                              .toStdString();
  settings.sharePort = NumberOr(*store, kSharePortKey, kDefaultSharePort);
  // A port hand-edited to 0 or 70000 is replaced by the default rather than passed on.
  if (settings.sharePort < 1 || settings.sharePort > 65535) settings.sharePort = kDefaultSharePort;
  settings.utcFormat = store->value(kUtcKey, kDefaultUtcFormat).toInt();
  if (settings.utcFormat < 0 || settings.utcFormat > kLastUtcFormat) {
    settings.utcFormat = kDefaultUtcFormat;
  }
  return settings;
}

void SaveSettings(const StoredSettings& settings) {
  Group store(kSettingsGroup);
  // Stored by model id, which LoadSettings maps back with ModelIndexById.
  store->setValue(kModelKey, static_cast<int>(ModelAt(settings.link.modelIndex).id));
  store->setValue(kAddressKey, settings.link.address);
  store->setValue(kComKey, settings.link.comPort);
  store->setValue(kBaudKey, settings.link.baudRate);
  store->setValue(kNetHostKey, QString::fromStdString(settings.link.netHost));
  store->setValue(kScanKey, settings.scanSeconds);
  store->setValue(kUtcKey, settings.utcFormat);
  // Written only when they differ from the defaults, so a changed default reaches the users
  // who never chose.
  if (settings.shareAddress != kDefaultShareAddress) {
    store->setValue(kShareAddressKey, QString::fromStdString(settings.shareAddress));
  } else {
    store->remove(kShareAddressKey);
  }
  if (settings.sharePort != kDefaultSharePort) {
    store->setValue(kSharePortKey, settings.sharePort);
  } else {
    store->remove(kSharePortKey);
  }
}

// Both read the whole Settings section and hand back one part of it.
LinkSettings LoadLinkSettings() { return LoadSettings().link; }

int LoadScanInterval() { return LoadSettings().scanSeconds; }

PortMap LoadPortMap() {
  Group store(kPortsGroup);
  PortMap mapped;
  for (const QString& key : store->childKeys()) {
    // Only the keys the program writes: "COM5", not "COM05" or "com5".
    bool ok = false;
    // mid(3) drops the first three characters: "COM05" and "com5" both parse as 5, but neither
    // equals PortKey(5), "COM5", so both are skipped.
    const int port = key.mid(3).toInt(&ok);
    if (!ok || key != PortKey(port)) continue;
    // The path goes through encodeName, the local file-name encoding, matching the conversion the
    // dialog undoes with decodeName.
    mapped[port] = QFile::encodeName(store->value(key).toString()).toStdString();
  }
  return mapped;
}

void SavePortDevice(int port, const QString& path) {
  Group store(kPortsGroup);
  // An empty path or one equal to ComPortDevice(port) removes the key, so the section holds only
  // ports pointed at some other device.
  if (path.isEmpty() || QFile::encodeName(path).toStdString() == ComPortDevice(port)) {
    store->remove(PortKey(port));
  } else {
    store->setValue(PortKey(port), path);
  }
}

int LoadStepIndex() {
  // A list without a step would give stepping and snapping nothing to work with.
  Group store(kSettingsGroup);
  bool ok = false;
  const int index = store->value(kStepKey, CEditFreq::kDefaultStepIndex).toInt(&ok);
  // Text, a negative number or anything from kStepCount up falls back to the default index.
  return ok && index >= 0 && index < CEditFreq::kStepCount ? index : CEditFreq::kDefaultStepIndex;
}

void SaveStepIndex(int index) { Group(kSettingsGroup)->setValue(kStepKey, index); }

StoredPlacement LoadPlacement() {
  Group store(kSettingsGroup);
  StoredPlacement placement;
  // Missing keys read as 0, so a placement never stored comes back as an empty rectangle at 0,0.
  placement.outer = QRect(store->value(kLeftKey, 0).toInt(), store->value(kTopKey, 0).toInt(),
                          store->value(kWidthKey, 0).toInt(), store->value(kHeightKey, 0).toInt());
  placement.barBig = store->value(kBarBigKey, 0).toInt() != 0;
  placement.barLab = store->value(kBarLabKey, 0).toInt() != 0;
  return placement;
}

void SavePlacement(const std::optional<QRect>& outer, bool barBig, bool barLab) {
  Group store(kSettingsGroup);
  // Without a rectangle the stored geometry stays as it was, while both toolbar flags are still
  // written.
  if (outer) {
    store->setValue(kLeftKey, outer->x());
    store->setValue(kTopKey, outer->y());
    store->setValue(kWidthKey, outer->width());
    store->setValue(kHeightKey, outer->height());
  }
  store->setValue(kBarBigKey, barBig ? 1 : 0);
  store->setValue(kBarLabKey, barLab ? 1 : 0);
}

QStringList LoadRecentFileList() {
  Group store(kRecentGroup);
  QStringList paths;
  // Keys File1 up to File followed by kRecentFileCount; empty and repeated entries are dropped, so
  // the list can come back shorter.
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString path = store->value(QString::fromLatin1(kRecentKey).arg(i)).toString();
    if (!path.isEmpty() && !paths.contains(path)) paths.push_back(path);
  }
  return paths;
}

void SaveRecentFileList(const QStringList& paths) {
  Group store(kRecentGroup);
  for (int i = 1; i <= kRecentFileCount; ++i) {
    const QString key = QString::fromLatin1(kRecentKey).arg(i);
    // Paths beyond kRecentFileCount are not written, and keys past the list's end are removed so a
    // shorter list leaves no old entries behind.
    if (i <= paths.size()) {
      store->setValue(key, paths[i - 1]);
    } else {
      store->remove(key);
    }
  }
}

// Unlike Group, this opens the store at its top level, and the caller owns it.
std::unique_ptr<QSettings> OpenSettingsStore() {
  return std::make_unique<QSettings>(kStoreOrganization, kStoreApplication);
}
