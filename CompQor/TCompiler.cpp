/*
 * Turns one device's records and ETS2 parameters into two S-record images and writes them, with
 * the firmware text, as tagged sections into the caller's stream. Compile() drives the work in a
 * fixed order: profile and device numbers first, then two assemblers whose blocks are handed to
 * the area objects, then reading, building, filling, linking and output. The area objects receive
 * a pointer to the compiler and share its fields, so a step can depend on what an earlier one left
 * there. Failures travel as exceptions to Compile(), which turns them into false.
 */
#include "TCompiler.h"

#include <vector>

#include "AtomicFile.h"
#include "CompilerError.h"
#include "E_ErrorStr.h"
#include "Exception.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "LocalPath.h"
#include "QorMemoryMap.h"
#include "QorSharedTexts.h"
#include "Sprqorcomp.h"
#include "TAllgemeineParameter.h"
#include "TAnwenderdaten.h"
#include "TAssembler.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsProgressDialog.h"
#include "TGrpAddrTabelle.h"
#include "TObjektTabelle.h"
#include "TReglerParameter.h"
#include "TTastenFunktionen.h"
#include "TTastenSperren.h"
#include "TVerbindungsTabelle.h"

namespace {

constexpr const char* kUnit = "Compiler";
constexpr const char* kDebugSection = "Debug: Compiler";
constexpr const char* kCrLf = "\r\n";

// The cancel of the ETS2 meter: it ends the compile without an error box.
class CompileAborted : public Exception {
 public:
  // Compile() has a handler of its own for this type, so this text reaches no error box.
  CompileAborted() : Exception("Abbruch") {}
};

// Only the characters are written, without terminator or length, so callers append the line ends
// themselves.
void writeText(TMemoryStream& stream, const AnsiString& text) {
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
}

void writeStream(TMemoryStream& stream, const TMemoryStream& source) {
  stream.WriteBuffer(source.Memory(), source.Size());
}

// A decimal profile value that must fit into `maximum`; anything else is refused rather than cut.
long profileNumber(const AnsiString& value, long maximum, const AnsiString& name, int line) {
  const int number = StrToInt(value);
  // With maximum 0xFF, "255" passes and "256" is reported. The callers cast the result to a
  // narrower field, and this check keeps that cast from losing bits.
  if (number < 0 || number > maximum)
    qorcomp::reportError(Sprqorcomp::Text(Sprqorcomp::kBcuFirmwareEinlesen),
                         name + " '" + value + "' liegt nicht im Bereich 0.." + IntToStr(maximum), kUnit, line);
  return number;
}

}  // namespace

// Stores the caller's pointers without checking them; the null checks for newData and ets2Cdi are
// made in PrepareEtsDatabase().
TCompiler::TCompiler(TEts2Cdi* ets2Cdi, int meterHandle, int etsDeviceId, std::uint16_t physAdr,
                     TDatenManager<TDatenStruktur>* datenManager, TEtsDeviceParam* etsDeviceParam,
                     TMemoryStream* newData, std::map<long, unsigned short>* associationsTable, std::uint8_t variante)
    : Ets2Cdi(ets2Cdi),
      hMeter(meterHandle),
      lEtsDeviceId(etsDeviceId),
      wPhysAdr(physAdr),
      Src(std::make_unique<TDatenManager<TDatenStruktur>>()),
      NewData(newData),
      EtsDeviceParam(etsDeviceParam),
      pmAssociationsTable(associationsTable),
      bVariante(variante),
      StreamBcuSoftware(std::make_unique<TMemoryStream>()),
      StreamUserFirmware(std::make_unique<TMemoryStream>()),
      StreamUserSoftware(std::make_unique<TMemoryStream>()) {
  // The compile works on its own copy of the record list; a null manager leaves Src empty.
  if (datenManager != nullptr) Src->Records() = datenManager->Records();
  sCompilerSection = Is7704() ? qortext::kCompiler7704 : qortext::kCompiler7700;
  sUserFirmwareSection = Is7704() ? qortext::kUserFirmware7704 : qortext::kUserFirmware7700;
  // The variant decides the address windows. InitAsmUser() turns them into class ranges and
  // BlockAuffuellen() pads the blocks to their size, so they fix the layout of the user image.
  const qormemory::UserWindows& w = Is7704() ? qormemory::kWindows7704 : qormemory::kWindows7700;
  dwObjektTabelleStart = w.objektTabelle.first, dwObjektTabelleEnde = w.objektTabelle.last;
  dwVerbindungsTabelleStart = w.verbindungsTabelle.first, dwVerbindungsTabelleEnde = w.verbindungsTabelle.last;
  dwTastenSperrenStart = w.tastenSperren.first, dwTastenSperrenEnde = w.tastenSperren.last;
  dwTastenFunktionenStart = w.tastenFunktionen.first, dwTastenFunktionenEnde = w.tastenFunktionen.last;
  dwReglerParameterStart = w.reglerParameter.first, dwReglerParameterEnde = w.reglerParameter.last;
  dwAllgemeineParameterStart = w.allgemeineParameter.first, dwAllgemeineParameterEnde = w.allgemeineParameter.last;
  ProgressDialog =
      std::make_unique<TEtsProgressDialog>(Ets2Cdi, reinterpret_cast<void*>(static_cast<std::intptr_t>(hMeter)));
}

