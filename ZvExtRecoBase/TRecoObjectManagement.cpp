/*
 * Decodes the three communication tables of a device image and builds database records from them.
 * The constructor walks the link table once and sorts the addresses it finds into a map keyed by
 * object number. CreateObjektDatensatz later copies one descriptor out of the object table, fills
 * a record from its bytes and from the ETS entries, and spreads the mapped addresses over a chain
 * of continuation records. An object count and the ETS entries therefore have to be set before the
 * first record is created. Bytes that cannot be read mostly become defaults, many of them noted in
 * the error list, instead of stopping the run.
 */
#include "TRecoObjectManagement.h"

#include <memory>
#include <utility>
#include <vector>

#include "DetailMessageBox.h"
#include "Prompt.h"
#include "Sprmivoets.h"
#include "Sprrecobase.h"
#include "TMemoryStream.h"
#include "TMivoDatenbank.h"
#include "TRecoDataManagament.h"
#include "TRecoErrors.h"
#include "Trace.h"

namespace {

const char* const kSource = "RecoObjectManagement";

void showLayoutError(const char* text, int line, const char* operation) {
  recobase::showDetailMessageBox(text, "Error", "", kSource, line, operation, recobase::kIconError);
}

// A view over one object descriptor, copied out of the object table.
struct Descriptor {
  // Declared before the view, which reads from this stream: members are destroyed in reverse
  // order, so the view goes first. The struct is kept on the heap so that the stream's address
  // stays fixed while the view points to it.
  TMemoryStream stream;
  std::unique_ptr<TRecoDataManagament> view;
};

}  // namespace

// The tables, the database and the error list stay the caller's and must outlive this object,
// which keeps only the pointers. The layout values describe offsets and sizes in bytes, apart from
// the bit counts and shifts.
TRecoObjectManagement::TRecoObjectManagement(
    TRecoDataManagament* objektTabelle, TRecoDataManagament* grpAdrTabelle, TRecoDataManagament* linkTabelle,
    TMivoDatenbank* datenbank, TRecoErrors* errors, unsigned long dwObjectTableAddr, unsigned char ucObjectHeaderSize,
    unsigned char ucObjectDescriptorSize, unsigned char ucConfigBytePos, unsigned char ucTypeBytePos,
    bool bBit7IsStatus, unsigned char ucRamOffsetPos, unsigned char ucRamOffsetSize, unsigned char ucRamBitPos,
    unsigned char ucRamBitCount, unsigned char ucRamBitShift, bool bByteOrder, unsigned char ucLinkCountSize,
    unsigned char ucLinkEntrySize, unsigned char ucLinkGaNrSize)
    : m_pObjektTabelle(objektTabelle),
      m_pGrpAdrTabelle(grpAdrTabelle),
      m_pLinkTabelle(linkTabelle),
      m_pDatenbank(datenbank),
      m_pErrors(errors),
      m_dwObjectTableAddr(dwObjectTableAddr),
      m_ucObjectHeaderSize(ucObjectHeaderSize),
      m_ucObjectDescriptorSize(ucObjectDescriptorSize),
      m_ucConfigBytePos(ucConfigBytePos),
      m_ucTypeBytePos(ucTypeBytePos),
      m_bBit7IsStatus(bBit7IsStatus),
      m_ucRamOffsetPos(ucRamOffsetPos),
      m_ucRamOffsetSize(ucRamOffsetSize),
      m_ucRamBitPos(ucRamBitPos),
      m_ucRamBitCount(ucRamBitCount),
      m_ucRamBitShift(ucRamBitShift),
      m_bByteOrder(bByteOrder),
      m_ucLinkCountSize(ucLinkCountSize),
      m_ucLinkEntrySize(ucLinkEntrySize),
      m_ucLinkGaNrSize(ucLinkGaNrSize) {
  QOR_TRACE("TRecoObjectManagement::TRecoObjectManagement");
  // Runs last because decoding the link table needs the count, entry and number sizes set above.
  FillListGroupAddresses();
}

TRecoObjectManagement::~TRecoObjectManagement() { QOR_TRACE("TRecoObjectManagement::~TRecoObjectManagement"); }

