#include "TRecoQor.h"

#include <cerrno>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "AtomicFile.h"
#include "DetailMessageBox.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "QorMemoryMap.h"
#include "ReadOutImage.h"
#include "RecoQorSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Sprrecobase.h"
#include "TMemoryStream.h"
#include "TMivoDatenbank.h"
#include "TRecoDataManagament.h"
#include "TRecoErrors.h"
#include "TRecoObjectManagement.h"
#include "TRecoQorStetigregler.h"
#include "TRecoQorSystem.h"
#include "TRecoQorTasten.h"
#include "TRecoReadHexFile.h"
#include "TStringList.h"
#include "Trace.h"

namespace {

constexpr std::uint32_t kBcuFirst = qormemory::kBcuGroupAddressTable.first;
constexpr std::uint32_t kBcuLast = qormemory::kBcuGroupAddressTable.last;
// The layout of the user tables: a count byte before the object descriptors
// of 4 bytes, and before the association entries of 2 bytes.
constexpr unsigned char kObjectHeaderSize = 1;
constexpr unsigned char kObjectDescriptorSize = 4;
constexpr unsigned char kLinkCountSize = 1;
constexpr unsigned char kLinkEntrySize = 2;

// "0x7F" and "0x8003", as the boxes name bytes and addresses.
AnsiString hexByte(unsigned value) { return "0x" + qorreco::hex(value, 2); }
AnsiString hexWord(std::uint32_t value) { return "0x" + qorreco::hex(value, 4); }

// "Die Objekt-Tabelle im Gerät ist beschädigt: ", how each line of a damaged table begins.
AnsiString damagedTable(const char* table) {
  return AnsiString("Die ") + table +
         " im Ger\xE4t ist besch\xE4"
         "digt: ";
}

// The associations that point past one table: the first of them, and how many.
struct PastTheTable {
  unsigned count = 0;
  unsigned entry = 0;
  std::uint32_t address = 0;
  unsigned value = 0;
  void add(unsigned j, std::uint32_t at, unsigned pointsAt) {
    if (count++ > 0) return;
    entry = j;
    address = at;
    value = pointsAt;
  }
  // "... verweist auf das Objekt 255, die Objekt-Tabelle hat aber nur die Objekte 0 bis 19. Ebenso 179 weitere
  // Verbindungen." and its line end; empty when none points past.
  AnsiString text(const char* what, const AnsiString& held) const {
    if (count == 0) return {};
    AnsiString line = damagedTable("Verbindungs-Tabelle") + "ihre Verbindung " + IntToStr(entry) + " (an Adresse " +
                      hexWord(address) + ") verweist auf " + what + IntToStr(value) + ", " + held + ".";
    if (count == 2) line += " Ebenso eine weitere Verbindung.";
    if (count > 2) line += " Ebenso " + IntToStr(count - 1) + " weitere Verbindungen.";
    return line + "\n";
  }
};

AnsiString objectsHeld(unsigned count) {
  if (count == 0) return "die Objekt-Tabelle hat aber kein Objekt";
  if (count == 1) return "die Objekt-Tabelle hat aber nur das Objekt 0";
  return "die Objekt-Tabelle hat aber nur die Objekte 0 bis " + IntToStr(count - 1);
}

AnsiString objectsCounted(unsigned count) {
  if (count == 0) return "kein Objekt";
  if (count == 1) return "nur das Objekt 0";
  return "nur die Objekte 0 bis " + IntToStr(count - 1);
}

AnsiString addressesHeld(unsigned count) {
  if (count == 0) return "die Gruppenadress-Tabelle hat aber keine Gruppenadresse";
  if (count == 1) return "die Gruppenadress-Tabelle hat aber nur die Gruppenadresse 1";
  return "die Gruppenadress-Tabelle hat aber nur die Gruppenadressen 1 bis " + IntToStr(count);
}

}  // namespace