// The assemblers go first and take their blocks with them, so the destructors of the area objects
// must not touch the blocks they were given.
TCompiler::~TCompiler() {
  AsmUser.reset();
  AsmBcu.reset();
  TastenSperren.reset();
  AllgemeineParameter.reset();
  TastenFunktionen.reset();
  ObjektTabelle.reset();
  GrpAddrTabelle.reset();
  VerbindungsTabelle.reset();
  ReglerParameter.reset();
  Anwenderdaten.reset();
  StreamBcuSoftware.reset();
  StreamUserFirmware.reset();
  StreamUserSoftware.reset();
  Src.reset();
  ProgressDialog.reset();
}

// Example: width 3, shift 2, value 9 on byte 0xFF. The mask 0x07 cuts 9 to 1, the shift gives mask
// 0x1C and value 0x04, and the result is 0xE3 | 0x04 = 0xE7.
void TCompiler::SetBits(unsigned char& byte, int width, int shift, std::uint8_t value) {
  // The outer cases keep the shift count valid, since shifting by a negative count or by 32 and
  // more is undefined. Width 0 gives an empty mask and leaves the byte unchanged.
  std::uint8_t mask = width >= 8 ? 0xFF : width <= 0 ? 0 : static_cast<std::uint8_t>((1u << width) - 1);
  value &= mask;
  // Bits shifted beyond bit 7 are lost; a shift of 8 or more leaves nothing.
  const unsigned places = shift < 0 ? 0u : static_cast<unsigned>(shift);
  // The cast drops what passes bit 7: width 4 at shift 6 gives 0x3C0, cut to 0xC0, so only the top
  // two bits change.
  mask = places >= 8 ? 0 : static_cast<std::uint8_t>(mask << places);
  value = places >= 8 ? 0 : static_cast<std::uint8_t>(value << places);
  byte = static_cast<unsigned char>((byte & ~mask) | value);
}

bool TCompiler::ProfileRead(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue,
                            AnsiString& value) {
  // Without ETS2 (a check of the records alone) every key has its default.
  if (Ets2Cdi == nullptr) {
    value = defaultValue;
    return true;
  }
  // Needs profile_ to have been opened by PrepareEtsDatabase(). Required keys are read with an
  // empty default, so an empty value tells the caller that the key is missing.
  return profile_.read(Ets2Cdi, section, key, defaultValue, value);
}

// Announces the work that follows and then looks for a cancel. A cancel therefore takes effect
// only between steps; one made during a long step is noticed at the next call.
void TCompiler::Step(unsigned short position, int textId) {
  ProgressDialog->EtsMeterSetPosition(position);
  ProgressDialog->EtsMeterSetText2(Sprqorcomp::Text(textId));
  if (ProgressDialog->EtsGetAbortFlag()) throw CompileAborted();
}