// Reads a field whose width is known only from the layout and widens it to unsigned long. The byte
// order is that of the block's own view. On a refused read or a size outside 1 to 4 the answer is
// false and value keeps what it held.
bool TRecoObjectManagement::ReadValue(TRecoDataManagament* block, unsigned long offset, int size,
                                      unsigned long& value) {
  switch (size) {
    case 1: {
      unsigned char byte = 0;
      if (!block->GetByte(static_cast<std::uint32_t>(offset), byte)) return false;
      value = byte;
      return true;
    }
    case 2: {
      unsigned short word = 0;
      if (!block->GetWord(static_cast<std::uint32_t>(offset), word)) return false;
      value = word;
      return true;
    }
    case 3:
    case 4: {
      std::uint32_t dword = 0;
      if (!block->GetDWord(static_cast<std::uint32_t>(offset), dword)) return false;
      value = dword;
      return true;
    }
    default:
      return false;
  }
}

// A missing table, a count size outside 1 to 4 and a refused read all answer 0, so
// FillListGroupAddresses then simply has no entries to walk.
int TRecoObjectManagement::GetLengthLinkTable() {
  QOR_TRACE("TRecoObjectManagement::GetLengthLinkTable");
  if (!m_pLinkTabelle) return 0;
  if (m_ucLinkCountSize < 1 || m_ucLinkCountSize > 4) {
    showLayoutError("Can't read Link count from link table!", __LINE__, "TRecoObjectManagement::GetLengthLinkTable");
    return 0;
  }
  unsigned long count = 0;
  if (!ReadValue(m_pLinkTabelle, 0, m_ucLinkCountSize, count)) return 0;
  return static_cast<int>(count);
}

bool TRecoObjectManagement::GetObjectNrAndLinkedGaNr(int entry, int& objectNumber, int& gaNumber, bool& direct) {
  QOR_TRACE("TRecoObjectManagement::GetObjectNrAndLinkedGaNr");
  direct = false;
  // Entries follow the count field without a gap. With a 1-byte count and 2-byte entries, entry 3
  // starts at (3 - 1) * 2 + 1 = 5.
  const auto start = static_cast<std::uint16_t>((entry - 1) * m_ucLinkEntrySize + m_ucLinkCountSize);
  // What the group-address number leaves of the entry is the object number, stored behind it: a
  // 2-byte entry with a 1-byte number has the object number in its second byte.
  const int objectSize = m_ucLinkEntrySize - m_ucLinkGaNrSize;
  if (objectSize < 1 || objectSize > 4) {
    showLayoutError("Can't read Object-Number from link table descriptor!", __LINE__,
                    "TRecoObjectManagement::GetObjectNrAndLinkedGaNr");
    return false;
  }
  unsigned long value = 0;
  // The object number is read first, so when the second read fails objectNumber has already been
  // changed although the answer is false.
  if (!ReadValue(m_pLinkTabelle, start + m_ucLinkGaNrSize, objectSize, value)) return false;
  objectNumber = static_cast<int>(value);
  if (m_ucLinkGaNrSize < 1 || m_ucLinkGaNrSize > 4) {
    showLayoutError("Can't read link-Number from link table descriptor!", __LINE__,
                    "TRecoObjectManagement::GetObjectNrAndLinkedGaNr");
    return false;
  }
  if (!ReadValue(m_pLinkTabelle, start, m_ucLinkGaNrSize, value)) return false;
  gaNumber = static_cast<int>(value);
  // A 2-byte number with bit 15 set is the address itself and no index: 0x8005 is taken directly,
  // while 0x0005 means entry 5 of the group-address table. As IsGroupAddressIntern tests the same
  // bit, a direct address is always an internal one.
  if (m_ucLinkGaNrSize == 2 && (value & 0x8000) != 0) direct = true;
  return true;
}

