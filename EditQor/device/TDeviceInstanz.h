#pragma once
// One ETS2 device of the project, opened in the editor: its BLOB text, the
// record store built from it, its model objects, the handle registry, its
// group addresses and its ETS2 parameter accessor. It is the model's host for
// this device: the model objects reach it through IHostWindow and
// IDeviceServices. Abstract: what knows the Qor device model lives in
// TDeviceInstanzQor.
//
// Runs on the thread of its caller (the GUI thread or an ETS2 command
// thread); it takes no lock.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "CheckResult.h"
#include "DalRecords.h"
#include "IDeviceServices.h"
#include "IHostWindow.h"
#include "IMainWindow.h"
#include "LinksNotMade.h"
#include "ProjectFiles.h"
#include "RecObjektData.h"
#include "RecordStore.h"
#include "TDataBasis.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "TEibHandle.h"
#include "TMemoryStream.h"
#include "TObjektBasis.h"
#include "WinApi.h"
#include "tagRecDatenTransport.h"
#include "tagWmUserDevice.h"

class TEts2Cdi;
class TEtsProgressDialog;
class TEtsGruppenAdressen;
class TEtsDeviceParam;
class TEtsProgressDialog;
class TEtsMainGroup;
class TEtsMiddleGroup;
class TEtsSubGroup;
class TEtsObjekt;
class TMivoGrpAdrBasis;
class TMivoGrpAdrSub;
namespace mivoets {
class IEtsGroup;
}

// One group address of the device: ETS2's sub group id and its address word.
struct RecGroupAddress {
  std::int32_t SubGroupId = 0;
  std::int32_t Address = 0;
};

// The ETS2 facts of the open device.
struct tagRecDeviceEtsInfo {
  AnsiString Name;
  AnsiString Beschreibung;
  AnsiString Projekt;
  AnsiString PhysAdr;
  AnsiString TypenNummerText;
  std::int32_t TypenNummer = 0;
  int DeviceId = 0;
};

class TDeviceInstanz : public mivobase::IHostWindow, public mivobase::IDeviceServices {
 public:
  using IMainWindow = qoredit::IMainWindow;
  using MainNotice = qoredit::MainNotice;
  enum TDataSrc : std::uint8_t { dsFile = 0, dsEts = 1 };

  // The device limits.
  static constexpr int kMaxGroupAddresses = 112;
  static constexpr int kMaxConnections = 200;

  TDeviceInstanz(IMainWindow& formMain, TEts2Cdi* cdi, const DAL_DEVICE& device);
  ~TDeviceInstanz() override;
  TDeviceInstanz(const TDeviceInstanz&) = delete;
  TDeviceInstanz& operator=(const TDeviceInstanz&) = delete;

  // --- the object itself -------------------------------------------------
  void SetDevice(TDataBasis* root) { Device = root; }
  TDataBasis* GetDevice() const { return Device; }
  int GetDeviceId() const { return DeviceId; }
  TEts2Cdi* GetEts2Cdi() const { return Cdi; }
  IMainWindow& GetMainWindow() const { return FormMain; }
  // Rebuilds the record store, the handle registry and the model from the BLOB text; false keeps the previous model.
  bool InitData();

