#pragma once
// The first step of the global-parameter transfer: the selected object's
// global parameters shown in a property grid with a third column, where the
// user marks each as "Ändern" or "Nicht ändern"; a folder shows its
// children as a list instead. "Weiter" turns the grid into a plain-text
// table (the parameter list) and goes on to the device selection.
//
// The object is in global-parameter mode from construction to destruction.
// GUI thread only; a grid event never rebuilds the grid itself: the view
// calls InitData once the event has returned (PostInit).
#include <vector>

#include "AnsiString.h"
#include "GlobalParameterDialogs.h"
#include "TDrawGridSE.h"
#include "TListView.h"
#include "TStringList.h"

class TDataBasis;
class TTreeNode;

// What the window does for the core.
class IDlgGlobalParameterView {
 public:
  virtual ~IDlgGlobalParameterView() = default;
  // The grid, the list or the buttons changed: draw them again.
  virtual void refresh() = 0;
  virtual void setVisible(bool on) = 0;
  // WM_USER_GLOBAL_PARAMETER_INIT: call InitData(col, row) after the current event.
  virtual void postInit(int col, int row) = 0;
  // The width the caption takes in the list.
  virtual int textWidth(const AnsiString& text) = 0;
  // The width the grid's columns need; the dialog's own width.
  virtual int gridContentWidth() = 0;
  virtual int width() = 0;
  virtual void setWidth(int width) = 0;
};

class TDlgGlobalParameter {
 public:
  TDlgGlobalParameter(const qoredit::GlobalParameterContext& context, TTreeNode* node, int deviceId);
  ~TDlgGlobalParameter();
  TDlgGlobalParameter(const TDlgGlobalParameter&) = delete;
  TDlgGlobalParameter& operator=(const TDlgGlobalParameter&) = delete;

  void SetView(IDlgGlobalParameterView* view) { View = view; }
  void FormCreate();
  void InitData(int col, int row);
  void AktualisiereAnsicht(TTreeNode* node, int col, int row);
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void BtnAllClick();
  void BtnNextClick();
  int CreateDlgSelectDevice(TStringList* paramList);
  // The grid as a table of text lines with "+--+" borders and "|" between the cells; false without a grid or with more
  // than 3 columns.
  bool ParamTableToStringList(TStringList* list) const;
  static AnsiString SetNewStringLength(const AnsiString& text, int width);

  // Texts and looks, for the window.
  AnsiString Caption, BtnNextText, BtnCancelText, BtnAllText;
  // The grid's column captions: the parameter, its value, the choice for the target devices.
  AnsiString ColumnCaptions[3];
  bool BtnNextEnabled = false;
  bool GridVisible = false;
  bool ListVisible = true;
  int ListColumnWidth = 0;
  bool GridAutoSize = true;
  int GridColDefSize = 150;
  int ColorGridCommon = 0, ColorGridCell = 0, ColorGridTitle = 0, ColorGridCellReadOnly = 0, Gitternetzlinien = 1;
  // Set by a button: the window ends with it (1 OK, 2 cancel); 0 keeps it open.
  int ModalResult = 0;

  TDrawGridSE Grid;
  TListView ListView;
  TDataBasis* GetObject() const { return Object; }

 private:
  void LadeTexte();
  void LoadColor();

  qoredit::GlobalParameterContext Context;
  TTreeNode* Node;
  TDataBasis* Object = nullptr;
  int DeviceId;
  IDlgGlobalParameterView* View = nullptr;
};