TRecoQor::TRecoQor(AnsiString imageFile, bool v7704)
    : m_pDatenbank(std::make_unique<TMivoDatenbank>()),
      m_pErrors(std::make_unique<TRecoErrors>()),
      m_ImageFile(std::move(imageFile)),
      m_b7704(v7704) {
  QOR_TRACE("TRecoQor::TRecoQor");
  for (auto& stream : m_Streams) stream = std::make_unique<TMemoryStream>();
  const auto& w = v7704 ? qormemory::kWindows7704 : qormemory::kWindows7700;
  m_Objekte = {w.objektTabelle.first, w.objektTabelle.last};
  m_Verbindungen = {w.verbindungsTabelle.first, w.verbindungsTabelle.last};
  m_Sperren = {w.tastenSperren.first, w.tastenSperren.last};
  m_Funktionen = {w.tastenFunktionen.first, w.tastenFunktionen.last};
  m_Regler = {w.reglerParameter.first, w.reglerParameter.last};
  m_System = {w.allgemeineParameter.first, w.allgemeineParameter.last};
}

TRecoQor::~TRecoQor() {
  QOR_TRACE("TRecoQor::~TRecoQor");
  // The decoder and the views read the streams: they go first.
  m_pObjekte.reset();
  for (auto& block : m_Blocks) block.reset();
}

bool TRecoQor::ImageFileWhole() {
  m_ImageUnreadable.clear();
  m_ImageText.reset();
  std::string text;
  AnsiString fault;
  try {
    // A file far beyond any image is refused before it is read into memory.
    text = platform::readNamedFile(platform::systemName(m_ImageFile), recobase::kReadOutImageMaxBytes);
  } catch (const platform::FileError& e) {
    // A file that is not there is left to the section reader, which says so.
    if (platform::isMissing(e.Code)) return true;
    if (e.Code != EFBIG) {
      m_ImageUnreadable = qortext::fileNotRead(m_ImageFile, e);
      return false;
    }
    fault = recobase::readOutImageSizeFault(recobase::kReadOutImageMaxBytes + 1);
  }
  // A byte the file lacks would read as 0xFF, and the device would be blamed for it.
  if (fault.empty()) fault = recobase::readOutImageFault(text);
  if (fault.empty()) {
    // The sections are read from the text checked, never from the file anew.
    m_ImageText = std::move(text);
    return true;
  }
  m_ImageUnreadable = "Die Datei \"" + m_ImageFile +
                      "\" ist kein vollst\xE4ndiges ausgelesenes Ger\xE4te-Image: " + fault +
                      ".\nBitte lesen Sie das Ger\xE4t erneut aus und rekonstruieren Sie es dann.";
  return false;
}

bool TRecoQor::ReadSection(TMemoryStream* target, const char* section, Window window) {
  TStringList* lines = nullptr;
  TRecoReadHexFile reader;
  if (m_ImageText) return reader.ReadHexImage(target, *m_ImageText, section, window.first, window.last, 0);
  return reader.ReadHexFile(target, lines, m_ImageFile, section, window.first, window.last, 0);
}

bool TRecoQor::OpenSection(Block block, const char* section, Window window) {
  m_Streams[block]->Clear();
  if (ReadSection(m_Streams[block].get(), section, window))
    m_Blocks[block] =
        std::make_unique<TRecoDataManagament>(m_Streams[block].get(), window.first, window.last, 0, m_bByteOrder);
  return m_Blocks[block] != nullptr;
}

bool TRecoQor::CutBlock(Block target, Block source, Window window, std::uint32_t dataBlockSize) {
  if (!m_Blocks[source]) return false;
  m_Streams[target]->Clear();
  if (!m_Blocks[source]->GetMemoryBlock(window.first, window.last - window.first + 1, m_Streams[target].get()))
    return false;
  m_Blocks[target] = std::make_unique<TRecoDataManagament>(m_Streams[target].get(), window.first, window.last,
                                                           dataBlockSize, m_bByteOrder);
  return true;
}

bool TRecoQor::CreateDataManagementUserSoftware() {
  QOR_TRACE("TRecoQor::CreateDataManagementUserSoftware");
  return OpenSection(kUser, "UserSoftware", {qormemory::kUserImage.first, qormemory::kUserImage.last});
}