// The map is not cleared first, so another call would append the same addresses again; the
// constructor makes the one call needed. Without a link table or a group-address table the map
// stays empty.
void TRecoObjectManagement::FillListGroupAddresses() {
  QOR_TRACE("TRecoObjectManagement::FillListGroupAddresses");
  if (!m_pLinkTabelle || !m_pGrpAdrTabelle) return;
  // The table's length byte counts the device's own address as number 0.
  unsigned char tableLength = 0;
  if (!m_pGrpAdrTabelle->GetByte(0, tableLength)) return;
  const int entries = GetLengthLinkTable();
  for (int e = 1; e <= entries; ++e) {
    int objectNumber = 0;
    int gaNumber = 0;
    bool direct = false;
    // An entry that cannot be decoded is passed over, and the entries after it are still taken.
    if (!GetObjectNrAndLinkedGaNr(e, objectNumber, gaNumber, direct)) continue;
    unsigned short address = 0;
    if (direct) {
      address = static_cast<unsigned short>(gaNumber);
    } else {
      // With a length byte of 4 the usable numbers are 1 to 3, as number 0 is included in the
      // length.
      if (gaNumber < 1 || gaNumber >= tableLength) {
        if (m_pErrors)
          m_pErrors->ErrorDefaultParam(Sprmivoets::Text(Sprmivoets::Nummer) + " " + IntToStr(objectNumber),
                                       Sprmivoets::Text(Sprmivoets::Gruppenadressen),
                                       Sprmivoets::Text(Sprmivoets::Frei), "");
        continue;
      }
      // One length byte comes first, then two bytes per address: number 0 is at offset 1, number 1
      // at offset 3, number 2 at offset 5. A refused read here ends the whole walk, but the
      // addresses collected so far stay.
      if (!m_pGrpAdrTabelle->GetWord(static_cast<std::uint32_t>(2 * gaNumber + 1), address)) break;
    }
    auto it = m_GroupAddresses.find(objectNumber);
    if (it == m_GroupAddresses.end()) {
      tagGROUP_ADDRESS entry;
      // Set only when the object gets its first address, so it tells the kind of the first link in
      // table order; later links leave it alone.
      entry.FirstIsIntern = IsGroupAddressIntern(address);
      it = m_GroupAddresses.emplace(objectNumber, std::move(entry)).first;
    }
    if (IsGroupAddressIntern(address))
      it->second.InternGroupAddresses.push_back(address);
    else
      it->second.GroupAddresses.push_back(address);
  }
}

// Hands out copies of the lists. For an object without links both lists come back empty and
// firstIsInternal keeps the caller's value.
void TRecoObjectManagement::GetObjektGroupAddresses(int objectNumber, bool& firstIsInternal,
                                                    std::list<unsigned short>& external,
                                                    std::list<unsigned short>& internal) {
  QOR_TRACE("TRecoObjectManagement::GetObjektGroupAddresses");
  external.clear();
  internal.clear();
  auto it = m_GroupAddresses.find(objectNumber);
  if (it == m_GroupAddresses.end()) return;
  external = it->second.GroupAddresses;
  internal = it->second.InternGroupAddresses;
  firstIsInternal = it->second.FirstIsIntern;
}

unsigned char TRecoObjectManagement::LengthInBits(unsigned char valueType) {
  static constexpr unsigned char kLengths[16] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 48, 64, 80, 112, 0};
  // The type is the index into the table: type 7 gives 8 bits, type 8 gives 16. The range check
  // keeps larger values from reading past its 16 entries.
  return valueType < 16 ? kLengths[valueType] : 0;
}

namespace {

// Copies one descriptor into its own stream and opens a view limited to it, so a field position
// beyond the descriptor is refused instead of reading into the next one. Answers null without a
// table, for size 0 or when the bytes cannot be copied.
std::unique_ptr<Descriptor> openDescriptor(TRecoDataManagament* table, unsigned long address, unsigned char size,
                                           bool byteOrder) {
  if (!table || size == 0) return nullptr;
  auto descriptor = std::make_unique<Descriptor>();
  if (!table->GetMemoryBlock(static_cast<std::uint32_t>(address), size, &descriptor->stream)) return nullptr;
  // The end address is the last byte that belongs to the descriptor: 4 bytes at 0x0100 end at
  // 0x0103.
  descriptor->view =
      std::make_unique<TRecoDataManagament>(&descriptor->stream, static_cast<std::uint32_t>(address),
                                            static_cast<std::uint32_t>(address + size - 1), 0, byteOrder);
  return descriptor;
}

}  // namespace

