// Copy and paste of a key with everything below it, through the clipboard
// under the device's format, and the reset of a device to a new default model.
#include <gtest/gtest.h>

#include <set>

#include "Clipboard.h"
#include "ClipboardFormats.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "GridEdit.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "TFunktionBasis.h"
#include "TQorRegler.h"
#include "TQorTaste.h"
#include "TStringList.h"
#include "T_DB_EnumFunktionsContainer.h"

namespace qoredit::test {
namespace {

using ets2sim::FaultKind;

constexpr int kTastenfunktionTag = 1;
constexpr int kStatusLedTag = 8;
constexpr int kTasteGedruecktTag = 6;
// The umlaut is one byte in code page 1252. The escape ends after FC because the g that follows is
// not a hex digit.
const AnsiString kFehlerBeimEinfuegen = "Beim Einf\xFCgen der Daten sind Fehler aufgetreten.";

// Every test starts with a new default device whose keys 1 and 2 are already looked up, and with a
// clipboard of its own in place of the system's.
class CopyPasteResetTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeInstance();
    ASSERT_TRUE(device->CreateNewDevice());
    key1 = key(1);
    key2 = key(2);
    ASSERT_NE(key1, nullptr);
    ASSERT_NE(key2, nullptr);
  }
  // Finds a key by its position, or returns null when there is none. After a reset the tests call
  // this again, because key1 and key2 were looked up in the model that the reset replaces.
  TQorTaste* key(int position) {
    for (const auto& [handle, o] : device->Objects()) {
      if (o->GetTyp() == ncQorTaste && o->GetPosId() == position) return dynamic_cast<TQorTaste*>(o.get());
    }
    return nullptr;
  }
  // Returns the first function object directly below the key, or null. It is asked anew after each
  // paste, since a paste can put another function in place of the old one.
  TFunktionBasis* function(TDataBasis* k) {
    for (const auto& [handle, o] : device->Objects()) {
      if (o->GetParentHandle() == k->GetHandle()) {
        if (auto* f = dynamic_cast<TFunktionBasis*>(o.get())) return f;
      }
    }
    return nullptr;
  }
  // The object must have a data record, as the result of the search is dereferenced unchecked.
  // Callers that want to alter a record take a copy, which leaves the device's own data alone.
  const TDatenStruktur& record(TDataBasis* o) {
    return *device->FindDatenSatz(o->GetSystemHandle(), o->GetParentHandle(), o->GetHandle());
  }
  // Key 1 switches, shows its state on its LED's status object and sends 2 when pressed.
  void configureKey1() {
    ASSERT_TRUE(chooseInGrid(*key1, kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkSchalten));
    ASSERT_TRUE(chooseInGrid(*key1, kStatusLedTag, T_DB_EnumQorFunktionBasis::slLedStatusobjekt));
    ASSERT_TRUE(chooseInGrid(*key1, kTasteGedruecktTag, 2));
  }
  std::set<int> modelObjects() {
    std::set<int> out;
    for (const auto& [handle, o] : device->Objects()) {
      if (auto* ets = dynamic_cast<TEtsObjekt*>(o.get())) out.insert(ets->GetObjektNummer());
    }
    return out;
  }

  // The clipboard is declared before its scope: members are destroyed in reverse order, so the
  // scope ends while the clipboard it refers to still exists.
  platform::HeadlessClipboard clipboard;
  platform::ClipboardScope clipboardScope{clipboard};
  std::unique_ptr<TDeviceInstanzQor> device;
  TQorTaste* key1 = nullptr;
  TQorTaste* key2 = nullptr;
};

TEST_F(CopyPasteResetTest, FormatNamesTheDataVersion) {
  EXPECT_EQ(keyClipboardFormat(device->GetVersion()), "application/x-qor-taste-v1.4-mivo-qor5153");
  // The version text is normalised: the blank in "3. 1" is dropped to give v3.1, the slashes of
  // the type become hyphens and capitals become small letters.
  EXPECT_EQ(keyClipboardFormat("SX Version: 3. 1 Typ:mivo/TypLuefter/Qor12"),
            "application/x-qor-taste-v3.1-mivo-typluefter-qor12");
}