bool TCompiler::Compile() {
  qorcomp::ErrorBoxWatch watch;
  // The pointer refers to a local object, so reportUnreported() must be called only while
  // Compile() is running.
  errorBoxes_ = &watch;
  // The device's parameters and objects are read from ETS2 once per compile.
  TEtsDeviceParam::Hold hold(EtsDeviceParam);
  try {
    Step(2, Sprqorcomp::kEtsDatenbankVorbereiten);
    // Has to come first: it opens the profile and fills EtsInfo and the application and version
    // numbers, which InitAsmBcu() puts into the image.
    PrepareEtsDatabase();

    Step(6, Sprqorcomp::kCompilerInitialisieren);
    // Both assemblers must exist before the area objects, whose constructors take the block
    // pointers created here.
    InitAsmBcu();
    InitAsmUser();
    // The reset destroys the old object before its successor is built; plain assignment would
    // construct the new one first. The same holds for the other area objects below.
    TastenSperren.reset();
    TastenSperren = std::make_unique<TTastenSperren>(this, BlockTastenSperrenParameter);
    AllgemeineParameter.reset();
    AllgemeineParameter = std::make_unique<TAllgemeineParameter>(this, BlockAllgemeineParameter);
    TastenFunktionen.reset();
    TastenFunktionen = std::make_unique<TTastenFunktionen>(this, BlockTastenFunktionenParameter);
    ObjektTabelle.reset();
    ObjektTabelle = std::make_unique<TObjektTabelle>(this, BlockObjektTabelle, BlockObjektRam);
    GrpAddrTabelle.reset();
    GrpAddrTabelle = std::make_unique<TGrpAddrTabelle>(this, BlockGrpAddrTabelle, BlockGrpAddrTabelleSize);
    VerbindungsTabelle.reset();
    VerbindungsTabelle = std::make_unique<TVerbindungsTabelle>(this, BlockVerbindungsTabelle);
    ReglerParameter.reset();
    ReglerParameter = std::make_unique<TReglerParameter>(this, BlockReglerParameter);
    Anwenderdaten.reset();
    Anwenderdaten = std::make_unique<TAnwenderdaten>(this, BlockAnwenderdaten);

    Step(7, Sprqorcomp::kSperrinfoEinlesen);
    // The reading calls all precede the first Erstellen(), so bad input ends the compile before
    // any area is built.
    TastenSperren->Einlesen();
    Step(8, Sprqorcomp::kGeraeteparameterEinlesen);
    AllgemeineParameter->Einlesen();
    Step(9, Sprqorcomp::kTastenparameterEinlesen);
    TastenFunktionen->Einlesen();
    Step(10, Sprqorcomp::kObjekttabelleEinlesen);
    ObjektTabelle->Einlesen();
    Step(11, Sprqorcomp::kGruppenadresstabelleEinlesen);
    GrpAddrTabelle->Einlesen();
    Step(12, Sprqorcomp::kVerbindungstabelleEinlesen);
    Step(13, Sprqorcomp::kReglerParameterEinlesen);
    ReglerParameter->Einlesen();
    Step(14, Sprqorcomp::kAnwenderdatenEinlesen);
    Anwenderdaten->Einlesen();
    // The device computes no checksum over its parameters; the word stays erased.
    BlockChecksumme->AddData(static_cast<std::uint16_t>(0xFFFF));

    Step(20, Sprqorcomp::kSperrinfoCompilieren);
    TastenSperren->Erstellen();
    Step(21, Sprqorcomp::kGeraeteparameterCompilieren);
    AllgemeineParameter->Erstellen();
    Step(22, Sprqorcomp::kTastenparameterCompilieren);
    TastenFunktionen->Erstellen();
    Step(23, Sprqorcomp::kObjekttabelleErstellen);
    ObjektTabelle->Erstellen();
    Step(24, Sprqorcomp::kGruppenadresstabelleErstellen);
    GrpAddrTabelle->Erstellen();
    Step(25, Sprqorcomp::kVerbindungstabelleErstellen);
    // Receives the group address table after that table's own Erstellen(), so keep this call
    // behind it.
    VerbindungsTabelle->Erstellen(GrpAddrTabelle.get());
    Step(26, Sprqorcomp::kReglerParameterErstellen);
    ReglerParameter->Erstellen();
    Step(27, Sprqorcomp::kAnwenderdatenErstellen);
    Anwenderdaten->Erstellen();
    Step(30, Sprqorcomp::kCompilerdatenAuffuellen);
    // Must follow the last Erstellen() and precede linking. Padding is appended at the end of a
    // block, so data added afterwards would land behind the fill bytes and outside the window.
    CompilerdatenAuffuellen();

    Step(82, Sprqorcomp::kLinker);
    // Both images are linked before either is converted, so an exception from either link leaves
    // both output streams untouched.
    AsmBcu->Linken();
    AsmUser->Linken();
    AsmBcu->MakeS19(StreamBcuSoftware.get());
    AsmUser->MakeS19(StreamUserSoftware.get());

    Step(86, Sprqorcomp::kBcuFirmwareEinlesen);
    // Read before the first section is written, so a missing firmware file stops the compile
    // without a half-built result in NewData.
    ReadUserFirmware();

    Step(89, Sprqorcomp::kErgebnisSpeichern);
    WriteBcuSoftware();
    WriteUserSoftware();
    WriteUserFirmware();
    SaveCompilerOutput();

    // A cancel seen here still makes Compile() return false, although the sections are already
    // written.
    Step(100, Sprqorcomp::kFertig);
    return true;
  } catch (const CompileAborted&) {
    return false;
  } catch (const E_ErrorStr&) {
    // An E_ErrorStr counts as already shown to the user, so no message is added here.
    return false;
  } catch (const std::exception& e) {
    reportUnreported(e.what());
    return false;
  } catch (...) {
    reportUnreported("Unbekannte Ausnahme");
    return false;
  }
}

