/*
 * Keeps the state of a communication object, moves it to and from database records and shows it
 * for editing in the property grid. Links to group addresses sit in two lists, one for ordinary
 * and one for internal addresses. The sending address is the front of the list that SendIntern
 * selects, so code that sorts that list has to put the front back. Write spreads both lists over a
 * chain of records, and InitFromDB gathers them again. An edit in a combo box changes the member
 * first, then the object's record, then the views.
 */
#include "TObjektBasis.h"

#include <algorithm>
#include <map>
#include <memory>

#include "Bytes.h"
#include "ChainGuard.h"
#include "E_DataBasis.h"
#include "E_EtsObjekt.h"
#include "GroupAddress.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "Sprmivobase.h"
#include "Sprmivoets.h"
#include "TDrawGridSE.h"
#include "TDrawGridSEComboBox.h"
#include "TEibHandle.h"
#include "TMivoGrpAdrSub.h"
#include "TMivoInternGrpSub.h"
#include "Trace.h"

namespace {

constexpr const char* kSourceFile = "ObjektBasis";

// Each "%s" of the format takes the next argument, in order.
AnsiString formatTexts(const AnsiString& format, std::initializer_list<AnsiString> args) {
  AnsiString out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // The format "%s (%s)" with A and B gives "A (B)". Inserted texts are not scanned again, so a
    // "%s" inside a name stays as it is. A placeholder with no argument left vanishes, and surplus
    // arguments are ignored.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::uint8_t lowByte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// Moves the first element equal to `value` to the front; false when there is none.
template <class T>
bool moveToFront(std::vector<T>& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  // Rotating, unlike swapping, keeps the order of the other elements: moving 3 to the front of 1 2
  // 3 4 gives 3 1 2 4. The callers need this to keep the rest of a list sorted.
  std::rotate(list.begin(), it, it + 1);
  return true;
}

}  // namespace

TObjektBasis::TObjektBasis(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                           int objectNumber, int storedValueA, int storedValueB, TEnumObjectType objectType,
                           int identifier, int handle)
    : TDataBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle),
      ObjectNumber(objectNumber),
      StoredValueA(storedValueA),
      StoredValueB(storedValueB),
      ObjektTyp(objectType),
      Identifier(identifier) {
  QOR_TRACE("TObjektBasis::TObjektBasis");
}

TObjektBasis::~TObjektBasis() { QOR_TRACE("TObjektBasis::~TObjektBasis"); }

int TObjektBasis::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TObjektBasis::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

AnsiString TObjektBasis::GetName(bool) const {
  QOR_TRACE_LEVEL("TObjektBasis::GetName", 256);
  // The argument has no effect, as the base gets false in either case. Without a function text the
  // plain name is returned, because the format expects two texts.
  const AnsiString name = TDataBasis::GetName(false);
  if (ObjFunctionName.empty()) return name;
  return formatTexts(Sprmivoets::Text(Sprmivoets::NameMitFunktion), {name, ObjFunctionName});
}

int TObjektBasis::ListStyle() {
  QOR_TRACE("TObjektBasis::ListStyle");
  return 1;
}

bool TObjektBasis::AllowChild(int) {
  QOR_TRACE("TObjektBasis::AllowChild");
  return false;
}

// Records.

void TObjektBasis::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TObjektBasis::Write");
  // The chain is rebuilt instead of updated, since the number of links may have changed. Next is
  // remembered for the deletion below and cleared, so that the main record does not go on naming a
  // record of the old chain.
  const int alteNext = datensatz.Next;
  datensatz.Next = 0;
  TDataBasis::Write(datensatz);
  datensatz.Param4 = ObjectNumber;
  datensatz.Param6 = IoTyp;
  datensatz.Param8 = ObjektTyp;
  datensatz.Param9 = Identifier;
  datensatz.Param11 = static_cast<int>(RamPosition);
  datensatz.Param12 = RamPositionByte;
  datensatz.Param13 = NumberSelectableGrpAdr;
  // The front links, and with them the sending address, go into the main record. A 0 means no
  // link, and InitFromDB passes over it.
  datensatz.Param14 = SubGroupLinks.empty() ? 0 : SubGroupLinks.front().SubGroupId;
  datensatz.Param15 = SubGroupLinks.empty() ? 0 : SubGroupLinks.front().AddressWord;
  datensatz.Param16 = StoredValueA;
  datensatz.Param17 = StoredValueB;
  // Param18 tells which flags can be edited in the grid, while Bool3 to Bool8 hold the flag
  // values. Comm, transmit and write enabled give 1 + 4 + 8 = 13. TakeFlagsFrom reads the same
  // bits, so both places must change together.
  datensatz.Param18 = (AccessComm ? 1 : 0) | (AccessRead ? 2 : 0) | (AccessTransmit ? 4 : 0) | (AccessWrite ? 8 : 0) |
                      (AccessUpdate ? 16 : 0) | (AccessStatus ? 32 : 0);
  datensatz.Param19 = InternGroupLinks.empty() ? 0 : InternGroupLinks.front();
  datensatz.Bool3 = FlagStatus;
  datensatz.Bool4 = FlagComm;
  datensatz.Bool5 = FlagRead;
  datensatz.Bool6 = FlagTransmit;
  datensatz.Bool7 = FlagWrite;
  datensatz.Bool8 = FlagUpdate;
  datensatz.Bool10 = SendIntern;
  datensatz.String2 = ObjFunctionName;

  if (alteNext > 0) MainHandle->DeleteNextDatenSatz(SystemHandle, Handle, alteNext);

  // Record k holds link k of both lists, so the longer list sets the length. Two ordinary and
  // three internal links give n = 3: the main record and two chained ones, the last with 0 in
  // Param14 and Param15 and the third internal handle in Param19.
  const std::size_t n = std::max(SubGroupLinks.size(), InternGroupLinks.size());
  TDatenStruktur* neben = GetNewNebenDatensatz(datensatz);
  if (neben == nullptr) throw E_EtsObjekt(3, "Record not found", ObjectText, kSourceFile, __LINE__);
  // InitFromDB looks for ChainByte in Param1 of the record that the main record's Next names. This
  // record is therefore requested whatever n is, even for an object without links. Zeros in its
  // link columns mean no link to a reader.
  neben->Param1 = ChainByte;
  neben->Param14 = 0;
  neben->Param15 = 0;
  neben->Param19 = 0;

  const AnsiString nebenName = "Next from " + GetName(false) + " " + IntToStr(Handle);
  TDatenStruktur* vorher = &datensatz;
  for (std::size_t k = 1; k < n; ++k) {
    // A new record gets its handle before the host creates it, so a failure leaves no record without one.
    if (vorher->Next <= 0) {
      TEibHandle* registry = MainHandle->GetHandleRegistry();
      if (registry == nullptr) throw E_EtsObjekt(1, "HandleManagment not found", ObjectText, kSourceFile, __LINE__);
      const int neu = registry->GetNew();
      if (neu < 0) {
        throw E_EtsObjekt(2, " New Handle is Invalid : " + IntToStr(neu), ObjectText, kSourceFile, __LINE__);
      }
      vorher->Next = neu;
    }
    TDatenStruktur* kette = MainHandle->GetDatenSatz(SystemHandle, Handle, vorher->Next);
    if (kette == nullptr) throw E_EtsObjekt(3, "Record not found", ObjectText, kSourceFile, __LINE__);
    kette->Typ = static_cast<short>(recordtype::kNextRecord);
    kette->Name = nebenName;
    kette->Parent = Handle;
    kette->System = SystemHandle;
    kette->Param14 = k < SubGroupLinks.size() ? SubGroupLinks[k].SubGroupId : 0;
    kette->Param15 = k < SubGroupLinks.size() ? SubGroupLinks[k].AddressWord : 0;
    kette->Param19 = k < InternGroupLinks.size() ? InternGroupLinks[k] : 0;
    // The next pass hangs its record on this one, which keeps the chain in the order of the lists.
    vorher = kette;
  }
}