bool TRecoQor::CreateDataManagementBcuSoftware() {
  QOR_TRACE("TRecoQor::CreateDataManagementBcuSoftware");
  return OpenSection(kBcu, "BcuSoftware", {kBcuFirst, kBcuLast});
}

bool TRecoQor::CreateDataManagementTastenFunktionBlock() {
  QOR_TRACE("TRecoQor::CreateDataManagementTastenFunktionBlock");
  return CutBlock(kFunktionen, kUser, m_Funktionen, m_Funktionen.last - m_Funktionen.first + 1);
}

bool TRecoQor::CreateDataManagementTastenSperrenBlock() {
  QOR_TRACE("TRecoQor::CreateDataManagementTastenSperrenBlock");
  return CutBlock(kSperren, kUser, m_Sperren, m_Sperren.last - m_Sperren.first + 1);
}

bool TRecoQor::CreateDataManagementReglerBlock() {
  QOR_TRACE("TRecoQor::CreateDataManagementReglerBlock");
  return CutBlock(kRegler, kUser, m_Regler, m_Regler.last - m_Regler.first + 1);
}

bool TRecoQor::CreateObjektManagement(std::multimap<int, tagRecEtsDbObjectData> etsObjekte) {
  QOR_TRACE("TRecoQor::CreateObjektManagement");
  if (!m_Blocks[kBcu] || !m_Blocks[kUser]) return false;
  if (!TablesFit()) return false;
  unsigned char n = 0;
  if (!m_Blocks[kBcu]->GetByteFromAddr(kBcuFirst, n)) return false;
  if (!CutBlock(kAdressen, kBcu, {kBcuFirst, kBcuFirst + 2u * n}, 0)) return false;
  if (!CutBlock(kObjekte, kUser, m_Objekte, 0)) return false;
  if (!CutBlock(kVerbindungen, kUser, m_Verbindungen, 0)) return false;
  // Bit 7 of an object's configuration byte is where the compiler puts the
  // status-query flag, so it is read back into that flag.
  m_pObjekte = std::make_unique<TRecoObjectManagement>(
      m_Blocks[kObjekte].get(), m_Blocks[kAdressen].get(), m_Blocks[kVerbindungen].get(), m_pDatenbank.get(),
      m_pErrors.get(), m_Objekte.first, kObjectHeaderSize, kObjectDescriptorSize, 2, 3, true, 0, 0, 0, 0, 0,
      m_bByteOrder, kLinkCountSize, kLinkEntrySize, 1);
  m_pObjekte->SetListEtsDbObjectData(std::move(etsObjekte));
  // A descriptor lies only inside the counted table: the bytes after it are
  // another table's or left from an earlier download.
  m_pObjekte->SetObjectCount(m_ObjectCount);
  return true;
}

