#pragma once
// A model object that holds one key function chosen from a list of kinds: it
// stores the choice in its record, shows its name and kind rows followed by
// the key function's rows, and hands every other grid event and every
// global-parameter operation on to the key function. The key function is a
// model object of the host's; the container only points to it.
#include <memory>

#include "TDataBasis.h"
#include "TFunktionBasis.h"
#include "TStringList.h"

class TObject;

class TFunktionsContainer : public TDataBasis {
 public:
  // The row tags of the key's own rows; the key function's rows follow.
  enum GridTag : int {
    kTagTastenbezeichnung = 0,
    kTagTastenfunktion = 1,
  };

  TFunktionsContainer(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TFunktionsContainer() override;

  int GetQuickHelpIndexOffset() const override;  // 0
  void BeginGlobalParameter() override;          // 4
  void EndGlobalParameter() override;            // 5
  // The key's name, followed by " [" + the key function's name + "]" while it holds one.
  AnsiString GetName(bool withPosId) const override;  // 6
  int ListStyle() override;                           // 9
  bool AllowChild(int typ) override;                  // 11
  void Write(TDatenStruktur& datensatz) override;     // 21
  // Finds the key function again by its handle.
  bool DatenAbgleich(bool a, bool b) override;                                                        // 25
  bool AllowDrop(TDataBasis* dragged) override;                                                       // 31
  void Drop(TDataBasis* object) override;                                                             // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRows, int col, int row) override;  // 36
  void InitFromDB(TDatenStruktur& datensatz) override;                                                // 37
  bool Einfuegen(std::map<int, TDatenStruktur>& daten) override;                                      // 40
  // Creates the copied key's kind anew (with defaults); the key function's
  // own parameters come from its own record through its Paste.
  bool Paste(TDatenManager<TDatenStruktur>* source, AnsiString& text) override;      // 43
  bool Reset(AnsiString& text) override;                                             // 44
  bool GlobalParameterEnabled() override;                                            // 48
  bool SetGlobalParameterValue(int id, tagEnumGlobalParameterValue value) override;  // 49
  bool SetGlobalParameterValue(int id, TComboBox* combo) override;                   // 50
  bool ChangeGlobalParameter() override;                                             // 51
  // The name, and the key function's parameters into the target key's key
  // function of the same class (0 when it has another class).
  int WriteGlobalParameter(TDatenManager<TDatenStruktur>* records, TDatenStruktur* record,
                           AnsiString& text) override;  // 52

  virtual bool CreateFunction(int kind) = 0;  // 53
  virtual int GetFunctionType() = 0;          // 54
  virtual void FillFunctionList() = 0;        // 55
  // Hands the key function back to the host, which frees it; its LED object
  // goes first when it has one.
  virtual bool DeleteFunction();  // 56

  // Grid handlers, bound by BuildInfoWindow: the name and kind rows are the
  // container's, everything else goes to the key function.
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void GridEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);
  void GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row);
  void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value);
  void SetGlobalParameter();

  TFunktionBasis* GetFunktion() const { return Funktion; }
  int GetFunktionIndex() const { return FunktionIndex; }
  int GetFunktionHandle() const { return FunktionHandle; }
  const TStringList& GetFunktionsListe() const { return *FunktionsListe; }

 protected:
  // Writes the container's record back through the host.
  void Speichern();

  int QuickHelpIndexOffset = 50;
  int ContainerParentHandle = 0;
  int FunktionHandle = 0;
  int FunktionIndex = -1;
  TFunktionBasis* Funktion = nullptr;
  std::unique_ptr<TStringList> FunktionsListe;
};
