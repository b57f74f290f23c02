#pragma once
// The abstract base of every communication object (group object) of a
// device: number, name, function text, size, six flags with an access mark
// each, RAM position, identifier, and its links to group addresses with the
// sending-address mark. It is stored as one main record with a chain of
// extra records that carry the links beyond the first of each kind.
//
// Links: to ETS2 sub groups (by ETS2 sub group id, with the address word) and
// to internal group addresses (by handle). After every add, each list stands
// in ascending address order with the sending address of its kind in front.
#include <cstdint>
#include <list>
#include <vector>

#include "TCell.h"
#include "TComboWert.h"
#include "TDataBasis.h"
#include "T_DB_EnumObjektBasis.h"

class TMivoInternGrpSub;
class TObject;

class TObjektBasis : public TDataBasis {
 public:
  // The row tags of the object's property grid.
  enum GridTag : int {
    kTagNummer = 1,
    kTagObjektname = 2,
    kTagGruppenadressen = 3,
    kTagSendendeAdresse = 4,
    kTagObjekttyp = 5,
    kTagFlagKommunikation = 6,
    kTagFlagLesen = 7,
    kTagFlagSchreiben = 8,
    kTagFlagUebertragen = 9,
    kTagFlagAktualisieren = 10,
    kTagFlagStatus = 11,
    kTagGruppeAllgemein = 12,
    kTagGruppeAdressen = 13,
    kTagGruppeFlags = 14,
  };

  // Index of one flag in the flag operations.
  enum TEnumObjektFlag {
    eofKommunikation = 0,
    eofLesen = 1,
    eofSchreiben = 2,
    eofUebertragen = 3,
    eofAktualisieren = 4,
    eofStatus = 5,
  };

  // One link to an ETS2 sub group.
  struct RecGrpAdrId {
    int SubGroupId = 0;
    std::uint16_t AddressWord = 0;
    bool operator==(const RecGrpAdrId& other) const = default;
  };

  // handle 0 takes a new handle from the registry.
  TObjektBasis(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int objectNumber,
               int storedValueA, int storedValueB, TEnumObjectType objectType, int identifier, int handle);
  ~TObjektBasis() override;

