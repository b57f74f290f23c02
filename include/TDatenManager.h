#pragma once
// A set of records keyed by their place (1, 2, 3 ... in load order), with
// filtered child sets that write their changes back into their parent when
// they are deleted, lookups by column, a sort list, and the reading and
// writing of record text (header line, end line, record lines).
//
// Ownership: a set owns the child sets that FilterFeldName made; whoever asked
// for a child may delete it earlier. A child never outlives its parent: the
// parent deletes its children first.
#include <algorithm>
#include <climits>
#include <list>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "E_DatenManager.h"
#include "E_DatenStruktur.h"
#include "Prompt.h"
#include "TDatenStruktur.h"
#include "TMemoryStream.h"
#include "TSortDaten.h"
#include "TStringList.h"

template <class T>
class TDatenManager {
 public:
  using TDatenMap = std::map<int, T>;

  // A set holding copies of the given records under their keys.
  TDatenManager(const TDatenMap& daten, TDatenManager* root, TDatenManager* parent)
      : Daten(daten), Root(root), Parent(parent) {}

  // A root set built from the record text of a stream; throws E_DatenManager
  // for a null stream or a record line that does not read.
  explicit TDatenManager(TMemoryStream* stream) : Root(this) {
    if (stream == nullptr) throw E_DatenManager();
    LoadFromStream(stream);
  }

  // An empty root set.
  TDatenManager() : Root(this) {}

  TDatenManager(const TDatenManager&) = delete;
  TDatenManager& operator=(const TDatenManager&) = delete;

  ~TDatenManager() {
    while (!Children.empty()) delete Children.front();
    if (Parent != nullptr) {
      MergeDatensaetze(Parent, this, Entfernt);
      RemoveChild(Parent, this);
    }
  }

  TDatenManager* Filter(const AnsiString& feld, int wert) {
    if (feld.empty() || feld == "0") return FilterStandard(wert);
    return FilterFeldName(feld, wert);
  }

  TDatenManager* FilterStandard(int /*wert*/) {
    platform::messageBox(
        "Bitte Funktion TDatenManager<T>::FilterFeldName benutzen, bnis diese hier repariert ist.\n"
        "Danke!",
        "TDatenManager<T>::FilterStandard", platform::Buttons::Ok);
    return nullptr;
  }

  TDatenManager* FilterFeldName(const AnsiString& feld, int wert) {
    TDatenMap treffer;
    for (const auto& [key, datensatz] : Daten) {
      if (datensatz.IsEqualInt(feld, wert)) treffer.emplace_hint(treffer.end(), key, datensatz);
    }
    auto* kind = new TDatenManager(treffer, Root, this);
    Children.push_back(kind);
    return kind;
  }

  // Writes a child's changes back into its parent: records under keys both
  // hold take the child's values; keys in the child's removed map leave the
  // parent's records map for its removed map.
  static void MergeDatensaetze(TDatenManager* parent, TDatenManager* child, TDatenMap& entfernt) {
    for (auto& [key, datensatz] : parent->Daten) {
      auto it = child->Daten.find(key);
      if (it != child->Daten.end()) datensatz = it->second;
    }
    for (const auto& entry : entfernt) {
      auto it = parent->Daten.find(entry.first);
      if (it == parent->Daten.end()) continue;
      parent->Entfernt.emplace(it->first, it->second);
      parent->Daten.erase(it);
    }
  }

  static void RemoveChild(TDatenManager* parent, TDatenManager* child) {
    auto it = std::find(parent->Children.begin(), parent->Children.end(), child);
    if (it != parent->Children.end()) parent->Children.erase(it);
  }

  // The first record of the walk: of the sort list when the set is sorted
  // (a copy held there), else of the records in key order; null when none.
  T* GetFirst() {
    if (Sorted) {
      SortPosition = 0;
      return SortListe.empty() ? nullptr : &SortListe.front().Daten;
    }
    if (Daten.empty()) {
      WalkValid = false;
      return nullptr;
    }
    WalkValid = true;
    WalkKey = Daten.begin()->first;
    return &Daten.begin()->second;
  }

  // The next record of the walk GetFirst started; null at its end.
  T* GetNext() {
    if (Sorted) {
      if (SortPosition + 1 >= SortListe.size()) {
        SortPosition = SortListe.size();
        return nullptr;
      }
      return &SortListe[++SortPosition].Daten;
    }
    if (!WalkValid) return nullptr;
    auto it = Daten.upper_bound(WalkKey);
    if (it == Daten.end()) {
      WalkValid = false;
      return nullptr;
    }
    WalkKey = it->first;
    return &it->second;
  }

  bool FindDatensatz(const AnsiString& feld, int wert, T& out) const {
    if (feld.empty() || feld == "0") return FindDatensatzByKey(wert, out);
    return FindDatensatzByFeld(feld, wert, out);
  }

  // The first record in key order whose Handle column equals the value.
  bool FindDatensatzByKey(int wert, T& out) const {
    for (const auto& entry : Daten) {
      if (entry.second.Handle == wert) {
        out = entry.second;
        return true;
      }
    }
    return false;
  }