  // --- BLOB and auto-save copy -------------------------------------------
  // Reads the BLOB from its data source (ETS2, or the auto-save copy when ETS2
  // cannot be read; or the data file), builds the model, loads the main groups
  // and reconciles the model with ETS2. ETS2 gone: nothing is loaded, and one
  // box says so and what stays. Data refused with a box that says why (no
  // device root, a version no program takes) leave RefusalShown() set.
  bool GetDataFromServer(bool refresh);
  // The model's count of communication objects and their most; false for a model without a device root.
  bool GetObjektAnzahl(int& count, int& maximum) const;
  // Writes the records as BLOB text back to the data source; false (with its
  // box) when ETS2 refused or the data file could not be written.
  bool WriteBlob();
  // WriteBlob where the BLOB text differs from ETS2's, as read or last
  // written; data of ETS2 that would be written as they are stay untouched.
  bool WriteBlobWhereChanged();
  // After a download that failed on the bus the device holds neither its old
  // image nor the new one: ETS2's BLOB, as read, is written again without the
  // image of the last download, so that no later download takes the device's
  // memory for that image. Nothing else of the BLOB changes. False (with the
  // box of WriteBlob) when ETS2 refused it.
  bool WriteBlobWithoutDownloadedImage();
  // The device's data live in that file instead of ETS2's BLOB: it is read and
  // written as BLOB text, and each load keeps a copy of what it read beside it
  // with the extension ".bak".
  void UseDataFile(const AnsiString& fileName) {
    DataSrc = dsFile;
    DataFileName = fileName;
  }
  TDataSrc GetDataSrc() const { return DataSrc; }
  bool ClearDatenStream();
  // The BLOB text as read or last written.
  TMemoryStream& GetDatenStream() { return DatenStream; }
  TMemoryStream& GetCompDataStream() { return CompDataStream; }
  TMemoryStream& GetNewImageStream() { return NewImageStream; }
  // Appends the named section's content to destination; false when the section is missing or not closed.
  static bool ParseData(const TMemoryStream& source, TMemoryStream& destination, const AnsiString& name);
  static bool ReplaceData(TMemoryStream* data, const TMemoryStream* content, const AnsiString& name);
  static bool AddGlobalParamTagToBlob(TMemoryStream* blob);
  // The records of the DB section of a device's data text (a BLOB, an
  // auto-save copy, an export or template file); false, after a box that says
  // why, when the section is missing or not closed or its records cannot be read.
  bool LoadDeviceRecords(std::string_view text, TDatenManager<TDatenStruktur>& records) const;
  // False, after a box, when the records read from the text hold no device
  // root (taken as the device's data they would give an empty device, and its
  // next save would lose the device's data), or two, or a record the model
  // cannot place by its handle, parent, system or next (the next save would
  // lose it).
  bool HoldsOneDevice(std::string_view text, const TDatenManager<TDatenStruktur>& records) const;
  // Whether the last load of the device's data or import or copy of data from
  // outside (ETS2's import and copy, a template, the restore of the auto-save
  // copy, a reconstruction with links it could not make) failed with a box
  // that says why: the road that called it adds no box of its own.
  bool RefusalShown() const { return RefusedWithBox; }
  bool WriteAll();
  void DeleteAll();
  bool CleanUpBlobDataDB();
  bool CleanUpBlob(bool doIt);
  bool GetFromAutoSave() const { return FromAutoSave; }
  // The device's auto-save copy, named by the device and its ETS2 project.
  const AnsiString& GetAutoSaveFile() const { return AutoSaveFile; }
  // The copy as the program named it before the project was part of the name.
  AnsiString GetUnqualifiedAutoSaveFile() const;
  // The ETS2 project the device belonged to when the instance was made.
  const qoredit::EtsProject& GetProject() const { return Project; }
  // The device's name in ETS2 when the instance was made.
  AnsiString GetDeviceName() const;
  // ETS2's id and name of the project; the id alone when ETS2 cannot name it.
  static qoredit::EtsProject ReadProject(TEts2Cdi* cdi, std::int32_t projectId);
  // What the program named by the device id alone, before the project was
  // part of the name, is this device's while it can belong to this project
  // only: no copy in the folder shows another project. Then a copy under
  // that name becomes the device's copy, unless the device has one. False
  // when another project shows.
  bool TakeUnqualifiedAutoSave();
  const AnsiString& GetAutoSaveDir() const { return AutoSaveDir; }
  // The menu's read-out image and its reconstruction data, named as the copy is.
  const AnsiString& GetRecoDataFile() const { return RecoDataFile; }
  const AnsiString& GetRecoImageFile() const { return RecoImageFile; }
  // Whether the BLOB this device read last held a GlobalParam section; the next save keeps it.
  bool GetGlobalParamFlag() const { return GlobalParamFlag; }
  void SetGlobalParamFlag(bool on) { GlobalParamFlag = on; }
  // Writes the BLOB text to the auto-save copy (a temporary file renamed into place); false when it cannot.
  bool WriteAutoSave();
  // A file's modification time as " mmmm d, yyyy , hh:mm", the month's German name; empty when it cannot be read.
  static AnsiString FileDateText(const std::string& path);

