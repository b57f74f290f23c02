#pragma once
// The main window's roads on the current device: compile and download (the
// image of the last download kept in the device's BLOB), read-out over the
// bus and reconstruction into the model, the tree's data into a text file,
// and printing (preview, printer, PDF file). ETS2's download and reconstruct
// commands run them through OpenDevices; the menus call them directly.
//
// GUI thread only; every member does nothing (false) without a current device
// where it needs one.
#include <cstdint>
#include <map>
#include <memory>

#include "AnsiString.h"
#include "IDeviceRoads.h"
#include "IRoadDialogs.h"
#include "ReportContent.h"
#include "tagRecEtsDbObjectData.h"

class OpenDevices;
class TDM;
class TDeviceInstanz;
class TEts2Cdi;
class TFormMain;
class TMemoryStream;
class TTreeNodes;

class MainRoads {
 public:
  MainRoads(TFormMain& main, TDM& dm, OpenDevices& devices);
  ~MainRoads();
  MainRoads(const MainRoads&) = delete;
  MainRoads& operator=(const MainRoads&) = delete;

  // The Qt side's dialogs and printer; null: none (dialogs cancelled, nothing printed).
  void SetDialogs(qoredit::IRoadDialogs* dialogs) { dialogs_ = dialogs; }
  void SetReportPrinter(qoredit::IReportPrinter* printer) { printer_ = printer; }
  // The file dialogs in place (none: every dialog is cancelled).
  qoredit::IRoadDialogs& Dialogs();

  // --- ETS2's commands ---------------------------------------------------------
  // The download command's work on the device: make it current, refresh its
  // group addresses, compile (unless ETS2 downloads from its database),
  // download, write the BLOB back. 1 when the download succeeded.
  int DoDownload(const DownloadCommand& command);
  // The reconstruct command's work: mode 0 reads the device out into the
  // path, mode 2 reconstructs the image of the path into the named device.
  int DoReconstruct(int deviceId, int deviceTypeNumber, int mode, const AnsiString& path);

  // --- compile and download ------------------------------------------------------
  // The device's new image from its configuration; a failed compile leaves it empty.
  bool Compiler(int meterHandle, int deviceId, std::uint16_t physicalAddress);
  bool Download(int meterHandle, int deviceId, std::uint16_t physicalAddress, std::uint16_t word8, int value18,
                int value14, int value10, std::uint16_t flags);

  // --- read-out and reconstruction -----------------------------------------------
  // ETS2's read-out (reconstruct mode 0) into the folder of imageFile: the
  // image named by the address the device reports and the device's ETS2
  // project, which imageFile then names, and its communication text beside it.
  bool ReadDeviceCommunicationImage(AnsiString& imageFile, unsigned typeNumber, int deviceId);
  bool ReadDeviceImage(bool askFile, AnsiString& imageFile);
  // True when the image was taken into the device whole; takenIn (when
  // given) tells whether the device took it in at all, whole or not.
  bool ReconstructDeviceImage(bool askFile, AnsiString imageFile, bool intoEts, bool* takenIn = nullptr);
  // The menu's road: asks, reads the device out and reconstructs it.
  void ReconstructDevice();
  bool RecoDataPrintToFile();
  bool GetListObjectData(std::multimap<int, tagRecEtsDbObjectData>& objects);
  static std::uint16_t MergeGrpAdrStringToWord(const AnsiString& text);
  bool IsQorVersion7704(int deviceId);

  // --- import and export of device data files -----------------------------------------
  // The menu's import: asks, lets the user pick a file of the device's type
  // and imports it (DatenImport with the group-address question); tells the
  // user when the data were taken over or the import failed.
  void Import();
  // Refused: the device took nothing and its box said why.
  enum class ImportOutcome { Imported, Cancelled, Failed, Refused };
  // Replaces the current device's model by the file's data. ask: the user
  // chooses whether the file's group addresses are taken over; otherwise they
  // are not. The auto-save timer is off and the configuration windows hold
  // still meanwhile. Cancelled: nothing changed, because the user declined the
  // question or the device went away while it was asked ("Device not found!!!").
  ImportOutcome DatenImportOutcome(const AnsiString& path, bool ask);
  // True also when the user declined the question (nothing was imported).
  bool DatenImport(const AnsiString& path, bool ask) {
    const ImportOutcome outcome = DatenImportOutcome(path, ask);
    return outcome == ImportOutcome::Imported || outcome == ImportOutcome::Cancelled;
  }
  // Replaces the device's model by the stream's data while the configuration
  // windows hold still (no cell editor, no repainting, no sorting, the trees
  // of the windows on the device emptied); the current window then takes the new model over
  // and refreshes, and all sort by data again however the import ends. With
  // group addresses the check dialog may ask the user. rereadLinks: ETS2's
  // links and sending marks are read again before the refresh.
  bool ImportHeldStill(TDeviceInstanz& device, TMemoryStream& stream, bool withGroupAddresses, bool rereadLinks);
  // The menu's export: the device's data into a file the user picks (its
  // folders made as needed), written under a temporary name and renamed.
  void Export();

  // --- printing --------------------------------------------------------------------
  // Each prints the current configuration window's tree; without that window
  // (or without a current device) nothing is printed.
  void SeitenVorschau();
  void Drucken();
  void DruckeInDatei();
  void PdfDrucken(const AnsiString& file);
  // The report of the last print; null before the first.
  const qoredit::ReportContent* Report() const { return report_.get(); }

 private:
  enum class Output { Preview, Printer, File };
  void MakeDrucken(Output output, const AnsiString& file);
  TEts2Cdi* Cdi() const;
  // The tree nodes of the current configuration window; null when there is none.
  TTreeNodes* WindowTree() const;

  TFormMain& main_;
  TDM& dm_;
  OpenDevices& devices_;
  qoredit::IRoadDialogs* dialogs_ = nullptr;
  qoredit::NoRoadDialogs noDialogs_;
  qoredit::IReportPrinter* printer_ = nullptr;
  std::unique_ptr<qoredit::ReportContent> report_;
};