// On false the outputs are untouched. Once the descriptor is open the answer is true even if a
// byte cannot be read; that byte then counts as 0, which for the type means a length of 1 bit.
bool TRecoObjectManagement::GetObjektData(int objectNumber, unsigned char& configuration, unsigned char& valueType,
                                          unsigned char& lengthInBits) {
  QOR_TRACE("TRecoObjectManagement::GetObjektData");
  if (objectNumber < 0 || !Counted(objectNumber)) return false;
  // Descriptors lie one after another behind the table header: with the table at 0x0200, a 3-byte
  // header and 4-byte descriptors, object 5 is at 0x0200 + 3 + 20 = 0x0217.
  const unsigned long address =
      m_dwObjectTableAddr + m_ucObjectHeaderSize + static_cast<unsigned long>(m_ucObjectDescriptorSize) * objectNumber;
  auto descriptor = openDescriptor(m_pObjektTabelle, address, m_ucObjectDescriptorSize, m_bByteOrder);
  if (!descriptor) return false;
  configuration = 0;
  valueType = 0;
  if (!descriptor->view->GetByte(m_ucConfigBytePos, configuration)) configuration = 0;
  if (!descriptor->view->GetByte(m_ucTypeBytePos, valueType)) valueType = 0;
  lengthInBits = LengthInBits(valueType);
  return true;
}

namespace {

void showRamError(const char* operation, const char* what, int line) {
  const AnsiString text =
      AnsiString(operation) + what + "\n" + "\n" + "File: " + kSource + "\n" + "Line: " + IntToStr(line);
  platform::messageBox(text, Sprmivoets::Text(Sprmivoets::Fehler), platform::Buttons::Ok, platform::Icon::Error);
}

}  // namespace

bool TRecoObjectManagement::GetRamOffsetByte(TRecoDataManagament* descriptor, int& offset) {
  QOR_TRACE("TRecoObjectManagement::GetRamOffsetByte");
  offset = 0;
  // Size 0 means that the layout has no such field; the offset is then 0 and that is no error. A
  // refused read also leaves 0 and answers true, so false stands only for an unusable layout size.
  if (m_ucRamOffsetSize == 0) return true;
  if (m_ucRamOffsetSize > 4) {
    showRamError("TRecoObjectManagement::GetRamOffsetByte", ": Can't read Ram-Offset-Byte!\n", __LINE__);
    return false;
  }
  unsigned long value = 0;
  if (ReadValue(descriptor, m_ucRamOffsetPos, m_ucRamOffsetSize, value)) offset = static_cast<int>(value);
  return true;
}

bool TRecoObjectManagement::GetRamOffsetBit(TRecoDataManagament* descriptor, int& bit) {
  QOR_TRACE("TRecoObjectManagement::GetRamOffsetBit");
  bit = 0;
  if (m_ucRamBitCount == 0) return true;
  if (m_ucRamBitCount > 8) {
    showRamError("TRecoObjectManagement::GetRamOffsetBit", ": Can't read Ram-Offset-Bit!\n", __LINE__);
    return false;
  }
  unsigned char value = 0;
  // m_ucRamBitPos is the byte offset within the descriptor and m_ucRamBitShift the lowest bit in
  // that byte: shift 5 with count 3 takes bits 5 to 7.
  if (descriptor->GetBits(m_ucRamBitPos, m_ucRamBitShift, m_ucRamBitCount, value)) bit = value;
  return true;
}

// Adds to the entries already held and replaces none; one object number may have several entries,
// told apart by Auswahl.
void TRecoObjectManagement::SetListEtsDbObjectData(std::multimap<int, tagRecEtsDbObjectData> liste) {
  QOR_TRACE("TRecoObjectManagement::SetListEtsDbObjectData");
  m_EtsObjects.insert(liste.begin(), liste.end());
}

// Looks among the entries of the object number for the one whose Auswahl equals value17. If object
// 3 has entries with Auswahl 1 and 2, a value17 of 2 picks the second. When both values are 0, or
// nothing matches, the answer is false and the outputs stay as they were.
bool TRecoObjectManagement::GetObjectEtsDbData(int objectNumber, int value16, int value17, long& etsObjectId,
                                               AnsiString& name, AnsiString&) {
  QOR_TRACE("TRecoObjectManagement::GetObjectEtsDbData");
  if (m_EtsObjects.empty() || (value16 == 0 && value17 == 0)) return false;
  auto it = m_EtsObjects.find(objectNumber);
  if (it == m_EtsObjects.end()) return false;
  while (it->second.Auswahl != value17) {
    ++it;
    // The entries of one number are neighbours in the multimap, so the search ends at the first
    // entry of another object.
    if (it == m_EtsObjects.end() || it->second.ObjektNummer != objectNumber) return false;
  }
  etsObjectId = it->second.EtsObjektId;
  // A name given by the caller wins over the one from the ETS data.
  if (name.empty()) name = it->second.Name;
  return true;
}