  // --- records and objects -------------------------------------------------
  void FillDataMaps(const TDatenStruktur& record);
  void ClearDataMaps();
  bool GetDataPointer(int handle, TDataBasis*& object);
  TDataBasis* FindHandle(int handle) const;
  TDatenStruktur* GetDatenSatz(TDataBasis* object);
  void DeleteDatenSatzAndNext(TDataBasis* object);
  void DeleteDatenSatzAndNext(int systemHandle, int parentHandle, int handle);
  // The records entered under the object's handle as parent (its children's and its extra records).
  std::vector<TDatenStruktur*> GetChildRecords(TDataBasis* object);
  // Registers the object; the instance owns it from now on.
  void SetPointer2List(TDataBasis* object);
  // Unregisters and destroys the object; false (object untouched) when it is not registered.
  bool DeletePointerFromList(TDataBasis* object);
  bool GetGrpAdrDataPointer(int etsId, TMivoGrpAdrBasis*& node);
  mivobase::RecordStore& Store() { return DatenBySystem; }
  const std::map<int, std::unique_ptr<TDataBasis>>& Objects() const { return DataMap; }
  // The record lines of the store, in store order.
  std::vector<AnsiString> RecordLines() const;
  // Writes the object into its record.
  void WriteObject(TDataBasis& object);

  // --- group addresses -----------------------------------------------------
  void GetGrpAdrFromServer();
  TEtsGruppenAdressen* LoadGrpAdrAll();
  TEtsGruppenAdressen* GetEtsGruppenAdressen();
  bool InsertGrpAddr(std::uint16_t address, TEtsMainGroup* main, TEtsMiddleGroup* middle, TEtsSubGroup* sub);
  // A new group address in ETS2 and in the node maps; null when a part is out of range or ETS2 refuses.
  TMivoGrpAdrSub* CreateGrpAddr(short main, short middle, short sub, const AnsiString& name);
  // The proposal for a new group address as text; empty when none is free.
  AnsiString GetNextHighestAndFreeGrpAddr(int& level);
  static AnsiString GetGroupAddressString(std::uint16_t address, bool threeLevels);
  bool GetSubGroupAddressInfo(long subGroupId, RecGroupAddress& info, AnsiString& errorText);
  // While a pass lives, each sub group's address is read from ETS2 once and
  // then answered from memory. For one uninterrupted pass over the device
  // (the open), during which nothing can move a group address; passes nest.
  class GroupAddressPass {
   public:
    explicit GroupAddressPass(TDeviceInstanz& device);
    ~GroupAddressPass();
    GroupAddressPass(const GroupAddressPass&) = delete;
    GroupAddressPass& operator=(const GroupAddressPass&) = delete;

   private:
    TDeviceInstanz& device_;
    bool owner_;
  };
  bool GetGrpAdrNr(long subGroupId, AnsiString* text);
  bool GetGrpAdrNrAsZahl(long subGroupId, int* word);
  bool IsGrpAdrAllLoaded() const { return GrpAdrAllLoaded; }
  void ClearGrpAdrAllLoaded() { GrpAdrAllLoaded = false; }
  TDataBasis* GetGrpAdrOrdner() const { return GrpAdrOrdner.get(); }
  // The nodes by ETS2 id: main groups, and middle and sub groups together.
  std::map<int, TMivoGrpAdrBasis*> GetGrpAdrMainMap() const;
  std::map<int, TMivoGrpAdrBasis*> GetGrpAdrMap() const;

  // --- links ---------------------------------------------------------------
  virtual bool LinkToSubGroup(long subGroupId, int objectHandle, bool linkInEts);
  bool UnLinkFromSubGroup(long subGroupId, long deviceObjectId);
  // The box for a link ETS2 would not remove.
  static void ShowUnlinkRefused(TDataBasis& object);
  bool UnLinkAllSubGroups(TDataBasis* object);
  void RemoveObjektVerbindung(long subGroupId, long deviceObjectId);
  bool CheckObjectVerbunden(TDataBasis* object);
  // Removes a communication object from the model (record, links, object) when
  // ETS2 answers that the device no longer has it; false, keeping it, otherwise.
  bool DeleteEtsObjekt(TDataBasis* object);
  TEtsObjekt* GetObjectFromObjectId(long deviceObjectId);
  TEtsObjekt* GetObjectFromObjectNr(int objectNumber);
  bool OpenDlgGrpAdrToObject(TDataBasis* object);
  void LinkObjectToGrpAddr(TDataBasis* object, short main, short middle, short sub, const AnsiString& name);
  bool GrpAdrSendend(long subGroupId, long deviceObjectId, bool set);
  void UpdateEtsSendGa();