void TObjektBasis::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TObjektBasis::InitFromDB");
  // The chain is read completely before anything changes, so that a broken
  // chain leaves the object as it was.
  std::vector<RecGrpAdrId> subLinks;
  std::vector<int> internLinks;
  auto takeLinks = [&](const TDatenStruktur& d) {
    // A 0 marks the unused column of the shorter list. The main record is taken first and the
    // chain in its own order, so each list comes back with the same link in front.
    if (d.Param14 > 0) subLinks.push_back({d.Param14, static_cast<std::uint16_t>(d.Param15)});
    if (d.Param19 > 0) internLinks.push_back(d.Param19);
  };
  takeLinks(datensatz);

  // Without a chain the byte becomes 0; if the first chained record is not found, the present
  // value stays. The cast to a signed byte turns a stored 255 into -1.
  std::int8_t chainByte = ChainByte;
  if (datensatz.Next <= 0) {
    chainByte = 0;
  } else if (const TDatenStruktur* erste = FindDatensatz(SystemHandle, datensatz.Next)) {
    chainByte = static_cast<std::int8_t>(lowByte(erste->Param1));
  }

  mivobase::ChainGuard besucht(SystemHandle, Handle);
  const TDatenStruktur* aktuell = &datensatz;
  while (aktuell->Next > 0) {
    const TDatenStruktur* kette = MainHandle->FindDatenSatz(SystemHandle, Handle, aktuell->Next);
    // A missing record ends the chain without an error, and the links collected so far are kept.
    // The guard gets each handle before its links are taken; should it throw, no member has been
    // changed yet.
    if (kette == nullptr) break;
    besucht.visit(kette->Handle);
    if (kette->Handle > 0) takeLinks(*kette);
    aktuell = kette;
  }

  TDataBasis::InitFromDB(datensatz);
  const std::string_view funktion = platform::trimBlanks(datensatz.String2);
  ObjFunctionName = AnsiString(funktion);
  ObjectNumber = datensatz.Param4;
  IoTyp = static_cast<T_DB_EnumObjektBasis::TEnumIOTyp>(lowByte(datensatz.Param6));
  // The low byte is read with its sign, so a stored -1 comes back as -1 and not as 255.
  ObjektTyp = static_cast<TEnumObjectType>(static_cast<std::int8_t>(lowByte(datensatz.Param8)));
  Identifier = datensatz.Param9;
  RamPosition = static_cast<std::uint32_t>(datensatz.Param11);
  RamPositionByte = lowByte(datensatz.Param12);
  NumberSelectableGrpAdr = datensatz.Param13;
  StoredValueA = datensatz.Param16;
  StoredValueB = datensatz.Param17;
  TakeFlagsFrom(datensatz);
  // Both lists are replaced: reading the records again must not add their links twice.
  SubGroupLinks = std::move(subLinks);
  InternGroupLinks = std::move(internLinks);
  ChainByte = chainByte;
  // The value read from Param6 gives way to the one that follows from the flags, so IoTyp and the
  // flags agree after loading even if the record did not.
  AktualisiereIoTyp();
}

bool TObjektBasis::Paste(TDatenManager<TDatenStruktur>* store, AnsiString& messages) {
  QOR_TRACE("TObjektBasis::Paste");
  const AnsiString prefix = GetName(true) + ":\n";
  const AnsiString keineDaten = prefix + Sprmivobase::Text(Sprmivobase::KeineGueltigenDaten);
  TDatenStruktur gefunden;
  {
    // The filtered store is owned here and freed at the end of this block, which is why the
    // matching record is copied into gefunden. A missing source, an empty result and an unknown
    // identifier all throw before the base pastes anything or a flag changes.
    std::unique_ptr<TDatenManager<TDatenStruktur>> gefiltert(store != nullptr ? store->Filter("Typ", GetTyp())
                                                                              : nullptr);
    if (!gefiltert) {
      throw E_DataBasis(3, prefix + Sprmivobase::Text(Sprmivobase::ImportQuelleFehlt), ObjectText, kSourceFile,
                        __LINE__);
    }
    if (gefiltert->Count() == 0) throw E_DataBasis(3, keineDaten, ObjectText, kSourceFile, __LINE__);
    bool da = false;
    for (const auto& entry : gefiltert->Records()) {
      // Identifier ties a stored record to this object, since handles and names may differ between
      // source and target. The first match wins.
      if (entry.second.Param9 == Identifier) {
        gefunden = entry.second;
        da = true;
        break;
      }
    }
    if (!da) throw E_DataBasis(3, keineDaten, ObjectText, kSourceFile, __LINE__);
  }
  const bool result = TDataBasis::Paste(store, messages);
  // The flags are taken last, so nothing that the base pastes can replace them. The link lists are
  // not set from the found record.
  TakeFlagsFrom(gefunden);
  return result;
}

