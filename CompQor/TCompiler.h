#pragma once
// The job of one compile: it reads a device's records, its ETS2 device
// parameters and its group-address data, builds the BCU image and the user
// image with two assemblers, and writes both, with the user firmware, as x19
// image text into the caller's stream. It lives for one call of _QorCompiler
// and frees nothing of the caller's. The area classes read their inputs from
// the public fields below and append their bytes to the blocks handed to them.
#include <cstdint>
#include <map>
#include <memory>

#include "AnsiString.h"
#include "CompilerError.h"
#include "CompilerProfile.h"
#include "EtsRecords.h"
#include "TDatenManager.h"
#include "TDatenStruktur.h"
#include "TMemoryStream.h"

class TEts2Cdi;
class TEtsDeviceParam;
class TEtsProgressDialog;
class TAssembler;
class TAsmKlasse;
class TAsmBlock;
class TTastenSperren;
class TAllgemeineParameter;
class TTastenFunktionen;
class TObjektTabelle;
class TGrpAddrTabelle;
class TVerbindungsTabelle;
class TAnwenderdaten;
class TReglerParameter;

class TCompiler {
 public:
  TCompiler(TEts2Cdi* ets2Cdi, int meterHandle, int etsDeviceId, std::uint16_t physAdr,
            TDatenManager<TDatenStruktur>* datenManager, TEtsDeviceParam* etsDeviceParam, TMemoryStream* newData,
            std::map<long, unsigned short>* associationsTable, std::uint8_t variante);
  ~TCompiler();
  TCompiler(const TCompiler&) = delete;
  TCompiler& operator=(const TCompiler&) = delete;

  // The compile sequence; false after the first failure (every failure but a
  // cancel has then been reported once).
  bool Compile();

  // Places the low `width` bits of value at bit `shift` of byte; the other bits keep their values.
  static void SetBits(unsigned char& byte, int width, int shift, std::uint8_t value);

  // Reads a key of the module's profile. Within a compile the profile file
  // is read once and served from memory.
  bool ProfileRead(const AnsiString& section, const AnsiString& key, const AnsiString& defaultValue, AnsiString& value);

  // Variant 7700 (false) or 7704 (true).
  bool Is7704() const { return bVariante != 0; }

  void GetEtsDeviceInfo();
  void InitAsmBcu();
  void InitAsmUser();
  void BlockAuffuellen(TAsmBlock* block, std::uint8_t fillByte);
  void CompilerdatenAuffuellen();
  void ReadUserFirmware();
  void WriteBcuSoftware();
  void WriteUserSoftware();
  void WriteUserFirmware();
  void SaveCompilerOutput();

  // Address windows of the user image (start and end inclusive), set by variant.
  std::uint32_t dwObjektTabelleStart = 0, dwObjektTabelleEnde = 0;
  std::uint32_t dwVerbindungsTabelleStart = 0, dwVerbindungsTabelleEnde = 0;
  std::uint32_t dwAllgemeineParameterStart = 0, dwAllgemeineParameterEnde = 0;
  std::uint32_t dwTastenFunktionenStart = 0, dwTastenFunktionenEnde = 0;
  std::uint32_t dwTastenSperrenStart = 0, dwTastenSperrenEnde = 0;
  std::uint32_t dwReglerParameterStart = 0, dwReglerParameterEnde = 0;

  TEts2Cdi* Ets2Cdi;                                    // not owned
  std::intptr_t hMeter;                                 // ETS2's progress meter
  int lEtsDeviceId;                                     // kept, not used
  std::uint16_t wPhysAdr;                               // the device's physical address
  std::unique_ptr<TDatenManager<TDatenStruktur>> Src;   // own copy of the caller's records
  TMemoryStream* NewData;                               // not owned: receives the x19 image
  TEtsDeviceParam* EtsDeviceParam;                      // not owned
  std::map<long, unsigned short>* pmAssociationsTable;  // not owned
  std::uint8_t bVariante;                               // 0: 7700, else 7704
  AnsiString sCompilerSection;                          // "Compiler7700" / "Compiler7704"
  AnsiString sUserFirmwareSection;                      // "UserFirmware7700" / "UserFirmware7704"
  std::unique_ptr<TAssembler> AsmBcu;
  std::unique_ptr<TAssembler> AsmUser;
  std::uint16_t wApplikationsNummer = 0;
  std::uint8_t bVersion = 0;

