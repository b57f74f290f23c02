/*
 * Fills the entry list of a combo cell, with or without a value per entry, and finds entries by
 * value or index.
 */
#include "TCell.h"

void TCell::AddItem(const AnsiString& text) { Items.push_back(TItem{text, false, TComboWert()}); }

void TCell::AddObject(const AnsiString& text, int value) { AddObject(TComboWert(text, value)); }

void TCell::AddObject(const TComboWert& wert) { Items.push_back(TItem{wert.Text, true, wert}); }

void TCell::AddObjectItemIndex(int value) {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    // Plain entries hold a default object whose Value is 0; without the HasObject test a search
    // for 0 would select them.
    if (Items[i].HasObject && Items[i].Object.Value == value) {
      ItemIndex = static_cast<int>(i);
      return;
    }
  }
}

AnsiString TCell::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) return AnsiString();
  return Items[static_cast<std::size_t>(index)].Text;
}
