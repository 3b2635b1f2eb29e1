// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every text the program shows, so a reader can find each use. The menus' own texts, prompts
// and tool tips are in the command table.
namespace texts {

// Texts with %1, %2 take their values in that numbered order. Those with %s, %d, %X or %u are
// printf formats, whose arguments must match in order and type.
constexpr const char* kAppTitle = "Quilvar";
constexpr const char* kErrorCaption = "ERROR";
constexpr const char* kInitError = "Init ERROR";
constexpr const char* kOk = "OK";
constexpr const char* kCancel = "Cancel";

// The main window and its status bar.
constexpr const char* kWindowTitle = "Corvanel Quilvar III";
constexpr const char* kIdlePrompt = "Ready";
// kClockPane fills %02d with two digits each: hour 9, minute 5 gives " 09:05 UTC".
constexpr const char* kClockPlaceholder = "00:00 UTC     ";
constexpr const char* kClockPane = " %02d:%02d UTC";  // hour, minute
// The three indicators, in the order they appear.
constexpr const char* kLockPanes[] = {"CAP", "NUM", "SCRL"};
// Share Radio: the status bar's count of clients, and why the server did not start.
constexpr const char* kSharedPane = " Shared: %1 ";
constexpr const char* kShareFailed = "Share Radio could not start: %1";
// %1 is the simulated model and %2 where it sits, a COM port or a loopback address.
constexpr const char* kDemoRunning = "Demo: a simulated %1 on %2 - use Comm > Connect";

// The filter bar above the grid.
constexpr const char* kFilterLabel = "F&ilter:";
// Shown greyed in the empty text field.
constexpr const char* kFilterPlaceholder = "Words in any column";
constexpr const char* kFilterTextTip =
    "Shows the lines that hold every word typed here, in any column, without regard to case "
    "or accents. Ctrl+L comes here, Esc clears the filter.";
// The letter after & becomes the Alt shortcut and the & itself is not shown, so this label answers
// to Alt+N.
constexpr const char* kFilterOnAir = "On air &now";
constexpr const char* kFilterOnAirTip =
    "Shows the lines on the air now by their UTC window, days and dates, and those that may be";
constexpr const char* kFilterNear = "Near the &radio \u00b1";
constexpr const char* kFilterNearTip =
    "Shows the lines within this many kHz of the radio's frequency while it is connected, or of "
    "the frequency typed beside";
// The leading space separates the unit from the number it follows.
constexpr const char* kFilterWidthSuffix = " kHz";
// Marks an empty centre field, which per kFilterCentreTip means the radio's own frequency.
constexpr const char* kFilterCentrePlaceholder = "radio";
constexpr const char* kFilterCentreTip =
    "A frequency in kHz to filter around; empty: the radio's frequency while connected";
// Shown lines, lines of the list.
constexpr const char* kFilterCount = "%1 of %2 lines";

// The command line; %1 is the program's name.
constexpr const char* kDescription =
    "Keeps a station list and drives a receiver or transceiver from it.";
// Help texts for the command-line options; kFileArgumentSyntax is the placeholder shown for the
// positional argument.
constexpr const char* kHelpOption = "Shows this help and ends.";
constexpr const char* kVersionOption = "Shows the version and ends.";
constexpr const char* kDemoOption =
    "Puts a simulated radio of the chosen model (an IC-R75 when none is chosen) behind "
    "the chosen COM port, or a simulated network radio on a loopback port, for this run, "
    "to try the program without hardware.";
constexpr const char* kFileArgument = "The station list (.CSV) to open; a new list if none.";
constexpr const char* kFileArgumentSyntax = "[file]";
constexpr const char* kUnknownOption = "Unknown option '%1'.";
// %1 appears twice and both take the program name, while %2 takes a message such as kUnknownOption
// already filled, giving "NAME: Unknown option '-x'." and then "Try 'NAME --help' …".
constexpr const char* kBadCommandLine = "%1: %2\nTry '%1 --help' for more information.\n";
// A printf format with its own newline, unlike the %1 texts around it.
constexpr const char* kDemoFailed = "quilvar: the demonstration radio did not start: %s\n";

// Opening, saving and importing lists; %1 is the file's path.
constexpr const char* kFileFilter = "CSV  Files (*.CSV)";
constexpr const char* kImportTitle = "Import Schedule";
// Season files come in both cases: HFCC's "A26all00.TXT", Aoki's "xta26.txt".
constexpr const char* kScheduleFilter =
    "Schedules (*.csv *.CSV *.txt *.TXT);;EiBi Schedules (*.csv *.CSV);;"
    "HFCC Season Files (*.TXT *.txt);;Aoki/NDXC Lists (*.txt *.TXT);;All Files (*)";
// %1 is the list's title, which is kUntitled for a list never saved.
constexpr const char* kSavePrompt = "Save changes to %1?";  // the list's title
constexpr const char* kUntitled = "Untitled";
constexpr const char* kOpenFailed = "Failed to open document.";
// Asks rather than refuses, so a file without ';' can still be opened on a Yes.
constexpr const char* kNotAStationList =
    "%1 does not look like a station list (no ';' between its fields). Open it anyway?";
constexpr const char* kChangedOnDisk =
    "The list %1 was changed on disk. Reload it and lose your changes?";
constexpr const char* kFileNotFoundText = "%1 was not found.";
constexpr const char* kFileAccessDeniedText = "Access to %1 was denied.";
constexpr const char* kFileIsFolderText = "%1 is a folder, not a station list.";
constexpr const char* kFileNotRegularText = "%1 is not a station list (it is not a regular file).";
constexpr const char* kFileReadErrorText = "Encountered an unexpected error while reading %1.";
constexpr const char* kFileBinaryText = "%1 is not a station list (it contains binary data).";
// The sizes in this text and the next are plain words, not formatted from a value.
constexpr const char* kFileTooLargeText =
    "%1 is too large to be a station list (it is larger than 256 MB).";
constexpr const char* kFileLineTooLongText =
    "%1 is not a station list (it has a line longer than 1 MB).";
constexpr const char* kFileNoMemoryText = "%1 cannot be opened: there is not enough memory for it.";
constexpr const char* kFileWriteErrorText = "Encountered an unexpected error while writing %1.";
constexpr const char* kFileDiskFullText = "Disk full while accessing %1.";
constexpr const char* kNotAScheduleText =
    "%1 is not a broadcast schedule (its first line does not name the fields kHz, Time(UTC) "
    "and Station).";
constexpr const char* kEmptyScheduleText = "%1 holds no broadcast schedule entries.";
// Entries, "entry" or "entries", skipped lines, "line" or "lines".
constexpr const char* kImportSummary = "Imported %1 %2, skipped %3 %4.";
// Singular and plural, chosen by count: 3 entries and 1 skipped line read "Imported 3 entries,
// skipped 1 line."
constexpr const char* kEntry = "entry";
constexpr const char* kEntries = "entries";
constexpr const char* kLine = "line";
constexpr const char* kLines = "lines";

// The line commands and Find.
constexpr const char* kClearLinesQuestion = "Clear %1 line(s)?";    // count
// %1 is the count of selected lines.
constexpr const char* kDeleteLinesQuestion = "Delete %1 line(s)?";  // count
// %1 is the column captions to sort by.
constexpr const char* kSortQuestion = "Sort by: %1 ?";              // column captions
constexpr const char* kEndOfFile = "End of file.";
constexpr const char* kFindTitle = "Find";
// Alt+N and Alt+C in the Find dialog come from the & marks here.
constexpr const char* kFindWhat = "Fi&nd what:";
constexpr const char* kMatchCase = "Match &case";
constexpr const char* kFindNext = "&Find Next";

// The Operating Frequency dialog.
constexpr const char* kFrequencyTitle = "Quilvar - Operating Frequency (kHz)";
constexpr const char* kSnap = "snap";
constexpr const char* kModeLabel = "Mode";
constexpr const char* kRead = "Read";
constexpr const char* kWrite = "Write";
constexpr const char* kAdd = "Add";
constexpr const char* kClose = "Close";
constexpr const char* kNoFrequency = ".";

// The Settings dialog.
constexpr const char* kSettingsTitle = "Settings";
constexpr const char* kProtocolLabel = "Protocol";
constexpr const char* kReceiverLabel = "Receiver";
constexpr const char* kAddressLabel = "Receiver Address";
constexpr const char* kComPortLabel = "COM Port";
constexpr const char* kDeviceLabel = "Device";
constexpr const char* kSpeedLabel = "Speed";
constexpr const char* kHostLabel = "Host";
constexpr const char* kScanLabel = "Scan interval (sec)";
constexpr const char* kUtcFormatLabel = "UTC format  [Add key]";
constexpr const char* kOffsetLabel = "Frequency offset column";
constexpr const char* kDetectedSuffix = "  (detected)";  // after a serial line found here
constexpr const char* kShareAddressLabel = "Share Radio address";
constexpr const char* kSharePortLabel = "Share Radio port";
// Only numeric addresses, IPv4 or IPv6, are named; host names are not offered.
constexpr const char* kSettingsBadShareAddress =
    "Share Radio address: enter a numeric address, such as 127.0.0.1 (this computer only), "
    "0.0.0.0 (every network) or ::1.";
// The range excludes 0.
constexpr const char* kSettingsBadSharePort = "Share Radio port: enter a number from 1 to 65535.";
constexpr const char* kShareAskOthers =
    "Other computers on the network will be able to tune this radio. Continue?";
// An IPv6 address goes in brackets, so its colons are kept apart from the one before the port.
constexpr const char* kSettingsBadHost =
    "Host: enter a name or address with an optional port, such as localhost:4532, "
    "192.168.1.20:4532 or [::1]:4532.";

// The About box.
constexpr const char* kAboutTitle = "About";
constexpr const char* kAboutMaker = "Corvanel";
constexpr const char* kAboutYear = "2015";
// Program, version and year, with two spaces and a dash between them.
constexpr const char* kAboutName = "%1  %2  -  %3";  // program, version, year
// Each string is one line of the notice, shown in this order.
constexpr const char* kAboutNotice[] = {
    "Quilvar is free software: you may use it, pass it on and change it under the terms",
    "of the GNU General Public License, version 3 or (at your option) any later version.",
    "It comes as it is, without warranty of any kind; the author is not liable for any damage",
    "to radios, data or anything else that arises from its use: you use it at your own risk.",
};
constexpr const char* kInfoTitle = "Info";
// The dates of the grid, list box and edit box classes, shown on Shift+OK.
constexpr const char* kVersionDates = "EditGrid\t%1\n\nEditList\t%2\n\nEditBox\t%3";
// Shown as they stand through kVersionDates, never parsed.
constexpr const char* kEditGridDate = "14.12.2010";
constexpr const char* kEditListDate = "17.11.2010a";
constexpr const char* kEditBoxDate = "13.12.2010";

// The radio link's status texts.
constexpr const char* kWriteFreqBusy = "Write freq...";
// Each operation has a busy text, then done, OK or failed; writing a frequency adds an
// out-of-range text.
constexpr const char* kWriteFreqDone = "Write freq done";
constexpr const char* kWriteFreqOk = "Write freq OK";
constexpr const char* kWriteFreqFailed = "Write freq Failed";
constexpr const char* kWriteFreqOutOfRange = "Write freq: out of range";
constexpr const char* kWriteModeBusy = "Write mode...";
constexpr const char* kWriteModeDone = "Write mode done";
constexpr const char* kWriteModeOk = "Write mode OK";
constexpr const char* kWriteModeFailed = "Write mode Failed";
constexpr const char* kGetFreqBusy = "Get freq...";
constexpr const char* kGetFreqDone = "Get freq done";
constexpr const char* kReadFailed = "Read Failed";
constexpr const char* kGetModeBusy = "Get mode...";
constexpr const char* kGetModeDone = "Get mode done";
constexpr const char* kTimeout = "Timeout";

// Two spaces separate the model name from the rest.
constexpr const char* kNotFound = "%1  not found!";  // model name
// %1 is the failed call, kCallOpen or kCallWrite, and %2 the code.
constexpr const char* kLinkError = "%1:  ERROR %2";  // call, code
constexpr const char* kReceiverError = "Receiver error.";
constexpr const char* kInterrupted = "Interrupted by user.";
constexpr const char* kCreateThreadFailed = "CreateThread failed.";
// A failed system call of the serial port: call, error in hex and decimal, its description.
constexpr const char* kApiError = "%s failed: Error %Xh (%u)\n\n%s";

// The address is two hex digits: 0x12 shows as 12.
constexpr const char* kConnectionCiv = " %1  %2  COM%3  %4";  // name, address (2 hex), port, baud
constexpr const char* kConnectionCat = " %1  COM%2  %3";      // name, port, baud
constexpr const char* kConnectionNet = " %1  %2";             // name, host:port

// The network radio; %1 is the host as the user typed it.
constexpr const char* kNetBadHost =
    "\"%1\" is not a host. In Settings, enter a name or address with an optional port, "
    "such as localhost:4532 or [::1]:4532.";
constexpr const char* kNetUnknownHost = "Cannot connect to %1: unknown host (%2).";
constexpr const char* kNetCannotConnect = "Cannot connect to %1: %2.";
constexpr const char* kNetConnectTimeout = "Cannot connect to %1: no answer within %2 seconds.";
constexpr const char* kNetNoAnswer = "No radio answers at %1.";
constexpr const char* kNetClosed = "The connection to %1 was closed.";
// %2 is whole seconds, so 7.8 s of silence would read as a whole number.
constexpr const char* kNetSilent = "No answer from %1 for %2 s.";  // host, whole seconds
// %3 comes from kNetResults at the negated code: RPRT -5 takes index 5, "the radio did not answer
// in time".
constexpr const char* kNetServerError = "%1 refused the command: RPRT %2 (%3).";
constexpr const char* kNetMalformed = "%1 sent an answer that is not understood: \"%2\".";
// The server's result codes 0, -1, -2, ... in the user's words, for kNetServerError.
constexpr const char* kNetResults[] = {
    "done",
    "invalid parameter",
    "invalid configuration",
    "out of memory",
    "not implemented",
    "the radio did not answer in time",
    "input/output error",
    "internal error",
    "protocol error",
    "rejected by the radio",
    "text cut short",
    "not available",
    "VFO cannot be targeted",
    "bus error",
    "bus collision",
    "invalid argument",
    "invalid VFO",
    "argument out of range",
};
// The table above covers codes 0 to -17 only.
constexpr const char* kNetResultUnknown = "unknown error";
// What failed, in kLinkError.
constexpr const char* kCallOpen = "Open";
// The two call names differ in case and are shown as they stand.
constexpr const char* kCallWrite = "WRITE";

constexpr const char* kIndicatorOk = "OK";
constexpr const char* kIndicatorReceiverError = "RECEIVER ERROR";
constexpr const char* kIndicatorCommError = "COMM ERROR";
// The indicator text for a state that is not known.
constexpr const char* kIndicatorUnknown = "?";

}  // namespace texts