bool TObjektBasis::DatenAbgleich(bool, bool) {
  QOR_TRACE("TObjektBasis::DatenAbgleich");
  // There is nothing to compare at this level. A derived class tests this result before it starts
  // its own work, as TMivoObjekt does.
  return true;
}

bool TObjektBasis::GlobalParameterEnabled() {
  QOR_TRACE("TObjektBasis::GlobalParameterEnabled");
  return false;
}

// Plain accessors.

int TObjektBasis::GetIdentifier() const {
  QOR_TRACE("TObjektBasis::GetIdentifier");
  return Identifier;
}

void TObjektBasis::SetRamPosition(std::uint32_t position, std::uint8_t positionByte) {
  QOR_TRACE("TObjektBasis::SetRamPosition");
  RamPosition = position;
  RamPositionByte = positionByte;
}

void TObjektBasis::SetObjFunctionName(AnsiString text) {
  QOR_TRACE("TObjektBasis::SetObjFunctionName");
  ObjFunctionName = std::move(text);
}

void TObjektBasis::SetNumberSelectableGrpAdr(int limit) {
  QOR_TRACE("TObjektBasis::SetNumberSelectableGrpAdr");
  NumberSelectableGrpAdr = limit;
}

int TObjektBasis::GetNumberSelectableGrpAdr() const {
  QOR_TRACE("TObjektBasis::GetNumberSelectableGrpAdr");
  return NumberSelectableGrpAdr;
}

int TObjektBasis::GetObjektTyp() {
  QOR_TRACE("TObjektBasis::GetObjektTyp");
  return ObjektTyp;
}

AnsiString TObjektBasis::GetObjTypText() const {
  QOR_TRACE("TObjektBasis::GetObjTypText");
  const int typ = ObjektTyp;
  if (typ == eotUnsichtbar) return Sprmivoets::Text(Sprmivoets::Unsichtbar);
  // Types from eot1Bit to eotVarData count one higher than the numbers EtsTypText expects, hence
  // the - 1. A type outside that range is shown as its number after a general text.
  if (typ >= eot1Bit && typ <= eotVarData) return Sprmivoets::EtsTypText(typ - 1);
  return Sprmivoets::Text(Sprmivoets::UnbekannterObjekttyp) + " " + IntToStr(typ);
}

std::int8_t TObjektBasis::GetEtsObjektTyp() const {
  QOR_TRACE("TObjektBasis::GetEtsObjektTyp");
  const int typ = ObjektTyp;
  // Applies the same shift as GetObjTypText; -1 reports a type outside the range.
  return typ >= eot1Bit && typ <= eotVarData ? static_cast<std::int8_t>(typ - 1) : std::int8_t{-1};
}

T_DB_EnumObjektBasis::TEnumIOTyp TObjektBasis::GetIoTyp() const {
  QOR_TRACE("TObjektBasis::GetIoTyp");
  return IoTyp;
}

// Flags.

void TObjektBasis::AktualisiereIoTyp() {
  QOR_TRACE("TObjektBasis::AktualisiereIoTyp");
  // The case with both flags must come first, or an object that is read and written would end in
  // one of the single cases. The icon and Param6 go by IoTyp and not by the flags, and the other
  // four flags have no influence on it.
  if (FlagRead && FlagWrite) {
    IoTyp = T_DB_EnumObjektBasis::eioLesenSchreiben;
  } else if (FlagWrite) {
    IoTyp = T_DB_EnumObjektBasis::eioNurSchreiben;
  } else if (FlagRead) {
    IoTyp = T_DB_EnumObjektBasis::eioNurLesen;
  } else {
    IoTyp = T_DB_EnumObjektBasis::eioKeins;
  }
}

void TObjektBasis::TakeFlagsFrom(const TDatenStruktur& datensatz) {
  QOR_TRACE("TObjektBasis::TakeFlagsFrom");
  FlagStatus = datensatz.Bool3;
  FlagComm = datensatz.Bool4;
  FlagRead = datensatz.Bool5;
  FlagTransmit = datensatz.Bool6;
  FlagWrite = datensatz.Bool7;
  FlagUpdate = datensatz.Bool8;
  // The bits are those that Write sets: 34 is 32 + 2, which opens status and read for editing and
  // locks the other four.
  AccessComm = (datensatz.Param18 & 1) != 0;
  AccessRead = (datensatz.Param18 & 2) != 0;
  AccessTransmit = (datensatz.Param18 & 4) != 0;
  AccessWrite = (datensatz.Param18 & 8) != 0;
  AccessUpdate = (datensatz.Param18 & 16) != 0;
  AccessStatus = (datensatz.Param18 & 32) != 0;
  SendIntern = datensatz.Bool10;
}

int TObjektBasis::IconByIoTyp(const int (&withoutLink)[4], const int (&withLink)[4]) const {
  QOR_TRACE("TObjektBasis::IconByIoTyp");
  const int io = IoTyp;
  // A value outside the tables gives -1 instead of an access past their end. One link in either
  // list is enough to choose the second table.
  if (io < 0 || io > 3) return -1;
  return SubGroupLinks.empty() && InternGroupLinks.empty() ? withoutLink[io] : withLink[io];
}