bool TRecoQor::TablesFit() {
  unsigned char n = 0;
  if (!m_Blocks[kBcu]->GetByteFromAddr(kBcuFirst, n)) return false;
  // The length byte counts the entries of 2 bytes after it, the device's own
  // address (entry 0) first: a full table of 112 group addresses (length 113)
  // ends on the window's last byte. A table that would run past the BCU's
  // memory cannot be read, nor one of length 0, which lacks even the device's
  // own address. A BCU without an application reads its erased length byte
  // 0xFF; any other such length belongs to an application whose table is
  // damaged.
  const bool addressesFit = n != 0 && kBcuFirst + 2u * n <= kBcuLast;
  if (n == 0xFF && !addressesFit) {
    m_TablesUnreadable =
        "Im Ger\xE4t ist keine Applikation geladen: die L\xE4nge der Gruppenadress-Tabelle (0xFF an Adresse 0x0116) "
        "passt nicht in den Speicher der BCU.\nBitte laden Sie das Ger\xE4t zuerst mit einem Download und "
        "rekonstruieren Sie es dann.";
    return false;
  }
  AnsiString damaged;
  if (!addressesFit)
    damaged += damagedTable("Gruppenadress-Tabelle") + "ihre L\xE4nge (" + hexByte(n) +
               (n == 0 ? " an Adresse 0x0116) l\xE4sst keinen Platz f\xFCr die physikalische Adresse des Ger\xE4ts.\n"
                       : " an Adresse 0x0116) passt nicht in den Speicher der BCU.\n");
  // The application keeps the length a second time in the user memory: two
  // copies that disagree leave no telling which one is right.
  unsigned char copy = 0;
  if (!m_Blocks[kUser]->GetByteFromAddr(qormemory::kUserGroupAddressTableSize, copy)) return false;
  if (copy != n)
    damaged += damagedTable("Gruppenadress-Tabelle") + "ihre L\xE4nge (" + hexByte(n) +
               " an Adresse 0x0116) und deren Kopie (" + hexByte(copy) + " an Adresse " +
               hexWord(qormemory::kUserGroupAddressTableSize) + ") stimmen nicht \xFC" + "berein.\n";
  // An erased entry (0xFFFF) inside the counted table is no group address:
  // read as one it would become an internal address the device never had.
  if (addressesFit) {
    unsigned erased = 0;
    unsigned firstErased = 0;
    for (unsigned i = 1; i < n; ++i) {
      const std::uint32_t at = kBcuFirst + 1 + 2 * i;
      unsigned char high = 0;
      unsigned char low = 0;
      if (!m_Blocks[kBcu]->GetByteFromAddr(at, high) || !m_Blocks[kBcu]->GetByteFromAddr(at + 1, low)) return false;
      if (high != 0xFF || low != 0xFF) continue;
      if (erased++ == 0) firstErased = i;
    }
    if (erased > 0) {
      damaged += damagedTable("Gruppenadress-Tabelle") + "ihre Gruppenadresse " + IntToStr(firstErased) +
                 " (an Adresse " + hexWord(kBcuFirst + 1 + 2 * firstErased) + ") ist gel\xF6scht (0xFFFF).";
      if (erased == 2) damaged += " Ebenso eine weitere Gruppenadresse.";
      if (erased > 2) damaged += " Ebenso " + IntToStr(erased - 1) + " weitere Gruppenadressen.";
      damaged += "\n";
    }
  }
  // The counts of the object and association tables bound every entry read
  // after them: a count whose entries would run past the table's window
  // would read the next table's bytes as its own.
  struct UserTable {
    Window window;
    std::uint32_t header, entry;
    const char* table;
    const char* entries;
    unsigned char count = 0;
    bool fits = false;
  } objects{m_Objekte, kObjectHeaderSize, kObjectDescriptorSize, "Objekt-Tabelle", "Objekte"},
      links{m_Verbindungen, kLinkCountSize, kLinkEntrySize, "Verbindungs-Tabelle", "Verbindungen"};
  for (UserTable* t : {&objects, &links}) {
    if (!m_Blocks[kUser]->GetByteFromAddr(t->window.first, t->count)) return false;
    if (t == &objects) m_ObjectCount = t->count;
    const std::uint32_t room = (t->window.last - t->window.first + 1 - t->header) / t->entry;
    t->fits = t->count <= room;
    if (t->fits) continue;
    damaged += damagedTable(t->table) + "ihre L\xE4nge (" + hexByte(t->count) + " an Adresse " +
               hexWord(t->window.first) + ") passt nicht in ihren Speicher " + hexWord(t->window.first) + " bis " +
               hexWord(t->window.last) + ", der h\xF6" + "chstens " + IntToStr(room) + " " + t->entries + " fasst.\n";
  }
  // Each association names an object below the object count and a group
  // address of the address table (1 to its length - 1; 0 is the device's own
  // address): one that points past them would hand on objects and group
  // addresses the device does not have. Checked against the tables whose
  // lengths fit; the first such entry of each kind is named, the others
  // counted.
  if (links.fits) {
    PastTheTable pastObjects, pastAddresses;
    for (unsigned j = 1; j <= links.count; ++j) {
      const std::uint32_t entry = links.window.first + kLinkCountSize + kLinkEntrySize * (j - 1);
      unsigned char address = 0;
      unsigned char object = 0;
      if (!m_Blocks[kUser]->GetByteFromAddr(entry, address) || !m_Blocks[kUser]->GetByteFromAddr(entry + 1, object))
        return false;
      if (objects.fits && object >= objects.count) pastObjects.add(j, entry, object);
      if (addressesFit && (address == 0 || address >= n)) pastAddresses.add(j, entry, address);
    }
    damaged += pastObjects.text("das Objekt ", objectsHeld(objects.count));
    damaged += pastAddresses.text("die Gruppenadresse ", addressesHeld(addressesFit ? n - 1u : 0));
  }
  if (damaged.empty()) return true;
  m_TablesUnreadable =
      damaged + "Bitte laden Sie das Ger\xE4t erneut mit einem Download und rekonstruieren Sie es dann.";
  return false;
}