  // --- ETS2 import and copy of a device -------------------------------------
  // The device's data from an export file (import: the objects keep their
  // group addresses, re-linked to this project's sub groups of the same
  // address) or from another device's BLOB (copy: the objects lose their
  // links); every ETS2 id of the model is converted to this project. The
  // meter may be null; an abort at a step ends with false.
  // A failure or an abort on the way leaves the device exactly as it was:
  // its data, records and model objects, and nothing half-converted is saved.
  // Both take only data that hold a whole device (else one box says what is
  // missing or wrong); a copy leaves the source's image of its last download
  // behind.
  bool MivoCdiImport(TMemoryStream* stream, TEtsProgressDialog* meter);
  bool MivoCdiCopy(TMemoryStream* stream, bool option, TEtsProgressDialog* meter);
  // (Both convert the model's ETS2 ids with KonvertEtsIds below.)

  // --- flags and ETS facts -------------------------------------------------
  bool ChangeObjektFlag(int deviceObjectId, int flag, int value);
  // Throws Exception when ETS2 cannot be read or the flag number is unknown.
  bool CheckObjektFlag(int deviceObjectId, int flag, int value);
  bool SetObjFktToData(int handle, std::int8_t value);
  AnsiString GetPhysAdrText(int deviceId);
  // Throws Exception when the device type number cannot be read.
  tagRecDeviceEtsInfo GetDeviceEtsInfo();
  TEtsDeviceParam* GetEtsDeviceParam();

  // --- ETS2's lists of the device and the object check ----------------------
  // Every device object and every device parameter of the device, in ETS2's order; a failed read ends a list.
  void CreateEtsDBList(std::list<DAL_DEVICE_PARAM>& params, std::list<DAL_DEVICE_OBJECT>& objects);
  // The ids of the device object in use with that number and type code (object type - 1) and of the
  // device parameter that selects it; false when none is found.
  bool GetEtsIdFromObjNr(const std::list<DAL_DEVICE_PARAM>& params, const std::list<DAL_DEVICE_OBJECT>& objects,
                         int objectNumber, char typeCode, int& commObjectId, int& deviceObjectId, int& deviceParamId);
  // The number of the first device object the program parameter selects with that value.
  bool GetObjectNrFromParameterId(int parameterId, int value, const std::list<DAL_DEVICE_OBJECT>& objects,
                                  int& objectNumber);
  // Reports the model's objects ETS2 does not show and switches the objects
  // ETS2 shows but the model lacks off in ETS2; the model is never changed.
  bool EtsObjektCheck();

  // --- association table ---------------------------------------------------
  bool GetEtsAssociationTable(long deviceObjectId, std::list<RecGroupAddress>& list, AnsiString& errorText);
  bool UpdateObjectAssociations();
  bool UpdateObjectAssociations(std::map<long, unsigned short>& map);
  bool UpdateGroupAddressFromId();