bool& TObjektBasis::FlagOf(TEnumObjektFlag flag) {
  // The result is a reference, so the grid handler can read, set and restore the flag through it.
  // eofStatus leaves the switch for the common return, which also serves a value outside the enum.
  QOR_TRACE("TObjektBasis::FlagOf");
  switch (flag) {
    case eofKommunikation:
      return FlagComm;
    case eofLesen:
      return FlagRead;
    case eofSchreiben:
      return FlagWrite;
    case eofUebertragen:
      return FlagTransmit;
    case eofAktualisieren:
      return FlagUpdate;
    case eofStatus:
      break;
  }
  return FlagStatus;
}

bool TObjektBasis::ChangeFlag(TEnumObjektFlag, bool) {
  QOR_TRACE("TObjektBasis::ChangeFlag");
  // When the grid handler calls this, the flag itself is already set and only IoTyp has to follow.
  // A result of false would make that handler put the old value back; this implementation accepts
  // each change.
  AktualisiereIoTyp();
  return true;
}

bool TObjektBasis::SetFlags(bool comm, bool read, bool write, bool transmit, bool update, bool status, bool) {
  QOR_TRACE("TObjektBasis::SetFlags");
  // The order of the arguments differs between the flag methods: update comes before status here
  // and after it in SetFlagZugriff, and GetFlags starts with read. All are bool, so a mix-up
  // compiles. The last argument has no effect.
  FlagComm = comm;
  FlagRead = read;
  FlagWrite = write;
  FlagTransmit = transmit;
  FlagUpdate = update;
  FlagStatus = status;
  AktualisiereIoTyp();
  return true;
}

void TObjektBasis::SetFlagZugriff(bool comm, bool read, bool write, bool transmit, bool status, bool update) {
  QOR_TRACE("TObjektBasis::SetFlagZugriff");
  // These members decide whether a flag's combo box is enabled in the grid; the flag values stay
  // as they are.
  AccessComm = comm;
  AccessRead = read;
  AccessWrite = write;
  AccessTransmit = transmit;
  AccessStatus = status;
  AccessUpdate = update;
}

void TObjektBasis::EnableCellFlagComm(bool enable) {
  QOR_TRACE("TObjektBasis::EnableCellFlagComm");
  AccessComm = enable;
}

void TObjektBasis::EnableCellFlagRead(bool enable) {
  QOR_TRACE("TObjektBasis::EnableCellFlagRead");
  AccessRead = enable;
}

void TObjektBasis::EnableCellFlagWrite(bool enable) {
  QOR_TRACE("TObjektBasis::EnableCellFlagWrite");
  AccessWrite = enable;
}

void TObjektBasis::EnableCellFlagTransmit(bool enable) {
  QOR_TRACE("TObjektBasis::EnableCellFlagTransmit");
  AccessTransmit = enable;
}

void TObjektBasis::EnableCellFlagUpdate(bool enable) {
  QOR_TRACE("TObjektBasis::EnableCellFlagUpdate");
  AccessUpdate = enable;
}

void TObjektBasis::EnableCellFlagStatus(bool enable) {
  QOR_TRACE("TObjektBasis::EnableCellFlagStatus");
  AccessStatus = enable;
}

void TObjektBasis::GetFlags(bool& read, bool& write, bool& comm, bool& transmit, bool& update, bool& status) const {
  QOR_TRACE("TObjektBasis::GetFlags");
  read = FlagRead;
  write = FlagWrite;
  comm = FlagComm;
  transmit = FlagTransmit;
  update = FlagUpdate;
  status = FlagStatus;
}

// Group-address links.

const std::vector<TObjektBasis::RecGrpAdrId>& TObjektBasis::GetSubGroupLinks() const {
  QOR_TRACE("TObjektBasis::GetSubGroupLinks");
  return SubGroupLinks;
}

const std::vector<int>& TObjektBasis::GetInternGroupLinks() const {
  QOR_TRACE("TObjektBasis::GetInternGroupLinks");
  return InternGroupLinks;
}

bool TObjektBasis::IsSendIntern() const {
  QOR_TRACE("TObjektBasis::IsSendIntern");
  return SendIntern;
}

TMivoInternGrpSub* TObjektBasis::InternGroup(int handle) {
  QOR_TRACE("TObjektBasis::InternGroup");
  // A node of another class gives null, as does a null pointer from the host, so callers test the
  // result and pass over such a link.
  return dynamic_cast<TMivoInternGrpSub*>(MainHandle->GetDataPointer(handle));
}

bool TObjektBasis::CheckAnzahlVerbindungen() {
  QOR_TRACE("TObjektBasis::CheckAnzahlVerbindungen");
  // A limit of 0 or less means no limit. Both lists count together, and the test asks whether one
  // more link fits: with a limit of 3, two links pass and three bring up the message.
  if (NumberSelectableGrpAdr <= 0) return true;
  const std::size_t links = SubGroupLinks.size() + InternGroupLinks.size();
  if (links < static_cast<std::size_t>(NumberSelectableGrpAdr)) return true;
  platform::messageBox(Sprmivoets::Text(Sprmivoets::MaxGruppenadressen), Sprmivoets::Text(Sprmivoets::Fehler),
                       platform::Buttons::Ok);
  return false;
}

void TObjektBasis::SortSubGroupLinks() {
  QOR_TRACE("TObjektBasis::SortSubGroupLinks");
  // The map puts the links in ascending order of their number and keeps the first of two with the
  // same number. Links that the host cannot resolve drop out. Sorting also moves the sending
  // address from the front, so the callers note it before and put it back after.
  std::map<int, RecGrpAdrId> sortiert;
  for (const RecGrpAdrId& link : SubGroupLinks) {
    AnsiString text;
    if (!MainHandle->GetGrpAdrNr(link.SubGroupId, text)) continue;
    int nummer = 0;
    // A link whose number the host cannot give is as unknown as one without text.
    if (!MainHandle->GetGrpAdrNrAsZahl(link.SubGroupId, nummer)) continue;
    sortiert.emplace(nummer, link);
  }
  SubGroupLinks.clear();
  for (const auto& entry : sortiert) SubGroupLinks.push_back(entry.second);
}