void TCompiler::reportUnreported(const AnsiString& message) {
  // A count above zero means the user has already seen a box, and a second one for the same
  // failure is suppressed.
  if (errorBoxes_ && errorBoxes_->errorBoxes() > 0) return;
  qorcomp::showError("TCompiler::Compile()", message + "\n");
}

void TCompiler::PrepareEtsDatabase() {
  if (!NewData) qorcomp::reportError("TCompiler::Compile()", "!NewData", kUnit, __LINE__);
  // WriteSection() and WriteUserFirmware() only append, so old contents would otherwise stand in
  // front of the new image.
  NewData->Clear();
  ProgressDialog->EtsMeterSetText1(Sprqorcomp::Text(Sprqorcomp::kCompiler));
  ProgressDialog->EtsShowMeter(true);
  ProgressDialog->EtsMeterSetPosition(0);
  if (!Ets2Cdi) qorcomp::reportError("TCompiler::Compile()", "!Ets2Cdi", kUnit, __LINE__);
  // This is a plain Exception rather than a reportError() call; the message comes from
  // reportUnreported() if no box has been shown yet.
  if (!Ets2Cdi->GetEtsInfo(EtsInfo)) throw Exception("Ets2Cdi->GetEtsInfo()");
  // The profile is read once per compile, located by the information just received.
  profile_.open(Ets2Cdi, EtsInfo);
  // These writes need the profile location that open() has just worked out from EtsInfo.
  profile_.write(Ets2Cdi, "CDI", "EtsVersion", IntToStr(EtsInfo.EtsVersion));
  profile_.write(Ets2Cdi, "CDI", "EtsWorkDir", EtsInfo.EtsWorkDir);
  profile_.write(Ets2Cdi, "CDI", "ModulName", EtsInfo.ModulName);
  profile_.write(Ets2Cdi, "CDI", "DllWorkDir", EtsInfo.DllWorkDir);
  // Stays behind open(), because the device's type number is looked up in the profile.
  GetEtsDeviceInfo();
}

