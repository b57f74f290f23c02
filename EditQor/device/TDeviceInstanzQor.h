#pragma once
// The device instance of the Qor device model: versions of the device data
// and their check, the device records to and from BLOB text, the model built
// from the records, the device limits and the reconciliation with ETS2, and
// the commands the model's keys, key LEDs and controller send to their device.
#include <memory>

#include "QorDeviceCommands.h"
#include "TDeviceInstanz.h"
#include "TRecGroupAddrInfo.h"
#include "T_DB_EnumQorRegler.h"

namespace qoredit {
struct DataVersion;
}
class TQorSystem;
class TStringList;
class TQorTaste;
class TQorTastenLed;
class TQorRegler;
class TQorReglerSollWert;
class TQorReglerRaumTempMessung;
class TQorReglerStellGroesseAusgabe;

class TDeviceInstanzQor : public TDeviceInstanz, public qoredit::IQorModelHolder {
 public:
  // Reads from ETS2 whether the device is the 7704 variant.
  TDeviceInstanzQor(IMainWindow& formMain, TEts2Cdi* cdi, const DAL_DEVICE& device);
  ~TDeviceInstanzQor() override;

  // --- versions --------------------------------------------------------------
  AnsiString GetVersion() override;
  void GetVersionQor7700(AnsiString& typeText, AnsiString& versionText);
  void GetVersionQor7704(AnsiString& typeText, AnsiString& versionText);
  bool VersionCheck(TDatenManager<TDatenStruktur>* records, const AnsiString& version, AnsiString& message) override;
  bool VersionConvertDBData(TDatenManager<TDatenStruktur>* records, int& major, int& minor);
  bool Is7704() const { return Variant7704; }
  // Whether ETS2's parameter "QorVersion" of the device says 7704; Unknown when it cannot be read.
  mivobase::CheckResult ReadQorVersion7704();

  // --- records ---------------------------------------------------------------
  bool CopyDBDatenToStruktur(std::list<int>& handles) override;
  void CopyStrukturDatenToDB(TDatenManager<TDatenStruktur>* records, TMemoryStream* stream) override;
  void InitDataMainStruktur() override;
  bool CreateNewDevice() override;

  // --- device file import ----------------------------------------------------
  // Takes a device data file (its Version and DB sections) into the open
  // device: checks its version, has the user resolve its group addresses
  // (withGroupAddresses; else every link is dropped), creates the addresses
  // planned new and reconciles the records with ETS2. False leaves the data
  // unchanged when the version or the check was refused.
  bool MivoImport(TMemoryStream* input, bool withGroupAddresses) override;
  // Creates the planned group addresses in ETS2; false at the first refused one (after its box).
  bool ImportCreateNewGroupAddresses(std::list<RecNewGroupAddr> addresses);
  static void GetMainMiddleAndSubGroupAddr(int address, bool threeLevels, short& main, short& middle, short& sub);
  // Makes the imported records the device's data and brings ETS2 in line, in
  // six progress steps; a failing step is reported and the others still run.
  bool MivoImportAbgleich(TDatenManager<TDatenStruktur>* records, bool withGroupAddresses);

  // --- limits and reconciliation --------------------------------------------
  void GetAllUsedGAIds(std::list<int>& ids);
  bool DeviceRessourceCheckVerbindungen(int subGroupId, bool showMessage) override;
  void GetGroupAddressInfo(int& groupAddresses, int& connections) override;
  bool DatenAbgleich(bool a, std::uint8_t b) override;
  bool GetDefaultName(TDataBasis* object, AnsiString& name) override;

  // --- building the model ----------------------------------------------------
  // A key at that position under the device root with a key function of that
  // kind and, when the device locks keys, its lock behaviour; written and registered.
  TQorTaste* CreateTaste(int position, int kind);
  // The controller under the device root, written and registered.
  TQorRegler* CreateRegler();
  TQorSystem* GetQorSystem() const;
  TQorRegler* GetRegler() const;
  // --- the holder of the model objects ---------------------------------------
  mivobase::IHostWindow& Host() override { return *this; }
  // The key LED, lock behaviour or controller part of that type under the parent, null when none.
  TDataBasis* FindChild(int parentHandle, int typ) override;
  TDataBasis* Adopt(std::unique_ptr<TDataBasis> object) override;
  void Remove(TDataBasis* object) override;
  int PresenceKeys() override;

  // --- the model's messages ----------------------------------------------------
  bool UserDeviceMessage(HWND window, tagWmUserDevice* record) override;
  bool UserDeviceMessage(HWND window, tagRecDatenTransport* record) override;
  // Whether an object of that type sends that WM_USER_DEVICE command.
  static bool SendsDeviceCommand(int typ, int command);