  // --- imports of reconstructed and transferred data ------------------------
  // Puts a reconstruction database text into the device: ETS2's objects follow
  // the reconstructed display-order parameters, the text becomes the device's
  // data and model, and the objects' ETS ids are converted to this project.
  // False when the user aborted in the meter or a step failed.
  // Links of the image's association table whose objects the reconstruction
  // did not make (the device's parameters do not use them), given as object
  // number and group address, are named with those it cannot make in ETS2,
  // in one box with the objects ETS2 kept, those it did not switch on (a
  // refused write that no other of the same value made good) with their
  // links and, read back from ETS2 at the end, every link ETS2 holds that
  // the device does not; the menu's reconstruction names the same end alike.
  bool ReconstructionItToolImport(TMemoryStream* stream, TEtsProgressDialog* progress,
                                  const std::vector<std::pair<int, std::uint16_t>>& withoutObject = {});
  // The menu's reconstruction: the reconstruction's records taken as a device
  // data file with its group addresses (MivoImport: the check asks about an
  // address the project lacks or of another data type, and a cancel takes
  // nothing). Each link it cannot make, each link of an object the device's
  // parameters do not use, each object ETS2 did not take as the records
  // have it (a refused parameter write that no other write made good), and
  // each link ETS2 holds at the end that the device does not, is kept for
  // ShowLinksNotMade, not said in a box of its own. True when the
  // device and ETS2 took the records whole.
  bool ReconstructionMenuImport(TMemoryStream* stream, const std::vector<std::pair<int, std::uint16_t>>& withoutObject);
  // The one box that names the objects and links the last menu
  // reconstruction could not make and says that the rest was taken; none when
  // it made every one.
  void ShowLinksNotMade() const;
  // Whether the last reconstruction or device data import put its data into
  // the device, whole or not: ETS2's objects and links then follow it, and so
  // must its BLOB.
  bool TakenIn() const { return DataTaken; }
  // Whether a step of the last reconstruction into ETS2 failed: ETS2 refused
  // or failed a request (a refused value that another write made good
  // aside), or the user aborted. Unlike what the image itself cannot make
  // (links of objects the device does not use, addresses the project
  // lacks or holds with another data type), such a reconstruction is not kept.
  bool ReconstructionStepFailed() const { return StepFailed; }
  // Whether ETS2 refused a write of the last device data import that another
  // write of the same value made good: a box said so on the way, and ETS2
  // holds what the data asked for all the same.
  bool RefusalsMadeGood() const { return WritesMadeGood; }
  // Takes the ETS ids of the object ETS2 switched on for the record's
  // display-order parameter; built that way, the object offers its status flag.
  // False when none of the switched-on objects is the record's.
  static bool TakeEnabledObject(TDatenStruktur& record, const std::list<tagDAL_OBJECT_INFO>& enabled);
  // Calls visit for each link record of a communication object's record: the
  // record itself, then the chained records its Next leads to, in chain
  // order; a handle met twice ends the walk.
  static void WalkLinkRecords(TDatenManager<TDatenStruktur>& records, TDatenStruktur& object,
                              const std::function<void(TDatenStruktur&)>& visit);
  // The groups of the root's table in records stay open or closed as shown holds them.
  static void KeepRootGroups(const TDatenManager<TDatenStruktur>& shown, TDatenManager<TDatenStruktur>& records);
  // Converts the ETS ids of the root and the communication objects to this
  // project: mode 0 (import) keeps the group-address links by their address,
  // mode 1 (copy) drops them.
  bool KonvertEtsIds(unsigned char mode, TEtsProgressDialog* progress);
  // Re-links the object's links to this project's sub groups of the same address; unconverted tells whether one had
  // none.
  bool KonvertEtsGAIds(TObjektBasis* object, bool& unconverted);
  // Removes the ETS2 links of the object's device object to sub groups the object does not hold.
  bool UnlinkUnknownGA(TEtsObjekt* object);
  bool LinkEtsAssociationToObjekt(TObjektBasis* object);

  // --- the device model's part -------------------------------------------
  virtual bool DeviceRessourceCheckVerbindungen(int subGroupId, bool showMessage) = 0;
  virtual bool Reserved1(int) { return true; }
  virtual bool CreateNewDevice() = 0;
  virtual AnsiString GetVersion() = 0;
  virtual bool VersionCheck(TDatenManager<TDatenStruktur>* records, const AnsiString& version, AnsiString& message) = 0;
  virtual void InitDataMainStruktur() = 0;
  virtual bool CopyDBDatenToStruktur(std::list<int>& handles) = 0;
  virtual void CopyStrukturDatenToDB(TDatenManager<TDatenStruktur>* records, TMemoryStream* stream) = 0;
  virtual void GetGroupAddressInfo(int& groupAddresses, int& connections) = 0;
  virtual bool DatenAbgleich(bool a, std::uint8_t b) = 0;
  virtual int DeviceCommand(int, int) { return 0; }
  virtual int VersionConvert(TMemoryStream*, const AnsiString&) { return 0; }
  virtual bool MivoImport(TMemoryStream*, bool) { return false; }
  // Whether the model knows records of that type (as objects or as parts of
  // another's); one it does not know in data from outside is damage.
  virtual bool KnowsRecordType(int) const { return true; }
  // WM_USER_DEVICE and WM_USER_DATEN_TRANSPORT as the main window hands them
  // on: the record's type and command decide; false for a null record, a
  // record without type and a command the type does not send.
  virtual bool UserDeviceMessage(HWND window, tagWmUserDevice* record) = 0;
  virtual bool UserDeviceMessage(HWND window, tagRecDatenTransport* record) = 0;

