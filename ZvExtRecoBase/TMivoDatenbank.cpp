/*
 * Keeps reconstructed records in a map keyed by handle and turns the whole set into text.
 * CreateDatensatz draws the handle from the allocator and enters the record, which the caller then
 * fills through the returned pointer. The Find and Filter overloads differ only in the comparison
 * they hand to two shared templates, which walk the map and so see records in ascending handle
 * order. Write goes through the same map and touches the stream only after the full text has been
 * built and measured.
 */
#include "TMivoDatenbank.h"

#include <climits>

#include "TMemoryStream.h"
#include "Trace.h"

// The allocator starts from an empty list, so no handle counts as taken before the first record.
TMivoDatenbank::TMivoDatenbank() : m_pHandle(std::make_unique<TMivoHandle>(std::list<int>{})) {
  QOR_TRACE("TMivoDatenbank::TMivoDatenbank");
}

TMivoDatenbank::~TMivoDatenbank() { QOR_TRACE("TMivoDatenbank::~TMivoDatenbank"); }

TDatenStruktur* TMivoDatenbank::CreateDatensatz(int system, Datentyp typ, int parent) {
  QOR_TRACE("TMivoDatenbank::CreateDatensatz");
  auto record = std::make_unique<TDatenStruktur>();
  record->Handle = m_pHandle->GetNew();
  record->System = system;
  record->Typ = typ;
  record->Parent = parent;
  // The plain pointer is taken before the move, because record is null once the map owns the
  // object. The map key is copied from Handle here; changing Handle in the record later would not
  // move its entry, and GetByHandle would still find it under the old number.
  TDatenStruktur* created = record.get();
  m_Datensaetze.emplace(created->Handle, std::move(record));
  return created;
}

bool TMivoDatenbank::DeleteDatensatz(int handle) {
  QOR_TRACE("TMivoDatenbank::DeleteDatensatz");
  // Erasing the entry also destroys the record, so pointers to it from Find, Filter or
  // CreateDatensatz end here.
  return m_Datensaetze.erase(handle) != 0;
}

TDatenStruktur* TMivoDatenbank::GetByHandle(int handle) const {
  QOR_TRACE("TMivoDatenbank::GetByHandle");
  auto it = m_Datensaetze.find(handle);
  return it == m_Datensaetze.end() ? nullptr : it->second.get();
}

template <typename Matches>
TDatenStruktur* TMivoDatenbank::findFirst(const Matches& matches) const {
  for (const auto& [handle, record] : m_Datensaetze)
    if (matches(*record)) return record.get();
  return nullptr;
}

template <typename Matches>
bool TMivoDatenbank::filterAll(const Matches& matches, std::list<TDatenStruktur*>& liste) const {
  // Cleared before the first comparison, so an exception from a comparison cannot leave results of
  // an earlier search in the list.
  liste.clear();
  for (const auto& [handle, record] : m_Datensaetze)
    if (matches(*record)) liste.push_back(record.get());
  return !liste.empty();
}

TDatenStruktur* TMivoDatenbank::Find(const AnsiString& feld, int wert) const {
  QOR_TRACE("TMivoDatenbank::Find");
  return findFirst([&](const TDatenStruktur& r) { return r.IsEqualInt(feld, wert); });
}

TDatenStruktur* TMivoDatenbank::Find(const AnsiString& feld, const AnsiString& wert) const {
  QOR_TRACE("TMivoDatenbank::Find");
  return findFirst([&](const TDatenStruktur& r) { return r.IsEqualString(feld, wert); });
}

TDatenStruktur* TMivoDatenbank::Find(const AnsiString& feld, bool wert) const {
  QOR_TRACE("TMivoDatenbank::Find");
  return findFirst([&](const TDatenStruktur& r) { return r.IsEqualBool(feld, wert); });
}

bool TMivoDatenbank::Filter(const AnsiString& feld, int wert, std::list<TDatenStruktur*>& liste) const {
  QOR_TRACE("TMivoDatenbank::Filter");
  return filterAll([&](const TDatenStruktur& r) { return r.IsEqualInt(feld, wert); }, liste);
}

bool TMivoDatenbank::Filter(const AnsiString& feld, const AnsiString& wert, std::list<TDatenStruktur*>& liste) const {
  QOR_TRACE("TMivoDatenbank::Filter");
  return filterAll([&](const TDatenStruktur& r) { return r.IsEqualString(feld, wert); }, liste);
}

bool TMivoDatenbank::Filter(const AnsiString& feld, bool wert, std::list<TDatenStruktur*>& liste) const {
  QOR_TRACE("TMivoDatenbank::Filter");
  return filterAll([&](const TDatenStruktur& r) { return r.IsEqualBool(feld, wert); }, liste);
}

bool TMivoDatenbank::Write(TMemoryStream* stream, const AnsiString& version) const {
  QOR_TRACE("TMivoDatenbank::Write");
  if (stream == nullptr) return false;
  AnsiString text;
  auto line = [&text](std::string_view content) { (text += content) += "\r\n"; };
  line(TDatenStruktur::kHeader);
  // The end line stands right under the header here, not after the records.
  line(TDatenStruktur::kEndekennung);
  line("<Version>");
  line("Version=" + version);
  line("</Version>");
  line("<DB>");
  // An empty database still gives a complete text, with the line </DB> directly after <DB>.
  for (const auto& [handle, record] : m_Datensaetze) {
    record->AppendDatensatz(text);
    text += "\r\n";
  }
  line("</DB>");
  // A memory stream holds at most INT_MAX bytes; a longer text is refused whole.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
  // Nothing above has changed the stream, so both refusals leave its old content and position
  // alone.
  stream->Clear();
  stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
  // Writing leaves the position behind the text; back at 0, a reader starts with the header line.
  stream->SetPosition(0);
  return true;
}
