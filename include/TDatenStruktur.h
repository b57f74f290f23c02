#pragma once
// One record of the device data: 40 typed columns, stored as one line of
// comma-separated fields. Every deliverable that stores, compiles,
// reconstructs or imports device data compiles this same code, so the line
// format below is shared byte for byte.
//
// Line: the 40 columns in order, then "Ende". A text field holding a double
// quote, a comma, a blank or a control character (1..31) is quoted with its
// quotes doubled; an empty Name is written as the text "" (two quotes), which
// reads back as that text. Ints are plain decimal, bools "true"/"false".
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "AnsiString.h"
#include "E_DatenStruktur.h"
#include "TDatenStrukturBasis.h"

class TDatenStruktur final : public TDatenStrukturBasis {
 public:
  static constexpr int kParamCount = 19;
  static constexpr int kBoolCount = 10;
  static constexpr int kStringCount = 5;
  static constexpr int kFieldCount = 40;

  TDatenStruktur() = default;
  TDatenStruktur(const TDatenStruktur&) = default;
  TDatenStruktur& operator=(const TDatenStruktur&) = default;
  ~TDatenStruktur() = default;

  bool IsEqualString(const AnsiString& feld, const AnsiString& wert) const override {
    return *stringColumn(feld) == wert;
  }
  bool IsEqualInt(const AnsiString& feld, int wert) const override { return intColumn(feld) == wert; }
  bool IsEqualTyp(const AnsiString& feld, short wert) const override {
    if (feld != "Typ") throw unknownField(feld);
    return Typ == wert;
  }
  bool IsEqualBool(const AnsiString& feld, bool wert) const override { return *boolColumn(feld) == wert; }

  void Fill(const AnsiString& datensatz) override { FillView(datensatz); }
  AnsiString GetDatensatz(const AnsiString& = AnsiString()) const override {
    AnsiString line;
    AppendDatensatz(line);
    return line;
  }
  AnsiString GetHeader(const AnsiString& = AnsiString()) const { return AnsiString(kHeader); }
  AnsiString GetEndekennung(const AnsiString& = AnsiString()) const { return AnsiString(kEndekennung); }

  // Fill from a line held anywhere (the record-set loader reads lines in place).
  // A NUL byte ends the line, as it ends the text of a stored line.
  void FillView(std::string_view line);
  // Appends the record line (no line terminator) to out.
  void AppendDatensatz(AnsiString& out) const;

  // The value of the int column of that name (Typ sign-extended); throws
  // E_DatenStruktur for any other name.
  int intColumn(const AnsiString& feld) const;

  static constexpr std::string_view kHeader =
      "#Handle,Name,Typ,Parent,System,Next,Param1,Param2,Param3,Param4,Param5,Param6,Param7,Param8,Param9,Param10,"
      "Param11,Param12,Param13,Param14,Param15,Param16,Param17,Param18,Param19,Bool1,Bool2,Bool3,Bool4,Bool5,Bool6,"
      "Bool7,Bool8,Bool9,Bool10,String1,String2,String3,String4,String5,Endekennung";
  static constexpr std::string_view kEndekennung = "#Tirn Zurodezude GmbH";

  int Handle = 0;
  AnsiString Name;
  short Typ = 0;
  int Parent = 0;
  int System = 0;
  int Next = 0;
  int Param1 = 0, Param2 = 0, Param3 = 0, Param4 = 0, Param5 = 0, Param6 = 0, Param7 = 0, Param8 = 0, Param9 = 0,
      Param10 = 0, Param11 = 0, Param12 = 0, Param13 = 0, Param14 = 0, Param15 = 0, Param16 = 0, Param17 = 0,
      Param18 = 0, Param19 = 0;
  bool Bool1 = false, Bool2 = false, Bool3 = false, Bool4 = false, Bool5 = false, Bool6 = false, Bool7 = false,
       Bool8 = false, Bool9 = false, Bool10 = false;
  AnsiString String1, String2, String3, String4, String5;