void TObjektBasis::SortInternGroupLinks() {
  QOR_TRACE("TObjektBasis::SortInternGroupLinks");
  // Works like SortSubGroupLinks with the address word as the key. Bit 15 is set in each internal
  // word, so the order is that of the numbers.
  std::map<std::uint16_t, int> sortiert;
  for (int handle : InternGroupLinks) {
    if (TMivoInternGrpSub* gruppe = InternGroup(handle)) sortiert.emplace(gruppe->GetKomplettGrpAdr(0), handle);
  }
  InternGroupLinks.clear();
  for (const auto& entry : sortiert) InternGroupLinks.push_back(entry.second);
}

void TObjektBasis::AddSubGroupLink(int subGroupId, std::uint16_t addressWord, bool) {
  QOR_TRACE("TObjektBasis::AddSubGroupLink");
  if (!CheckAnzahlVerbindungen()) return;
  // The very first link decides which kind of address sends: an ordinary one here, an internal one
  // in AddInternGroupLink.
  if (SubGroupLinks.empty() && InternGroupLinks.empty()) SendIntern = false;
  if (subGroupId == 0) return;
  if (!ExistSubGroupId(subGroupId)) SubGroupLinks.push_back({subGroupId, addressWord});
  const bool senderMerken = !SendIntern;
  // The front is copied because the sort rebuilds the list. Take the numbers 9 5 with 9 sending:
  // adding 7 gives 9 5 7, the sort makes it 5 7 9, and moving the sender gives 9 5 7. The list
  // cannot be empty here, as the id was either present or has just been added. If an internal
  // address sends, the sorted order stays.
  const RecGrpAdrId sender = SubGroupLinks.front();
  SortSubGroupLinks();
  if (senderMerken) moveToFront(SubGroupLinks, sender);
}

void TObjektBasis::DeleteSubGroupLink(int subGroupId) {
  QOR_TRACE("TObjektBasis::DeleteSubGroupLink");
  // This has to be settled before the erase, after which another link stands in front.
  const bool warSender = !SendIntern && !SubGroupLinks.empty() && SubGroupLinks.front().SubGroupId == subGroupId;
  auto it = std::find_if(SubGroupLinks.begin(), SubGroupLinks.end(),
                         [subGroupId](const RecGrpAdrId& link) { return link.SubGroupId == subGroupId; });
  if (it != SubGroupLinks.end()) SubGroupLinks.erase(it);
  // Word 0 selects the ordinary links in MoveSendAddressFirst. If no link carries that word, the
  // link now in front stays there and becomes the sending one.
  if (warSender && !SubGroupLinks.empty()) SetGrpAdrSend(0);
}

void TObjektBasis::ClearAllSubGroupLink() {
  QOR_TRACE("TObjektBasis::ClearAllSubGroupLink");
  SubGroupLinks.clear();
}

bool TObjektBasis::ExistSubGroupId(int subGroupId) const {
  QOR_TRACE("TObjektBasis::ExistSubGroupId");
  return std::any_of(SubGroupLinks.begin(), SubGroupLinks.end(),
                     [subGroupId](const RecGrpAdrId& link) { return link.SubGroupId == subGroupId; });
}

void TObjektBasis::AddInternGroupLink(int handle, bool) {
  QOR_TRACE("TObjektBasis::AddInternGroupLink");
  if (handle == 0) return;
  if (!CheckAnzahlVerbindungen()) return;
  if (SubGroupLinks.empty() && InternGroupLinks.empty()) SendIntern = true;
  if (!ExistInternGroup(handle)) InternGroupLinks.push_back(handle);
  // As in AddSubGroupLink, the sender is noted before the sort and put back afterwards. If an
  // ordinary address sends, the internal list just stays sorted.
  const bool senderMerken = SendIntern;
  const int sender = InternGroupLinks.front();
  SortInternGroupLinks();
  if (senderMerken) moveToFront(InternGroupLinks, sender);
}

void TObjektBasis::DeleteInternGroupLink(int handle) {
  QOR_TRACE("TObjektBasis::DeleteInternGroupLink");
  auto it = std::find(InternGroupLinks.begin(), InternGroupLinks.end(), handle);
  if (it != InternGroupLinks.end()) InternGroupLinks.erase(it);
}

void TObjektBasis::ClearAllInternGroupLink() {
  QOR_TRACE("TObjektBasis::ClearAllInternGroupLink");
  InternGroupLinks.clear();
}

bool TObjektBasis::ExistInternGroup(int handle) const {
  QOR_TRACE("TObjektBasis::ExistInternGroup");
  return std::find(InternGroupLinks.begin(), InternGroupLinks.end(), handle) != InternGroupLinks.end();
}

void TObjektBasis::MoveSendAddressFirst(int addressWord) {
  QOR_TRACE("TObjektBasis::MoveSendAddressFirst");
  const std::uint16_t wort = static_cast<std::uint16_t>(addressWord);
  // The word itself tells which list to search. SendIntern changes only when the address is found,
  // so an unknown word leaves the sending address as it was.
  if (groupaddress::isIntern(wort)) {
    for (std::size_t i = 0; i < InternGroupLinks.size(); ++i) {
      TMivoInternGrpSub* gruppe = InternGroup(InternGroupLinks[i]);
      if (gruppe != nullptr && gruppe->GetKomplettGrpAdr(0) == wort) {
        std::swap(InternGroupLinks[i], InternGroupLinks.front());
        SendIntern = true;
        break;
      }
    }
  } else {
    for (std::size_t i = 0; i < SubGroupLinks.size(); ++i) {
      if (SubGroupLinks[i].AddressWord == wort) {
        // The swap only brings the chosen link to the front; the sort further down puts the others
        // in order. With the numbers 1 2 3 and 3 as the new sender, the swap gives 3 2 1, the sort
        // 1 2 3 and the final move 3 1 2.
        std::swap(SubGroupLinks[i], SubGroupLinks.front());
        SendIntern = false;
        break;
      }
    }
  }
  // Both lists are sorted, but only the list of the sending kind gets a chosen front again. The
  // sender is copied first, because sorting rebuilds the list. The 0 stands for no internal
  // sender; AddInternGroupLink refuses it as a handle.
  const int internSender = SendIntern && !InternGroupLinks.empty() ? InternGroupLinks.front() : 0;
  SortInternGroupLinks();
  if (SendIntern) moveToFront(InternGroupLinks, internSender);
  const bool subSenderDa = !SendIntern && !SubGroupLinks.empty();
  const RecGrpAdrId subSender = subSenderDa ? SubGroupLinks.front() : RecGrpAdrId();
  SortSubGroupLinks();
  if (subSenderDa) moveToFront(SubGroupLinks, subSender);
}