// Fetches three device parameters and then uses the type number as a profile key: type 1234 looks
// up key "1234" in the variant's application number section and in "VersionNr". Both entries must
// exist.
void TCompiler::GetEtsDeviceInfo() {
  const AnsiString caption = "TCompiler::GetEtsDeviceInfo()";
  const AnsiString profileCaption = Sprqorcomp::Text(Sprqorcomp::kBcuFirmwareEinlesen);
  try {
    if (!EtsDeviceParam) qorcomp::reportError(caption, "!EtsDeviceParam", kUnit, __LINE__);
    long value = 0;
    // A nonzero return means failure here, so the branch is the error path.
    if (EtsDeviceParam->GetDeviceParamData(60, value))
      qorcomp::reportError(caption, "GetDeviceParamData(wTypenNummer)", kUnit, 677);
    // The type number names profile sections; a cut value would name another device's.
    if (value < 0 || value > 0xFFFF)
      qorcomp::reportError(caption, "wTypenNummer " + IntToStr(value) + " liegt nicht im Bereich 0..65535", kUnit, 678);
    wTypenNummer = static_cast<std::uint16_t>(value);
    if (EtsDeviceParam->GetDeviceParamData(61, value))
      qorcomp::reportError(caption, "GetDeviceParamData(bTastenAnzahl)", kUnit, 682);
    bTastenAnzahl = static_cast<std::uint8_t>(value);
    if (EtsDeviceParam->GetDeviceParamData(62, value))
      qorcomp::reportError(caption, "GetDeviceParamData(wTastenAnordnung)", kUnit, 687);
    wTastenAnordnung = static_cast<std::uint16_t>(value);

    const AnsiString key = IntToStr(wTypenNummer);
    AnsiString text;
    ProfileRead(Is7704() ? qortext::kAppNumber7704 : qortext::kAppNumber7700, key, "", text);
    if (text.empty())
      qorcomp::reportError(profileCaption, Sprqorcomp::Text(Sprqorcomp::kFehlerKeineApplikationNummer), kUnit, 699);
    wApplikationsNummer = static_cast<std::uint16_t>(profileNumber(text, 0xFFFF, "Applikation-Nummer", 700));
    text.clear();
    ProfileRead("VersionNr", key, "", text);
    if (text.empty())
      qorcomp::reportError(profileCaption, Sprqorcomp::Text(Sprqorcomp::kFehlerKeineVersionsNummer), kUnit, 707);
    bVersion = static_cast<std::uint8_t>(profileNumber(text, 0xFF, "Versions-Nummer", 708));
  } catch (...) {
    // Whatever exception ends the block above, one from converting a profile value included, is
    // turned into this error before it reaches Compile().
    qorcomp::reportError(caption, "Read-Error", kUnit, 712);
  }
}