TEST_F(CopyPasteResetTest, OnlyAKeyIsCopied) {
  clipboard.setData("text/plain", "kept");
  TStringList lines;
  // The controller is refused with false, while no object at all, further down, counts as success.
  // The list stays empty in both cases.
  EXPECT_FALSE(device->GetCopyData(device->GetRegler(), &lines));
  EXPECT_EQ(lines.Count(), 0);
  EXPECT_FALSE(device->CopyToClipboard(device->GetDevice()));
  // A refused copy must leave alone what the user already had on the clipboard.
  EXPECT_EQ(clipboard.data("text/plain"), std::optional<std::string>("kept"));
  EXPECT_TRUE(device->GetCopyData(nullptr, &lines));
  EXPECT_EQ(lines.Count(), 0);
}

TEST_F(CopyPasteResetTest, PastedKeyTakesTheFunctionLedAndObjectsOfTheCopiedOne) {
  configureKey1();
  TStringList lines;
  ASSERT_TRUE(device->GetCopyData(key1, &lines));
  // The copied data begin with the record of the key itself.
  EXPECT_EQ(lines[0], record(key1).GetDatensatz());
  ASSERT_TRUE(device->CopyToClipboard(key1));

  ASSERT_TRUE(device->PasteFromClipboard(key2));
  TFunktionBasis* f2 = function(key2);
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->GetTyp(), ncQorFunktionSchalten);
  EXPECT_EQ(f2->GetFktStatusLed(), T_DB_EnumQorFunktionBasis::slLedStatusobjekt);
  const TDatenStruktur& a = record(function(key1));
  const TDatenStruktur& b = record(f2);
  // Only parameters are compared, not whole records, because the two functions are different
  // objects with handles of their own.
  EXPECT_EQ(std::vector<int>({a.Param3, a.Param4, a.Param5, a.Param6, a.Param7, a.Param8}),
            std::vector<int>({b.Param3, b.Param4, b.Param5, b.Param6, b.Param7, b.Param8}));
  EXPECT_NE(device->FindChild(key2->GetHandle(), ncQorTastenLed), nullptr);
  EXPECT_NE(device->FindChild(key2->GetHandle(), ncQorSperrverhalten), nullptr);
  // Key 2's switching object (1) and its LED's status object (33) exist in the model and in ETS2.
  EXPECT_TRUE(etsObjectsInUse().count(1));
  EXPECT_TRUE(etsObjectsInUse().count(33));
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
  EXPECT_TRUE(boxTexts().empty());

  // Data of another version do not paste, and nothing is refused.
  clipboard.clear();
  // The same lines are offered under v3.1 while this device looks for v1.4. The paste finds
  // nothing of its own format and still returns true, so true does not mean that anything was
  // pasted; key 3 keeps its empty function.
  clipboard.setData("application/x-qor-taste-v3.1-mivo-typluefter-qor5153", lines.Text());
  EXPECT_TRUE(device->PasteFromClipboard(key(3)));
  EXPECT_EQ(function(key(3))->GetTyp(), ncQorFunktionKeineFkt);
}

