// What a communication object shows of itself (size texts and codes, IO
// type, name) and what it takes over on paste.
#include <gtest/gtest.h>

#include "E_DataBasis.h"
#include "E_EtsObjekt.h"
#include "E_ObjektBasis.h"
#include "EtsTestSupport.h"
#include "Sprmivobase.h"

using mivobase::TestHost;

namespace {

// Checks what a communication object reports about itself and what Paste takes over. The first
// tests build errors and objects directly and read their texts, codes, IO type and defaults. The
// Paste tests use a clipboard with two records of the same type but different identifiers. Paste
// looks for the record with the object's own identifier, copies its flags, access marks and
// sending mark, and leaves name and number alone. Without a match it raises an error and the flags
// stay as they were.
std::unique_ptr<TMivoObjekt> ofType(TestHost& host, int typ) {
  return std::make_unique<TMivoObjekt>(&host, 1, 20, "O", false, false, false, false, false, false, 1, 0, 0,
                                       static_cast<TEnumObjectType>(typ), 7, 0);
}

// The object errors reach handlers of E_Basis; the ETS object's errors carry
// the class text of the model-object errors.
TEST(ObjectTypeAndPaste, ObjectErrorsAreBaseErrorsWithTheirClassText) {
  // Catches by the base class, so an error not derived from E_Basis would escape and fail the
  // test. Class text and message are joined with a bar; an empty result means that nothing was
  // thrown.
  const auto classOf = [](auto raise) -> AnsiString {
    try {
      raise();
    } catch (const E_Basis& e) {
      return e.ExceptionClass + "|" + e.Message;
    }
    return "";
  };
  EXPECT_EQ(classOf([] { throw E_ObjektBasis(5, "c", "0", "ObjektBasis", 9); }),
            "E_ObjektBasis|Exceptionclass: E_ObjektBasis\nError No. : 5\nFile :ObjektBasis\nLine : 9\nComment : c");
  EXPECT_EQ(classOf([] { throw E_EtsObjekt(1, "c", "0", "ObjektBasis", 9); }),
            "E_DataBasis|Exceptionclass: E_DataBasis\nError No. : 1\nFile :ObjektBasis\nLine : 9\nComment : c");
}

TEST(ObjectTypeAndPaste, SizeTextsAndEtsCodes) {
  struct Case {
    int typ;
    const char* text;
    int etsCode;
  };
  // In the rows from 1 to 16 the ETS code is one less than the type: 8 gives 7, 16 gives 15.
  // Invisible and unknown types both give -1; the text tells them apart and carries the number of
  // the unknown type.
  const Case cases[] = {
      {0, "unsichtbar", -1},
      {1, "1 Bit", 0},
      {7, "7 Bit", 6},
      {8, "1 Byte", 7},
      {11, "4 Byte", 10},
      {12, "6 Byte", 11},
      {13, "8 Byte", 12},
      {14, "10 Byte", 13},
      {15, "14 Byte", 14},
      {16, "VARDATA", 15},
      {17, "unbekannter Objekttyp 17", -1},
      {-3, "unbekannter Objekttyp -3", -1},
  };
  TestHost host;
  for (const Case& c : cases) {
    auto o = ofType(host, c.typ);
    EXPECT_EQ(o->GetObjTypText(), c.text) << c.typ;
    EXPECT_EQ(o->GetEtsObjektTyp(), c.etsCode) << c.typ;
    // The raw number is kept even when it is no known type.
    EXPECT_EQ(o->GetObjektTyp(), c.typ);
  }
}

TEST(ObjectTypeAndPaste, IoTypeFollowsReadAndWrite) {
  struct Case {
    bool read, write;
    T_DB_EnumObjektBasis::TEnumIOTyp io;
  };
  const Case cases[] = {{false, true, T_DB_EnumObjektBasis::eioNurSchreiben},
                        {true, false, T_DB_EnumObjektBasis::eioNurLesen},
                        {true, true, T_DB_EnumObjektBasis::eioLesenSchreiben},
                        {false, false, T_DB_EnumObjektBasis::eioKeins}};
  TestHost host;
  // One object serves for the four cases, so each also shows that the IO type of the case before
  // is replaced.
  auto o = etstest::mivoObjekt(host);
  for (const Case& c : cases) {
    o->SetFlags(true, c.read, c.write, false, true, false, false);
    EXPECT_EQ(o->GetIoTyp(), c.io);
  }
}

TEST(ObjectTypeAndPaste, NewObjectDefaults) {
  TestHost host;
  auto o = etstest::etsObjekt(host);
  bool read, write, comm, transmit, update, status;
  o->GetFlags(read, write, comm, transmit, update, status);
  EXPECT_FALSE(read || write || comm || transmit || status);
  // Update is the one flag a new object has set.
  EXPECT_TRUE(update);
  EXPECT_EQ(o->GetIoTyp(), T_DB_EnumObjektBasis::eioKeins);
  EXPECT_EQ(o->GetNumberSelectableGrpAdr(), -1);
  EXPECT_EQ(o->GetQuickHelpIndexOffset(), 190);
  EXPECT_EQ(o->ListStyle(), 1);
  EXPECT_FALSE(o->AllowChild(806));
  EXPECT_FALSE(o->GlobalParameterEnabled());
  EXPECT_FALSE(o->IsSendIntern());
}

class Paste : public ::testing::Test {
 protected:
  Paste() {
    host.setHandles({1, 20});
    TDatenStruktur fremd;
    fremd.Typ = 806;
    // Same type as the other record but identifier 8, so a search by type alone could pick the
    // wrong one.
    fremd.Param9 = 8;
    clipboard.Add(fremd);
    TDatenStruktur passend;
    passend.Typ = 806;
    passend.Param9 = 7;
    passend.Bool5 = true;   // read
    passend.Bool7 = true;   // write
    passend.Bool8 = false;  // update
    // The sending mark, read back through IsSendIntern.
    passend.Bool10 = true;
    passend.Param18 = 32 + 16;  // status and update editable only
    // Name and number differ from the object's own, so that taking them over would show.
    passend.Name = "Anderer Name";
    passend.Param4 = 99;
    clipboard.Add(passend);
  }
  TestHost host;
  TDatenManager<TDatenStruktur> clipboard;
};

TEST_F(Paste, TakesFlagsAccessAndSendingMarkOfTheRecordWithTheSameIdentifier) {
  auto o = etstest::etsObjekt(host);
  AnsiString messages;
  EXPECT_TRUE(o->Paste(&clipboard, messages));
  bool read, write, comm, transmit, update, status;
  o->GetFlags(read, write, comm, transmit, update, status);
  EXPECT_TRUE(read && write);
  EXPECT_FALSE(update || comm);
  EXPECT_TRUE(o->IsSendIntern());
  EXPECT_EQ(o->GetName(false), "Schalten");
  // Writing into a loose record makes the access marks visible: 48 is the 32 + 16 from the
  // clipboard. Param4 is still the object's 3, not 99.
  TDatenStruktur d;
  o->Write(d);
  EXPECT_EQ(d.Param18, 48);
  EXPECT_EQ(d.Param4, 3);
}

TEST_F(Paste, WithoutMatchingRecordRaisesError3AndChangesNothing) {
  auto message = [](const std::function<void()>& f) -> AnsiString {
    try {
      f();
    } catch (const E_DataBasis& e) {
      // Keeps what follows the label, which is 10 characters long, so that the file and line of
      // the error do not matter.
      return e.Message.substr(e.Message.find("Comment : ") + 10);
    }
    return "<no error>";
  };
  // Identifier 5 matches neither the 7 nor the 8 in the clipboard.
  auto o =
      std::make_unique<TEtsObjekt>(&host, 1, 20, "Schalten", 1, 2, 3, 4, 0, 0, T_DB_EnumEtsObjekt::eoaGeraeteObjekt,
                                   eot1Bit, T_DB_EnumObjektBasis::eioKeins, 5, 0);
  AnsiString messages;
  EXPECT_EQ(message([&] { o->Paste(&clipboard, messages); }),
            "Schalten:\n" + Sprmivobase::Text(Sprmivobase::KeineGueltigenDaten));
  bool read, write, comm, transmit, update, status;
  o->GetFlags(read, write, comm, transmit, update, status);
  // The defaults are intact; the record with identifier 7 has the opposite for both flags, so a
  // wrong match would show.
  EXPECT_TRUE(update);
  EXPECT_FALSE(read);

  // An empty clipboard counts as no match, whereas a null pointer has its own message.
  TDatenManager<TDatenStruktur> leer;
  EXPECT_EQ(message([&] { o->Paste(&leer, messages); }),
            "Schalten:\n" + Sprmivobase::Text(Sprmivobase::KeineGueltigenDaten));
  EXPECT_EQ(message([&] { o->Paste(nullptr, messages); }),
            "Schalten:\n" + Sprmivobase::Text(Sprmivobase::ImportQuelleFehlt));
}

}  // namespace
