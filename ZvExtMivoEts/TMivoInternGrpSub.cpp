/*
 * Represents one internal group address as a tree node whose own state is a 16-bit address word
 * and a group type. The constructor builds the word from a number, and the record methods carry
 * both values to and from Param10 and Param11. Number and display text are derived from the word
 * on demand, so neither has to be kept in step with it. A dropped communication object is passed
 * to the host, which is asked to make the link; this class stores no link itself.
 */
#include "TMivoInternGrpSub.h"

#include "BusyCursor.h"
#include "Exception.h"
#include "GroupAddress.h"
#include "RecordTypes.h"
#include "Sprmivoets.h"
#include "TDrawGridSE.h"
#include "Trace.h"

namespace {

// The one row of the internal address's grid.
constexpr int kTagAdresse = 0;

}  // namespace

int TMivoInternGrpSub::checkedHandle(std::uint16_t number, int handle) {
  QOR_TRACE("TMivoInternGrpSub::checkedHandle");
  // The number must leave bit 15 free, because that bit marks the word as internal: 32767 passes,
  // 32768 throws. The handle goes through untouched, so the test can sit in the argument list of
  // the base constructor.
  if (number >= groupaddress::kInternBit) throw Exception("max. internal GroupAddress: 32767");
  return handle;
}

// The number is checked before the base draws a handle, so a refused address leaves the registry as it was.
TMivoInternGrpSub::TMivoInternGrpSub(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                     std::uint16_t number, int handle)
    : TMivoGrpAdrBasis(mainHandle, systemHandle, parentHandle, std::move(name), checkedHandle(number, handle)),
      AddressWord(groupaddress::GroupAddress::internal(number).word()) {
  QOR_TRACE("TMivoInternGrpSub::TMivoInternGrpSub");
}

TMivoInternGrpSub::~TMivoInternGrpSub() { QOR_TRACE("TMivoInternGrpSub::~TMivoInternGrpSub"); }

int TMivoInternGrpSub::GetTyp() {
  QOR_TRACE("TMivoInternGrpSub::GetTyp");
  return recordtype::kInternGrpSub;
}

int TMivoInternGrpSub::ListStyle() {
  QOR_TRACE("TMivoInternGrpSub::ListStyle");
  return 1;
}

int TMivoInternGrpSub::GetIcon() {
  QOR_TRACE("TMivoInternGrpSub::GetIcon");
  return 22;
}

bool TMivoInternGrpSub::AllowChild(int) {
  QOR_TRACE("TMivoInternGrpSub::AllowChild");
  return false;
}

void TMivoInternGrpSub::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TMivoInternGrpSub::Write");
  TDataBasis::Write(datensatz);
  // The unsigned word widens to a positive int: number 5 has the word 0x8005 and is stored as
  // 32773.
  datensatz.Param10 = AddressWord;
  datensatz.Param11 = GroupTyp;
}

void TMivoInternGrpSub::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TMivoInternGrpSub::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  // The low 16 bits are the word, so 32773 comes back as 0x8005.
  AddressWord = static_cast<std::uint16_t>(datensatz.Param10 & 0xFFFF);
  GroupTyp = datensatz.Param11;
}

bool TMivoInternGrpSub::AllowDrop(TDataBasis* object) {
  QOR_TRACE("TMivoInternGrpSub::AllowDrop");
  return IsKommunikationsObjekt(object);
}

void TMivoInternGrpSub::Drop(TDataBasis* object) {
  QOR_TRACE("TMivoInternGrpSub::Drop");
  // Repeats the test of AllowDrop, so a direct call with another kind of node does nothing.
  if (object == this || !IsKommunikationsObjekt(object)) return;
  MainHandle->InternGrpAdrLinkObjekt(Handle, object->GetHandle());
  MainHandle->UpdateTreeNodes(object, nullptr);
}

void TMivoInternGrpSub::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int, int) {
  QOR_TRACE("TMivoInternGrpSub::BuildInfoWindow");
  platform::BusyCursor busy;
  // Printing works on the grid alone, so a null list does no harm there; on screen the list
  // decides whether anything is shown.
  if (Printing) {
    if (grid == nullptr) return;
    grid->SetColCount(2);
    AddRowTextFeld(grid, Sprmivoets::Text(Sprmivoets::Adresse), kTagAdresse, GetKomplettGrpAdrString(0), 0, newRow);
    return;
  }
  if (list != nullptr) ShowLinkedObjects(grid, list, true);
}

// The whole 15-bit number: addresses that differ only above bit 11 must not look alike.
std::uint16_t TMivoInternGrpSub::GetGrpAddr() const {
  QOR_TRACE("TMivoInternGrpSub::GetGrpAddr");
  return static_cast<std::uint16_t>(groupaddress::internNumber(AddressWord));
}

std::uint16_t TMivoInternGrpSub::GetKomplettGrpAdr(long) {
  QOR_TRACE("TMivoInternGrpSub::GetKomplettGrpAdr");
  // Bit 15 stays in the result. TObjektBasis sorts its internal links by this word and compares it
  // with the address chosen for sending.
  return AddressWord;
}

AnsiString TMivoInternGrpSub::GetKomplettGrpAdrString(long levels) {
  QOR_TRACE("TMivoInternGrpSub::GetKomplettGrpAdrString");
  return groupaddress::internText(GetKomplettGrpAdr(levels));
}

int TMivoInternGrpSub::GetEtsId() {
  QOR_TRACE("TMivoInternGrpSub::GetEtsId");
  return Handle;
}

void TMivoInternGrpSub::SetGroupTyp(int typ) {
  QOR_TRACE("TMivoInternGrpSub::SetGroupTyp");
  GroupTyp = typ;
}

int TMivoInternGrpSub::GetGroupTyp() const {
  QOR_TRACE("TMivoInternGrpSub::GetGroupTyp");
  return GroupTyp;
}

AnsiString TMivoInternGrpSub::GetSubAdrTypString() const {
  QOR_TRACE("TMivoInternGrpSub::GetSubAdrTypString");
  // GroupTyp is -1 until SetGroupTyp or InitFromDB gives it another value, and it is passed on as
  // it stands.
  return Sprmivoets::EtsTypText(GroupTyp);
}
