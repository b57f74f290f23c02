#pragma once
// What the model objects of the device model do alike: enter their global
// parameters, bind the grid's events to their handlers, write themselves back
// into their record, and recognise the in-place editor that raised an event.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>

#include "TDataBasis.h"
#include "TDrawGridSE.h"
#include "TDrawGridSEComboBox.h"
#include "TZvSpinEdit.h"
#include "Trace.h"

namespace qormodel {

// One combo row of a model class's grid: its tag, the field it shows and
// sets, and whether the field holds the entry's index rather than its value.
template <class Model>
struct ComboField {
  int tag;
  int (*get)(const Model&);
  void (*set)(Model&, int);
  bool byIndex;
};

template <class Model, auto Member>
constexpr ComboField<Model> comboField(int tag, bool byIndex = false) {
  return {tag, [](const Model& m) { return static_cast<int>(m.*Member); },
          [](Model& m, int v) { m.*Member = static_cast<std::remove_cvref_t<decltype(m.*Member)>>(v); }, byIndex};
}

// The entry of the table for that tag; null for a tag without a combo field.
template <class Model, std::size_t N>
const ComboField<Model>* findComboField(const ComboField<Model> (&table)[N], int tag) {
  for (const ComboField<Model>& f : table)
    if (f.tag == tag) return &f;
  return nullptr;
}

// Clears the object's global parameters and enters one enabled parameter per
// id (the grid tag of its row), in this order.
inline void enableGlobalParameters(TDataBasis& object, std::initializer_list<int> ids) {
  QOR_TRACE("qormodel::enableGlobalParameters");
  object.ClearGlobalParameterMap();
  for (int id : ids) {
    auto p = std::make_unique<TGlobalParameter>();
    p->SetId(id);
    p->SetEnabled(true);
    object.InsertGlobalParameterDataIntoMap(id, std::move(p));
  }
}

// Binds the grid events to the handlers of the same names; the group-title
// click only for an object that has group titles.
template <class T>
void bindGridEvents(TDrawGridSE& grid, T& object) {
  QOR_TRACE("qormodel::bindGridEvents");
  grid.OnGridComboBoxChange = [&object](TObject* s, TCell& c, int col, int row) {
    object.GridComboBoxChange(s, c, col, row);
  };
  grid.OnGridEditChange = [&object](TObject* s, TCell& c, int col, int row) { object.GridEditChange(s, c, col, row); };
  grid.OnGridSpinEditChange = [&object](TObject* s, TCell& c, int col, int row) {
    object.GridSpinEditChange(s, c, col, row);
  };
  grid.OnGridEllipseClick = [&object](TObject* s, TCell& c, int col, int row) {
    object.GridEllipseClick(s, c, col, row);
  };
  grid.OnGridExitCell = [&object](TDrawGridSE* g, TObject* e, TCell& c, int col, int row) {
    object.GridExitCell(g, e, c, col, row);
  };
  grid.OnGridExit = [&object](TDrawGridSE* g, TObject* e, TCell& c, int col, int row) {
    object.GridExit(g, e, c, col, row);
  };
  grid.OnGridSpinEditOverflow = [&object](TDrawGridSE* g, TObject* e, TCell& c, int col, int row, double v) {
    object.GridSpinEditOverflow(g, e, c, col, row, v);
  };
  grid.OnGridSpinEditUnderflow = [&object](TDrawGridSE* g, TObject* e, TCell& c, int col, int row, double v) {
    object.GridSpinEditUnderflow(g, e, c, col, row, v);
  };
  if constexpr (requires(TObject * s, TCell & c) { object.GridGroupTitleClick(s, c, 0, 0, 0); }) {
    grid.OnGridGroupTitleClick = [&object](TObject* s, TCell& c, int a, int b, int x) {
      object.GridGroupTitleClick(s, c, a, b, x);
    };
  } else {
    grid.OnGridGroupTitleClick = nullptr;
  }
}

// Asks the host for the object's record and writes the object into it.
inline void writeBack(TDataBasis& object) {
  QOR_TRACE("qormodel::writeBack");
  TDataBasis::IHostWindow* host = object.GetMainHandle();
  if (host == nullptr) return;
  if (TDatenStruktur* record =
          host->GetDatenSatz(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle())) {
    object.Write(*record);
  }
}

// The editor as the grid's in-place spin edit, null for any other editor.
inline TZvSpinEdit* spinEditor(TObject* editor) {
  QOR_TRACE_LEVEL("qormodel::spinEditor", 512);
  if (editor == nullptr || editor->ClassName() != "TZvSpinEdit") return nullptr;
  return dynamic_cast<TZvSpinEdit*>(editor);
}

// The sender as the grid's in-place combo box, null for any other sender.
inline TDrawGridSEComboBox* comboEditor(TObject* sender) {
  QOR_TRACE_LEVEL("qormodel::comboEditor", 512);
  if (sender == nullptr || sender->ClassName() != "TDrawGridSEComboBox") return nullptr;
  return dynamic_cast<TDrawGridSEComboBox*>(sender);
}

// The selected index of a combo box, false when nothing is selected.
inline bool selectedIndex(const TDrawGridSEComboBox& combo, int& index) {
  QOR_TRACE_LEVEL("qormodel::selectedIndex", 512);
  if (combo.ItemIndex < 0 || combo.ItemIndex >= static_cast<int>(combo.Items.size())) return false;
  index = combo.ItemIndex;
  return true;
}

// A group's rows are listed while it is open, and always while printing.
inline bool groupShown(TCell::TEnumGroupTitleState state, bool printing) {
  QOR_TRACE_LEVEL("qormodel::groupShown", 512);
  return printing || TCell::IsOpen(state);
}

}  // namespace qormodel
