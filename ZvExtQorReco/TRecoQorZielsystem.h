#pragma once
// Reads one Qor device's memory over the bus through ETS2 into an x19 image
// file: identifies the device against the module profile, reads the user
// memory 0x8000-0x83FF and the BCU memory 0x116-0x1F8 with bounded retries,
// and saves the sections "UserSoftware", "BcuSoftware" and "FirmwareId".
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <utility>

#include "AnsiString.h"
#include "DialogKit.h"

class TAsmBlock;
class TAsmKlasse;
class TAssembler;
class TEts2Cdi;
class TMemoryStream;

// The identity of a target device, expected (profile) or actual (read).
struct tagZielsystem {
  std::uint8_t Hersteller = 0;
  std::uint8_t BootloaderId = 0;
  std::uint8_t SyncRate = 0;
  std::uint8_t ConfigDes = 0;
  std::uint8_t HardwareId = 0;
  std::uint16_t BcuMaskVersion = 0;
  std::list<std::uint16_t> FirmwareIds;  // device form
};

class TRecoQorZielsystem {
 public:
  TRecoQorZielsystem(TEts2Cdi* cdi, std::uint16_t physAdr, void* owner, bool saveDialog, AnsiString& fileName,
                     AnsiString identity, bool v7704, bool communicationImage);
  virtual ~TRecoQorZielsystem();
  TRecoQorZielsystem(const TRecoQorZielsystem&) = delete;
  TRecoQorZielsystem& operator=(const TRecoQorZielsystem&) = delete;

  // True when the device was identified, read and saved. A failure after the
  // bus communication was started still stops it. Never throws.
  bool ReadoutDeviceImage();
  bool ReadDeviceParam();
  void UserSoftwareWrite();
  void BcuSoftwareWrite();
  void FirmwareIdWrite(std::uint16_t firmwareId);
  void SaveDeviceDataToX19File();
  bool WatchdogTimerTriggern(std::uint8_t value);
  void WaitAfterCommError(std::uint32_t seconds);
  static void SwapWord(std::uint16_t& value);
  void GetDeviceInfoSoll();
  bool CheckTargetDevice();
  bool CheckBcuConection();
  void UserSoftwareRead();
  void BcuSoftwareRead();

  // The communication image's file name in the folder of the file given,
  // made from the address the device reports; without one that address in
  // four hex digits and ".x19".
  void SetCommunicationImageName(std::function<AnsiString(std::uint16_t physAdr)> name) {
    m_CommunicationImageName = std::move(name);
  }

  // The window that takes the cancel of the read-out's progress (its "Abbrechen", Escape or close); none: nobody.
  void SetProgressOwner(platform::WindowHandle owner) { m_Progress.Owner = owner; }

  // The device passed its identification: a read-out that failed after it
  // failed on the bus or on the disk, not at a device the profile refuses.
  bool Identified() const { return m_bIdentified; }
  // The read-out was given up because the program's end or the user's cancel
  // was asked (the thread's MessageQueue::endAsked()): it said nothing and
  // wrote nothing.
  bool Abandoned() const { return m_bAbandoned; }

  std::uint16_t PhysAdr() const { return m_PhysAdr; }
  const tagZielsystem& Soll() const { return m_Soll; }
  const tagZielsystem& Ist() const { return m_Ist; }

 private:
  // Tries the request up to max repeat times; before each try runs before,
  // after each failed one waits 5 s and runs afterFailure. All tries failed:
  // the detail box with the message, then E_DetailMsgBox; without a message
  // false, unreported. The program's end ends the tries and the wait at once
  // (GiveUpAtTheEnd).
  bool Retry(const std::function<int()>& request, const std::function<void()>& before,
             const std::function<void()>& afterFailure, const char* message, const char* method, int line);
  [[noreturn]] void Mismatch(const AnsiString& text);
  // Each wait and try looks whether the program's end was asked: then the
  // read-out is given up (Abandoned) with an exception and without a box.
  bool EndAsked() const;
  void GiveUpAtTheEnd();
  void Progress(int step, const AnsiString& text);
  void StopComm();

  TEts2Cdi* m_pCdi;
  void* m_pOwner;
  std::uint16_t m_PhysAdr;
  bool m_bSaveDialog;
  AnsiString& m_FileName;
  AnsiString m_Identity;
  std::uint16_t m_MaxRepeat = 5;
  bool m_bCommunicationImage;
  std::function<AnsiString(std::uint16_t)> m_CommunicationImageName;
  tagZielsystem m_Soll;
  tagZielsystem m_Ist;
  std::unique_ptr<TAssembler> m_pUserAssembler;
  TAsmKlasse* m_pUserKlasse = nullptr;
  TAsmBlock* m_pUserBlock = nullptr;
  std::unique_ptr<TMemoryStream> m_pUserS19;
  std::unique_ptr<TAssembler> m_pBcuAssembler;
  TAsmKlasse* m_pBcuKlasse = nullptr;
  TAsmBlock* m_pBcuBlock = nullptr;
  std::unique_ptr<TMemoryStream> m_pBcuS19;
  std::unique_ptr<TMemoryStream> m_pImage;
  bool m_b7704;
  RecDlgProgressEx m_Progress;
  // The communication was started and not yet stopped.
  bool m_bCommStarted = false;
  bool m_bIdentified = false;
  bool m_bAbandoned = false;
};
