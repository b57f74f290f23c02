#pragma once
// The reconstruction of one Qor device image: opens the image's sections as
// memory blocks, cuts the tables and parameter areas out of them, decodes the
// system, the keys and the controller into records and writes them as
// reconstruction DB text; or writes the image's communication part as text.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "tagRecEtsDbObjectData.h"

class TMemoryStream;
class TMivoDatenbank;
class TRecoDataManagament;
class TRecoErrors;
class TRecoObjectManagement;

class TRecoQor {
 public:
  TRecoQor(AnsiString imageFile, bool v7704);
  ~TRecoQor();
  TRecoQor(const TRecoQor&) = delete;
  TRecoQor& operator=(const TRecoQor&) = delete;

  // True when the database text was written into the stream (and, with the
  // save flag, into the file). On false the error text names the failing step
  // and nothing was written.
  bool RecoDeviceImage(TMemoryStream* output, bool save, const AnsiString& saveFile, const AnsiString& systemText,
                       const AnsiString& versionText, int anzahlTasten,
                       std::multimap<int, tagRecEtsDbObjectData> etsObjekte, AnsiString& errorText);
  // Writes the communication part text file; false, without a file, when the
  // image or its tables cannot be read.
  bool CreateCommunicationPart(const AnsiString& file);
  // After a reconstruction: the links of the association table whose object
  // the decoders did not make (the device's parameters do not use it), as
  // object number and group address (bit 15 set: internal), by object.
  std::vector<std::pair<int, std::uint16_t>> LinksWithoutObject() const;

  bool CreateDataManagementUserSoftware();
  bool CreateDataManagementBcuSoftware();
  bool CreateObjektManagement(std::multimap<int, tagRecEtsDbObjectData> etsObjekte);
  bool RecoQorSystemParam(const AnsiString& systemText, int anzahlTasten, bool v7704);
  bool RecoQorTastenParam(int anzahlTasten);
  bool RecoQorReglerParam(bool v7704);
  unsigned short GetFirmwareId();
  bool CreateDataManagementTastenFunktionBlock();
  bool CreateDataManagementTastenSperrenBlock();
  bool CreateDataManagementReglerBlock();

  // The records of the last run (tests and the demo look at them).
  TMivoDatenbank& Datenbank() { return *m_pDatenbank; }
  TRecoErrors& Errors() { return *m_pErrors; }

 private:
  struct Window {
    std::uint32_t first, last;
  };
  enum Block { kUser, kBcu, kAdressen, kObjekte, kVerbindungen, kSperren, kFunktionen, kRegler, kBlockCount };

  // Whether the image file is whole as a read-out writes it, and then holds
  // its text; if not, says in m_ImageUnreadable which file and what it lacks,
  // or why it cannot be read. A file that is not there is left to the section
  // reader, which names it.
  bool ImageFileWhole();
  // A section's window from the text held, or from the file where none is.
  bool ReadSection(TMemoryStream* target, const char* section, Window window);
  bool OpenSection(Block block, const char* section, Window window);
  // Whether the length of each communication table fits its memory, the
  // address table's length agrees with its copy and counts no erased entry,
  // and each association points at an object and a group address the tables
  // hold; if not, says in m_TablesUnreadable which tables are damaged and how.
  bool TablesFit();
  bool CutBlock(Block target, Block source, Window window, std::uint32_t dataBlockSize);
  // Why the decoders stopped at an object the object table does not count;
  // empty when none was refused.
  AnsiString ObjectPastCountText() const;

  std::unique_ptr<TMivoDatenbank> m_pDatenbank;
  std::unique_ptr<TRecoDataManagament> m_Blocks[kBlockCount];
  std::unique_ptr<TRecoObjectManagement> m_pObjekte;
  std::unique_ptr<TRecoErrors> m_pErrors;
  std::unique_ptr<TMemoryStream> m_Streams[kBlockCount];
  AnsiString m_ImageFile;
  // Why the communication tables could not be read, in words for the user; empty when no more is known.
  AnsiString m_TablesUnreadable;
  // Why the image file could not be read, naming it; empty when it is whole.
  AnsiString m_ImageUnreadable;
  // The text of the image file as it was found whole.
  std::optional<std::string> m_ImageText;
  // The object table's count, as TablesFit read it.
  unsigned char m_ObjectCount = 0;
  bool m_bByteOrder = false;
  unsigned short m_FirmwareId = 0;
  bool m_b7704;
  Window m_Objekte, m_Verbindungen, m_Sperren, m_Funktionen, m_Regler, m_System;
};
