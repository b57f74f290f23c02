#pragma once
// One cell of the property grid (the maker's mivogrid) as data: the caller
// builds a cell and the grid stores a copy. The kind decides how the view
// shows and edits it.
#include <vector>

#include "AnsiString.h"
#include "TComboWert.h"
#include "TImageList.h"

class TDataBasis;

class TCell {
 public:
  enum TEnumCellType {
    ctNone = 0,
    ctEdit = 1,
    ctComboBox = 2,
    ctEllipse = 3,
    ctSpinEdit = 4,
    ctCheckBox = 5,
    ctText = 6,
    ctGroupTitle = 7,
    ctComboBoxImage = 8,
  };
  // A group title's state; 4 counts as open like 2.
  enum TEnumGroupTitleState { gtsNone = 0, gtsClosed = 1, gtsOpen = 2, gtsOpenAlt = 4 };

  struct TFont {
    bool Bold = false;
  };

  // A combo entry: its text and, when added with a value, that value.
  struct TItem {
    AnsiString Text;
    bool HasObject = false;
    TComboWert Object;
  };

  TCell() = default;

  // All fields back to empty.
  void Clear() { *this = TCell(); }
  // Appends a plain entry without a value.
  void AddItem(const AnsiString& text);
  void AddObject(const AnsiString& text, int value);
  void AddObject(const TComboWert& wert);
  // Selects the first entry with that value; no such entry leaves the selection as it was.
  void AddObjectItemIndex(int value);
  int ItemCount() const { return static_cast<int>(Items.size()); }
  // The text of an entry, empty for an index outside the list.
  AnsiString ItemText(int index) const;

  static bool IsOpen(TEnumGroupTitleState state) { return state == gtsOpen || state == gtsOpenAlt; }

  AnsiString Text;
  TEnumCellType Kind = ctNone;
  int Tag = 0;
  int QuickHelpIndex = 0;
  std::vector<TItem> Items;
  int ItemIndex = -1;
  TImageList Images;
  TFont Font;
  TEnumGroupTitleState GroupTitleState = gtsNone;
  TDataBasis* Data = nullptr;  // the model object behind an ellipsis cell
  int DataFlag = 0;            // 1 in ellipsis cells
  int MaxLength = 0;
  short MaxValue = 0;
  short MinValue = 0;
  short Value = 0;
  int Increment = 0;
  bool Comma = false;
  int Decimals = 0;
  double FloatValue = 0;
  double FloatMin = 0;
  double FloatMax = 0;
  bool Enabled = true;
  bool Checked = false;  // check box cells
};