  // --- the model's commands: each goes through its WM_USER_DEVICE record -------
  bool RegisterKeyFunction(TDataBasis* key, TDataBasis* function) override;
  bool RemoveKeyFunction(TDataBasis* key, TDataBasis* function) override;
  bool ChangeReglerBetriebsart(TDataBasis* controller, int mode) override;
  bool ModifyTastenLed(TDataBasis* sender, int keyHandle, bool ask) override;
  bool CheckCreateKeyFunction(TDataBasis* key, int kind) override;
  bool ChangeReglerDarstellung(TDataBasis* controller, bool show) override;
  bool ChangeBetriebsartObjektHeizenKuehlen(TDataBasis* controller, int displayOrder, int mode, int positionOffset,
                                            bool ask) override;
  bool CheckShowObjectStellgrKuehlen(TDataBasis* controller, bool& show) override;
  bool ChangeObjectStellgrKuehlen(TDataBasis* controller, int mode, bool ask) override;
  bool ChangeReglerPWMParam(TDataBasis* controller, int schaltendeStellgroesse) override;
  mivobase::CheckResult IsQorVersion7704(TDataBasis* sender) override;

  // --- copy, paste and reset ----------------------------------------------------
  // The record lines of a key with its chain and everything below it; true
  // with no lines for a null argument, false (no lines) for an object that is not a key.
  bool GetCopyData(TDataBasis* object, TStringList* lines);
  // The lines of the records stored under the object, each with its chain, depth first.
  void GetAllChildData(TDataBasis* object, TStringList* lines);
  // Pastes copied key data onto the target key and everything below it, matched by type
  // (communication objects by their identifier); false, with its box, after any failure.
  bool Einfuegen(TDataBasis* target, TStringList* lines);
  bool PasteDataToAllChilds(TDataBasis* object, TDatenManager<TDatenStruktur>& copied, AnsiString& errors);
  // Removes the device's communication objects in ETS2 and builds a new model by the init mode.
  bool Reset(bool showProgress);
  // This device has no global device objects to delete.
  bool CheckForDeleteGlobalDeviceObjects(bool) { return false; }
  // The key data of the object on the clipboard under this device's format; false (clipboard untouched) for a non-key.
  bool CopyToClipboard(TDataBasis* object);
  // Pastes the clipboard's key data of this device's format onto the target;
  // true without doing anything when there are none, false when the paste failed.
  bool PasteFromClipboard(TDataBasis* target);

  // --- init mode of new devices -----------------------------------------------
  void SetInitModus(std::uint8_t modus) { InitModus = modus; }
  std::uint8_t GetInitModus() const { return InitModus; }
  void SetCreateIniFile(const AnsiString& file) { CreateIniFile = file; }
  AnsiString GetCreateIniFile() const { return CreateIniFile; }
  void SetUserCreateIniFile(const AnsiString& file) { UserCreateIniFile = file; }
  AnsiString GetUserCreateIniFile() const { return UserCreateIniFile; }

 private:
  // The object of that type built from its record (its constructor's extra
  // arguments from the objects built before it); null for a type the device does not know.
  std::unique_ptr<TDataBasis> BuildFromRecord(TDatenStruktur& record);
  bool KnowsRecordType(int typ) const override;
  // Shows the version conflict of data newer than the device knows; written:
  // the program version the data name as the one that wrote them.
  void ShowVersionConflict(const AnsiString& written, const AnsiString& message,
                           const char* function = "TDeviceInstanzQor::CopyDBDatenToStruktur");
  // The one box of data whose version VersionCheck refused with message: a
  // version that does not read calls the data damaged, one of another type or
  // an older one the device cannot take says that it does not fit the device
  // (caption: the road's name); only data newer than the device knows are the
  // version conflict.
  void RefuseVersion(const AnsiString& version, const AnsiString& swVersion, const AnsiString& message,
                     const AnsiString& caption, const char* function);
  // Whether data of the version are of the device's own type and newer than
  // it knows: a later program takes them. Reads the device's type from ETS2.
  bool NewerThanKnown(const qoredit::DataVersion& version);
  // Adopt for an object of a known class.
  template <class T>
  T* AdoptAs(std::unique_ptr<T> object);
  // Imports a device data file into the new device; false when it cannot be
  // read (InitFileUnreadable then names it and the reason) or imported.
  bool ImportInitFile(const AnsiString& file);
  // Asks the user for a device data file of the device's type and imports it; the chosen file is kept.
  bool ImportUserInitFile();
  // The device type number as text (ETS2 parameter 60), read once.
  AnsiString TypeNumberText();

  bool Variant7704 = false;
  int VersionMajor = 1;
  int VersionMinor = 4;
  AnsiString VersionFormat = "SX Version:%2d.%2d Typ:%s";
  AnsiString CreateIniFile;
  AnsiString UserCreateIniFile;
  std::uint8_t InitModus = 0;
  // Why the last device data file could not be read; empty when it was.
  AnsiString InitFileUnreadable;
  AnsiString TypeNumber;
};

template <class T>
T* TDeviceInstanzQor::AdoptAs(std::unique_ptr<T> object) {
  T* raw = object.get();
  Adopt(std::move(object));
  return raw;
}
