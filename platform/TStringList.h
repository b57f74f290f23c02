#pragma once
// VCL-style list of texts, as far as the system uses it. Text joins lines with
// CR LF; reading splits at CR LF, LF or CR.
#include <string>
#include <vector>

#include "AnsiString.h"

class TStream;

class TStringList {
 public:
  TStringList() = default;
  int Add(const AnsiString& text);
  void Insert(int index, const AnsiString& text);
  void Delete(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws Exception for an index outside the list.
  const AnsiString& Strings(int index) const;
  void SetString(int index, const AnsiString& text);
  const AnsiString& operator[](int index) const { return Strings(index); }
  // First index of the text, compared without regard to ASCII case; -1 when absent.
  int IndexOf(const AnsiString& text) const;

  AnsiString Text() const;
  void SetText(const AnsiString& text);
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream) const;
  // The path as the program holds paths (Windows-1252); a plain file of at
  // most INT_MAX bytes only, as TMemoryStream::LoadFromFile reads it.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  const std::vector<AnsiString>& items() const { return items_; }

 private:
  std::vector<AnsiString> items_;
};