AnsiString TObjektBasis::GetGrpAdrText() {
  QOR_TRACE("TObjektBasis::GetGrpAdrText");
  AnsiString text;
  for (const RecGrpAdrId& link : SubGroupLinks) {
    AnsiString adresse;
    if (MainHandle->GetGrpAdrNr(link.SubGroupId, adresse)) text += adresse + " ";
  }
  for (std::size_t j = 0; j < InternGroupLinks.size(); ++j) {
    TMivoInternGrpSub* gruppe = InternGroup(InternGroupLinks[j]);
    if (gruppe == nullptr) continue;
    const AnsiString adresse = gruppe->GetKomplettGrpAdrString(0);
    // The sending address is to be read first. An ordinary sender already leads its list, but an
    // internal one has to go before the ordinary addresses: "1/1/1 " and the sender int/5 become
    // "int/5 1/1/1 ". Each address brings its own blank, so the text ends with one.
    if (j == 0 && SendIntern) {
      text = adresse + " " + text;
    } else {
      text += adresse + " ";
    }
  }
  return text;
}

void TObjektBasis::GetGrpAdrSendList(std::list<TComboWert>& list) {
  QOR_TRACE("TObjektBasis::GetGrpAdrSendList");
  TComboWert subKandidat("0", 0);
  TComboWert internKandidat("0", 0);
  for (std::size_t i = 0; i < SubGroupLinks.size(); ++i) {
    AnsiString adresse;
    if (!MainHandle->GetGrpAdrNr(SubGroupLinks[i].SubGroupId, adresse)) continue;
    list.emplace_back(adresse, SubGroupLinks[i].AddressWord);
    // The candidate is the entry just added. If the front link was passed over because the host
    // has no text for it, the candidate keeps the value 0.
    if (i == 0) subKandidat = list.back();
  }
  for (std::size_t j = 0; j < InternGroupLinks.size(); ++j) {
    TMivoInternGrpSub* gruppe = InternGroup(InternGroupLinks[j]);
    if (gruppe == nullptr) continue;
    list.emplace_back(gruppe->GetKomplettGrpAdrString(0), gruppe->GetKomplettGrpAdr(0));
    if (j == 0) internKandidat = list.back();
  }
  // The list must not stay empty, because BuildInfoWindow reads its front element to preselect the
  // combo box.
  if (list.empty()) list.emplace_back("---", 0);

  auto vorne = [&list](int value) {
    // splice moves the entry within the list without copying it and leaves the others in order. A
    // value that is not in the list changes nothing.
    auto it = std::find_if(list.begin(), list.end(), [value](const TComboWert& w) { return w.Value == value; });
    if (it != list.end()) list.splice(list.begin(), list, it);
  };
  // This call can change the object as well as fill the list: if the kind marked as sending has no
  // links, the mark passes to the other kind. Ordinary entries were added first, so an internal
  // sender must be moved ahead of them.
  if (SendIntern) {
    if (InternGroupLinks.empty()) SendIntern = false;
    vorne(internKandidat.Value);
  } else if (SubGroupLinks.empty()) {
    SendIntern = true;
  } else {
    vorne(subKandidat.Value);
  }
}

bool TObjektBasis::UpdateAssociatedAddress(AnsiString& messages) {
  QOR_TRACE("TObjektBasis::UpdateAssociatedAddress");
  bool result = true;
  std::vector<int> verloren;
  for (RecGrpAdrId& link : SubGroupLinks) {
    int nummer = 0;
    // The id is tried first, and if the host knows it, the address word is brought up to date.
    // Otherwise the stored word is used to find a new id. Only when both fail is the link reported
    // and marked for removal, and the result becomes false.
    if (MainHandle->GetGrpAdrNrAsZahl(link.SubGroupId, nummer)) {
      link.AddressWord = static_cast<std::uint16_t>(nummer & 0xFFFF);
      continue;
    }
    int id = 0;
    if (MainHandle->GetSubGroupId(link.AddressWord, id)) {
      link.SubGroupId = id;
      continue;
    }
    if (!messages.empty()) messages += "\n\n";
    messages += "Can't find Groupaddress.\nId:" + IntToStr(link.SubGroupId) +
                "\nAddressWord:" + IntToStr(link.AddressWord) + "\nThe Association is deleted";
    result = false;
    verloren.push_back(link.SubGroupId);
  }
  // Lost links are erased after the loop, since erasing from the vector inside it would invalidate
  // the iterators it runs on.
  for (int id : verloren) {
    auto it = std::find_if(SubGroupLinks.begin(), SubGroupLinks.end(),
                           [id](const RecGrpAdrId& link) { return link.SubGroupId == id; });
    if (it != SubGroupLinks.end()) SubGroupLinks.erase(it);
  }
  return result;
}

bool TObjektBasis::AllowDrop(TDataBasis* object) {
  QOR_TRACE("TObjektBasis::AllowDrop");
  if (object == nullptr) return false;
  const int typ = object->GetTyp();
  return typ == recordtype::kGrpAdrSub || typ == recordtype::kInternGrpSub;
}