 private:
  static E_DatenStruktur unknownField(const AnsiString& feld) {
    return E_DatenStruktur("Feld nicht vorhanden: " + feld);
  }
  const AnsiString* stringColumn(const AnsiString& feld) const;
  bool fillPlain(std::string_view line);
  void assignFields(const std::string_view* f);
  const bool* boolColumn(const AnsiString& feld) const;
};

namespace recordtext {

// The number after a column prefix ("Param", "Bool", "String") when the whole
// name is that prefix and a number from 1 to count without leading zero; else 0.
inline int columnNumber(std::string_view feld, std::string_view prefix, int count) {
  if (feld.size() <= prefix.size() || feld.substr(0, prefix.size()) != prefix) return 0;
  std::string_view digits = feld.substr(prefix.size());
  if (digits.size() > 2 || digits[0] == '0') return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= count ? n : 0;
}

// Whether a whole field is a 32-bit signed int: optional sign, decimal digits,
// nothing else. Only then is value set.
inline bool readInt(std::string_view field, int& value) {
  const std::size_t n = field.size();
  if (n == 1) {
    const unsigned d = static_cast<unsigned char>(field[0]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    value = static_cast<int>(d);
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // At most 10 digits fit; leading zeros do not count.
  while (i + 1 < n && field[i] == '0') ++i;
  if (i == n || n - i > 10) return false;
  std::int64_t wide = 0;
  for (; i < n; ++i) {
    const unsigned d = static_cast<unsigned char>(field[i]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    wide = wide * 10 + d;
  }
  if (negative) wide = -wide;
  if (wide > std::numeric_limits<int>::max() || wide < std::numeric_limits<int>::min()) return false;
  value = static_cast<int>(wide);
  return true;
}

// A whole field as a 32-bit signed int; anything that does not convert
// (empty, not a number, out of range) is 0.
inline int toInt(std::string_view field) {
  int value = 0;
  return readInt(field, value) ? value : 0;
}

inline bool toBool(std::string_view field) { return field == "true" || field == "TRUE"; }

inline bool isFieldBlank(unsigned char c) { return c >= 1 && c <= 32; }

inline bool needsQuotes(std::string_view text) {
  for (unsigned char c : text) {
    if (c == '"' || c == ',' || c == ' ' || (c >= 1 && c <= 31)) return true;
  }
  return false;
}

inline void appendText(AnsiString& out, std::string_view text) {
  if (!needsQuotes(text)) {
    out.append(text);
    return;
  }
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      out.append(text.substr(start, i + 1 - start));
      out.push_back('"');
      start = i + 1;
    }
  }
  out.append(text.substr(start));
  out.push_back('"');
}

inline void appendInt(AnsiString& out, int value) {
  char buffer[16];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, static_cast<std::size_t>(ptr - buffer));
}

// Splits a record line into at most `max` fields. Quoted fields whose content
// needs unquoting are unquoted into scratch, which must hold line.size()
// bytes; it must be empty or already hold that capacity. Answers the number
// of fields found.
inline int splitFields(std::string_view line, std::string_view* fields, int max, AnsiString& scratch) {
  if (std::size_t nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
  const std::size_t n = line.size();
  std::size_t i = 0;
  int count = 0;
  while (i < n && isFieldBlank(static_cast<unsigned char>(line[i]))) ++i;
  while (i < n && count < max) {
    if (line[i] == '"') {
      ++i;
      std::size_t start = i;
      std::size_t close = line.find('"', i);
      if (close == std::string_view::npos) {
        // An unclosed quote takes the rest of the line.
        fields[count++] = line.substr(start);
        i = n;
      } else if (close + 1 >= n || line[close + 1] != '"') {
        fields[count++] = line.substr(start, close - start);
        i = close + 1;
      } else {
        // Doubled quotes inside: unquote into scratch, reserved once so that
        // the views into it stay valid.
        if (scratch.empty()) scratch.reserve(n);
        const std::size_t begin = scratch.size();
        std::size_t pos = start;
        for (;;) {
          close = line.find('"', pos);
          if (close == std::string_view::npos) {
            scratch.append(line.substr(pos));
            i = n;
            break;
          }
          scratch.append(line.substr(pos, close - pos));
          if (close + 1 < n && line[close + 1] == '"') {
            scratch.push_back('"');
            pos = close + 2;
          } else {
            i = close + 1;
            break;
          }
        }
        fields[count++] = std::string_view(scratch).substr(begin);
      }
    } else {
      std::size_t start = i;
      while (i < n && line[i] != ',' && static_cast<unsigned char>(line[i]) > 32) ++i;
      fields[count++] = line.substr(start, i - start);
    }
    while (i < n && isFieldBlank(static_cast<unsigned char>(line[i]))) ++i;
    if (i < n && line[i] == ',') {
      ++i;
      while (i < n && isFieldBlank(static_cast<unsigned char>(line[i]))) ++i;
      // A comma at the end of the line still separates: one more, empty field.
      if (i == n && count < max) fields[count++] = std::string_view();
    }
  }
  return count;
}

}  // namespace recordtext

namespace recordtext {

using D = TDatenStruktur;
inline constexpr int D::*kParams[D::kParamCount] = {&D::Param1,  &D::Param2,  &D::Param3,  &D::Param4,  &D::Param5,
                                                    &D::Param6,  &D::Param7,  &D::Param8,  &D::Param9,  &D::Param10,
                                                    &D::Param11, &D::Param12, &D::Param13, &D::Param14, &D::Param15,
                                                    &D::Param16, &D::Param17, &D::Param18, &D::Param19};
inline constexpr bool D::*kBools[D::kBoolCount] = {&D::Bool1, &D::Bool2, &D::Bool3, &D::Bool4, &D::Bool5,
                                                   &D::Bool6, &D::Bool7, &D::Bool8, &D::Bool9, &D::Bool10};
inline constexpr AnsiString D::*kStrings[D::kStringCount] = {&D::String1, &D::String2, &D::String3, &D::String4,
                                                             &D::String5};

}  // namespace recordtext

inline int TDatenStruktur::intColumn(const AnsiString& feld) const {
  if (feld == "Handle") return Handle;
  if (feld == "Parent") return Parent;
  if (feld == "Typ") return Typ;
  if (feld == "System") return System;
  if (feld == "Next") return Next;
  if (int n = recordtext::columnNumber(feld, "Param", kParamCount)) return this->*recordtext::kParams[n - 1];
  throw unknownField(feld);
}

inline const AnsiString* TDatenStruktur::stringColumn(const AnsiString& feld) const {
  if (feld == "Name") return &Name;
  if (int n = recordtext::columnNumber(feld, "String", kStringCount)) return &(this->*recordtext::kStrings[n - 1]);
  throw unknownField(feld);
}

inline const bool* TDatenStruktur::boolColumn(const AnsiString& feld) const {
  if (int n = recordtext::columnNumber(feld, "Bool", kBoolCount)) return &(this->*recordtext::kBools[n - 1]);
  throw unknownField(feld);
}

inline void TDatenStruktur::FillView(std::string_view line) {
  if (fillPlain(line)) return;
  std::array<std::string_view, kFieldCount> f;
  AnsiString scratch;
  const int count = recordtext::splitFields(line, f.data(), kFieldCount, scratch);
  if (count < kFieldCount) {
    AnsiString text;
    if (count >= 1) {
      text = "TDatenStruktur::Fill(String Datensatz)\nHandle: ";
      text.append(f[0]);
    }
    if (count >= 2) {
      text += "\nName  : ";
      text.append(f[1]);
    }
    throw E_DatenStruktur(text);
  }
  assignFields(f.data());
}

inline void TDatenStruktur::assignFields(const std::string_view* f) {
  Handle = recordtext::toInt(f[0]);
  Name.assign(f[1]);
  Typ = static_cast<short>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(recordtext::toInt(f[2]))));
  Parent = recordtext::toInt(f[3]);
  System = recordtext::toInt(f[4]);
  Next = recordtext::toInt(f[5]);
  for (int k = 0; k < kParamCount; ++k) this->*recordtext::kParams[k] = recordtext::toInt(f[6 + k]);
  for (int k = 0; k < kBoolCount; ++k) this->*recordtext::kBools[k] = recordtext::toBool(f[25 + k]);
  for (int k = 0; k < kStringCount; ++k) (this->*recordtext::kStrings[k]).assign(f[35 + k]);
}