// Creates five classes at fixed addresses with one block each. Apart from the application number
// and version the contents are constant. The group address block stays empty here, as
// TGrpAddrTabelle is given it later. Replacing the assembler invalidates earlier block pointers,
// so area objects must be created after this call.
void TCompiler::InitAsmBcu() {
  AsmBcu.reset();
  AsmBcu = std::make_unique<TAssembler>(AnsiString("AsmBcu"));
  using namespace qormemory;
  KlasseBcuData1 = AsmBcu->NewKlasse("BcuBcuData1", 1, kBcuData1.first, kBcuData1.last, eAsmKlasseAusgabe);
  KlasseBcuData2 = AsmBcu->NewKlasse("BcuBcuData2", 2, kBcuData2.first, kBcuData2.last, eAsmKlasseAusgabe);
  KlasseBcuData3 = AsmBcu->NewKlasse("BcuBcuData3", 3, kBcuData3.first, kBcuData3.last, eAsmKlasseAusgabe);
  KlasseGrpAddrTabelle = AsmBcu->NewKlasse("BcuGrpAddrTabelle", 4, kBcuGroupAddressTable.first,
                                           kBcuGroupAddressTable.last, eAsmKlasseAusgabe);
  KlasseBcuData5 = AsmBcu->NewKlasse("BcuBcuData5", 5, kBcuData5.first, kBcuData5.last, eAsmKlasseAusgabe);
  BlockBcuData1 = AsmBcu->NewBlock("BcuData1", KlasseBcuData1, true);
  BlockBcuData2 = AsmBcu->NewBlock("BcuData2", KlasseBcuData2, true);
  BlockBcuData3 = AsmBcu->NewBlock("BcuData3", KlasseBcuData3, true);
  BlockGrpAddrTabelle = AsmBcu->NewBlock("GrpAddrTabelle", KlasseGrpAddrTabelle, true);
  BlockBcuData5 = AsmBcu->NewBlock("BcuData5", KlasseBcuData5, true);

  BlockBcuData1->AddData(static_cast<unsigned char>(0xFF));  // option register
  // The argument types select the width: a 16-bit word for the application number, then a single
  // byte for the version.
  BlockBcuData2->AddData(wApplikationsNummer);
  BlockBcuData2->AddData(static_cast<unsigned char>(bVersion));
  // check limit, no PEI, sync rate, port directions
  const unsigned char data2[] = {0xFF, 0x00, 0xC0, 0x00, 0x00};
  BlockBcuData2->AddData(data2, sizeof data2);
  // routing and repetition counters, configuration, table and routine pointers
  const unsigned char data3[] = {0xE0, 0x63, 0xEE, 0xF9, 0xFA, 0xFE, 0xFE, 0xFE};
  BlockBcuData3->AddData(data3, sizeof data3);
  // empty association and object tables; the user routine is a single RTS
  const unsigned char data5[] = {0x00, 0x00, 0xCE, 0xFF, 0xFF, 0x81};
  BlockBcuData5->AddData(data5, sizeof data5);
}

// Works from a table that ties each area's name and window to the two members to be filled, so an
// area is described in one place. Windows that depend on the variant come from the fields set in
// the constructor.
void TCompiler::InitAsmUser() {
  AsmUser.reset();
  AsmUser = std::make_unique<TAssembler>(AnsiString("AsmUser"));
  struct Area {
    const char* name;
    std::uint32_t start, end;
    TAsmKlasse** klasse;
    TAsmBlock** block;
  };
  // Ends are inclusive, so the group address table size, whose start equals its end, gets a window
  // of a single address.
  const Area areas[] = {
      {"ObjektRam", qormemory::kObjectRam.first, qormemory::kObjectRam.last, &KlasseObjektRam, &BlockObjektRam},
      {"Checksumme", qormemory::kUserChecksum.first, qormemory::kUserChecksum.last, &KlasseChecksumme,
       &BlockChecksumme},
      {"GrpAddrTabelleSize", qormemory::kUserGroupAddressTableSize, qormemory::kUserGroupAddressTableSize,
       &KlasseGrpAddrTabelleSize, &BlockGrpAddrTabelleSize},
      {"ObjektTabelle", dwObjektTabelleStart, dwObjektTabelleEnde, &KlasseObjektTabelle, &BlockObjektTabelle},
      {"VerbindungsTabelle", dwVerbindungsTabelleStart, dwVerbindungsTabelleEnde, &KlasseVerbindungsTabelle,
       &BlockVerbindungsTabelle},
      {"TastenSperrenParameter", dwTastenSperrenStart, dwTastenSperrenEnde, &KlasseTastenSperrenParameter,
       &BlockTastenSperrenParameter},
      {"TastenFunktionenParameter", dwTastenFunktionenStart, dwTastenFunktionenEnde, &KlasseTastenFunktionenParameter,
       &BlockTastenFunktionenParameter},
      {"ReglerParameter", dwReglerParameterStart, dwReglerParameterEnde, &KlasseReglerParameter, &BlockReglerParameter},
      {"AllgemeineParameter", dwAllgemeineParameterStart, dwAllgemeineParameterEnde, &KlasseAllgemeineParameter,
       &BlockAllgemeineParameter},
      {"Anwenderdaten", qormemory::kUserData.first, qormemory::kUserData.last, &KlasseAnwenderdaten,
       &BlockAnwenderdaten},
  };
  // Continues the numbering after the BCU classes 1 to 5; the ten areas get 6 to 15 in table
  // order.
  int number = 6;
  for (const Area& area : areas)
    *area.klasse = AsmUser->NewKlasse(area.name, number++, area.start, area.end, eAsmKlasseAusgabe);
  // Runs as a second pass because NewBlock() needs the class pointers that the first loop stored.
  for (const Area& area : areas) *area.block = AsmUser->NewBlock(area.name, *area.klasse, true);
}