void TObjektBasis::Drop(TDataBasis* object) {
  QOR_TRACE("TObjektBasis::Drop");
  if (object == nullptr || object == this) return;
  // Tested before the host is asked, so a full object gets no further link from this drop and the
  // user sees the message.
  if (!CheckAnzahlVerbindungen()) return;
  const int typ = object->GetTyp();
  if (typ == recordtype::kGrpAdrSub) {
    // The type number picks the branch and the cast confirms the class before its methods are
    // used. The host expects the ETS id for an ordinary address but the node's handle for an
    // internal one.
    if (auto* sub = dynamic_cast<TMivoGrpAdrSub*>(object)) {
      MainHandle->GrpAdrLinkObjekt(sub->GetEtsId(), Handle);
      MainHandle->UpdateTreeNodes(this, nullptr);
    }
  } else if (typ == recordtype::kInternGrpSub) {
    if (auto* intern = dynamic_cast<TMivoInternGrpSub*>(object)) {
      MainHandle->InternGrpAdrLinkObjekt(intern->GetHandle(), Handle);
      MainHandle->UpdateTreeNodes(this, nullptr);
    }
  }
}

// Property grid.

TDatenStruktur* TObjektBasis::OwnRecord() {
  QOR_TRACE("TObjektBasis::OwnRecord");
  // The object's own record is looked up under its parent, while Write fetches the chained records
  // under the object's handle. Callers test for null before writing.
  return MainHandle->GetDatenSatz(SystemHandle, ParentHandle, Handle);
}

void TObjektBasis::AddRowComboBoxOn(TDrawGridSE* grid, const AnsiString& caption, int cellTag,
                                    T_DB_EnumDataBasis::TEnumBool value, int quickHelpIndex, bool addRow,
                                    bool enabled) {
  QOR_TRACE("TObjektBasis::AddRowComboBoxOn");
  if (grid == nullptr) return;
  // A positive index is used as it is; otherwise the index is the cell tag plus the offset of the
  // object. BuildInfoWindow passes 195 to 200 and so does not use the offset.
  const int quickHelp = quickHelpIndex > 0 ? quickHelpIndex : cellTag + GetQuickHelpIndexOffset();
  // Without addRow the last row present is overwritten, so the grid must already have one.
  if (addRow) grid->SetRowCount(grid->GetRowCount() + 1);
  const int row = grid->GetRowCount() - 1;

  TCell titel;
  titel.Kind = TCell::ctText;
  titel.Text = caption;
  titel.Tag = cellTag;
  titel.QuickHelpIndex = quickHelp;
  grid->SetCell(0, row, titel);

  TCell combo;
  combo.Kind = TCell::ctComboBox;
  combo.AddItem(Sprmivobase::Text(Sprmivobase::Aus));
  combo.AddItem(Sprmivobase::Text(Sprmivobase::Ein));
  // The value serves directly as the item index, so the order of the two items matters: Aus is
  // item 0, and GridComboBoxChange reads any other index as a set flag.
  combo.ItemIndex = value;
  combo.Text = combo.ItemText(value);
  combo.Tag = cellTag;
  combo.QuickHelpIndex = quickHelp;
  combo.Enabled = enabled;
  grid->SetCell(1, row, combo);
}

