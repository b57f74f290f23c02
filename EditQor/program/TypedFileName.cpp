#include "TypedFileName.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Cp1252.h"

namespace qoredit {

TypedName readTypedName(const std::string& typed, const std::string& dialogFolder) {
  const auto quotes = std::count(typed.begin(), typed.end(), '"');
  if (quotes == 0) return {};
  if (quotes == 2 && typed.size() > 2 && typed.front() == '"' && typed.back() == '"' &&
      typed.find('/') == std::string::npos)
    return {};
  TypedName read;
  const std::size_t slash = typed.rfind('/');
  read.name = slash == std::string::npos ? typed : typed.substr(slash + 1);
  if (read.name.find('"') != std::string::npos) {
    read.kind = TypedName::Kind::Refused;
    read.message = platform::utf8ToCp1252(
                       "Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die Datei "
                       "umbenennen oder einen anderen Namen wählen:\n") +
                   platform::utf8ToCp1252(typed);
    return read;
  }
  std::string folder = slash == std::string::npos ? dialogFolder
                       : slash == 0               ? std::string("/")
                                                  : typed.substr(0, slash);
  if (folder.front() != '/') folder = dialogFolder + "/" + folder;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    read.kind = TypedName::Kind::Refused;
    read.message = platform::utf8ToCp1252("Den Ordner gibt es nicht:\n" + folder);
    return read;
  }
  read.kind = TypedName::Kind::InFolder;
  read.folder = std::filesystem::path(folder).lexically_normal().string();
  return read;
}

}  // namespace qoredit
