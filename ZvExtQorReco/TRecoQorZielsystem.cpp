/*
 * Reads a device over the EIB bus and stores its memory as S19 records in one sectioned image
 * file. ReadoutDeviceImage runs two stages in a fixed order: CheckTargetDevice opens the
 * communication and compares the device with the profile and the given identity, then
 * ReadDeviceParam reads both memory windows, writes the file and closes the communication. The
 * second stage relies on the open communication and on the firmware id left in m_Ist by the first.
 * Bus requests go through Retry, and errors travel as exceptions until one of the two stages turns
 * them into false. A request to end the program cuts waits short and abandons the read-out.
 */
#include "TRecoQorZielsystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "BusyCursor.h"
#include "Clock.h"
#include "E_ErrorStr.h"
#include "ErrorBox.h"
#include "EtsRecords.h"
#include "Exception.h"
#include "FileNames.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "QorMemoryMap.h"
#include "RecoQorSupport.h"
#include "Sprqormodel.h"
#include "Sprrecobase.h"
#include "SystemErrorText.h"
#include "TADM1.h"
#include "TADM1_Segment.h"
#include "TAsmBlock.h"
#include "TAsmKlasse.h"
#include "TAssembler.h"
#include "TEts2Cdi.h"
#include "TMemoryStream.h"
#include "Trace.h"

