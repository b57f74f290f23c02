#pragma once
// Writes a device's configuration tree to a text file: every object's name,
// then one line per row of the parameter grid the object fills, depth first
// in tree order, with one progress step per node.
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "DialogKit.h"
#include "TStringList.h"

class TDataBasis;
class TDrawGridSE;
class TTreeNode;
class TTreeNodes;

// One row of a filled parameter grid as text: a group title ("Title:") or
// the row's texts, a check box as " X " or " - ".
struct GridRowText {
  bool title = false;
  std::vector<AnsiString> texts;
};
// The rows of the grid the object filled; none when it marked itself as
// having no grid (Tag -1).
std::vector<GridRowText> gridRowTexts(TDrawGridSE& grid);

class TRecoDataPrintToFile {
 public:
  TRecoDataPrintToFile(TTreeNodes* nodes, TDrawGridSE* grid, void* owner, AnsiString title, AnsiString fileName);
  ~TRecoDataPrintToFile();
  TRecoDataPrintToFile(const TRecoDataPrintToFile&) = delete;
  TRecoDataPrintToFile& operator=(const TRecoDataPrintToFile&) = delete;

  // Prints the whole tree into the file (replacing it); a file that cannot be
  // written throws the platform's Exception, and no part of it is written.
  bool Start();
  bool Print(TTreeNode* node, int level, bool top);
  void WriteParameter(TDataBasis* object, int level);
  void PrintDataToFile();

 private:
  TTreeNodes* m_pNodes;
  TDrawGridSE* m_pGrid;
  int m_AnzahlNodes;
  RecDlgProgress m_Progress;
  int m_StepsDone = 0;
  AnsiString m_FileName;
  AnsiString m_Title;
  std::unique_ptr<TStringList> m_pLines;
};