AnsiString TRecoQor::ObjectPastCountText() const {
  if (!m_pObjekte) return {};
  const TRecoObjectManagement::tagObjectPastCount& past = m_pObjekte->ObjectPastCount();
  if (past.ObjectNumber < 0) return {};
  AnsiString object = "das Objekt " + IntToStr(past.ObjectNumber);
  if (!past.ParentName.empty() && !past.Name.empty())
    object += " (" + past.ParentName + ": " + past.Name + ")";
  else if (!past.ParentName.empty() || !past.Name.empty())
    object += " (" + past.ParentName + past.Name + ")";
  return damagedTable("Objekt-Tabelle") + "die Parameter des Ger\xE4ts verwenden " + object + ", ihre L\xE4nge (" +
         hexByte(m_ObjectCount) + " an Adresse " + hexWord(m_Objekte.first) + ") z\xE4hlt aber " +
         objectsCounted(m_ObjectCount) +
         ".\nBitte laden Sie das Ger\xE4t erneut mit einem Download und rekonstruieren Sie es dann.";
}

bool TRecoQor::RecoQorSystemParam(const AnsiString& systemText, int anzahlTasten, bool v7704) {
  QOR_TRACE("TRecoQor::RecoQorSystemParam");
  TMemoryStream stream;
  if (!m_Blocks[kUser] || !m_Blocks[kUser]->GetMemoryBlock(m_System.first, m_System.last - m_System.first + 1, &stream))
    return false;
  TRecoDataManagament block(&stream, m_System.first, m_System.last, 0, m_bByteOrder);
  TRecoQorSystem system(m_Blocks[kUser].get(), &block, m_pDatenbank.get(), systemText, m_pErrors.get(),
                        m_pObjekte.get(), anzahlTasten, v7704);
  return system.RecoParameter();
}

bool TRecoQor::RecoQorTastenParam(int anzahlTasten) {
  QOR_TRACE("TRecoQor::RecoQorTastenParam");
  if (!CreateDataManagementTastenFunktionBlock() || !CreateDataManagementTastenSperrenBlock()) return false;
  for (int i = 1; i <= anzahlTasten; ++i) {
    TRecoQorTasten taste(m_Blocks[kUser].get(), m_Blocks[kFunktionen].get(), m_pDatenbank.get(),
                         Sprqormodel::Text(Sprqormodel::TasteName) + " " + IntToStr(i), m_pErrors.get(),
                         m_Blocks[kSperren].get(), m_pObjekte.get(), i, anzahlTasten);
    if (!taste.RecoParameter()) return false;
  }
  return true;
}

bool TRecoQor::RecoQorReglerParam(bool v7704) {
  QOR_TRACE("TRecoQor::RecoQorReglerParam");
  if (!CreateDataManagementReglerBlock()) return false;
  m_FirmwareId = GetFirmwareId();
  TRecoQorStetigregler regler(m_Blocks[kUser].get(), m_Blocks[kRegler].get(), m_pDatenbank.get(),
                              Sprqormodel::Text(Sprqormodel::StetigreglerName), m_pErrors.get(), m_pObjekte.get(),
                              m_FirmwareId, v7704);
  return regler.RecoParameter();
}