  int GetQuickHelpIndexOffset() const override;  // 0
  // The name, and the function text in square brackets when there is one.
  AnsiString GetName(bool withPosId) const override;  // 6
  int ListStyle() override;                           // 9
  bool AllowChild(int typ) override;                  // 11
  // The main record and a new chain of extra records (the old chain is
  // deleted first). Throws E_EtsObjekt 1/2 when no new handle can be drawn,
  // 3 when the host gives no record; E_DataBasis from the first chained record.
  void Write(TDatenStruktur& datensatz) override;        // 21
  bool DatenAbgleich(bool adjust, bool toEts) override;  // 25
  // True for ETS2 sub groups (5003) and internal group addresses (5006).
  bool AllowDrop(TDataBasis* object) override;  // 31
  // Asks the host to link the dropped group address.
  void Drop(TDataBasis* object) override;                                                                 // 32
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool addFirstRow, int col, int row) override;  // 36
  // Reads the main record and follows its chain. A chain that comes back to
  // a record throws RecordChainError; the object is then unchanged.
  void InitFromDB(TDatenStruktur& datensatz) override;  // 37
  // Takes flags, access marks and the sending mark of the clipboard record
  // with the same identifier; E_DataBasis 3 when there is none.
  bool Paste(TDatenManager<TDatenStruktur>* store, AnsiString& messages) override;  // 43
  bool GlobalParameterEnabled() override;                                           // 48

  // Makes the link with this address word the sending group address.
  virtual void SetGrpAdrSend(int addressWord) = 0;  // 53
  // Recomputes the IO type; the caller has stored the value.
  virtual bool ChangeFlag(TEnumObjektFlag flag, bool value);  // 54
  virtual int GetObjektTyp();                                 // 55
  // The six flags in the order communication, read, write, transmit, update,
  // status; the seventh is not used.
  virtual bool SetFlags(bool comm, bool read, bool write, bool transmit, bool update, bool status, bool unused);  // 56
  // Communication, read, write, transmit, then status before update.
  virtual void SetFlagZugriff(bool comm, bool read, bool write, bool transmit, bool status, bool update);  // 57
  virtual void EnableCellFlagComm(bool enable);                                                            // 58
  virtual void EnableCellFlagRead(bool enable);                                                            // 59
  virtual void EnableCellFlagWrite(bool enable);                                                           // 60
  virtual void EnableCellFlagTransmit(bool enable);                                                        // 61
  virtual void EnableCellFlagUpdate(bool enable);                                                          // 62
  virtual void EnableCellFlagStatus(bool enable);                                                          // 63

  int GetIdentifier() const;
  // The object's number in the device (Param4 of its record).
  int GetObjektNummer() const { return ObjectNumber; }
  void SetRamPosition(std::uint32_t position, std::uint8_t positionByte);
  void SetObjFunctionName(AnsiString text);
  void SetNumberSelectableGrpAdr(int limit);
  int GetNumberSelectableGrpAdr() const;
  AnsiString GetObjTypText() const;
  std::int8_t GetEtsObjektTyp() const;
  // Read, write, communication, transmit, update, status.
  void GetFlags(bool& read, bool& write, bool& comm, bool& transmit, bool& update, bool& status) const;
  T_DB_EnumObjektBasis::TEnumIOTyp GetIoTyp() const;

  // Links.
  const std::vector<RecGrpAdrId>& GetSubGroupLinks() const;
  const std::vector<int>& GetInternGroupLinks() const;
  // True while the sending group address is the first internal link.
  bool IsSendIntern() const;
  // Whether another link may be added; else shows the limit message and answers false.
  bool CheckAnzahlVerbindungen();
  void AddSubGroupLink(int subGroupId, std::uint16_t addressWord, bool unused);
  void DeleteSubGroupLink(int subGroupId);
  void ClearAllSubGroupLink();
  bool ExistSubGroupId(int subGroupId) const;
  void AddInternGroupLink(int handle, bool unused);
  void DeleteInternGroupLink(int handle);
  void ClearAllInternGroupLink();
  bool ExistInternGroup(int handle) const;
  // The linked addresses, each followed by a blank, the sending one first.
  AnsiString GetGrpAdrText();
  // Appends the choices for the sending address, the current one first.
  void GetGrpAdrSendList(std::list<TComboWert>& list);
  // Refreshes the sub-group links from the host; links the host does not know
  // are removed and described in messages (answer false then).
  bool UpdateAssociatedAddress(AnsiString& messages);

  // The on/off row of a flag, with the cell's edit mark.
  void AddRowComboBoxOn(TDrawGridSE* grid, const AnsiString& caption, int cellTag, T_DB_EnumDataBasis::TEnumBool value,
                        int quickHelpIndex, bool addRow, bool enabled);
  using TDataBasis::AddRowComboBoxOn;

  // Grid handlers, bound by BuildInfoWindow.
  void GridComboBoxChange(TObject* sender, TCell& cell, int col, int row);
  void GridEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridSpinEditChange(TObject* sender, TCell& cell, int col, int row);
  void GridExitCell(TDrawGridSE* grid, TObject* sender, TCell& cell, int col, int row);
  void GridExit(TDrawGridSE* grid, TObject* sender, TCell& cell, int col, int row);
  void GridEllipseClick(TObject* sender, TCell& cell, int col, int row);
  void GridEnterCheckBox(TObject* sender, TCell& cell, int col, int row);
  void GridGroupTitleClick(TObject* sender, TCell& cell, int col, int row, int unused);
  void GridDeleteCellKomponente(TDrawGridSE* grid, TCell& cell, int col, int row);

 protected:
  void AktualisiereIoTyp();
  // The icon of the IO type, from the first table while the object has no link.
  int IconByIoTyp(const int (&withoutLink)[4], const int (&withLink)[4]) const;
  // The six flags, the access marks and the sending mark as a record holds them.
  void TakeFlagsFrom(const TDatenStruktur& datensatz);
  bool& FlagOf(TEnumObjektFlag flag);
  // The object's own record from the host (created when missing); null without a device.
  TDatenStruktur* OwnRecord();
  // Re-sorts the sub-group links by the address number the host gives (links
  // it does not know are dropped, the first of equal numbers wins).
  void SortSubGroupLinks();
  // Re-sorts the internal links by address word (handles that are no internal
  // group address are dropped, the first of equal words wins).
  void SortInternGroupLinks();
  // Moves the link with this address word (internal when bit 15 is set) to
  // the front of its list and makes its kind the sending one; both lists are
  // then re-sorted with the sending link kept in front.
  void MoveSendAddressFirst(int addressWord);

  int QuickHelpIndexOffset = 190;
  bool GroupTitleToggle = false;
  TCell::TEnumGroupTitleState GroupState1 = TCell::gtsOpen;
  TCell::TEnumGroupTitleState GroupState2 = TCell::gtsOpen;
  TCell::TEnumGroupTitleState GroupState3 = TCell::gtsOpen;
  int ObjectNumber = 0;
  int StoredValueA = 0;
  int StoredValueB = 0;
  bool FlagComm = false;
  bool FlagRead = false;
  bool FlagWrite = false;
  bool FlagTransmit = false;
  bool FlagUpdate = true;
  bool FlagStatus = false;
  bool AccessComm = true;
  bool AccessRead = true;
  bool AccessWrite = true;
  bool AccessTransmit = true;
  bool AccessUpdate = false;
  bool AccessStatus = false;
  bool SendIntern = false;
  std::uint32_t RamPosition = 0;
  std::uint8_t RamPositionByte = 0;
  int NumberSelectableGrpAdr = -1;
  AnsiString ObjFunctionName;
  T_DB_EnumObjektBasis::TEnumIOTyp IoTyp = T_DB_EnumObjektBasis::eioKeins;
  TEnumObjectType ObjektTyp = eotUnsichtbar;
  std::int8_t ChainByte = 0;
  int Identifier = 0;
  std::vector<RecGrpAdrId> SubGroupLinks;
  std::vector<int> InternGroupLinks;

 private:
  // The internal group address the host has under that handle, null when none.
  TMivoInternGrpSub* InternGroup(int handle);
};