namespace {

const char* const kSource = "RecoQorZielsystem";
// Largest number of bytes asked for in one read request; both window loops advance by it.
constexpr std::uint32_t kChunk = 255;
constexpr std::uint32_t kBcuFirst = 0x116;
// The whole window of the group-address table: a full table ends on its last byte.
constexpr std::uint32_t kBcuLast = qormemory::kBcuGroupAddressTable.last;
// First of two bytes, high byte first, read only when a communication image is made.
constexpr std::uint16_t kBcuOwnAddress = 0x117;

// The main program's texts for an unknown device type and for "Version".
const char* const kUnbekannterVersionstyp = "Unbekannter Versionstyp.";
const char* const kVersion = "Version";

const AnsiString& sr(int id) { return Sprrecobase::Text(id); }
const AnsiString& sq(int id) { return Sprqormodel::Text(id); }

// "%2d": the number right-aligned in two places.
AnsiString twoPlaces(int value) {
  AnsiString text = IntToStr(value);
  return text.size() < 2 ? " " + text : text;
}

// Takes the decimal digits at the start and stops at the first other character: "12 x" gives 12,
// while an empty text or "0x12" gives 0. Profile entries must therefore be decimal, and an
// unreadable firmware entry counts as the 0 that ends the list.
std::uint32_t leadingNumber(const AnsiString& text) {
  std::uint32_t value = 0;
  for (unsigned char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Pairs the type number read from the device at 0x105 with the text that becomes the end of the
// identity line.
struct TypeRow {
  std::uint16_t number;
  const char* text;
};
constexpr TypeRow kTypes7700[] = {{0x1421, "mivo/Qor7711"},
                                  {0x1422, "mivo/Qor7712"},
                                  {0x1423, "mivo/Qor7713"},
                                  {0x1424, "mivo/Qor7714"},
                                  {0x1444, "mivo/Qor7744"}};
constexpr TypeRow kTypes7704[] = {{0x1431, "mivo/TypLuefter/Qor7711"},
                                  {0x1432, "mivo/TypLuefter/Qor7712"},
                                  {0x1433, "mivo/TypLuefter/Qor7713"},
                                  {0x1434, "mivo/TypLuefter/Qor7714"},
                                  {0x1454, "mivo/TypLuefter/Qor7744"}};

// "1v5 [261]" for the profile form 0x0105.
AnsiString versionText(std::uint16_t id) {
  return IntToStr(id >> 8) + "v" + IntToStr(id & 0xFF) + " [" + IntToStr(id) + "]";
}

// The line is handed in by the caller so that the text names the failing call, not this helper.
// The same text serves the message box and the exception.
AnsiString errorText(const char* call, int line) {
  return AnsiString(call) + "\nFile: " + kSource + "\nLine: " + IntToStr(line) + "\n";
}

}  // namespace

// Only prepares the assemblers, streams and dialog data; bus traffic starts with the read-out. For
// a communication image, physAdr is later replaced by the address read from the device.
TRecoQorZielsystem::TRecoQorZielsystem(TEts2Cdi* cdi, std::uint16_t physAdr, void* owner, bool saveDialog,
                                       AnsiString& fileName, AnsiString identity, bool v7704, bool communicationImage)
    : m_pCdi(cdi),
      m_pOwner(owner),
      m_PhysAdr(physAdr),
      m_bSaveDialog(saveDialog),
      m_FileName(fileName),
      m_Identity(std::move(identity)),
      m_bCommunicationImage(communicationImage),
      m_pUserAssembler(std::make_unique<TAssembler>("0")),
      m_pUserS19(std::make_unique<TMemoryStream>()),
      m_pBcuAssembler(std::make_unique<TAssembler>("0")),
      m_pBcuS19(std::make_unique<TMemoryStream>()),
      m_pImage(std::make_unique<TMemoryStream>()),
      m_b7704(v7704) {
  QOR_TRACE("TRecoQorZielsystem::TRecoQorZielsystem");
  m_Progress.Caption = sq(Sprqormodel::RaumControllerAuslesen);
  // The owner is a window object, not a window handle: the dialog gets none.
  m_Progress.Owner = 0;
  m_Progress.Mode = 1;
}

// Does not end the communication: ReadoutDeviceImage does that on success and on failure alike.
// The TEts2Cdi object is not owned and stays alive.
TRecoQorZielsystem::~TRecoQorZielsystem() {
  QOR_TRACE("TRecoQorZielsystem::~TRecoQorZielsystem");
  m_pImage.reset();
  m_pUserAssembler.reset();
  m_pUserS19.reset();
  m_pBcuAssembler.reset();
  m_pBcuS19.reset();
}

// Turns the profile form of a firmware id into the form built from the device bytes and back:
// 0x0105 becomes 0x0501, and a second call restores 0x0105.
void TRecoQorZielsystem::SwapWord(std::uint16_t& value) {
  value = static_cast<std::uint16_t>(((value & 0xFF) << 8) | (value >> 8));
}

// The flag is cleared before the call, so a stop that throws is not tried a second time.
void TRecoQorZielsystem::StopComm() {
  if (!m_bCommStarted) return;
  m_bCommStarted = false;
  m_pCdi->EibStopComm();
}

// The second stage runs only after a successful check. m_bIdentified keeps the result of the check
// by itself, so it stays true when the device matched but reading its memory failed.
bool TRecoQorZielsystem::ReadoutDeviceImage() {
  QOR_TRACE("TRecoQorZielsystem::ReadoutDeviceImage");
  m_bIdentified = CheckTargetDevice();
  const bool ok = m_bIdentified && ReadDeviceParam();
  // A read-out that failed after the communication started still ends it.
  if (!ok) {
    // The result is already false here; an error while closing must not replace it with an
    // exception to the caller.
    try {
      StopComm();
    } catch (...) {
    }
  }
  return ok;
}

// Waits while still handling messages, so windows keep reacting. The unsigned difference stays
// right when the tick counter wraps: from 0xFFFFFF00 to 0x00000100 gives 0x200, or 512 ms. It
// returns normally even when cut short by the program's end, so a caller that must stop then has
// to call GiveUpAtTheEnd.
void TRecoQorZielsystem::WaitAfterCommError(std::uint32_t seconds) {
  QOR_TRACE("TRecoQorZielsystem::WaitAfterCommError");
  platform::Clock& clock = platform::currentClock();
  const std::uint32_t start = platform::tickCount();
  const std::uint32_t wait = seconds * 1000u;
  auto queue = platform::MessageQueue::currentShared();
  // The program's end, however it is asked (also by a message handled here), ends the wait at once.
  while (static_cast<std::uint32_t>(platform::tickCount() - start) < wait && !EndAsked()) {
    // Sleeps only when there was no message to handle; the near deadline makes the loop look at
    // the elapsed time again soon.
    if (queue->processMessages() == 0) queue->waitForWork(clock.nowMs() + 10, false, platform::EndAsked::Work);
  }
}

bool TRecoQorZielsystem::EndAsked() const {
  return platform::MessageQueue::current().endAsked() != platform::EndAsked::None;
}

// m_bAbandoned marks a read-out given up because the program ends, as opposed to one that failed.
// It is called ahead of error boxes so that none of them holds up the end; the exception is caught
// by the stage that is running.
void TRecoQorZielsystem::GiveUpAtTheEnd() {
  if (!EndAsked()) return;
  m_bAbandoned = true;
  throw Exception("TRecoQorZielsystem: abandoned at the program's end");
}

// Writes value, 0x00 and 0xFF to the start of the watchdog block through a management procedure of
// its own: connect, write, end. The reads run with 0xFF; ReadDeviceParam passes 0x0F once the file
// is saved. A false result is left to the caller, while exceptions are shown here and passed on as
// E_ErrorStr.
bool TRecoQorZielsystem::WatchdogTimerTriggern(std::uint8_t value) {
  QOR_TRACE("TRecoQorZielsystem::WatchdogTimerTriggern");
  const auto& block = qormemory::kWatchdogBlock;
  const std::uint8_t bytes[] = {value, 0x00, 0xFF};
  TADM1 procedure(100);
  procedure.Add(std::make_unique<TADM1_Segment>(3, block.first, block.last));
  procedure.Connect();
  procedure.WriteDirectUserMem(block.first, sizeof bytes, bytes);
  procedure.End();
  // A run ETS2 refuses with a code of its own, or a communication that does
  // not start again after the wait, ends the read-out; the user is told why.
  const auto report = [&](const AnsiString& what, int line) {
    GiveUpAtTheEnd();
    const AnsiString text = errorText(what.c_str(), line);
    platform::messageBox(text, "TRecoQorZielsystem::WatchdogTimerTriggern-Error", platform::Buttons::Ok,
                         platform::Icon::Error);
    throw E_ErrorStr(text);
  };
  try {
    return procedure.Ausfuehrung(m_pCdi, m_pOwner, m_PhysAdr);
  } catch (const Exception& e) {
    // The two exception types carry their text in different members, hence two handlers with the
    // same report.
    report(e.Message, __LINE__);
  } catch (const E_ADM1& e) {
    report(e.Text, __LINE__);
  }
  // Not reached after a report, because report itself leaves by an exception.
  return false;
}

// Makes up to m_MaxRepeat tries; a request succeeds when it returns 0. The hook before runs ahead
// of each try, afterFailure after each failed one and its five-second wait, so three failed tries
// take at least 15 seconds. With a message, exhausted tries end in a box and an exception, so
// callers may ignore the result; with a null message they must look at the returned false.
bool TRecoQorZielsystem::Retry(const std::function<int()>& request, const std::function<void()>& before,
                               const std::function<void()>& afterFailure, const char* message, const char* method,
                               int line) {
  for (std::uint16_t attempt = 0; attempt < m_MaxRepeat; ++attempt) {
    GiveUpAtTheEnd();
    if (before) before();
    if (request() == 0) return true;
    WaitAfterCommError(5);
    // The wait may have ended early because the program is closing; without this check
    // afterFailure would start the communication again.
    GiveUpAtTheEnd();
    if (afterFailure) afterFailure();
  }
  GiveUpAtTheEnd();
  if (!message) return false;
  const AnsiString first = sr(24256) + "\n\n" + sr(24257);
  _ShowDetailMessageBox(
      first.c_str(), sr(24248).c_str(),
      (AnsiString(message) + "possible causes: heightened bus traffic, activated ets-logging").c_str(), kSource,
      IntToStr(line).c_str(), method, 0x10);
  throw E_DetailMsgBox(first);
}

// For values that were read properly but differ from what is expected. Another try would not help,
// so the user is told at once, and the exception ends CheckTargetDevice.
void TRecoQorZielsystem::Mismatch(const AnsiString& text) {
  platform::messageBox(text, sq(Sprqormodel::RaumController), platform::Buttons::Ok, platform::Icon::Information);
  throw Exception(text);
}

// Changes only the step text of the shared m_Progress, so caption and step count must have been
// set and the dialog started beforehand.
void TRecoQorZielsystem::Progress(int step, const AnsiString& text) {
  m_Progress.StepText = text;
  _SetDlgProgressEx(step, m_Progress);
}

// Fills m_Soll with the expected values from the profile section of the device family. A failed
// read or write of a key throws, which makes CheckTargetDevice fail before its dialog opens.
void TRecoQorZielsystem::GetDeviceInfoSoll() {
  QOR_TRACE("TRecoQorZielsystem::GetDeviceInfoSoll");
  const AnsiString section = m_b7704 ? "Zielsystem7704" : "Zielsystem7700";
  // Starting from a fresh record makes its own values the defaults offered for absent keys and
  // empties the firmware list of an earlier run.
  m_Soll = tagZielsystem{};
  // Read with the current value as default and write back, so the file lists every key.
  const auto readKey = [&](const AnsiString& key, const AnsiString& current) {
    AnsiString value;
    if (!m_pCdi->ProfileRead(section, key, current, value) || !m_pCdi->ProfileWrite(section, key, value))
      throw Exception("TRecoQorZielsystem::GetDeviceInfoSoll");
    return leadingNumber(value);
  };
  m_Soll.Hersteller = static_cast<std::uint8_t>(readKey("Hersteller", IntToStr(m_Soll.Hersteller)));
  m_Soll.BootloaderId = static_cast<std::uint8_t>(readKey("BootloaderId", IntToStr(m_Soll.BootloaderId)));
  m_Soll.SyncRate = static_cast<std::uint8_t>(readKey("SyncRate", IntToStr(m_Soll.SyncRate)));
  m_Soll.ConfigDes = static_cast<std::uint8_t>(readKey("ConfigDes", IntToStr(m_Soll.ConfigDes)));
  m_Soll.HardwareId = static_cast<std::uint8_t>(readKey("HardwareId", IntToStr(m_Soll.HardwareId)));
  m_Soll.BcuMaskVersion = static_cast<std::uint16_t>(readKey("BcuMaskVersion", IntToStr(m_Soll.BcuMaskVersion)));
  // The keys must be numbered from 0 without a gap, since the first 0 ends the list. With entries
  // 0 and 1 present, key wRecoFirmwareId2 is read as 0, written to the profile and not added.
  for (int n = 0;; ++n) {
    auto id = static_cast<std::uint16_t>(readKey("wRecoFirmwareId" + IntToStr(n), "0"));
    if (id == 0) break;
    // The profile holds 1v5 as 261, which is 0x0105; the list holds 0x0501, as CheckTargetDevice
    // builds it from the device bytes.
    SwapWord(id);
    m_Soll.FirmwareIds.push_back(id);
  }
  // Sorts the swapped values, which is not version order: 2v1 is 0x0102 here and comes before 1v5
  // with 0x0501. The last entry is therefore not necessarily the highest version.
  m_Soll.FirmwareIds.sort();
}

// A trial connection on its own. Both calls are made even if the first fails, so two boxes can
// appear. It ends the communication without regard to m_bCommStarted and so must not be called in
// the middle of a read-out.
bool TRecoQorZielsystem::CheckBcuConection() {
  QOR_TRACE("TRecoQorZielsystem::CheckBcuConection");
  bool result = true;
  if (m_pCdi->EibSetAddress(1, m_PhysAdr) != 0) {
    platform::messageBox(sr(24218), "EibSetAddress", platform::Buttons::Ok, platform::Icon::Warning);
    result = false;
  }
  if (m_pCdi->EibStartComm() != 0) {
    platform::messageBox(sq(Sprqormodel::AuslesenFehler), sr(24218), platform::Buttons::Ok, platform::Icon::Warning);
    result = false;
  }
  m_pCdi->EibStopComm();
  return result;
}

// Compares each value before reading the next, so a wrong device is turned away early and before
// its memory is read. Every failure below is an exception; the handler at the end reduces it to
// false, as the user has been told where a box applies.
bool TRecoQorZielsystem::CheckTargetDevice() {
  QOR_TRACE("TRecoQorZielsystem::CheckTargetDevice");
  bool result = true;
  platform::BusyCursor busy;
  // Reading the profile can throw before the dialog exists; only a dialog that was started may be
  // stopped.
  bool dialogOpen = false;
  try {
    GetDeviceInfoSoll();
    m_Ist = tagZielsystem{};
    m_Progress.StepText = sr(24214);
    m_Progress.Steps = 9;
    _StartDlgProgressEx(m_Progress);
    dialogOpen = true;
    const auto step = [&](int number, const AnsiString& text) { Progress(number, sr(24214) + ": " + text); };
    // Its result is not looked at: if the start fails, the next request fails too and Retry counts
    // that.
    const auto startComm = [&] { m_pCdi->EibStartComm(); };
    const char* const method = "TRecoQorZielsystem::CheckTargetDevice";

    step(1, sr(24225));
    if (m_pCdi->EibSetAddress(1, m_PhysAdr) != 0 || m_pCdi->EibStartComm() != 0) {
      GiveUpAtTheEnd();
      platform::messageBox(sq(Sprqormodel::AuslesenFehler), sr(24218), platform::Buttons::Ok, platform::Icon::Warning);
      throw Exception(sq(Sprqormodel::AuslesenFehler));
    }
    // Set only after both address and start succeeded; from here on a failure makes
    // ReadoutDeviceImage stop the communication.
    m_bCommStarted = true;
    const auto compare = [&](unsigned expected, unsigned actual, int textId, int digits) {
      if (expected == actual) return;
      Mismatch(sr(textId) + "\n" + sr(24228) + " = 0x" + qorreco::hex(expected, digits) + "\n" + sr(24229) + " = 0x" +
               qorreco::hex(actual, digits));
    };
    // Treats a plain false from the watchdog run as an error too. Exceptions from the run have
    // already been shown and pass straight through.
    const auto watchdog = [&](int line) {
      if (WatchdogTimerTriggern(0xFF)) return;
      GiveUpAtTheEnd();
      const AnsiString text = errorText("WatchdogTimerTriggern()", line);
      platform::messageBox(text, AnsiString(method) + "-Error", platform::Buttons::Ok, platform::Icon::Error);
      throw E_ErrorStr(text);
    };

    step(2, sr(24215));
    // Needs no start ahead of the first try, because step 1 has just made it; after a failed try
    // the communication is started again.
    Retry([&] { return m_pCdi->EibGetRomMask(&m_Ist.BcuMaskVersion); }, nullptr, startComm,
          "Error reading mask version: reached max repeat.", method, __LINE__);
    compare(m_Soll.BcuMaskVersion, m_Ist.BcuMaskVersion, 24234, 4);

    step(3, sr(24235));
    Retry([&] { return m_pCdi->EibReadMemBlock(&m_Ist.SyncRate, 0x10A, 0x10A, 0x10A); }, nullptr, startComm,
          "Error reading Syncrate: reached max repeat.", method, __LINE__);
    compare(m_Soll.SyncRate, m_Ist.SyncRate, 24236, 2);
    watchdog(__LINE__);
    watchdog(__LINE__);

    step(4, sr(24237));
    // This read follows a watchdog run, so the communication is started ahead of every try. Reads
    // that follow another read do without.
    Retry([&] { return m_pCdi->EibReadMemBlock(&m_Ist.ConfigDes, 0x110, 0x110, 0x110); }, startComm, startComm,
          "Error reading ConfigDes / configuration byte: reached max repeat.", method, __LINE__);
    compare(m_Soll.ConfigDes, m_Ist.ConfigDes, 24238, 2);
    watchdog(__LINE__);

    step(5, sr(24239));
    Retry([&] { return m_pCdi->EibReadUserMemBlock(&m_Ist.BootloaderId, 0xEE80, 0xEE80, 0xEE80); }, startComm,
          startComm, "Error reading bootloader id: reached max repeat.", method, __LINE__);
    compare(m_Soll.BootloaderId, m_Ist.BootloaderId, 24240, 2);

    step(6, sr(24241));
    Retry([&] { return m_pCdi->EibReadUserMemBlock(&m_Ist.HardwareId, 0xEE81, 0xEE81, 0xEE81); }, nullptr, startComm,
          "Error reading hardware id: reached max repeat.", method, __LINE__);
    compare(m_Soll.HardwareId, m_Ist.HardwareId, 24242, 2);

    step(7, sr(24243));
    std::array<std::uint8_t, 2> firmware{};
    Retry([&] { return m_pCdi->EibReadUserMemBlock(firmware.data(), 0xED5A, 0xED5A, 0xED5B); }, nullptr, startComm,
          "Error reading firmware id: reached max repeat.", method, __LINE__);
    // Low byte first: the device bytes 01 05 give 0x0501, the same form as the entries of
    // m_Soll.FirmwareIds.
    const auto geraet = static_cast<std::uint16_t>(firmware[0] | (firmware[1] << 8));
    m_Ist.FirmwareIds.push_back(geraet);
    if (std::find(m_Soll.FirmwareIds.begin(), m_Soll.FirmwareIds.end(), geraet) == m_Soll.FirmwareIds.end()) {
      // Finds the highest supported version for the message. The ids are swapped back first
      // because only the profile form orders by version: 0x0501 and 0x0102 become 0x0105 and
      // 0x0201, and 2v1 [513] is shown. The loop works on copies, so the list keeps its form.
      std::uint16_t plugin = 0;
      for (std::uint16_t id : m_Soll.FirmwareIds) {
        SwapWord(id);
        plugin = std::max(plugin, id);
      }
      std::uint16_t device = geraet;
      SwapWord(device);
      Mismatch(sr(24244) + "\n\n" + sr(24259) + " = " + versionText(plugin) + "\n" + sr(24260) + " = " +
               versionText(device));
    }

    step(8, sq(Sprqormodel::RaumController) + "-" + kVersion);
    std::array<std::uint8_t, 2> type{};
    Retry([&] { return m_pCdi->EibReadMemBlock(type.data(), 0x105, 0x105, 0x106); }, nullptr, startComm,
          "Error reading qor version: reached max repeat.", method, __LINE__);
    // High byte first, unlike the firmware id: the bytes 14 21 give 0x1421, which is mivo/Qor7711
    // in the 7700 table.
    const auto typeNumber = static_cast<std::uint16_t>(type[0] << 8 | type[1]);
    AnsiString typeText = kUnbekannterVersionstyp;
    for (const TypeRow& row : m_b7704 ? std::vector<TypeRow>(std::begin(kTypes7704), std::end(kTypes7704))
                                      : std::vector<TypeRow>(std::begin(kTypes7700), std::end(kTypes7700)))
      if (row.number == typeNumber) typeText = row.text;
    // Must equal the given identity character for character, including the padding of the numbers:
    // a 7700 device gives "SX Version: 1. 4 Typ:mivo/Qor7711". A type number absent from the table
    // of the chosen family leaves the unknown text in the line.
    const AnsiString line =
        "SX Version:" + twoPlaces(m_b7704 ? 3 : 1) + "." + twoPlaces(m_b7704 ? 1 : 4) + " Typ:" + typeText;
    if (line != m_Identity) {
      const AnsiString detail = sr(24254) + ": " + m_Identity + "\n" + sr(24255) + ": " + line;
      _ShowDetailMessageBox(sq(Sprqormodel::GeraeteerkennungFehler).c_str(), sq(Sprqormodel::RaumController).c_str(),
                            detail.c_str(), kSource, IntToStr(__LINE__).c_str(), method, 0x30);
      throw E_DetailMsgBox(sq(Sprqormodel::GeraeteerkennungFehler));
    }

    if (m_bCommunicationImage) {
      // An address that cannot be read names the image 0000.x19, without a report.
      std::array<std::uint8_t, 2> own{};
      if (!Retry(
              [&] { return m_pCdi->EibReadMemBlock(own.data(), kBcuOwnAddress, kBcuOwnAddress, kBcuOwnAddress + 1); },
              nullptr, startComm, nullptr, method, __LINE__))
        own = {0, 0};
      // High byte first: the bytes 11 05 give 0x1105. SaveDeviceDataToX19File names the image
      // after this address.
      m_PhysAdr = static_cast<std::uint16_t>(own[0] << 8 | own[1]);
    }
    WatchdogTimerTriggern(0xFF);
  } catch (...) {
    result = false;
  }
  if (dialogOpen) _StopDlgProgressEx();
  return result;
}

// For each window the order is fixed: read into the block, link, make the S19 records, append them
// to the image. The file is saved only when both windows and the firmware id are in the image, so
// a failed read leaves no partial file. It is saved before the communication stops, so an error
// while stopping still leaves it on disk.
bool TRecoQorZielsystem::ReadDeviceParam() {
  QOR_TRACE("TRecoQorZielsystem::ReadDeviceParam");
  platform::BusyCursor busy;
  try {
    UserSoftwareRead();
    m_pUserAssembler->Linken();
    m_pUserAssembler->MakeS19(m_pUserS19.get());
    UserSoftwareWrite();
    BcuSoftwareRead();
    m_pBcuAssembler->Linken();
    m_pBcuAssembler->MakeS19(m_pBcuS19.get());
    BcuSoftwareWrite();
    // The front entry is the id CheckTargetDevice read from the device, not one from the profile.
    FirmwareIdWrite(m_Ist.FirmwareIds.empty() ? 0 : m_Ist.FirmwareIds.front());
    SaveDeviceDataToX19File();
    WatchdogTimerTriggern(0x0F);
    // Cleared ahead of the stop so that ReadoutDeviceImage does not stop a second time when this
    // one fails.
    m_bCommStarted = false;
    if (m_pCdi->EibStopComm() != 0) {
      const AnsiString text = errorText("Ets2Cdi->EibStopComm()", __LINE__);
      platform::messageBox(text, "TRecoQorZielsystem::ReadDeviceParam-Error", platform::Buttons::Ok,
                           platform::Icon::Error);
      throw E_ErrorStr(text);
    }
    return true;
  } catch (...) {
    return false;
  }
}

namespace {

void appendText(TMemoryStream& stream, const AnsiString& text) {
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
}

// Writes an opening tag, a line "SX ", the records and the closing tag, with CR LF line ends. The
// tag names and the order of the calls make up the layout of the file.
void appendSection(TMemoryStream* image, const char* name, const TMemoryStream& records) {
  if (!image) return;
  appendText(*image, AnsiString("<") + name + ">\r\nSX \r\n");
  appendText(*image, AnsiString(records.view()));
  appendText(*image, AnsiString("</") + name + ">\r\n");
}

}  // namespace

void TRecoQorZielsystem::UserSoftwareWrite() {
  QOR_TRACE("TRecoQorZielsystem::UserSoftwareWrite");
  appendSection(m_pImage.get(), "UserSoftware", *m_pUserS19);
}

void TRecoQorZielsystem::BcuSoftwareWrite() {
  QOR_TRACE("TRecoQorZielsystem::BcuSoftwareWrite");
  appendSection(m_pImage.get(), "BcuSoftware", *m_pBcuS19);
}

// Uses an assembler and a stream of its own, so the records of the two memory windows stay
// untouched. Device bytes 01 05 arrive as 0x0501 and are stored as 05 01, the reverse of their
// order in the device.
void TRecoQorZielsystem::FirmwareIdWrite(std::uint16_t firmwareId) {
  QOR_TRACE("TRecoQorZielsystem::FirmwareIdWrite");
  TAssembler assembler("0");
  TMemoryStream records;
  TAsmKlasse* klasse = assembler.NewKlasse("FirmwareId", 1, qormemory::kFirmwareVersion,
                                           qormemory::kFirmwareVersion + 1, eAsmKlasseAusgabe);
  TAsmBlock* block = assembler.NewBlock("FirmwareId", klasse, true);
  // High byte first: the section holds the id so that read low byte first it gives the profile form.
  block->AddData(firmwareId);
  assembler.Linken();
  assembler.MakeS19(&records);
  appendSection(m_pImage.get(), "FirmwareId", records);
}

void TRecoQorZielsystem::SaveDeviceDataToX19File() {
  QOR_TRACE("TRecoQorZielsystem::SaveDeviceDataToX19File");
  // The folder part of the name with its trailing separator, as the user typed it.
  const auto cut = m_FileName.find_last_of('/');
  // "a/b/c.x19" gives "a/b/". A name without a slash gives an empty folder, and the folder checks
  // below are skipped.
  const AnsiString folder = cut == AnsiString::npos ? AnsiString() : m_FileName.substr(0, cut + 1);
  std::error_code error, notMade;
  if (!folder.empty() && !std::filesystem::is_directory(platform::systemPath(folder), error))
    std::filesystem::create_directories(platform::systemPath(folder), notMade);
  // Looks again instead of relying on the result of the creation: what counts is that the folder
  // exists now. ENOTDIR is the reason given when the creation reported no error but there is still
  // no folder.
  if (!folder.empty() && !std::filesystem::is_directory(platform::systemPath(folder), error)) {
    AnsiString text = sr(24221);
    const auto at = text.find("%s");
    if (at != AnsiString::npos) text.replace(at, 2, folder);
    // Why, in the words of the boxes of files that cannot be written.
    text += "\n" + platform::reasonLine(notMade ? notMade.value() : ENOTDIR);
    platform::messageBox(text, sq(Sprqormodel::Fehler), platform::Buttons::Ok, platform::Icon::Warning);
    throw Exception("TRecoQorZielsystem::SaveDeviceDataToX19File");
  }
  // Keeps the folder but replaces the file name: address 0x1105 gives 1105.x19 unless a naming
  // function is set.
  if (m_bCommunicationImage)
    m_FileName =
        folder + (m_CommunicationImageName ? m_CommunicationImageName(m_PhysAdr) : qorreco::hex(m_PhysAdr, 4) + ".x19");
  try {
    m_pImage->SaveToFile(m_FileName);
  } catch (const platform::FileError& e) {
    // The read-out ends without a word otherwise: the user learns which file and why.
    qorreco::showFileNotWritten(m_FileName, e.Code);
    // Passed on so that ReadDeviceParam returns false and the communication is still ended.
    throw;
  }
}

// Reads the user memory window piece by piece into the block that ReadDeviceParam links
// afterwards. The bounds are inclusive, so a piece holds last - first + 1 bytes.
void TRecoQorZielsystem::UserSoftwareRead() {
  QOR_TRACE("TRecoQorZielsystem::UserSoftwareRead");
  const auto& window = qormemory::kUserImage;
  m_pUserKlasse = m_pUserAssembler->NewKlasse("UserSoftware", 1, window.first, window.last, eAsmKlasseAusgabe);
  m_pUserBlock = m_pUserAssembler->NewBlock("UserSoftwareBlock", m_pUserKlasse, true);
  const int steps = static_cast<int>(window.size() / kChunk);
  m_Progress.StepText = sr(24216);
  m_Progress.Steps = steps;
  _StartDlgProgressEx(m_Progress);
  std::vector<std::uint8_t> buffer(window.size());
  try {
    std::size_t position = 0;
    int step = 0;
    for (std::uint32_t first = window.first; first <= window.last; first += kChunk) {
      // Cuts the final piece at the end of the window: 600 bytes would be read as 255, 255 and 90.
      const std::uint32_t last = std::min(first + kChunk - 1, window.last);
      ++step;
      Progress(step, sr(24216) + "\r\n" + sr(24217) + ": " + IntToStr(step * 100 / steps) + "%");
      platform::processMessages();
      std::uint8_t* target = buffer.data() + position;
      // The hook ahead of each try already runs the watchdog and starts the communication, so
      // nothing is left to do after a failure.
      Retry([&] { return m_pCdi->EibReadUserMemBlock(target, first, first, last); },
            [&] {
              WatchdogTimerTriggern(0xFF);
              m_pCdi->EibStartComm();
            },
            nullptr, "Error reading parameters: reached max repeat.", "TRecoQorZielsystem::UserSoftwareRead", __LINE__);
      m_pUserBlock->AddData(target, last - first + 1);
      position += last - first + 1;
      // Pauses a second after each successful piece as well. If the program's end cuts the pause
      // short, the Retry for a following piece gives up.
      WaitAfterCommError(1);
    }
  } catch (...) {
    // Closes the dialog on the error path too, then leaves the error to ReadDeviceParam.
    _StopDlgProgressEx();
    throw;
  }
  _StopDlgProgressEx();
}

// Works like UserSoftwareRead but through EibReadMemBlock, without a pause between pieces and with
// the progress shown after each piece instead of before it.
void TRecoQorZielsystem::BcuSoftwareRead() {
  QOR_TRACE("TRecoQorZielsystem::BcuSoftwareRead");
  m_pBcuKlasse = m_pBcuAssembler->NewKlasse("BcuSoftware", 2, kBcuFirst, kBcuLast, eAsmKlasseAusgabe);
  m_pBcuBlock = m_pBcuAssembler->NewBlock("BcuSoftwareBlock", m_pBcuKlasse, true);
  // Fits a window of 256 to 510 bytes, which takes two pieces of at most 255. A change to the
  // window or to kChunk has to be matched here, or the percentage no longer ends at 100.
  const int steps = 2;
  std::vector<std::uint8_t> buffer(kBcuLast - kBcuFirst + 1);
  m_Progress.StepText = sr(24233);
  m_Progress.Steps = steps;
  _StartDlgProgressEx(m_Progress);
  try {
    Progress(0, sr(24233) + "\r\n" + sr(24217) + ": 0%");
    std::size_t position = 0;
    int step = 0;
    for (std::uint32_t first = kBcuFirst; first <= kBcuLast; first += kChunk) {
      const std::uint32_t last = std::min(first + kChunk - 1, kBcuLast);
      std::uint8_t* target = buffer.data() + position;
      const auto startComm = [&] { m_pCdi->EibStartComm(); };
      Retry(
          [&] {
            return m_pCdi->EibReadMemBlock(target, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(first),
                                           static_cast<std::uint16_t>(last));
          },
          [&] {
            WatchdogTimerTriggern(0xFF);
            m_pCdi->EibStartComm();
          },
          startComm, "Error reading bcu-software: reached max repeat.", "TRecoQorZielsystem::BcuSoftwareRead",
          __LINE__);
      ++step;
      Progress(step, sr(24233) + "\r\n" + sr(24217) + ": " + IntToStr(step * 100 / steps) + "%");
      m_pBcuBlock->AddData(target, last - first + 1);
      position += last - first + 1;
    }
  } catch (...) {
    _StopDlgProgressEx();
    throw;
  }
  _StopDlgProgressEx();
}