unsigned short TRecoQor::GetFirmwareId() {
  QOR_TRACE("TRecoQor::GetFirmwareId");
  TMemoryStream stream;
  if (!ReadSection(&stream, "FirmwareId", {qormemory::kFirmwareVersion, qormemory::kFirmwareVersion + 1u}) ||
      stream.Size() < 2)
    return 0;
  // Low byte first.
  return static_cast<unsigned short>(stream.Memory()[0] | (stream.Memory()[1] << 8));
}

bool TRecoQor::RecoDeviceImage(TMemoryStream* output, bool save, const AnsiString& saveFile,
                               const AnsiString& systemText, const AnsiString& versionText, int anzahlTasten,
                               std::multimap<int, tagRecEtsDbObjectData> etsObjekte, AnsiString& errorText) {
  QOR_TRACE("TRecoQor::RecoDeviceImage");
  if (!output || !m_pDatenbank) return false;
  int failed = 0;
  try {
    if (!ImageFileWhole() || !CreateDataManagementUserSoftware())
      failed = 24211;
    else if (!CreateDataManagementBcuSoftware())
      failed = 24222;
    else if (!CreateObjektManagement(std::move(etsObjekte)))
      failed = 24223;
    else if (!RecoQorSystemParam(systemText, anzahlTasten, m_b7704))
      failed = 24212;
    else if (!RecoQorTastenParam(anzahlTasten))
      failed = Sprqormodel::RekonstruktionTastenFehler;
    else if (!RecoQorReglerParam(m_b7704))
      failed = Sprqormodel::RekonstruktionReglerFehler;
    else if (!m_pDatenbank->Write(output, versionText))
      failed = 24213;
  } catch (...) {
    // A record the database cannot take (out of handles) ends the run like a failed step.
    failed = 24249;
  }
  if (failed != 0) {
    errorText = failed >= Sprrecobase::kFirstId ? Sprrecobase::Text(failed) : Sprqormodel::Text(failed);
    if (failed == 24211 && !m_ImageUnreadable.empty()) errorText = m_ImageUnreadable;
    if (failed == 24223 && !m_TablesUnreadable.empty()) errorText = m_TablesUnreadable;
    // A decoder that stopped at an object past the object count failed for the damaged table, not for its own step.
    if (const AnsiString past = ObjectPastCountText(); !past.empty()) errorText = past;
    return false;
  }
  if (save) {
    try {
      output->SaveToFile(saveFile);
    } catch (const platform::FileError& e) {
      // Asked for and not written: the run failed, and its defaulted parameters are not shown.
      output->Clear();
      errorText = qortext::fileNotWritten(saveFile, e.Code);
      return false;
    }
  }
  m_pErrors->ShowErrors();
  return true;
}

