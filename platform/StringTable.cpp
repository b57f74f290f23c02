/*
 * Fills a map from id to converted text once and answers lookups by reference.
 */
#include "StringTable.h"

#include "Cp1252.h"

namespace platform {

StringTable::StringTable(std::initializer_list<StringTableEntry> entries) {
  // For a repeated id the first entry stays, as emplace does not overwrite.
  for (const auto& e : entries) texts_.emplace(e.id, utf8ToCp1252(e.utf8));
}

const AnsiString& StringTable::text(int id) const {
  static const AnsiString kEmpty;
  auto it = texts_.find(id);
  return it == texts_.end() ? kEmpty : it->second;
}

}  // namespace platform