  // --- IHostWindow ---------------------------------------------------------
  TDataBasis* GetDataPointer(int handle) override { return FindHandle(handle); }
  TDatenStruktur* GetDatenSatz(int systemHandle, int parentHandle, int handle) override;
  TDatenStruktur* GetDatenSatzByHandle(int systemHandle, int handle) override;
  TDatenStruktur* FindDatenSatz(int systemHandle, int parentHandle, int handle) override;
  int DeleteDatenSatz(int, int, int) override { return 0; }
  void DeleteNextDatenSatz(int systemHandle, int parentHandle, int handle) override;
  TEibHandle* GetHandleRegistry() override { return HandleRegistry.get(); }
  mivobase::IDeviceServices& DeviceServices() override { return *this; }
  bool GrpAdrLinkObjekt(int subGroupId, int objectHandle) override;
  bool GetGrpAdrNr(int subGroupId, AnsiString& text) override { return GetGrpAdrNr(subGroupId, &text); }
  bool GetGrpAdrNrAsZahl(int subGroupId, int& word) override { return GetGrpAdrNrAsZahl(subGroupId, &word); }
  bool GrpAdrSendendSet(int subGroupId, int deviceObjectId) override {
    return GrpAdrSendend(subGroupId, deviceObjectId, true);
  }
  bool GrpAdrSendendClear(int subGroupId, int deviceObjectId) override {
    return GrpAdrSendend(subGroupId, deviceObjectId, false);
  }
  int OpenDlgGrpAdrToObjekt(TDataBasis* object) override { return OpenDlgGrpAdrToObject(object) ? 1 : 0; }
  int GetPhysAdr(int deviceId, AnsiString& text) override;
  void TreeUpdate(int mode) override { FormMain.treeUpdate(mode); }
  int InternGrpAdrLinkObjekt(int, int) override { return 0; }
  bool ShowGlobalParameterTag() override { return FormMain.showGlobalParameterTag(); }
  bool GetSubGroupId(int, int&) override { return false; }
  void RefreshViews(int col, int row) override { post("RefreshViews", col, row); }
  void DataChanged() override;
  void SetActiveCell(int col, int row) override { post("SetActiveCell", col, row); }
  void UpdateViews() override { post("UpdateViews"); }
  void AbgleichFormVerw(int col, int row) override { post("AbgleichFormVerw", col, row); }
  void RefreshOtherViews() override { post("RefreshOtherViews"); }
  void PostTreeUpdate(int mode) override { post("TreeUpdate", mode); }
  void UpdateTreeNodes(TDataBasis* first, TDataBasis* second) override;

