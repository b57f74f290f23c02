#pragma once
// The dialog in which the user decides which group address one imported link
// is to get: a tree of the project's main groups, middle groups and group
// addresses with the addresses already planned new; the user picks one, types
// one to find it or plan it, or chooses none. OK hands back the address word
// (0 for none). A planned address only joins the tree and the caller's list
// of new addresses; the import creates it later.
//
// The dialog's decisions live here; a view (IGrpAddrChangeView) draws the
// state and forwards the user's events.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "GroupAddress.h"
#include "ProjectGroupAddresses.h"
#include "TRecGroupAddrInfo.h"

class IGrpAddrChangeView {
 public:
  virtual ~IGrpAddrChangeView() = default;
  // Draws the tree, the edit and the buttons from the dialog's state.
  virtual void refresh() = 0;
  virtual void focusTree() = 0;
};

class TFDlgGrpAddrChange {
 public:
  // Images of the tree: 0 the overlay mark of a group address of another data type.
  enum TImage { imgOverlay = 0, imgRoot = 1, imgMain = 2, imgMiddle = 3, imgAddress = 4 };
  struct TNode {
    AnsiString Text;
    int Image = imgRoot;
    bool Overlay = false;
    bool Expanded = false;
    bool HasData = false;  // every node but the root
    int Number = 0;
    int DataType = 0;
    std::uint16_t Word = 0;  // 0 for main and middle groups
    TNode* Parent = nullptr;
    std::vector<std::unique_ptr<TNode>> Children;
  };

  // Throws Exception when info is null.
  TFDlgGrpAddrChange(const TRecGroupAddrInfo* info, qoredit::IProjectGroupAddresses& project, bool threeLevels,
                     std::list<RecNewGroupAddr>* newAddresses, int* result);

  void SetView(IGrpAddrChangeView* view) { View = view; }

  // --- the view's data ---------------------------------------------------
  AnsiString Caption() const;
  AnsiString IstText() const;     // "Adresse: %s"
  AnsiString StatusText() const;  // "Status: %s"
  AnsiString EditLabel() const;   // "Adresse (Typ: %s):"
  // Null until the dialog was first shown.
  const TNode* Root() const { return RootNode.get(); }
  const TNode* Selected() const { return SelectedNode; }
  const AnsiString& GetEditText() const { return EditText; }
  bool OkEnabled() const { return OkOn; }
  bool SearchEnabled() const { return !EditText.empty(); }
  // The address word as the dialog shows it (empty for 0).
  AnsiString GrpAddrString(std::uint16_t word) const;

  // --- the user's events -------------------------------------------------
  // Builds the tree on the first call only.
  void FormActivate();
  void TreeViewChange(const TNode* node);
  void EditSollGaChange(const AnsiString& text);
  // False when the key is swallowed; every key first disables OK; Enter searches.
  bool EditSollGaKeyPress(unsigned char key);
  void btnSearchAddClick();
  void btnNoGroupAddrClick();
  // True (modal result 1) with the result written; false while the root is selected.
  bool ButtonOkClick();

 private:
  struct RecGA {
    unsigned Id = 0;
    unsigned ParentId = 0;
    std::uint16_t Number = 0;
    AnsiString Text;
    int DataType = 0;
    std::uint16_t Word = 0;
  };
  void InitTreeView();
  static bool FindGa(const std::list<RecGA>& list, int number, unsigned parentId, unsigned& id);
  static unsigned GetFreeId(const std::list<RecGA>& list);
  TNode* AddNode(TNode* parent, AnsiString text, int image, int number, int dataType, std::uint16_t word);
  static TNode* GetChildTreeNode(TNode* node, int number);
  void Select(TNode* node);
  void SortTree(TNode* node);
  void Refresh();

  const TRecGroupAddrInfo* Info;
  qoredit::IProjectGroupAddresses& Project;
  bool ThreeLevels;
  std::list<RecNewGroupAddr>* NewAddresses;
  int* Result;
  int ExpectedType;
  std::uint16_t SollWord;
  IGrpAddrChangeView* View = nullptr;
  std::unique_ptr<TNode> RootNode;
  TNode* SelectedNode = nullptr;
  AnsiString EditText;
  bool OkOn = true;
};