void TObjektBasis::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool addFirstRow, int col, int row) {
  QOR_TRACE("TObjektBasis::BuildInfoWindow");
  if (grid == nullptr) return;
  grid->SetColCount(2);
  // The handlers capture this object by pointer. They must be replaced or cleared before it is
  // destroyed if the grid lives longer.
  grid->OnGridComboBoxChange = [this](TObject* s, TCell& c, int x, int y) { GridComboBoxChange(s, c, x, y); };
  grid->OnGridEditChange = [this](TObject* s, TCell& c, int x, int y) { GridEditChange(s, c, x, y); };
  grid->OnGridSpinEditChange = [this](TObject* s, TCell& c, int x, int y) { GridSpinEditChange(s, c, x, y); };
  grid->OnGridExitCell = [this](TDrawGridSE* g, TObject* s, TCell& c, int x, int y) { GridExitCell(g, s, c, x, y); };
  grid->OnGridExit = [this](TDrawGridSE* g, TObject* s, TCell& c, int x, int y) { GridExit(g, s, c, x, y); };
  grid->OnGridEllipseClick = [this](TObject* s, TCell& c, int x, int y) { GridEllipseClick(s, c, x, y); };
  grid->OnGridEnterCheckBox = [this](TObject* s, TCell& c, int x, int y) { GridEnterCheckBox(s, c, x, y); };
  grid->OnGridGroupTitleClick = [this](TObject* s, TCell& c, int x, int y, int z) {
    GridGroupTitleClick(s, c, x, y, z);
  };
  // Nothing is done on entering a cell, so a handler that was set on the same grid before must not
  // remain.
  grid->OnGridEnterCell = nullptr;

  // A printout shows the rows of each group, whether or not it is folded on screen.
  auto offen = [this](TCell::TEnumGroupTitleState state) { return Printing || TCell::IsOpen(state); };
  auto onOff = [](bool flag) { return flag ? T_DB_EnumDataBasis::ebTrue : T_DB_EnumDataBasis::ebFalse; };
  using Sprmivoets::Text;

  AddRowCaption(grid, kTagGruppeAllgemein, Text(Sprmivoets::GruppeAllgemein), "", GroupState1, addFirstRow);
  if (offen(GroupState1)) {
    AddRowTextFeld(grid, Text(Sprmivoets::Nummer), kTagNummer, IntToStr(ObjectNumber), 190, true);
    AddRowTextFeld(grid, Text(Sprmivoets::Objektname), kTagObjektname, Name, 191, true);
    AddRowTextFeld(grid, Text(Sprmivoets::Objekttyp), kTagObjekttyp, GetObjTypText(), 194, true);
  }
  AddRowCaption(grid, kTagGruppeAdressen, Text(Sprmivoets::GruppeGruppenadressen), "", GroupState2, true);
  if (offen(GroupState2)) {
    AddRowEllipse(grid, Text(Sprmivoets::Gruppenadressen), kTagGruppenadressen, GetGrpAdrText(), 192, true);
    std::list<TComboWert> werte;
    // This may also change SendIntern, and it puts the sending address in front when it can be
    // resolved. The row below preselects that front entry.
    GetGrpAdrSendList(werte);
    AddRowComboBox(grid, Text(Sprmivoets::SendendeGruppenadresse), kTagSendendeAdresse, werte, werte.front().Value, 193,
                   true);
    // The status flag is shown among the addresses, yet its tag belongs to the range of flag tags,
    // so GridComboBoxChange treats it like the flags of the third group.
    AddRowComboBoxOn(grid, Text(Sprmivoets::Statusabfrage), kTagFlagStatus, onOff(FlagStatus), 200, true, AccessStatus);
  }
  AddRowCaption(grid, kTagGruppeFlags, Text(Sprmivoets::GruppeFlags), "", GroupState3, true);
  if (offen(GroupState3)) {
    AddRowComboBoxOn(grid, Text(Sprmivoets::Kommunikation), kTagFlagKommunikation, onOff(FlagComm), 195, true,
                     AccessComm);
    AddRowComboBoxOn(grid, Text(Sprmivoets::Lesen), kTagFlagLesen, onOff(FlagRead), 196, true, AccessRead);
    AddRowComboBoxOn(grid, Text(Sprmivoets::Schreiben), kTagFlagSchreiben, onOff(FlagWrite), 197, true, AccessWrite);
    AddRowComboBoxOn(grid, Text(Sprmivoets::Uebertragen), kTagFlagUebertragen, onOff(FlagTransmit), 198, true,
                     AccessTransmit);
    AddRowComboBoxOn(grid, Text(Sprmivoets::Aktualisieren), kTagFlagAktualisieren, onOff(FlagUpdate), 199, true,
                     AccessUpdate);
  }
  // Passing -1 for both leaves the active cell alone; one coordinate of 0 or more is enough to set
  // it.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

void TObjektBasis::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TObjektBasis::GridComboBoxChange");
  auto* combo = dynamic_cast<TDrawGridSEComboBox*>(sender);
  if (combo == nullptr) return;
  bool schreiben = false;
  bool auffrischen = false;
  bool andere = false;
  bool aktualisieren = false;
  if (cell.Tag == kTagSendendeAdresse) {
    int wert = 0;
    if (combo->ItemValue(wert)) {
      SetGrpAdrSend(wert);
      schreiben = true;
      auffrischen = true;
    }
  } else if (cell.Tag >= kTagFlagKommunikation && cell.Tag <= kTagFlagStatus) {
    // The flag is the distance from the first flag tag. The tags must therefore be consecutive and
    // in the order of TEnumObjektFlag, with the status tag last.
    const auto flag = static_cast<TEnumObjektFlag>(cell.Tag - kTagFlagKommunikation);
    bool& wert = FlagOf(flag);
    const bool vorher = wert;
    const bool neu = combo->ItemIndex != 0;
    // The member is set before ChangeFlag runs, because that method derives IoTyp from the
    // members. If the change is refused, the old value returns and the view is refreshed to show
    // it again.
    wert = neu;
    if (neu != vorher) {
      if (ChangeFlag(flag, neu)) {
        schreiben = true;
        andere = true;
        aktualisieren = true;
      } else {
        wert = vorher;
        auffrischen = true;
      }
    }
  }
  // The record is written before the refreshes, so views that read it find the new state. A
  // missing record skips the writing but not the refreshes.
  if (schreiben) {
    if (TDatenStruktur* datensatz = OwnRecord()) Write(*datensatz);
  }
  if (auffrischen) MainHandle->RefreshViews(col, row);
  if (andere) MainHandle->RefreshOtherViews();
  if (aktualisieren) MainHandle->UpdateViews();
}

void TObjektBasis::GridEllipseClick(TObject*, TCell& cell, int col, int row) {
  QOR_TRACE("TObjektBasis::GridEllipseClick");
  // Only a cell whose Data refers to a communication object opens the dialog, and the dialog then
  // works on this object, not on the one in the cell.
  if (dynamic_cast<TObjektBasis*>(cell.Data) == nullptr) return;
  MainHandle->OpenDlgGrpAdrToObjekt(this);
  // The dialog returns no result here, so the record is written and the view refreshed after each
  // call, even if nothing was changed.
  if (TDatenStruktur* datensatz = OwnRecord()) Write(*datensatz);
  MainHandle->RefreshViews(col, row);
}

void TObjektBasis::GridGroupTitleClick(TObject*, TCell& cell, int col, int row, int) {
  QOR_TRACE("TObjektBasis::GridGroupTitleClick");
  // The grid raises the event twice for one click.
  if (!GroupTitleToggle) {
    TCell::TEnumGroupTitleState* state = nullptr;
    if (cell.Tag == kTagGruppeAllgemein) state = &GroupState1;
    if (cell.Tag == kTagGruppeAdressen) state = &GroupState2;
    if (cell.Tag == kTagGruppeFlags) state = &GroupState3;
    if (state != nullptr && ChangeGroupTitleState(*state)) MainHandle->RefreshViews(col, row);
  }
  // Flipping on each event lets the first of a pair act and makes the second do nothing. It
  // happens for an unknown tag too, so that the pairs stay in step.
  GroupTitleToggle = !GroupTitleToggle;
}

void TObjektBasis::GridExitCell(TDrawGridSE*, TObject*, TCell&, int, int) {
  QOR_TRACE("TObjektBasis::GridExitCell");
  // The request is cleared once it is met, so leaving further cells causes no more refreshes until
  // it is set again.
  if (RefreshOnExit) {
    MainHandle->RefreshViews(0, 0);
    RefreshOnExit = false;
  }
}

// BuildInfoWindow connects this handler and the three after it except for the last method, but the
// rows built here need no work from them: edits arrive through the combo box and ellipse handlers.
void TObjektBasis::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TObjektBasis::GridEditChange"); }

void TObjektBasis::GridSpinEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TObjektBasis::GridSpinEditChange"); }

void TObjektBasis::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) { QOR_TRACE("TObjektBasis::GridExit"); }

void TObjektBasis::GridEnterCheckBox(TObject*, TCell&, int, int) { QOR_TRACE("TObjektBasis::GridEnterCheckBox"); }

void TObjektBasis::GridDeleteCellKomponente(TDrawGridSE*, TCell&, int, int) {
  QOR_TRACE("TObjektBasis::GridDeleteCellKomponente");
}