// The common line, as the writer makes it: fields separated by single
// commas with no blanks between them, quotes closed right before a comma or
// the end of the line, at least 40 fields, no NUL. For such a line the
// general reader finds the same fields; any other line answers false and is
// left to it, the record unchanged.
inline bool TDatenStruktur::fillPlain(std::string_view line) {
  const char* p = line.data();
  const char* const end = p + line.size();
  std::string_view f[kFieldCount];
  AnsiString scratch;  // unquoted texts with doubled quotes; reserved once, so views into it stay valid
  for (int k = 0;; ++k) {
    if (p < end && *p == '"') {
      const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
      if (close == nullptr) return false;
      if (close + 1 < end && close[1] == '"') {
        if (scratch.empty()) scratch.reserve(line.size());
        const std::size_t begin = scratch.size();
        const char* from = p + 1;
        while (close != nullptr && close + 1 < end && close[1] == '"') {
          scratch.append(from, static_cast<std::size_t>(close + 1 - from));
          from = close + 2;
          close = static_cast<const char*>(std::memchr(from, '"', static_cast<std::size_t>(end - from)));
        }
        if (close == nullptr) return false;
        scratch.append(from, static_cast<std::size_t>(close - from));
        f[k] = std::string_view(scratch).substr(begin);
      } else {
        f[k] = std::string_view(p + 1, static_cast<std::size_t>(close - p - 1));
      }
      if (close + 1 < end && close[1] != ',') return false;
      if (std::memchr(p + 1, '\0', static_cast<std::size_t>(close - p - 1)) != nullptr) return false;
      p = close + 1;
    } else {
      const char* start = p;
      while (p < end && *p != ',' && static_cast<unsigned char>(*p) > 32) ++p;
      if (p < end && *p != ',') return false;
      f[k] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
    if (k == kFieldCount - 1) break;
    if (p == end) return false;
    ++p;
  }
  assignFields(f);
  return true;
}

inline void TDatenStruktur::AppendDatensatz(AnsiString& out) const {
  using recordtext::appendText;
  // The int and bool columns go through one buffer: at most 11 characters
  // and a comma per int, ",false" per bool.
  char buffer[(kParamCount + 4) * 12 + kBoolCount * 6 + 1];
  char* end = std::to_chars(buffer, buffer + 11, Handle).ptr;
  *end++ = ',';
  out.append(buffer, static_cast<std::size_t>(end - buffer));
  if (Name.empty()) {
    out.append("\"\"\"\"\"\"");
  } else {
    appendText(out, Name);
  }
  end = buffer;
  for (int value : {static_cast<int>(Typ), Parent, System, Next}) {
    *end++ = ',';
    end = std::to_chars(end, end + 11, value).ptr;
  }
  for (int k = 0; k < kParamCount; ++k) {
    *end++ = ',';
    end = std::to_chars(end, end + 11, this->*recordtext::kParams[k]).ptr;
  }
  for (int k = 0; k < kBoolCount; ++k) {
    if (this->*recordtext::kBools[k]) {
      std::memcpy(end, ",true", 5);
      end += 5;
    } else {
      std::memcpy(end, ",false", 6);
      end += 6;
    }
  }
  out.append(buffer, static_cast<std::size_t>(end - buffer));
  for (int k = 0; k < kStringCount; ++k) {
    out.push_back(',');
    appendText(out, this->*recordtext::kStrings[k]);
  }
  out.append(",Ende");
}
