#pragma once
// The decoder of a device image's EIB communication tables: group-address
// table, association (link) table and object table, described by a layout so
// that one implementation serves devices whose tables differ. It maps every
// object to the group addresses linked to it, reads object descriptors and
// creates the communication-object records of the reconstruction database with
// their continuation records and the records of internal group addresses.
#include <list>
#include <map>

#include "AnsiString.h"
#include "TEnumMemoryDirection.h"
#include "tagRecEtsDbObjectData.h"

class TMivoDatenbank;
class TRecoDataManagament;
class TRecoErrors;

struct tagGROUP_ADDRESS {
  std::list<unsigned short> GroupAddresses;        // bit 15 clear, in link-table order
  std::list<unsigned short> InternGroupAddresses;  // bit 15 set (kept), in link-table order
  bool FirstIsIntern = false;
};

class TRecoObjectManagement {
 public:
  TRecoObjectManagement(TRecoDataManagament* objektTabelle, TRecoDataManagament* grpAdrTabelle,
                        TRecoDataManagament* linkTabelle, TMivoDatenbank* datenbank, TRecoErrors* errors,
                        unsigned long dwObjectTableAddr, unsigned char ucObjectHeaderSize,
                        unsigned char ucObjectDescriptorSize, unsigned char ucConfigBytePos,
                        unsigned char ucTypeBytePos, bool bBit7IsStatus, unsigned char ucRamOffsetPos,
                        unsigned char ucRamOffsetSize, unsigned char ucRamBitPos, unsigned char ucRamBitCount,
                        unsigned char ucRamBitShift, bool bByteOrder, unsigned char ucLinkCountSize,
                        unsigned char ucLinkEntrySize, unsigned char ucLinkGaNrSize);
  virtual ~TRecoObjectManagement();
  TRecoObjectManagement(const TRecoObjectManagement&) = delete;
  TRecoObjectManagement& operator=(const TRecoObjectManagement&) = delete;

  // Adds every readable link-table entry to the group-address map. An entry
  // whose index names no group address of the table (0 is the device's own
  // address) is skipped with a defaulted-parameter line.
  void FillListGroupAddresses();
  int GetLengthLinkTable();
  // Decodes entry (1-based); false when a field could not be read (the
  // outputs not yet written are left as they were).
  bool GetObjectNrAndLinkedGaNr(int entry, int& objectNumber, int& gaNumber, bool& direct);
  static bool IsGroupAddressIntern(unsigned short address) { return (address & 0x8000) != 0; }
  void GetObjektGroupAddresses(int objectNumber, bool& firstIsInternal, std::list<unsigned short>& external,
                               std::list<unsigned short>& internal);
  // Configuration byte, value-type byte and the length in bits of object n;
  // false when its descriptor lies outside the object table.
  bool GetObjektData(int objectNumber, unsigned char& configuration, unsigned char& valueType,
                     unsigned char& lengthInBits);
  bool GetRamOffsetByte(TRecoDataManagament* descriptor, int& offset);
  bool GetRamOffsetBit(TRecoDataManagament* descriptor, int& bit);
  void SetListEtsDbObjectData(std::multimap<int, tagRecEtsDbObjectData> liste);
  bool GetObjectEtsDbData(int objectNumber, int value16, int value17, long& etsObjectId, AnsiString& name,
                          AnsiString& functionText);
  virtual bool CreateObjektDatensatz(int objectNumber, int parent, AnsiString name, AnsiString functionText, int param1,
                                     int param9, int param13, int value16, int value17, int param18, bool bool10,
                                     TEnumMemoryDirection direction, bool otherBit7Flag);

  // The length in bits of an EIB value type; 0 for 15 and above.
  static unsigned char LengthInBits(unsigned char valueType);

  // The object table's count: only the objects 0 to count - 1 have a
  // descriptor, and the bytes after them are none. Another object is
  // refused (false, no record) and the first one refused is kept. Until a
  // count is set every descriptor inside the table's memory is read.
  void SetObjectCount(int count) { m_ObjectCount = count; }
  struct tagObjectPastCount {
    int ObjectNumber = -1;  // -1: none refused
    AnsiString Name;        // the ETS object's name, empty when not known
    AnsiString ParentName;  // the name of the record the object was to be made under
  };
  const tagObjectPastCount& ObjectPastCount() const { return m_ObjectPastCount; }

 private:
  bool ReadValue(TRecoDataManagament* block, unsigned long offset, int size, unsigned long& value);
  int InternRecordHandle(unsigned short address, int groupType, bool first);
  // Whether the table's count holds the object.
  bool Counted(int objectNumber) const { return m_ObjectCount < 0 || objectNumber < m_ObjectCount; }

  std::map<int, tagGROUP_ADDRESS> m_GroupAddresses;
  std::multimap<int, tagRecEtsDbObjectData> m_EtsObjects;
  TRecoDataManagament* m_pObjektTabelle;
  TRecoDataManagament* m_pGrpAdrTabelle;
  TRecoDataManagament* m_pLinkTabelle;
  TMivoDatenbank* m_pDatenbank;
  TRecoErrors* m_pErrors;
  unsigned long m_dwObjectTableAddr;
  unsigned char m_ucObjectHeaderSize, m_ucObjectDescriptorSize, m_ucConfigBytePos, m_ucTypeBytePos;
  bool m_bBit7IsStatus;
  unsigned char m_ucRamOffsetPos, m_ucRamOffsetSize, m_ucRamBitPos, m_ucRamBitCount, m_ucRamBitShift;
  bool m_bByteOrder;
  unsigned char m_ucLinkCountSize, m_ucLinkEntrySize, m_ucLinkGaNrSize;
  int m_ObjectCount = -1;
  tagObjectPastCount m_ObjectPastCount;
};
