// The model objects' WM_USER_DEVICE and WM_USER_DATEN_TRANSPORT records: the
// type of the object a record is about decides which commands the device
// answers; the answers travel back in the record.
#include <gtest/gtest.h>

#include "InstanceFixture.h"
#include "RecObjektData.h"
#include "RecordTypes.h"
#include "TEtsDeviceParam.h"
#include "TQorRegler.h"
#include "TQorReglerStellGroesseAusgabe.h"
#include "TQorSystem.h"
#include "TQorTaste.h"

namespace qoredit::test {
namespace {

// Sends command records to a freshly created device and checks what comes back. Each test starts
// from the objects that SetUp finds, wraps a sender and arguments in a record and passes it to
// UserDeviceMessage. The outcome is read from the return value, from the record itself, or from
// the device's store, objects, boxes and ETS2 parameters. Refusals are checked by taking counts or
// values beforehand and comparing them afterwards.
class ModelMessagesTest : public DeviceInstanceTest {
 protected:
  // The fatal assertions keep a test body from running with a null pointer. The key must be
  // checked before its handle is used to look up its function child.
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeInstance();
    ASSERT_TRUE(device->CreateNewDevice());
    root = device->GetDevice();
    regler = device->GetRegler();
    for (const auto& [handle, o] : device->Objects()) {
      if (o->GetTyp() == ncQorTaste && o->GetPosId() == 1) key = dynamic_cast<TQorTaste*>(o.get());
    }
    ASSERT_NE(regler, nullptr);
    ASSERT_NE(key, nullptr);
    function = device->FindChild(key->GetHandle(), ncQorFunktionKeineFkt);
    ASSERT_NE(function, nullptr);
  }
  // Takes the record by value, so an answer written into it is lost with the copy. Tests that read
  // Flag afterwards call UserDeviceMessage with their own record instead.
  bool send(tagWmUserDevice m) { return device->UserDeviceMessage(HWND{}, &m); }
  bool send(tagRecDatenTransport& m) { return device->UserDeviceMessage(HWND{}, &m); }
  static tagWmUserDevice command(std::uint8_t c, TDataBasis* objekt, int arg0 = 0) {
    tagWmUserDevice m;
    m.Command = c;
    m.Objekt = objekt;
    m.Arg0 = arg0;
    return m;
  }
  // Reads the parameter through a new TEtsDeviceParam on each call. A read that reports an error
  // fails the test but still returns, with -1 unless a value was written.
  long etsValue(int displayOrder) {
    TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
    long value = -1;
    EXPECT_EQ(params.GetDeviceParamData(static_cast<short>(displayOrder), value), 0);
    return value;
  }