  // Classes and blocks of the BCU image, owned by AsmBcu.
  TAsmKlasse* KlasseBcuData1 = nullptr;
  TAsmKlasse* KlasseBcuData2 = nullptr;
  TAsmKlasse* KlasseBcuData3 = nullptr;
  TAsmKlasse* KlasseGrpAddrTabelle = nullptr;
  TAsmKlasse* KlasseBcuData5 = nullptr;
  TAsmBlock* BlockBcuData1 = nullptr;
  TAsmBlock* BlockBcuData2 = nullptr;
  TAsmBlock* BlockBcuData3 = nullptr;
  TAsmBlock* BlockGrpAddrTabelle = nullptr;
  TAsmBlock* BlockBcuData5 = nullptr;

  // Classes and blocks of the user image, owned by AsmUser.
  TAsmKlasse* KlasseObjektRam = nullptr;
  TAsmKlasse* KlasseChecksumme = nullptr;
  TAsmKlasse* KlasseGrpAddrTabelleSize = nullptr;
  TAsmKlasse* KlasseObjektTabelle = nullptr;
  TAsmKlasse* KlasseVerbindungsTabelle = nullptr;
  TAsmKlasse* KlasseTastenSperrenParameter = nullptr;
  TAsmKlasse* KlasseTastenFunktionenParameter = nullptr;
  TAsmKlasse* KlasseReglerParameter = nullptr;
  TAsmKlasse* KlasseAllgemeineParameter = nullptr;
  TAsmKlasse* KlasseAnwenderdaten = nullptr;
  TAsmBlock* BlockObjektRam = nullptr;
  TAsmBlock* BlockChecksumme = nullptr;
  TAsmBlock* BlockGrpAddrTabelleSize = nullptr;
  TAsmBlock* BlockObjektTabelle = nullptr;
  TAsmBlock* BlockVerbindungsTabelle = nullptr;
  TAsmBlock* BlockTastenSperrenParameter = nullptr;
  TAsmBlock* BlockTastenFunktionenParameter = nullptr;
  TAsmBlock* BlockReglerParameter = nullptr;
  TAsmBlock* BlockAllgemeineParameter = nullptr;
  TAsmBlock* BlockAnwenderdaten = nullptr;

  // The area classes, created by the sequence.
  std::unique_ptr<TTastenSperren> TastenSperren;
  std::unique_ptr<TAllgemeineParameter> AllgemeineParameter;
  std::unique_ptr<TTastenFunktionen> TastenFunktionen;
  std::unique_ptr<TObjektTabelle> ObjektTabelle;
  std::unique_ptr<TGrpAddrTabelle> GrpAddrTabelle;
  std::unique_ptr<TVerbindungsTabelle> VerbindungsTabelle;
  std::unique_ptr<TAnwenderdaten> Anwenderdaten;
  std::unique_ptr<TReglerParameter> ReglerParameter;

  std::unique_ptr<TMemoryStream> StreamBcuSoftware;   // S-records of the BCU image
  std::unique_ptr<TMemoryStream> StreamUserFirmware;  // the firmware file's bytes
  std::unique_ptr<TMemoryStream> StreamUserSoftware;  // S-records of the user image

  AnsiString sSxBcuSoftware;
  AnsiString sSxUserFirmware;
  AnsiString sSxUserSoftware;

  tagETSINFO EtsInfo;
  std::unique_ptr<TEtsProgressDialog> ProgressDialog;

  std::uint16_t wTypenNummer = 0;      // ETS2 device parameter 60
  std::uint8_t bTastenAnzahl = 0;      // ETS2 device parameter 61
  std::uint16_t wTastenAnordnung = 0;  // ETS2 device parameter 62

 private:
  void Step(unsigned short position, int textId);
  void PrepareEtsDatabase();
  void WriteSection(const AnsiString& tag, const AnsiString& sxText, const AnsiString& pathKey,
                    const AnsiString& defaultPath, const AnsiString& switchKey, const TMemoryStream& records);
  // Shows a failure that no error box has told the user about yet.
  void reportUnreported(const AnsiString& message);

  qorcomp::CompilerProfile profile_;
  qorcomp::ErrorBoxWatch* errorBoxes_ = nullptr;
};
