#pragma once
// The middle step of the global-parameter transfer: the other devices of the
// ETS2 project that run the same application program as the open device,
// from which the user chooses; then, device by device, the write-back: read
// the BLOB, check its data version, keep a backup copy on disk, let the
// object of the first step write its marked parameters into the matching
// record, store the BLOB in ETS2 and set the device's "DeviceId" parameter
// again. Each device's outcome stays in its entry for the status report.
//
// A device that fails (ETS2, a damaged BLOB, a refused write) gets its
// "Fehler" with the reason and the transfer goes on with the next device.
//
// GUI thread only. It is a window of its own so that the progress dialog's
// cancel button reaches it (WM_USER_PROGRESS_EX_CANCEL) while the transfer
// lets messages through after each device.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "GlobalParameterDialogs.h"
#include "SDeviceData.h"
#include "TMemoryStream.h"
#include "TStringList.h"
#include "Window.h"

class TDataBasis;
template <class T>
class TDatenManager;
class TDatenStruktur;

class IDlgSelectDeviceView {
 public:
  virtual ~IDlgSelectDeviceView() = default;
  // The rows, their selection, the column captions or the buttons changed.
  virtual void refresh() = 0;
  virtual void setVisible(bool on) = 0;
};

class TDlgSelectDevice : public platform::Window {
 public:
  // One row of the list: the entry, the address text and whether it is selected.
  struct Row {
    SDeviceData* Data = nullptr;
    AnsiString Caption;
    bool Selected = false;
  };

  TDlgSelectDevice(const qoredit::GlobalParameterContext& context, TDataBasis* object, int deviceId,
                   TStringList* paramList);
  ~TDlgSelectDevice() override;

  void SetView(IDlgSelectDeviceView* view) { View = view; }
  void FormCreate();
  bool InitData();
  bool GetDeviceData(int deviceId, long& projectId, long& kindId);
  bool GetDevicesFromProject(long projectId, long kindId);
  bool FillListView();
  bool GetPhysAddress(int deviceId, std::uint16_t& address);
  static std::uint16_t PhysAddressToWord(int area, int line, int device);

  // --- the user's events ---------------------------------------------------
  // The view's selection: the rows at these positions are selected, the others not.
  void SetSelection(const std::vector<int>& rows);
  void lvProjectDevicesClick() { SetButtons(); }
  void lvProjectDevicesDblClick() { BtnNextClick(); }
  void lvProjectDevicesColumnClick(int columnTag);
  // 1, -1 or 0 as the list's sort compares two rows.
  int lvProjectDevicesCompare(const SDeviceData* a, const SDeviceData* b) const;
  void SetButtons();
  void BtnBackClick() { ModalResult = 3; }
  void BtnCancelClick() { ModalResult = 2; }
  void BtnAllClick();
  void BtnNextClick();

  // --- the write-back --------------------------------------------------------
  void EditDevicesFromList(const std::list<SDeviceData*>& devices);
  bool ReadBlobFromDevice(int deviceId, TMemoryStream* blob);
  bool WriteBlobToDevice(int deviceId, const TMemoryStream* blob);
  // The object's result: above 0 the BLOB holds the written parameters; 0 no
  // matching record (or the object's index error, with text); -8 version not
  // accepted; -9 no input or the BLOB's records could not be replaced.
  int WriteGlobalParam(TMemoryStream* blob, AnsiString& text);
  bool CheckBlobVersion(const TMemoryStream* blob, const AnsiString& ownVersion, bool warn, int& major, int& minor);
  static bool CheckBlobVersionNo(int major, int minor);
  bool BackupBlobData(const TMemoryStream* blob, const SDeviceData* device);
  bool ResetParameterFlag(int deviceId, AnsiString& text);
  static void WriteDatenManagerToStream(TDatenManager<TDatenStruktur>& records, TMemoryStream& out);
  int CreateDlgGlobalParameterStatus(std::list<SDeviceData*>* devices);

  // For the window.
  AnsiString Caption, BtnAllText, BtnBackText, BtnNextText, BtnCancelText;
  AnsiString ColumnCaptions[3];
  // The widths of the first two columns; the last one takes the rest of the list's width.
  static constexpr int kColumnWidths[2] = {65, 150};
  bool BtnNextEnabled = false;
  bool BtnAllEnabled = false;
  int ModalResult = 0;
  // Why the list is empty, where it is: no other device of the type, the project unread or its reading cancelled.
  AnsiString EmptyListText;
  const std::vector<Row>& Rows() const { return Rows_; }
  const std::list<std::unique_ptr<SDeviceData>>& Devices() const { return DeviceList; }
  bool Aborted() const { return Abort; }
  int SortColumn() const { return SortColumn_; }
  bool SortAscending() const { return Ascending; }

 protected:
  platform::MessageResult windowProc(platform::MessageId message, platform::WParam wParam,
                                     platform::LParam lParam) override;

 private:
  void LadeTexte();
  void ClearViewList();
  // The user's "Abbrechen", or the program's end asked (MessageQueue::endAsked()), which gives the work up as the
  // user's cancel does.
  bool Cancelled();
  void SortRows();
  // The status and detail text of one device's turn.
  std::uint8_t EditDevice(SDeviceData& device, TMemoryStream& blob, AnsiString& text);

  qoredit::GlobalParameterContext Context;
  TDataBasis* Object;
  int DeviceId;
  TStringList* ParamList;
  IDlgSelectDeviceView* View = nullptr;
  std::list<std::unique_ptr<SDeviceData>> DeviceList;
  std::vector<Row> Rows_;
  int SortColumn_ = 1;
  bool Ascending = true;
  bool Abort = false;
  // ETS2's id of the program's "DeviceId" parameter, once found.
  std::int32_t DeviceIdParameter = 0;
};
