#include "TObjektTabelle.h"

#include <algorithm>
#include <cstdio>

#include "CompilerError.h"
#include "Cp1252.h"
#include "TAsmBlock.h"
#include "TCompiler.h"
#include "TEtsDeviceParam.h"

namespace {

constexpr const char* kUnit = "ObjektTabelle";
constexpr int kTypEtsObjekt = 806;

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads up to four fields of at most two hexadecimal digits each, white
// space before a field skipped, as the profile's "%02X %02X %02X %02X"
// entries are read; answers the number of fields read.
int parseEntry(const AnsiString& text, std::uint8_t (&bytes)[4]) {
  std::size_t pos = 0;
  int fields = 0;
  for (; fields < 4; ++fields) {
    while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
    int value = 0, digits = 0;
    while (digits < 2 && pos < text.size()) {
      const int digit = hexDigit(static_cast<unsigned char>(text[pos]));
      if (digit < 0) break;
      value = value * 16 + digit;
      ++digits;
      ++pos;
    }
    if (digits == 0) break;
    bytes[fields] = static_cast<std::uint8_t>(value);
  }
  return fields;
}

// The report texts are written here in UTF-8 and shown in Windows-1252.
AnsiString format(const char* pattern, int a, int b = 0) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, a, b);
  return platform::utf8ToCp1252(buffer);
}

}  // namespace

TObjektTabelle::TObjektTabelle(TCompiler* compiler, TAsmBlock* objektTabelle, TAsmBlock* objektRam)
    : Compiler(compiler), BlockObjektTabelle(objektTabelle), BlockObjektRam(objektRam) {}

TObjektTabelle::~TObjektTabelle() = default;

void TObjektTabelle::Einlesen() {
  const AnsiString caption = "TObjektTabelle::Einlesen";
  // The count is one more than the largest object number, as GetMaxObjectNumber
  // gives it; read here so that a device ETS2 cannot answer for is an error
  // rather than a device without objects.
  std::vector<DAL_DEVICE_OBJECT> objects;
  if (!Compiler->EtsDeviceParam || !Compiler->EtsDeviceParam->ReadDeviceObjects(objects))
    qorcomp::reportError(caption, "EtsDeviceParam->GetMaxObjectNumber()", kUnit, 60);
  long anzahl = 0;
  for (const auto& o : objects) anzahl = std::max<long>(anzahl, o.snObjectNumber + 1L);
  // The object table's window holds at most this many entries; a count
  // outside it would build a table of filler objects.
  const long maximum = Compiler->Is7704() ? 96 : 84;
  if (anzahl < 0 || anzahl > maximum)
    qorcomp::reportError(
        caption, "Objektanzahl " + IntToStr(anzahl) + " liegt nicht im Bereich 0.." + IntToStr(maximum), kUnit, 63);
  nObjektAnzahl = static_cast<std::int16_t>(anzahl);

  ObjektDaten.clear();
  const AnsiString section = format("Compiler: Objekttabelle QOR%d", Compiler->wTypenNummer);
  for (int n = 0; n < nObjektAnzahl; ++n) {
    AnsiString value;
    Compiler->ProfileRead(section, format("Objekt%d", n), "keine Daten", value);
    if (value == "keine Daten")
      qorcomp::reportError(caption, format(platform::utf8ToCp1252("keine Daten für Objekt-%d").c_str(), n), kUnit, 69);
    std::uint8_t bytes[4] = {};
    const int fields = parseEntry(value, bytes);
    if (fields < 4)
      qorcomp::reportError(
          caption, format(platform::utf8ToCp1252("nur %d von 4 Daten für Objekt-%d").c_str(), fields, n), kUnit, 75);
    auto daten = std::make_unique<TObjektDaten>();
    for (int i = 0; i < 4; ++i) daten->Daten[i] = bytes[i];
    ObjektDaten.push_back(std::move(daten));
  }

  TDatenManager<TDatenStruktur>* objekte = nullptr;
  try {
    objekte = Compiler->Src->Filter("Typ", kTypEtsObjekt);
  } catch (...) {
    qorcomp::reportError("TObjektTabelle::Einlesen()",
                         platform::utf8ToCp1252("Suche der Objekt-Datensätze fehlgeschlagen"), kUnit, 89);
  }
  if (!objekte) return;
  // The filtered set belongs to Src until deleted here.
  std::unique_ptr<TDatenManager<TDatenStruktur>> owned(objekte);
  Descriptoren.clear();
  for (TDatenStruktur* datensatz = owned->GetFirst(); datensatz; datensatz = owned->GetNext()) {
    auto descriptor = std::make_unique<TObjektDescriptor>(Compiler, BlockObjektTabelle, BlockObjektRam, *datensatz);
    descriptor->Einlesen();
    Descriptoren.push_back(std::move(descriptor));
  }
}

void TObjektTabelle::Erstellen() {
  BlockObjektTabelle->AddData(static_cast<unsigned char>(nObjektAnzahl & 0xFF));
  for (std::int16_t n = 0; n < nObjektAnzahl; ++n) {
    const TObjektDaten& daten = *ObjektDaten[static_cast<std::size_t>(n)];
    if (TObjektDescriptor* descriptor = GetDescriptor(n))
      descriptor->Erstellen(daten.Daten[0], daten.Daten[1]);
    else
      BlockObjektTabelle->AddData(daten.Daten.data(), static_cast<std::uint32_t>(daten.Daten.size()));
  }
}

TObjektDescriptor* TObjektTabelle::GetDescriptor(std::int16_t nummer) const {
  for (const auto& descriptor : Descriptoren)
    if (descriptor->Nummer() == nummer) return descriptor.get();
  return nullptr;
}