// Keeps one record per internal address, shared by the objects linked to it: a record with this
// address in Param10 is reused as it is, so its group type stays that of the object that created
// it. Answers 0 when no record could be made.
int TRecoObjectManagement::InternRecordHandle(unsigned short address, int groupType, bool first) {
  if (TDatenStruktur* found = m_pDatenbank->Find("Param10", static_cast<int>(address))) return found->Handle;
  TDatenStruktur* record = m_pDatenbank->CreateDatensatz(1, recordtype::kInternGrpSub, 0);
  if (!record) return 0;
  record->Name = Sprrecobase::Text(24253);
  record->Param10 = address;
  record->Param11 = groupType;
  // Only an object's first internal address sets Param1, with bit 15 removed: 0x8005 is stored as
  // 5.
  if (first) record->Param1 = address & 0x7FFF;
  return record->Handle;
}

// Answers true as soon as the object's own record exists, even if a continuation record could not
// be made afterwards. On false no record has been created.
bool TRecoObjectManagement::CreateObjektDatensatz(int objectNumber, int parent, AnsiString name,
                                                  AnsiString functionText, int param1, int param9, int param13,
                                                  int value16, int value17, int param18, bool bool10,
                                                  TEnumMemoryDirection direction, bool otherBit7Flag) {
  QOR_TRACE("TRecoObjectManagement::CreateObjektDatensatz");
  if (!m_pDatenbank || !m_pObjektTabelle || objectNumber < 0) return false;
  if (!Counted(objectNumber)) {
    // Only the first object past the count is kept, with whatever name the ETS data gives for it;
    // later ones are refused without changing it.
    if (m_ObjectPastCount.ObjectNumber < 0) {
      long etsId = 0;
      GetObjectEtsDbData(objectNumber, value16, value17, etsId, name, functionText);
      m_ObjectPastCount.ObjectNumber = objectNumber;
      m_ObjectPastCount.Name = name;
      if (const TDatenStruktur* owner = m_pDatenbank->GetByHandle(parent)) m_ObjectPastCount.ParentName = owner->Name;
    }
    return false;
  }
  const unsigned long address =
      m_dwObjectTableAddr + m_ucObjectHeaderSize + static_cast<unsigned long>(m_ucObjectDescriptorSize) * objectNumber;
  auto descriptor = openDescriptor(m_pObjektTabelle, address, m_ucObjectDescriptorSize, m_bByteOrder);
  // The descriptor is opened before the record is created, so that an unreadable one leaves no
  // empty record in the database.
  if (!descriptor) return false;
  TRecoDataManagament& view = *descriptor->view;

  TDatenStruktur* objekt = m_pDatenbank->CreateDatensatz(1, recordtype::kEtsObjekt, parent);
  if (!objekt) return false;
  objekt->Param4 = objectNumber;
  long etsId = 0;
  GetObjectEtsDbData(objectNumber, value16, value17, etsId, name, functionText);
  objekt->Name = name;
  objekt->Param3 = static_cast<int>(etsId);
  objekt->Param1 = param1;
  objekt->String2 = functionText;
  objekt->Param9 = param9;
  objekt->Param13 = param13;
  objekt->Param16 = value16;
  objekt->Param17 = value17;
  objekt->Param18 = param18;
  objekt->Bool10 = bool10;
  // Both calls set their field to 0 before reading, so their answers need no check here.
  GetRamOffsetByte(&view, objekt->Param11);
  GetRamOffsetBit(&view, objekt->Param12);

  // Reads one bit of the configuration byte. A bit that cannot be read counts as off and is noted
  // in the error list, if there is one.
  const auto readFlag = [&](unsigned char bit, int textId, bool& flag) {
    unsigned char value = 0;
    if (view.GetBits(m_ucConfigBytePos, bit, 1, value)) {
      flag = value != 0;
    } else {
      flag = false;
      if (m_pErrors)
        m_pErrors->ErrorDefaultParam(objekt->Name, Sprmivoets::Text(textId), Sprmivoets::Text(Sprmivoets::Aus), "");
    }
  };
  readFlag(2, Sprmivoets::Kommunikation, objekt->Bool4);
  readFlag(3, Sprmivoets::Lesen, objekt->Bool5);
  readFlag(4, Sprmivoets::Schreiben, objekt->Bool7);
  readFlag(6, Sprmivoets::Uebertragen, objekt->Bool6);
  // Bit 7 has one of two meanings, depending on the device. The flag it does not carry is absent
  // from the descriptor and is taken from the caller's otherBit7Flag.
  if (m_bBit7IsStatus) {
    readFlag(7, Sprmivoets::Statusabfrage, objekt->Bool3);
    objekt->Bool8 = otherBit7Flag;
  } else {
    readFlag(7, Sprmivoets::Aktualisieren, objekt->Bool8);
    objekt->Bool3 = otherBit7Flag;
  }

  unsigned char type = 0xFF;
  const bool typeRead = view.GetByte(m_ucTypeBytePos, type);
  if (typeRead && type <= 15) {
    // Stored one higher so that 0 is free for a type that is unreadable or above 15: type 7
    // becomes 8.
    objekt->Param8 = type + 1;
  } else {
    objekt->Param8 = 0;
    if (m_pErrors)
      m_pErrors->ErrorDefaultParam(objekt->Name, Sprmivoets::Text(Sprmivoets::Objekttyp),
                                   Sprmivoets::Text(Sprmivoets::Unsichtbar), "");
  }
  // With -1 for both, the values come from the device instead: object 5 with type 7 gets 5 and 8.
  // This follows the ETS lookup, which still worked with the caller's values.
  if (value16 == -1 && value17 == -1) {
    objekt->Param16 = objectNumber;
    objekt->Param17 = (typeRead ? type : 0) + 1;
  }

  const auto nextName = [&] { return "Next from " + objekt->Name + " " + IntToStr(objekt->Handle); };
  // Made even for an object without addresses, because this record carries the direction.
  TDatenStruktur* weiter = m_pDatenbank->CreateDatensatz(1, recordtype::kNextRecord, objekt->Handle);
  if (!weiter) return true;
  weiter->Name = nextName();
  weiter->Param1 = static_cast<int>(direction);
  objekt->Next = weiter->Handle;

  bool firstIsIntern = bool10;
  std::list<unsigned short> external;
  std::list<unsigned short> internal;
  GetObjektGroupAddresses(objectNumber, firstIsIntern, external, internal);
  // Without links Bool10 keeps the value the caller passed.
  if (external.empty() && internal.empty()) {
    objekt->Param15 = 0;
    return true;
  }
  objekt->Bool10 = firstIsIntern;
  std::vector<unsigned short> ext(external.begin(), external.end());
  std::vector<unsigned short> intern(internal.begin(), internal.end());
  // The object and each continuation record hold at most one external and one internal address.
  // With three external and one internal, the object takes the first of both, the first
  // continuation record the second external and a further record the third.
  if (!ext.empty()) objekt->Param15 = ext[0];
  if (!intern.empty()) {
    platform::messageBox("Ordner Interne Gruppenadresses muss erzeugt werden!", "Fehler", platform::Buttons::Ok,
                         platform::Icon::None);
    objekt->Param19 = InternRecordHandle(intern[0], objekt->Param8, true);
  }
  if (ext.size() > 1) weiter->Param15 = ext[1];
  if (intern.size() > 1) weiter->Param19 = InternRecordHandle(intern[1], objekt->Param8, false);
  std::size_t index = 2;
  TDatenStruktur* previous = weiter;
  // Indexes 0 and 1 are placed already. The loop runs to the end of the longer list, and a record
  // past the end of the shorter one leaves that field unset.
  while (index < ext.size() || index < intern.size()) {
    TDatenStruktur* next = m_pDatenbank->CreateDatensatz(1, recordtype::kNextRecord, objekt->Handle);
    if (!next) return true;
    next->Name = nextName();
    previous->Next = next->Handle;
    if (index < ext.size()) next->Param15 = ext[index];
    if (index < intern.size()) next->Param19 = InternRecordHandle(intern[index], objekt->Param8, false);
    previous = next;
    ++index;
  }
  return true;
}