// Pads a block up to its class window: a window of 64 bytes with 46 in use receives 18 fill bytes.
void TCompiler::BlockAuffuellen(TAsmBlock* block, std::uint8_t fillByte) {
  const std::uint64_t window = block->Klasse()->WindowSize();
  // A full or oversized block is left as it is and not reported here. The test also keeps the
  // unsigned subtraction below from wrapping to a huge length.
  if (window <= block->dwSize()) return;
  const std::vector<std::uint8_t> fill(static_cast<std::size_t>(window - block->dwSize()), fillByte);
  block->AddData(fill.data(), static_cast<std::uint32_t>(fill.size()));
}

// Pads nine user blocks so that their windows are fully covered. The object RAM block and the BCU
// blocks are left at their own length.
void TCompiler::CompilerdatenAuffuellen() {
  for (TAsmBlock* block : {BlockChecksumme, BlockGrpAddrTabelleSize, BlockObjektTabelle, BlockVerbindungsTabelle,
                           BlockTastenSperrenParameter, BlockTastenFunktionenParameter, BlockReglerParameter,
                           BlockAllgemeineParameter, BlockAnwenderdaten})
    BlockAuffuellen(block, 0xFF);
}

// The file is found in two lookups: the compiler section names a version, and that version is the
// key for the file name in the user firmware section.
void TCompiler::ReadUserFirmware() {
  const AnsiString caption = Sprqorcomp::Text(Sprqorcomp::kBcuFirmwareEinlesen);
  AnsiString version;
  ProfileRead(sCompilerSection, "UserFirmwareVersion", "", version);
  if (version.empty())
    qorcomp::reportError(caption, Sprqorcomp::Text(Sprqorcomp::kFehlerKeineUserFirmwareVersion), kUnit, 630);
  AnsiString fileName;
  ProfileRead(sUserFirmwareSection, version, "", fileName);
  if (fileName.empty())
    qorcomp::reportError(caption, Sprqorcomp::Text(Sprqorcomp::kFehlerKeinUserFirmwarePfad), kUnit, 635);
  const AnsiString path = qorcomp::joinPath(EtsInfo.EtsWorkDir, fileName);
  // Becomes the SX line of the firmware section, so it must be set before WriteUserFirmware()
  // runs.
  sSxUserFirmware = "Version: " + version + " / " + "File: " + path;
  StreamUserFirmware = std::make_unique<TMemoryStream>();
  // Stays empty on success. A FileError is only noted here and reported after the handler; other
  // exceptions go straight on to the caller.
  AnsiString unread;
  try {
    // The image keeps the file's text: a file beyond any firmware is refused before it is read.
    StreamUserFirmware->assign(platform::readNamedFile(platform::systemName(path), qormemory::kFirmwareFileMaxBytes));
  } catch (const platform::FileError& e) {
    unread = qortext::readReasonLine(e);
  }
  if (!unread.empty())
    qorcomp::reportError(Sprqorcomp::Text(Sprqorcomp::kUserFirmwareEinlesen),
                         Sprqorcomp::Text(Sprqorcomp::kFehlerDateiLesen) + "\n\r'" + path + "'\n" + unread, kUnit, 649);
}