bool TRecoQor::CreateCommunicationPart(const AnsiString& file) {
  QOR_TRACE("TRecoQor::CreateCommunicationPart");
  TMemoryStream stream;
  TStringList lines;
  int failed = 0;
  if (!ImageFileWhole() || !CreateDataManagementUserSoftware())
    failed = 24211;
  else if (!CreateDataManagementBcuSoftware())
    failed = 24222;
  else if (!CreateObjektManagement({}))
    failed = 24223;
  if (failed != 0) {
    recobase::showDetailMessageBox(Sprrecobase::Text(failed), Sprqormodel::Text(Sprqormodel::RaumController),
                                   failed == 24223 ? m_TablesUnreadable : m_ImageUnreadable, "RecoQor", __LINE__,
                                   "TRecoQor::CreateCommunicationPart", recobase::kIconError);
    return false;
  }
  TRecoDataManagament& adressen = *m_Blocks[kAdressen];
  TRecoDataManagament& verbindungen = *m_Blocks[kVerbindungen];
  TRecoDataManagament& objekte = *m_Blocks[kObjekte];

  lines.Add("[Group_Address_Entry]");
  unsigned char n = 0;
  if (!adressen.GetByte(0, n)) return false;
  // The length counts the device's own address; the object management refused a length of 0.
  const auto g = static_cast<unsigned char>(n - 1);
  lines.Add("NumberOfGroupAddresses=" + IntToStr(g));
  std::map<int, unsigned short> indexToAddress;
  for (int i = 1; i <= g; ++i) {
    unsigned short address = 0;
    if (!adressen.GetWord(static_cast<std::uint32_t>(2 * i + 1), address)) return false;
    lines.Add(IntToStr(i) + "=" + IntToStr(address));
    indexToAddress[i] = address;
  }

  lines.Add("[Group_Association_Entry]");
  unsigned char m = 0;
  if (!verbindungen.GetByte(0, m)) return false;
  lines.Add("NumberOfAssociation=" + IntToStr(m));
  std::set<int> used;
  for (int j = 1; j <= m; ++j) {
    unsigned char objectNumber = 0;
    unsigned char index = 0;
    if (!verbindungen.GetByte(static_cast<std::uint32_t>(2 * j), objectNumber)) return false;
    if (!verbindungen.GetByte(static_cast<std::uint32_t>(2 * j - 1), index)) return false;
    lines.Add(IntToStr(j) + "_ObjectNumber=" + IntToStr(objectNumber));
    lines.Add(IntToStr(j) + "_NumberGaConnection=" + IntToStr(index));
    used.insert(objectNumber);
    bool firstIsIntern = false;
    std::list<unsigned short> external;
    std::list<unsigned short> internal;
    m_pObjekte->GetObjektGroupAddresses(objectNumber, firstIsIntern, external, internal);
    // An object without an external address sends on none of its links.
    AnsiString sending;
    const auto it = indexToAddress.find(index);
    if (it != indexToAddress.end() && !external.empty()) sending = it->second == external.front() ? "1" : "0";
    lines.Add(IntToStr(j) + "_fSending=" + sending);
  }

  unsigned char k = 0;
  if (!objekte.GetByte(0, k)) return false;
  lines.Add("[Group_Object_Entry]");
  lines.Add("NumberOfObjects=" + IntToStr(k));
  for (int o = 0; o < k; ++o) {
    unsigned char configuration = 0;
    unsigned char type = 0;
    unsigned char length = 0;
    m_pObjekte->GetObjektData(o, configuration, type, length);
    lines.Add("Object-Number=" + IntToStr(o));
    lines.Add(IntToStr(o) + "_fPresent=" + (used.count(o) ? "1" : "0"));
    lines.Add(IntToStr(o) + "_Flags=" + IntToStr(configuration));
    lines.Add(IntToStr(o) + "_DataPointType=" + IntToStr(type));
    lines.Add(IntToStr(o) + "_LengthInBits=" + IntToStr(length));
  }
  stream.Clear();
  const AnsiString text = lines.Text();
  stream.WriteBuffer(text.data(), static_cast<int>(text.size()));
  stream.SetPosition(0);
  try {
    stream.SaveToFile(file);
  } catch (const platform::FileError& e) {
    qorreco::showFileNotWritten(file, e.Code);
    return false;
  }
  return true;
}

std::vector<std::pair<int, std::uint16_t>> TRecoQor::LinksWithoutObject() const {
  std::vector<std::pair<int, std::uint16_t>> links;
  if (!m_pObjekte || !m_Blocks[kUser]) return links;
  std::list<TDatenStruktur*> records;
  m_pDatenbank->Filter("Typ", recordtype::kEtsObjekt, records);
  std::set<int> made;
  for (const TDatenStruktur* r : records) made.insert(r->Param4);
  unsigned char count = 0;
  if (!m_Blocks[kUser]->GetByteFromAddr(m_Verbindungen.first, count)) return links;
  std::set<int> objects;
  for (unsigned j = 1; j <= count; ++j) {
    unsigned char object = 0;
    if (m_Blocks[kUser]->GetByteFromAddr(m_Verbindungen.first + kLinkCountSize + kLinkEntrySize * (j - 1) + 1,
                                         object) &&
        made.count(object) == 0)
      objects.insert(object);
  }
  for (const int object : objects) {
    bool firstIsIntern = false;
    std::list<unsigned short> external, internal;
    m_pObjekte->GetObjektGroupAddresses(object, firstIsIntern, external, internal);
    for (const unsigned short a : external) links.emplace_back(object, a);
    for (const unsigned short a : internal) links.emplace_back(object, a);
  }
  return links;
}