  // Declared here and not in the base, so it is destroyed before the base fixture's members. The
  // raw pointers below are borrowed and must not be used after it is gone.
  std::unique_ptr<TDeviceInstanzQor> device;
  TDataBasis* root = nullptr;
  TQorRegler* regler = nullptr;
  TQorTaste* key = nullptr;
  TDataBasis* function = nullptr;
};

TEST_F(ModelMessagesTest, CommandsFromTypesThatDoNotSendThemAreRefusedAndChangeNothing) {
  const std::size_t records = device->Store().size();
  const std::size_t objects = device->Objects().size();
  TDatenStruktur keyRecord;
  keyRecord.Typ = ncQorTaste;
  struct Case {
    const char* what;
    tagWmUserDevice m;
  } cases[] = {
      {"mode change from a key", command(2, key, 1)},
      {"mode change from the root", command(2, root, 1)},
      {"LED change from a key", command(3, key, key->GetHandle())},
      {"LED change from the controller", command(3, regler, key->GetHandle())},
      {"key function check from the controller", command(4, regler, 0)},
      {"PWM flag from a key function", command(9, function)},
      {"unknown command", command(11, regler)},
      {"no type", command(10, nullptr)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(send(c.m));
  }
  // A bare nullptr would fit both pointer overloads; the casts pick one each.
  EXPECT_FALSE(device->UserDeviceMessage(HWND{}, static_cast<tagWmUserDevice*>(nullptr)));
  EXPECT_FALSE(device->UserDeviceMessage(HWND{}, static_cast<tagRecDatenTransport*>(nullptr)));
  // A record without object stands for its type by its Typ column.
  auto byRecord = command(4, nullptr, 0);
  // The same command 4 with argument 0 is refused from the controller above; here the key's Typ
  // alone gets it accepted.
  byRecord.Datensatz = &keyRecord;
  EXPECT_TRUE(send(byRecord));
  EXPECT_EQ(device->Store().size(), records);
  EXPECT_EQ(device->Objects().size(), objects);
  EXPECT_EQ(regler->GetBetriebsart(), T_DB_EnumQorRegler::baKeineFunktion);
  // These refusals are silent, unlike that of an unknown operating mode, which shows a box.
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ModelMessagesTest, VariantFlagAnswersEveryType) {
  // The casts give the braced list one element type, without which the loop would not compile.
  for (TDataBasis* o : {root, static_cast<TDataBasis*>(regler), static_cast<TDataBasis*>(key), function}) {
    EXPECT_FALSE(send(command(10, o))) << o->GetName(false);
  }
  // Set before the second instance is made, whose own root then sends the same command and gets
  // true.
  setEtsParameter(63, 7704);
  auto v7704 = makeInstance();
  ASSERT_TRUE(v7704->CreateNewDevice());
  tagWmUserDevice m = command(10, v7704->GetDevice());
  EXPECT_TRUE(v7704->UserDeviceMessage(HWND{}, &m));
}

TEST_F(ModelMessagesTest, LedCommandForNoKeyAndNullKeyFunctionsAnswerTrueAndChangeNothing) {
  const std::size_t records = device->Store().size();
  EXPECT_TRUE(send(command(3, function, 999999)));
  // This handle does exist but belongs to the controller, so a handle that is found is not enough
  // to get an LED.
  EXPECT_TRUE(send(command(3, function, regler->GetHandle())));
  EXPECT_TRUE(send(command(0, key)));
  EXPECT_TRUE(send(command(1, key)));
  EXPECT_EQ(device->Store().size(), records);
  EXPECT_EQ(device->FindChild(key->GetHandle(), ncQorTastenLed), nullptr);
}

TEST_F(ModelMessagesTest, ControllerCommandsAnswerInTheRecord) {
  // Without an output part the question has no answer: false, the flag as it was.
  auto ask = command(7, regler);
  // 7 is neither of the two possible answers, 0 and 1, so any write to the flag would show.
  ask.Flag = 7;
  EXPECT_FALSE(device->UserDeviceMessage(HWND{}, &ask));
  EXPECT_EQ(ask.Flag, 7);

  ASSERT_TRUE(send(command(2, regler, T_DB_EnumQorRegler::baHeizenKuehlen)));
  // A missing child and one of another class both end as null here, and the assertion below
  // catches either.
  auto* ausgabe = dynamic_cast<TQorReglerStellGroesseAusgabe*>(
      device->FindChild(regler->GetHandle(), ncQorReglerStellGroesseAusgabe));
  ASSERT_NE(ausgabe, nullptr);
  EXPECT_TRUE(device->UserDeviceMessage(HWND{}, &ask));
  EXPECT_EQ(ask.Flag, ausgabe->GetHeizenKuehlenSenden() == T_DB_EnumQorReglerStellGroesseAusgabe::saGetrennt ? 1 : 0);

  // The mode is the low byte of Arg0, read signed: 0x106 is mode 6 and refused with its box.
  EXPECT_FALSE(send(command(2, regler, 0x106)));
  // 0xFF as a signed byte is -1, the number the second box names.
  EXPECT_FALSE(send(command(2, regler, 0xFF)));
  EXPECT_EQ(boxTexts(),
            (std::vector<AnsiString>{"Betriebsart kann nicht erzeugt werden.\nUnbekannte Betriebsart : 6",
                                     "Betriebsart kann nicht erzeugt werden.\nUnbekannte Betriebsart : -1"}));
  // The same pointer as before: the refused modes neither removed nor replaced the output part.
  EXPECT_EQ(device->FindChild(regler->GetHandle(), ncQorReglerStellGroesseAusgabe), ausgabe);

  auto pwm = command(9, regler);
  // Here Flag carries the value in, whereas command 7 uses it for the answer.
  pwm.Flag = 1;
  EXPECT_TRUE(send(pwm));
  EXPECT_TRUE(ausgabe->GetSchaltendeStellgroesse());
}

TEST_F(ModelMessagesTest, DataTransportCodesByType) {
  TDatenStruktur subGroup;
  subGroup.Typ = recordtype::kGrpAdrSub;
  std::list<RecObjektData> linked;
  tagRecDatenTransport m;

  // Code 6 only for a sub group node, code 8 never from one.
  m.Command = 6;
  m.Objekt = root;
  m.Daten = &linked;
  EXPECT_FALSE(send(m));
  // Clears the root and the list of the previous case, so that the sender's type comes from
  // Datensatz alone.
  m = {};
  m.Command = 8;
  m.Datensatz = &subGroup;
  m.Arg1 = 1710;
  m.Arg2 = 1;
  EXPECT_FALSE(send(m));
  EXPECT_EQ(etsValue(1710), 0);

  // Code 8 sets the parameter (16 bits of Arg1) and builds its objects under the sender.
  m = {};
  m.Command = 8;
  m.Objekt = root;
  // 0x10000 + 1710 is 67246, whose low 16 bits are 1710 again.
  m.Arg1 = 0x10000 + 1710;
  m.Arg2 = 1;
  m.Arg3 = 1;
  ASSERT_TRUE(send(m));
  EXPECT_EQ(etsValue(1710), 1);
  TEtsObjekt* status = device->GetObjectFromObjectNr(33);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetPosId(), 34);

  // Code 9 answers the value into the int at Arg0 and appends the objects.
  int value = -1;
  // Starts with an entry of its own, so that appending can be told from replacing: the result must
  // be root, then the status object.
  std::list<TDataBasis*> objects{root};
  m = {};
  m.Command = 9;
  m.Objekt = root;
  m.Arg1 = 1710;
  m.Arg0 = reinterpret_cast<std::intptr_t>(&value);
  m.Daten = &objects;
  ASSERT_TRUE(send(m));
  EXPECT_EQ(value, 1);
  EXPECT_EQ(objects, (std::list<TDataBasis*>{root, status}));

  // Code 10 asks before linked objects go.
  ASSERT_TRUE(device->LinkToSubGroup(1004, status->GetHandle(), true));
  std::list<int> orders{1710};
  m = {};
  m.Command = 10;
  m.Objekt = key;
  m.Daten = &orders;
  // The answer is queued before the send, as the box is answered during the call. No makes the
  // command return false.
  prompt.push(platform::Answer::No);
  EXPECT_FALSE(send(m));
  EXPECT_EQ(boxTexts().size(), 1u);

  // Code 15 the default name; 13 and 16 are not answered.
  AnsiString name;
  m = {};
  m.Command = 15;
  m.Objekt = regler;
  m.Daten = &name;
  EXPECT_TRUE(send(m));
  EXPECT_EQ(name, "Stetigregler");
  // Only the code changes; sender and Daten stay those of the accepted code 15. Code 7 is refused
  // here although the controller answers command 7 in the other record type.
  for (std::uint8_t code : {13, 16, 7}) {
    m.Command = code;
    EXPECT_FALSE(send(m)) << int(code);
  }
}

}  // namespace
}  // namespace qoredit::test
