#pragma once
// One download: built, executed once and destroyed by _QorDownload. Either
// ETS2 downloads the device from its own database (flag bit 0), or the job
// checks the connection and the device, writes the BCU application and then
// the user firmware and user software page by page against the image of the
// last download. The parts reach the job's connection, settings and images
// through their owner pointer, so these fields are open to them.
#include <cstdint>
#include <memory>

#include "AnsiString.h"
#include "EtsRecords.h"
#include "TDownloadProfile.h"
#include "TDownloadTreiber.h"

class TCdiHexData;
class TDownloadBcu;
class TDownloadUser;
class TEibResult;
class TEts2Cdi;
class TEtsDeviceParam;
class TEtsProgressDialog;
class TMemoryStream;

// What ETS2's product database and the profile say of the device.
struct TEtsDeviceInfo {
  std::uint16_t wTypenNummer = 0;
  std::uint8_t bTastenAnzahl = 0;
  std::uint16_t wApplikationsNummer = 0;
  std::uint8_t bVersionsNummer = 0;
  std::uint16_t wTypenDatenTypenNummer = 0;
};

// What the target check read from the device.
struct TZielsystemInfo {
  std::uint16_t wRomMaske = 0;
  std::uint8_t bHerstellerCode = 0;
  std::uint8_t abGeraet[3] = {};
  std::uint16_t wUserFirmwareVersion = 0;
  std::uint8_t bUserSoftwareId = 0;
  std::uint8_t bUserHardwareId = 0;
  std::uint16_t wTypenDatenTypenNummer = 0;
};

class TDownload {
 public:
  static constexpr std::uint16_t kFlagEtsDownload = 0x0001;
  static constexpr std::uint16_t kFlagRefused = 0x0008;

  // Throws when the job cannot be built (empty new image on the own road, no
  // "UserFirmwareVersion", a module name without its manufacturer number).
  TDownload(TEts2Cdi* ets2Cdi, TMemoryStream* oldData, TMemoryStream* newData, std::uint32_t meterHandle,
            std::int32_t deviceId, std::uint16_t physAdr, std::uint16_t etsWord, std::uint32_t base0,
            std::uint32_t base1, std::uint32_t base2, std::uint16_t flags, TEtsDeviceParam* deviceParam,
            std::uint8_t variante);
  ~TDownload();
  TDownload(const TDownload&) = delete;
  TDownload& operator=(const TDownload&) = delete;

  bool Execute();
  bool EtsDbDownload();
  bool DoMemDownload();
  // Raises "Abbruch" when the user has cancelled in ETS2's meter or the
  // program's end was asked (PollEnd).
  void PollAbort();
  // Raises "Abbruch" when the program's end was asked (the thread's
  // MessageQueue::endAsked()): the download is given up as the user's cancel
  // gives it up. Each retry looks; it asks ETS2 nothing.
  void PollEnd();
  void* MeterHandle() const;

  TDownloadProfile Profile;
  TDownloadTreiber Treiber;
  TEts2Cdi* Ets2Cdi;
  TMemoryStream* _OldData;
  TMemoryStream* _NewData;
  std::uint32_t dwMeterHandle;
  std::int32_t lDeviceId;
  std::uint16_t wPhysAdr;
  std::uint16_t wEtsWord;
  tagEIB_BASE_PROGRAMMING BaseProgramming;
  std::uint16_t wFlags;
  std::uint8_t bVariante;
  AnsiString CompilerSection;
  AnsiString FirmwareSection;
  std::unique_ptr<TEibResult> EibResult;
  std::unique_ptr<TEtsProgressDialog> Progress;
  std::unique_ptr<TDownloadBcu> DownloadBcu;
  std::unique_ptr<TDownloadUser> DownloadUser;
  std::unique_ptr<TCdiHexData> OldBcuSoftware;
  std::unique_ptr<TCdiHexData> OldUserSoftware;
  std::unique_ptr<TCdiHexData> OldUserFirmware;
  std::unique_ptr<TCdiHexData> NewBcuSoftware;
  std::unique_ptr<TCdiHexData> NewUserSoftware;
  std::unique_ptr<TCdiHexData> NewUserFirmware;
  tagETSINFO EtsInfo;
  TEtsDeviceParam* DeviceParam;
  TEtsDeviceInfo EtsDeviceInfo;
  std::uint8_t bEtsModulNummer = 0;
  std::uint16_t wUserFirmwareVersion = 0;  // the version the image was compiled for
  TZielsystemInfo Zielsystem;
  bool fTypendatenGeladen = false;
};