TEST_F(CopyPasteResetTest, MissingDataAreReportedAndALoopingChainEnds) {
  TStringList lines;
  ASSERT_TRUE(device->GetCopyData(key1, &lines));
  // The lines describe a key, so there is nothing in them for the controller. The message names
  // the target.
  EXPECT_FALSE(device->Einfuegen(device->GetRegler(), &lines));
  ASSERT_EQ(boxTexts().size(), 1u);
  EXPECT_EQ(boxTexts()[0], kFehlerBeimEinfuegen + "Keine Daten gefunden.:" + device->GetRegler()->GetName(true));

  // The key's chain names a record the data do not hold.
  TDatenStruktur broken = record(key1);
  // Next links a record to the following one by handle. No record here has the handle 999999, so
  // the chain breaks after its first link.
  broken.Next = 999999;
  TStringList missing;
  missing.Add(broken.GetDatensatz());
  EXPECT_FALSE(device->Einfuegen(key2, &missing));
  // Message boxes add up over the test, so the second failure is at index 1.
  EXPECT_EQ(boxTexts()[1], kFehlerBeimEinfuegen + "Daten nicht vollst\xE4ndig.:" + broken.Name);

  // A chain that comes back to the key ends there.
  TDatenStruktur looping = record(key1);
  looping.Next = looping.Handle;
  TStringList loop;
  loop.Add(looping.GetDatensatz());
  // The point is that this call returns at all; its result is left unchecked, and key 2 must end
  // up with the empty function.
  device->Einfuegen(key2, &loop);
  EXPECT_EQ(function(key2)->GetTyp(), ncQorFunktionKeineFkt);
}

TEST_F(CopyPasteResetTest, ResetRemovesTheObjectsInEtsAndBuildsTheDefaultModelWithoutAsking) {
  configureKey1();
  // Object 0 gets a group address so that the reset has a linked object to delete, which would
  // normally bring up a question.
  ASSERT_TRUE(device->LinkToSubGroup(1003, device->GetObjectFromObjectNr(0)->GetHandle(), true));
  // Object 32 belongs to key 1's LED, as 33 does to key 2's. It must be in use now for its removal
  // to prove something.
  ASSERT_TRUE(etsObjectsInUse().count(32));
  platform::RecordingDialogKit kit;
  platform::DialogKitScope kitScope{kit};

  EXPECT_TRUE(device->Reset(true));
  // Of all objects only 80 and 81 belong to the default model.
  EXPECT_EQ(etsObjectsInUse(), (std::set<int>{80, 81}));
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
  EXPECT_EQ(function(key(1))->GetTyp(), ncQorFunktionKeineFkt);
  EXPECT_EQ(device->FindChild(key(1)->GetHandle(), ncQorTastenLed), nullptr);
  EXPECT_TRUE(boxTexts().empty());
  // The user's confirmation setting is as it was: a later deletion of linked objects asks again.
  ASSERT_TRUE(device->LinkToSubGroup(1003, device->GetObjectFromObjectNr(81)->GetHandle(), true));
  // The answer is queued before the call, because the question comes up while the call is running.
  // With No the change is given up and false comes back.
  prompt.push(platform::Answer::No);
  EXPECT_FALSE(device->AddEtsObjectByDisplayOrder(device->GetDevice(), 5000, 0, -100, true));
  EXPECT_EQ(boxTexts().size(), 1u);

  EXPECT_EQ(kit.events().front().record.Caption, "Reset");
  EXPECT_EQ(kit.events().front().record.Steps, 18);
  EXPECT_FALSE(kit.open(false));
  const auto notices = main.noticeNames();
  // The main window must be told to build its trees again; only the presence of the notice is
  // checked, not its place among the others.
  EXPECT_NE(std::find(notices.begin(), notices.end(), "InitTrees"), notices.end());
}

TEST_F(CopyPasteResetTest, ResetReportsAnObjectEtsKeepsAndGoesOn) {
  configureKey1();
  // The first parameter written is refused.
  inject({FaultKind::Result, 0, FKT_CoSetDeviceParameterValueLong});
  // The reset returns true in spite of the refusal: the error is reported in a box, and the
  // default model is built all the same.
  EXPECT_TRUE(device->Reset(false));
  const auto texts = boxTexts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1],
            "Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: Allgemein\nNummer: 80");
  EXPECT_EQ(function(key(1))->GetTyp(), ncQorFunktionKeineFkt);
}

}  // namespace
}  // namespace qoredit::test
