/*
 * Carries what the group-address nodes share: naming with a position id, the test for
 * communication objects and the list of objects linked to an address. ShowLinkedObjects fetches
 * the data from the host's device services, then fills nine columns of the caller's list view.
 * Column 0 is the row's caption and columns 1 to 8 are its sub items, so headings and texts must
 * keep the same order.
 */
#include "TMivoGrpAdrBasis.h"

#include <list>

#include "RecObjektData.h"
#include "RecordTypes.h"
#include "Sprmivoets.h"
#include "TDrawGridSE.h"
#include "TListView.h"
#include "Trace.h"

namespace {

// List-view column widths the view resolves: fit the column to its caption,
// or to its widest text.
constexpr int kFitCaption = -2;
constexpr int kFitContents = -1;

}  // namespace

TMivoGrpAdrBasis::TMivoGrpAdrBasis(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                   int handle)
    : TDataBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TMivoGrpAdrBasis::TMivoGrpAdrBasis");
}

TMivoGrpAdrBasis::~TMivoGrpAdrBasis() { QOR_TRACE("TMivoGrpAdrBasis::~TMivoGrpAdrBasis"); }

int TMivoGrpAdrBasis::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TMivoGrpAdrBasis::GetQuickHelpIndexOffset");
  return 0;
}

AnsiString TMivoGrpAdrBasis::GetName(bool withPosId) const {
  QOR_TRACE("TMivoGrpAdrBasis::GetName");
  const int posId = GetPosId();
  // Position id 0 counts as set: "Licht" with id 0 gives "[0] Licht", with -1 just "Licht".
  if (withPosId && posId >= 0) return "[" + IntToStr(posId) + "] " + Name;
  return Name;
}

bool TMivoGrpAdrBasis::GlobalParameterEnabled() {
  QOR_TRACE("TMivoGrpAdrBasis::GlobalParameterEnabled");
  return false;
}

bool TMivoGrpAdrBasis::IsKommunikationsObjekt(TDataBasis* object) {
  QOR_TRACE("TMivoGrpAdrBasis::IsKommunikationsObjekt");
  // Null is answered here, so callers may pass a dropped pointer on unchecked.
  if (object == nullptr) return false;
  const int typ = object->GetTyp();
  return typ == recordtype::kEtsObjekt || typ == recordtype::kMivoObjekt;
}

// The list must not be null, as it is used at once; the grid may be.
void TMivoGrpAdrBasis::ShowLinkedObjects(TDrawGridSE* grid, TListView* list, bool intern) {
  QOR_TRACE("TMivoGrpAdrBasis::ShowLinkedObjects");
  using Sprmivoets::Text;
  // Emptied before the query, so when the host delivers nothing no rows of an earlier node remain.
  list->Items.Clear();
  list->ViewStyle = TListView::vsReport;

  std::list<RecObjektData> objekte;
  auto& device = MainHandle->DeviceServices();
  const bool geliefert =
      intern ? device.GetObjektDataFromInternSubGroup(this, objekte) : device.GetObjektDataFromSubGroup(this, objekte);
  if (geliefert) {
    const int spalten[] = {Sprmivoets::PhysAdr,         Sprmivoets::Produkt,    Sprmivoets::Nummer,
                           Sprmivoets::Funktion,        Sprmivoets::Objektname, Sprmivoets::Objekttyp,
                           Sprmivoets::Gruppenadressen, Sprmivoets::Schreiben,  Sprmivoets::Aktualisieren};
    constexpr std::size_t kSpalten = std::size(spalten);
    // Columns left from an earlier view are reused: surplus ones are cut, existing ones get a new
    // caption but keep their width, missing ones are appended. With four present, four are renamed
    // and five added.
    if (list->Columns.size() > kSpalten) list->Columns.resize(kSpalten);
    for (std::size_t i = 0; i < kSpalten; ++i) {
      if (i < list->Columns.size()) {
        list->Columns[i].Caption = Text(spalten[i]);
      } else {
        list->Columns.push_back({Text(spalten[i]), kFitCaption});
      }
    }
    auto anpassen = [list](std::size_t spalte, const AnsiString& text) {
      // Text length stands in for drawn width. One text longer than the heading switches the
      // column to fit its contents, and later shorter rows do not switch it back.
      if (text.size() > list->Columns[spalte].Caption.size()) list->Columns[spalte].Width = kFitContents;
    };
    for (const RecObjektData& objekt : objekte) {
      TListItem& item = list->Items.Add();
      item.Caption = objekt.PhysAdr;
      item.ImageIndex = objekt.ImageIndex;
      anpassen(0, item.Caption);
      // Each flag has a fixed place, with a dash when clear: if only communication and write are
      // set, places one and three hold letters, two and four dashes.
      const AnsiString flags = (objekt.FlagKommunikation ? Text(Sprmivoets::BuchstabeK) : AnsiString("-")) +
                               (objekt.FlagLesen ? Text(Sprmivoets::BuchstabeL) : AnsiString("-")) +
                               (objekt.FlagSchreiben ? Text(Sprmivoets::BuchstabeS) : AnsiString("-")) +
                               (objekt.FlagUebertragen ? Text(Sprmivoets::BuchstabeUe) : AnsiString("-"));
      const AnsiString texte[] = {objekt.Produkt,
                                  IntToStr(objekt.ObjektNummer),
                                  objekt.Funktion,
                                  objekt.ObjektName,
                                  objekt.ObjektTyp,
                                  objekt.GruppenAdressen,
                                  flags,
                                  Text(objekt.FlagAktualisieren ? Sprmivoets::Ein : Sprmivoets::Aus)};
      for (std::size_t i = 0; i < std::size(texte); ++i) {
        item.SubItems.Add(texte[i]);
        // Shifted by one because column 0 is the caption: texte[0] belongs to column 1, texte[7]
        // to column 8. A further text needs a further heading, or the index would run past the
        // columns.
        anpassen(i + 1, texte[i]);
      }
    }
  }
  // Done even when the host delivered nothing, so the empty list still takes the grid's place.
  list->Visible = true;
  if (grid != nullptr) grid->Visible = false;
}
