#pragma once
// The abstract root of every object of the configuration model. It gives an
// object its identity (handle, parent, device root, position id, name), the
// host through which it reaches the rest of the system, and the virtual
// operations through which the main program drives any model object: tree
// rules, records, insert, paste and import, the property grid and global
// parameters. It also supplies the row operations every property grid is
// built with, and the global-parameter map.
//
// A model object never calls the main program directly: everything goes
// through its host (IHostWindow). Objects are created with new by their
// creator and deleted through the virtual destructor.
#include <list>
#include <map>
#include <memory>

#include "AnsiString.h"
#include "RecordTypes.h"
#include "IHostWindow.h"
#include "TCell.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "TGlobalParameter.h"
#include "T_DB_EnumDataBasis.h"
#include "tagEnumGlobalParameterValue.h"

class TComboBox;
class TComboWert;
class TDrawGridSE;
class TEibHandle;
class TImageList;
class TListView;
class TStringList;
class TZvSpinEdit;

class TDataBasis {
 public:
  using IHostWindow = mivobase::IHostWindow;

  // handle 0 takes a new handle from the device's handle registry. Throws
  // E_DataBasis 1 when the host has no registry (no device open, or no host),
  // also when a handle is given; 2 when the registry gives a negative handle.
  TDataBasis(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  TDataBasis(const TDataBasis&) = delete;
  // Copies Handle, ParentHandle and Name only.
  TDataBasis& operator=(const TDataBasis& other);

  // Virtual operations, in slot order.
  virtual int GetQuickHelpIndexOffset() const = 0;  // 0
  virtual ~TDataBasis();                            // 1
  virtual void BeginPrinting();                     // 2
  virtual void EndPrinting();                       // 3
  virtual void BeginGlobalParameter();              // 4
  virtual void EndGlobalParameter();                // 5
  // "[posId] name" when withPosId and the position id is at least 1, else the name.
  virtual AnsiString GetName(bool withPosId) const;  // 6
  virtual int GetHelpIndex();                        // 7
  virtual int GetTyp() = 0;                          // 8
  // 0: the configuration window lists the children; 1: it shows the property grid.
  virtual int ListStyle() = 0;                           // 9
  virtual int GetIcon() = 0;                             // 10
  virtual bool AllowChild(int typ) = 0;                  // 11
  virtual void SetName(const AnsiString name);           // 12
  virtual void SetParentHandle(const int parentHandle);  // 13
  virtual int GetParentHandle() const;                   // 14
  virtual IHostWindow* GetMainHandle();                  // 15
  // Translates Handle, ParentHandle and SystemHandle (those not 0) through the
  // registry's conversion list; commits only when all three convert, else
  // answers false and leaves them as they were.
  virtual bool KonvertHandle(TEibHandle* registry);             // 16
  virtual bool AllowDelete();                                   // 17
  virtual bool AddObjekt2NeededList(int handle);                // 18
  virtual bool IsVisible();                                     // 19
  virtual void UpdateGrid(TDrawGridSE* grid, TListView* list);  // 20
  // Fills the main record: Handle, Typ, Next 0, Name, Parent, System, Param1 =
  // position id; the other columns stay. Posts DataChanged.
  virtual void Write(TDatenStruktur& datensatz);  // 21
  virtual void SetPosId(int posId);               // 22
  // Swaps the position ids of the two objects; null throws E_DataBasis 0.
  virtual void SetPosId(TDataBasis* other);              // 23
  virtual int GetPosId() const;                          // 24
  virtual bool DatenAbgleich(bool a, bool b);            // 25
  virtual TDataBasis* GetPointerFromHandle(int handle);  // 26
  virtual int DeleteDBEntry();                           // 27
  virtual int DeleteDS();                                // 28
  virtual bool RemoveLink(TDataBasis* object);           // 29
  virtual bool AllowLink(TDataBasis* object);            // 30
  virtual bool AllowDrop(TDataBasis* dragged);           // 31
  virtual void Drop(TDataBasis* object);                 // 32
  virtual bool SetLink(TDataBasis* object);              // 33
  virtual int HasMember(bool flag);                      // 34
  virtual TDataBasis* GetMember(int index, bool flag);   // 35
  // Clears the grid and the list view's items (each when given).
  virtual void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row);  // 36
  virtual void InitFromDB(TDatenStruktur& datensatz);                                               // 37
  virtual bool AllowIdMove();                                                                       // 38
  virtual bool AllowNameEdit();                                                                     // 39
  // The first record of the object's type gives its Name.
  virtual bool Einfuegen(std::map<int, TDatenStruktur>& daten);  // 40
  // The first record of the object's type gives its Name and position id.
  virtual bool MivoImport(std::map<int, TDatenStruktur>& daten, bool flag);  // 41
  // Asks the device instance to set the ETS2 parameter of that display order
  // to the value and bring the communication objects in line.
  virtual bool ModifyObject(int value, int displayOrder, int positionOffset, bool ask);  // 42
  // Checks that the store holds a record of the object's type (E_DataBasis 3 otherwise).
  virtual bool Paste(TDatenManager<TDatenStruktur>* store, AnsiString& messages);  // 43
  virtual bool Reset(AnsiString& messages);                                        // 44
  // Takes position id and parent from the record with that handle (handle > 0)
  // or from the first record of the object's type; E_DataBasis 3 when there is none.
  virtual bool Import(TDatenManager<TDatenStruktur>* store, bool flag1, bool flag2, AnsiString& messages,
                      int handle);                                                  // 45
  virtual int GetSpeicherPosition();                                                // 46
  virtual void SetSpeicherPosition(int position);                                   // 47
  virtual bool GlobalParameterEnabled();                                            // 48
  virtual bool SetGlobalParameterValue(int id, tagEnumGlobalParameterValue value);  // 49
  virtual bool SetGlobalParameterValue(int id, TComboBox* combo);                   // 50
  virtual bool ChangeGlobalParameter();                                             // 51
  virtual int WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                   AnsiString& messages);  // 52

  int GetHandle() const;
  // The handle of the device root the object belongs to (the host files its records under it).
  int GetSystemHandle() const;
  // Another model object of the device, null when the host has none with that handle.
  TDataBasis* GetDataPointerFromHandle(int handle);
  bool GetPointerFromDatentyp(Datentyp typ, std::list<TDataBasis*>& objects, TDataBasis* from);
  // A record of the host's store by handle, any parent; created when missing (write path).
  TDatenStruktur* GetDatensatz(int systemHandle, int recordHandle);
  // The same record for reading: null when the store has none; never creates.
  TDatenStruktur* FindDatensatz(int systemHandle, int recordHandle);
  // The chained extra record after `datensatz`, created (with a new handle
  // entered as datensatz.Next) when missing; null when the host answers no
  // record (no device open), datensatz then unchanged.
  TDatenStruktur* GetNewNebenDatensatz(TDatenStruktur& datensatz);
  int CountChild();
  int GetFirstChild();
  int GetNextChild();
  int DeleteDBDatensatz(int handle);

  // Property-grid rows. Each appends a row when newRow (else fills the last
  // one): caption cell in column 0 (with the global-parameter marker when it
  // applies), the editor in column 1, or in global-parameter mode the value
  // as text in column 1 and the "Nicht ändern"/"Ändern" choice in column 2.
  // The quick-help index is quickHelp when at least 1, else tag +
  // GetQuickHelpIndexOffset. A null grid is left alone.
  void AddRowComboBox(TDrawGridSE* grid, const AnsiString& caption, int tag, std::list<TComboWert>& werte, int value,
                      int quickHelp, bool newRow);
  void AddRowComboBox(TDrawGridSE* grid, const AnsiString& caption, int tag, TStringList* liste, int index,
                      int quickHelp, bool newRow);
  void AddRowComboBoxImage(TDrawGridSE* grid, const AnsiString& caption, int tag, std::list<TComboWert>& werte,
                           TImageList* images, bool flag1, bool flag2, int value, int quickHelp, bool newRow);
  void AddRowComboBoxYes(TDrawGridSE* grid, const AnsiString& caption, int tag, T_DB_EnumDataBasis::TEnumBool value,
                         int quickHelp, bool newRow);
  void AddRowComboBoxOn(TDrawGridSE* grid, const AnsiString& caption, int tag, T_DB_EnumDataBasis::TEnumBool value,
                        int quickHelp, bool newRow);
  void AddRowComboBoxEnable(TDrawGridSE* grid, const AnsiString& caption, int tag, T_DB_EnumDataBasis::TEnumBool value,
                            int quickHelp, bool newRow);
  void AddRowComboBoxTelegram(TDrawGridSE* grid, const AnsiString& caption, int tag,
                              T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow);
  void AddRowComboBoxYesList(TDrawGridSE* grid, const AnsiString& caption, int tag, int value, int quickHelp,
                             bool newRow);
  void AddRowComboBoxTelegramList(TDrawGridSE* grid, const AnsiString& caption, int tag, int value, int quickHelp,
                                  bool newRow);
  void AddRowComboBoxOnList(TDrawGridSE* grid, const AnsiString& caption, int tag, T_DB_EnumDataBasis::TEnumBool value,
                            int quickHelp, bool newRow);
  void AddRowComboBoxEnableList(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow);
  void AddRowEditFeld(TDrawGridSE* grid, const AnsiString& caption, int tag, const AnsiString& text, int quickHelp,
                      bool newRow, int maxLength);
  void AddRowEllipse(TDrawGridSE* grid, const AnsiString& caption, int tag, const AnsiString& text, int quickHelp,
                     bool newRow);
  void AddRowTextFeld(TDrawGridSE* grid, const AnsiString& caption, int tag, const AnsiString& text, int quickHelp,
                      bool newRow);
  void AddRowSpinEdit(TDrawGridSE* grid, const AnsiString& caption, int tag, int max, int min, int increment, int value,
                      int quickHelp, bool newRow);
  void AddRowSpinEditComma(TDrawGridSE* grid, const AnsiString& caption, int tag, double max, double min, int increment,
                           double value, int decimals, int quickHelp, bool newRow);
  // A group title row (no quick help, no marker).
  void AddRowCaption(TDrawGridSE* grid, int tag, const AnsiString& title, const AnsiString& text,
                     TCell::TEnumGroupTitleState state, bool newRow);
  // Closed becomes open and open closed (true); any other state stays (false).
  bool ChangeGroupTitleState(TCell::TEnumGroupTitleState& state);
  // Snaps the spin edit to the nearest multiple of its increment that fits
  // 16 bits; false (nothing changed) without a spin edit, for increment 0 or
  // one beyond +-32767.
  bool SetValidSpinEditPosition(TZvSpinEdit* spinEdit);
  // value * 10^decimals rounded half away from zero, held within the int range.
  int MakeDoubleToInt(double value, int decimals);
  double MakeIntToDouble(int value, int decimals);

  // Global parameters; the map owns its entries.
  // False for a negative id (p is then dropped); an entry under the id is replaced.
  bool InsertGlobalParameterDataIntoMap(int id, std::unique_ptr<TGlobalParameter> p);
  TGlobalParameter* GetGlobalParameterData(int id);
  void ClearGlobalParameterMap();
  // Gives the parameter's dependents (not their own dependents) the value.
  bool SetGlobalParameterDependenciesToValue(int id, tagEnumGlobalParameterValue value);
  // Whether the parameter exists, is enabled and is set to change.
  bool ChangeParameter(int id);
  void WriteParameter(int& target, int value, int id);
  void WriteParameter(AnsiString& target, AnsiString value, int id);
  void WriteParameter(bool& target, bool value, int id);
  // The host's option that global-parameter markers are shown.
  bool ShowGlobalParameterTag();
  // "* " + caption for an enabled global parameter while the host shows markers
  // and the object is not in global-parameter mode; else the caption.
  AnsiString ShowGlobalParameterTag(AnsiString caption, int id);
  // Turns a row's third cell into the "Nicht ändern"/"Ändern" choice when the
  // object has an enabled global parameter with that id.
  void ChangeToComboBoxGlobalParameter(TCell* cell, int id);
  // Between BeginGlobalParameter and EndGlobalParameter.
  bool InGlobalParameterMode() const { return GlobalParameterMode; }

 protected:
  AnsiString ObjectText = "0";
  bool Printing = false;
  bool GlobalParameterMode = false;
  int Handle = 0;
  int ParentHandle = 0;
  int SystemHandle = 0;
  AnsiString Name;
  int PosId = 0;
  IHostWindow* MainHandle = nullptr;
  bool RefreshOnExit = false;
  std::map<int, std::unique_ptr<TGlobalParameter>> GlobalParameterMap;

 private:
  int rowQuickHelp(int tag, int quickHelp) const;
  int beginRow(TDrawGridSE* grid, bool newRow);
  // Column 0 and the value columns of a row; `shown` is column 1's text in global-parameter mode.
  void fillRow(TDrawGridSE* grid, const AnsiString& caption, int tag, int quickHelp, bool newRow, TCell editor,
               const AnsiString& shown);
  void addListRow(TDrawGridSE* grid, const AnsiString& caption, int tag, TCell::TEnumCellType kind,
                  std::list<TComboWert>& werte, TImageList* images, int value, int quickHelp, bool newRow);
  void addTextsRow(TDrawGridSE* grid, const AnsiString& caption, int tag, std::initializer_list<int> textIds, int index,
                   int quickHelp, bool newRow);
  void firstRecordOfType(TDatenManager<TDatenStruktur>* store, const AnsiString& prefix, TDatenStruktur& out);
  int notImplemented(const char* caption);
};