  // --- IDeviceServices: what every device answers --------------------------
  bool GetObjektDataFromSubGroup(TDataBasis* sender, std::list<RecObjektData>& objects) override;
  bool GetObjektDataFromInternSubGroup(TDataBasis*, std::list<RecObjektData>&) override { return false; }
  bool GetPointerFromDatentyp(TDataBasis*, int, TDataBasis*, std::list<TDataBasis*>&) override { return false; }
  bool ChangeObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) override;
  mivobase::CheckResult CheckObjektFlag(TDataBasis* sender, int deviceObjectId, int flag, int value) override;

  // --- communication objects by display-order parameter -------------------
  // Sets the display-order parameter in ETS2 and rebuilds the model objects it
  // enables under the parent (position id = object number + offset). Linked
  // objects that would go are deleted only after the user agreed (when ask);
  // a refusal by the user or by ETS2 changes nothing.
  bool AddEtsObjectByDisplayOrder(TDataBasis* parent, int displayOrder, int value, int positionOffset,
                                  bool ask) override;
  // Appends the model objects the parameter's current value enables.
  bool GetEtsObjectByDisplayOrder(int displayOrder, long& value, std::list<TEtsObjekt*>& objects);
  // False when objects of these parameters have links and the user does not want them deleted.
  bool CheckIfDeleteObjectsAllowed(TDataBasis* sender, const std::list<int>& displayOrders) override;
  bool CreateObjects(const std::list<tagDAL_OBJECT_INFO>& objects, int positionOffset, int displayOrder,
                     TDataBasis* parent);
  // The box for an ETS2 parameter result other than 0; true for 0.
  static bool CheckObjectParamResult(unsigned char result, int displayOrder, long value);
  void SetNoConfirm(bool on) { NoConfirm = on; }
  bool GetConfirmDelete() const { return ConfirmDelete; }

  // Whether the model changed since the last save.
  bool IsModified() const { return Modified; }

 protected:
  // The display orders whose objects ETS2 refused to switch off, with those objects (number and name).
  using ObjectsLeftOn = std::map<int, std::vector<std::pair<int, AnsiString>>>;
  // Names in NotTakenList the objects ETS2 still shows of those display orders, as ETS2 shows them (as the device had
  // them where ETS2 cannot be read); false when it shows none, a later write having switched them off.
  bool NameObjectsKeptByEts(const ObjectsLeftOn& left);
  // ETS2 holds the object record's display-order value; objects: those it switches on.
  static bool HoldsDisplayOrderValue(TEtsDeviceParam* params, const TDatenStruktur& record,
                                     std::list<tagDAL_OBJECT_INFO>& objects);
  // Read once every write into ETS2 is done: each link that ETS2 holds for an
  // object in use and that the model's object of that number does not hold
  // (one ETS2 did not drop, or kept with an object it did not switch), once
  // however often ETS2 holds it. The next download writes these links all
  // the same. Throws where ETS2 does not give its links back.
  std::vector<qoredit::NamedLink> LinksKeptByEts();
  // What ETS2 holds in the end decides, on both roads of a reconstruction:
  // names in NotTakenList each link LinksKeptByEts finds, or, where ETS2 does
  // not give its links back, that they are not known. True when ETS2 is
  // known to hold no link beyond the device's.
  bool NameLinksKeptByEts();
  void post(const char* name, int first = 0, int second = 0, TDataBasis* a = nullptr, TDataBasis* b = nullptr);
  // ETS2 went away before the BLOB came: the box that says so and what stays; false.
  bool EtsGone();
  // The BLOB text from the data source; false when it could not be read (for a
  // data file, unread then says why). A data file that is not there gives none.
  bool ReadSource(std::vector<std::uint8_t>& blob, AnsiString& unread);
  // The box of data refused for why, noted as the refusal's one box; false.
  bool RefuseData(const AnsiString& why) const;
  // qoredit::holdsWholeDevice, its box noted as the refusal's one box.
  bool HoldsWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, const AnsiString& caption);
  // False, after the refusal's one box, when a record's type is one the model
  // does not know: built, the model would only warn of it and go on.
  bool KnowsAllRecords(const TDatenManager<TDatenStruktur>& records, const AnsiString& caption);
  // The detail error box with the device instance's header, source file and line.
  static void ShowDetail(const AnsiString& caption, const AnsiString& text, const char* function, int line,
                         unsigned icon = 16);

  IMainWindow& FormMain;
  TEts2Cdi* Cdi;
  TDataSrc DataSrc = dsEts;
  bool GrpAdrAllLoaded = false;
  std::unique_ptr<TEibHandle> HandleRegistry;
  mivobase::RecordStore DatenBySystem;
  std::multimap<int, TDatenStruktur> DatenByParent;
  std::map<int, TDatenStruktur> DatenByHandle;
  std::multimap<short, TDatenStruktur> DatenByTyp;
  std::unique_ptr<TEtsDeviceParam> EtsDeviceParam;
  bool MidSubLoaded = false;
  bool NoConfirm = false;
  bool ConfirmDelete = true;
  std::map<int, std::unique_ptr<TDataBasis>> DataMap;
  int RootEtsId2 = -1;
  AnsiString ObjektText = "0";
  AnsiString DataFileName = "0";
  AnsiString TagVersion = "Version", TagDB = "DB", TagCompData = "CompData", TagGlobalParam = "GlobalParam";
  TDataBasis* Device = nullptr;
  DAL_DEVICE DalDevice{};
  std::unique_ptr<TEtsGruppenAdressen> EtsGruppenAdressen;
  TMemoryStream DatenStream;
  int DeviceId = 0;
  TMemoryStream CompDataStream;
  TMemoryStream NewImageStream;
  AnsiString TagDBOpen, TagDBClose, TagVersionOpen, TagVersionClose, TagCompDataOpen, TagCompDataClose,
      TagGlobalParamOpen, TagGlobalParamClose;
  AnsiString AutoSaveFile;
  AnsiString AutoSaveDir;
  qoredit::EtsProject Project;
  bool FromAutoSave = false;
  AnsiString RecoDataFile;
  AnsiString RecoImageFile;
  bool GlobalParamFlag = false;
  bool Modified = false;
  // Set by the box of a refusal; an import or copy clears it when it starts.
  mutable bool RefusedWithBox = false;
  // Set once imported or reconstructed records and their model are the device's.
  bool DataTaken = false;
  bool StepFailed = false;
  // While on (the menu's reconstruction), a link the import cannot make and
  // an object ETS2 does not take as the records have it are named in
  // NotTakenList, beside the boxes of ETS2's refusals.
  bool CollectLinksNotMade = false;
  // What the last reconstruction did not take, for its one box.
  qoredit::NotTaken NotTakenList;
  bool WritesMadeGood = false;
  // While on (a reconciliation), the flags of a device object are read once
  // for all its flag checks; a flag change drops what was read.
  bool FlagCacheOn = false;
  std::map<std::int32_t, DAL_DEVICE_OBJECT> FlagCache;
  // The addresses read in the running group-address pass; empty outside one.
  std::optional<std::map<long, RecGroupAddress>> AddressPass;

  // Runs `build` on an empty model in the device's place (the device's data
  // text and flags as they are) and puts the device's own data and model back
  // however it ends.
  void WithModelAside(const std::function<void()>& build);

 private:
  // The device's data and model as a whole, put aside while an import or copy
  // builds another one, and put back when that fails.
  struct ModelState;
  void SwapModelState(ModelState& other);
  // The objects are about to be freed: the notices queued for the windows let go of them.
  void ObjectsGoing(const std::map<int, std::unique_ptr<TDataBasis>>& objects);
  // Builds the model from the stream and runs the conversion on it; false
  // (also for an exception) puts the device's own data and model back.
  bool ReplaceModelOrKeep(TMemoryStream* stream, const std::function<bool()>& convert);
  // ReplaceModelOrKeep with data that hold a whole device: data without the
  // device's records, or whose model is not whole (qoredit::holdsWholeDevice),
  // are refused with the caption's box before the conversion runs.
  bool TakeWholeDevice(TMemoryStream* stream, const AnsiString& caption, const std::function<bool()>& convert);
  // The parameter accessor; null with the error box naming the function.
  TEtsDeviceParam* DisplayOrderParams(const char* function, int line);
  // The model objects of the list, after the question when one has links; false when the user said no.
  bool ConfirmObjektDelete(const std::list<tagDAL_OBJECT_INFO>& objects, std::vector<TEtsObjekt*>& collected);
  void DeleteObjektInstanzen(const std::vector<TEtsObjekt*>& objects);
  // Links the reconstructed objects in ETS2 to the group addresses of their
  // records (Param15, in chain order, the first the sending one) and gives
  // each record the sub group's id (Param14). A link that cannot be made
  // leaves its record without one and is named in NotTakenList, as is each
  // link of withoutObject and each link of an object ETS2 did not switch on
  // (the handles of notMade), which is not asked of ETS2.
  void LinkReconstructedObjects(TDatenManager<TDatenStruktur>& records,
                                const std::vector<std::pair<int, std::uint16_t>>& withoutObject,
                                const std::set<int>& notMade);
  // A group-address node with the adapter of the ETS2 group it wraps.
  struct GroupNode {
    std::unique_ptr<mivoets::IEtsGroup> group;
    std::unique_ptr<TMivoGrpAdrBasis> node;
  };
  TMivoGrpAdrBasis* AddMainNode(TEtsMainGroup& group);
  TMivoGrpAdrBasis* AddMiddleNode(TEtsMiddleGroup& group);
  TMivoGrpAdrBasis* AddSubNode(TEtsSubGroup& group);
  bool InitNewGrpAdr();
  void ClearGroupNodes();
  // Shows the hourglass while the tree loads; the registry the nodes need exists first.
  void EnsureRegistry();
  // Writes the BLOB text into the dump file of the "Debug" key when that file exists.
  void DumpBlob(const char* switchKey, const char* fileKey);
  void RefreshIcon(TDataBasis* object);
  // The device objects linked to the sub group in ETS2, in ETS2's order; false when the walk failed.
  bool LinkedDeviceObjects(long subGroupId, std::vector<std::int32_t>& ids);

  std::unique_ptr<TDataBasis> GrpAdrOrdner;
  std::map<int, GroupNode> GrpAdrMainMap;
  std::map<int, GroupNode> GrpAdrMap;
};