// Writes an opening tag, an SX line, the records and a closing tag. The profile can substitute a
// file for the built records, but only when the switch is exactly "1".
void TCompiler::WriteSection(const AnsiString& tag, const AnsiString& sxText, const AnsiString& pathKey,
                             const AnsiString& defaultPath, const AnsiString& switchKey, const TMemoryStream& records) {
  AnsiString path, useFile;
  ProfileRead(kDebugSection, pathKey, defaultPath, path);
  ProfileRead(kDebugSection, switchKey, "0", useFile);
  // Written before a replacement file is read, so a read error leaves an unfinished section. The
  // contents of NewData count only when Compile() returns true.
  writeText(*NewData, "<" + tag + ">" + kCrLf);
  writeText(*NewData, "SX " + sxText + kCrLf);
  if (useFile == "1") {
    // Records of the device's memory: a file larger than any firmware's records is none, and is not read.
    const AnsiString file = qorcomp::localPath(path);
    TMemoryStream replacement;
    AnsiString unread;
    try {
      replacement.assign(platform::readNamedFile(platform::systemName(file), qormemory::kFirmwareFileMaxBytes));
    } catch (const platform::FileError& e) {
      unread = qortext::readReasonLine(e);
    }
    if (!unread.empty())
      qorcomp::reportError(Sprqorcomp::Text(Sprqorcomp::kErgebnisSpeichern),
                           Sprqorcomp::Text(Sprqorcomp::kFehlerDateiLesen) + "\n\r'" + file + "'\n" + unread, kUnit,
                           __LINE__);
    writeStream(*NewData, replacement);
  } else {
    writeStream(*NewData, records);
  }
  writeText(*NewData, "</" + tag + ">" + kCrLf);
}

void TCompiler::WriteBcuSoftware() {
  WriteSection("BcuSoftware", sSxBcuSoftware, "BcuSoftwarePfad",
               EtsInfo.EtsWorkDir + "\\244\\ZvExt\\QOR\\BcuSoftware.s19", "UseBcuSoftwareFile", *StreamBcuSoftware);
}

// The switch key and default file name here lack the "User" of the tag, and they must match the
// profile as spelled.
void TCompiler::WriteUserSoftware() {
  WriteSection("UserSoftware", sSxUserSoftware, "UserSoftwarePfad",
               EtsInfo.EtsWorkDir + "\\244\\ZvExt\\QOR\\Software.s19", "UseSoftwareFile", *StreamUserSoftware);
}

// Has no replacement switch like the other two sections: the bytes loaded by ReadUserFirmware()
// are copied unchanged.
void TCompiler::WriteUserFirmware() {
  writeText(*NewData, AnsiString("<UserFirmware>") + kCrLf);
  writeText(*NewData, "SX " + sSxUserFirmware + kCrLf);
  writeStream(*NewData, *StreamUserFirmware);
  // The closing tag must stand on a line of its own, also after a file without a final line end.
  const int size = StreamUserFirmware->Size();
  // An empty file needs no line end, because the SX line has already supplied one.
  if (size > 0) {
    const std::uint8_t last = StreamUserFirmware->Memory()[size - 1];
    // A trailing CR gets only the missing LF, a trailing LF gets nothing, and any other last byte
    // gets a full CR LF.
    if (last == '\r')
      writeText(*NewData, "\n");
    else if (last != '\n')
      writeText(*NewData, kCrLf);
  }
  writeText(*NewData, AnsiString("</UserFirmware>") + kCrLf);
}

void TCompiler::SaveCompilerOutput() {
  AnsiString fileName, save;
  ProfileRead(kDebugSection, "FileCompilerOutput", ".\\244\\ZvExt\\QOR\\CompilerOutput.x19", fileName);
  ProfileRead(kDebugSection, "SaveToFileCompilerOutput", "0", save);
  // Saving is optional and needs exactly "1". It comes after the three sections, so the file
  // receives the complete image.
  if (save != "1") return;
  const AnsiString path = qorcomp::joinPath(EtsInfo.EtsWorkDir, fileName);
  try {
    // Written to a temporary name and renamed into place: never half a file.
    NewData->SaveToFile(path);
  } catch (...) {
    // A failed save fails the whole compile, even though NewData is already complete.
    qorcomp::reportError(Sprqorcomp::Text(Sprqorcomp::kNewDataSchreiben),
                         Sprqorcomp::Text(Sprqorcomp::kSchreibfehlerNewData) + "\n\r'" + path + "'", kUnit, 491);
  }
}