  bool FindDatensatzByFeld(const AnsiString& feld, int wert, T& out) const {
    for (const auto& entry : Daten) {
      if (entry.second.IsEqualInt(feld, wert)) {
        out = entry.second;
        return true;
      }
    }
    return false;
  }

  // Replaces the records by the record lines of the stream, numbered 1, 2, 3
  // ...; empty lines and lines that begin with "#" are no records. A line that
  // does not read throws E_DatenManager with its text; the records read
  // before it stay.
  void LoadFromStream(TMemoryStream* stream) {
    if (stream == nullptr) throw E_DatenManager();
    Daten.clear();
    stream->SetPosition(0);
    int key = 1;
    ForEachRecordLine(stream->view(), [&](std::string_view line) {
      if (key == INT_MAX) throw E_DatenManager("TDatenManager::LoadFromStream: too many records");
      // Filled in place; a line that does not read leaves no record behind.
      auto it = Daten.emplace_hint(Daten.end(), std::piecewise_construct, std::forward_as_tuple(key),
                                   std::forward_as_tuple());
      try {
        it->second.FillView(line);
      } catch (const E_DatenStruktur& e) {
        Daten.erase(it);
        throw E_DatenManager(e.Text);
      }
      ++key;
    });
    stream->SetPosition(stream->Size());
  }

  // Calls f with each record line of a record text, in order, as
  // LoadFromStream reads them: a line ends at CR LF, LF or CR; empty lines
  // and lines that begin with "#" are no records.
  template <class F>
  static void ForEachRecordLine(std::string_view text, F&& f) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
      // One scan finds whichever line end comes first.
      std::size_t end = text.find_first_of("\r\n", i);
      if (end == std::string_view::npos) end = n;
      const std::string_view line = text.substr(i, end - i);
      i = end;
      if (i < n) i += (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      if (line.empty() || line.front() == '#') continue;
      f(line);
    }
  }

  // A stable sort of copies of the records by the named column; the walk of
  // GetFirst and GetNext then runs over these copies.
  void Sort(const AnsiString& feld) {
    std::vector<TSortDaten<T>> liste;
    liste.reserve(Daten.size());
    for (const auto& entry : Daten) liste.emplace_back(&entry.first, &entry.second);
    std::stable_sort(liste.begin(), liste.end(), typename TSortDaten<T>::sort_daten(feld));
    SortListe = std::move(liste);
    SortPosition = 0;
    Sorted = true;
  }

  void Clear() { Daten.clear(); }

  // Inserts a copy under the next key after the largest (0 in an empty set).
  void Add(const T& datensatz) {
    int key = 0;
    if (!Daten.empty()) {
      if (Daten.rbegin()->first == INT_MAX) throw E_DatenManager("TDatenManager::Add: no key left");
      key = Daten.rbegin()->first + 1;
    }
    Daten.emplace_hint(Daten.end(), key, datensatz);
  }

  // The record text of the set: header line, end line, the lines before, the
  // record lines in key order, the lines after; each line ends with CR LF.
  void AppendText(AnsiString& out, const TStringList* before, const TStringList* after) const {
    T leer;
    out.append(leer.GetHeader(AnsiString())).append("\r\n");
    out.append(leer.GetEndekennung(AnsiString())).append("\r\n");
    if (before != nullptr) {
      for (const auto& line : before->items()) out.append(line).append("\r\n");
    }
    for (const auto& entry : Daten) {
      entry.second.AppendDatensatz(out);
      out.append("\r\n");
    }
    if (after != nullptr) {
      for (const auto& line : after->items()) out.append(line).append("\r\n");
    }
  }

  // Empties the stream, writes the record text into it and leaves its position at 0.
  void SaveToStream(TStream* stream, const TStringList* before, const TStringList* after) const {
    if (stream == nullptr) throw E_DatenManager();
    AnsiString text;
    text.reserve(Daten.size() * 160 + 1024);
    AppendText(text, before, after);
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw E_DatenManager("TDatenManager::SaveToStream: too large");
    stream->SetSize(0);
    stream->SetPosition(0);
    stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
    stream->SetPosition(0);
  }

  TDatenMap& Records() { return Daten; }
  const TDatenMap& Records() const { return Daten; }
  int Count() const { return static_cast<int>(Daten.size()); }
  TDatenManager* GetParent() const { return Parent; }
  TDatenManager* GetRoot() const { return Root; }
  bool IsSorted() const { return Sorted; }
  const std::list<TDatenManager*>& GetChildren() const { return Children; }

 private:
  TDatenMap Daten;
  TDatenMap Entfernt;
  int WalkKey = 0;
  bool WalkValid = false;
  std::list<TDatenManager*> Children;
  std::vector<TSortDaten<T>> SortListe;
  std::size_t SortPosition = 0;
  TDatenManager* Root = nullptr;
  TDatenManager* Parent = nullptr;
  bool Sorted = false;
};
