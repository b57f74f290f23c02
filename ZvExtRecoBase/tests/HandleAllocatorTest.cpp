// The reconstruction's handle allocator: the handle table's rules (tested
// with the object base's registry) wired to this class, and its own failures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Exception.h"
#include "Prompt.h"
#include "TMivoHandle.h"

namespace {

// Both ends are included; from greater than to gives an empty list.
std::list<int> range(int from, int to) {
  std::list<int> l;
  for (int i = from; i <= to; ++i) l.push_back(i);
  return l;
}

// Returns the message of the expected exception. If the action throws nothing, the test is marked
// as failed and the empty text is returned.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message;
  }
  ADD_FAILURE() << "no exception";
  return {};
}

}  // namespace

TEST(HandleAllocator, FreshAllocatorCountsFromOneAndBuiltOneFromItsList) {
  TMivoHandle fresh({7, 8});  // the list counts only once the table is built
  EXPECT_EQ(fresh.GetNew(), 1);
  EXPECT_EQ(fresh.GetNew(), 2);
  EXPECT_EQ(fresh.GetNew(), 3);
  // 0xFFFE is the highest handle, so counting on is impossible and the gaps serve: first 1, then
  // 3, because 2 is taken.
  TMivoHandle built({2, 0xFFFE});
  built.BuildNewTable();
  EXPECT_EQ(built.GetNewNextFree(), 1);
  EXPECT_EQ(built.GetNew(), 1);  // past the limit the gaps are reused
  EXPECT_EQ(built.GetNew(), 3);
}

TEST(HandleAllocator, OutOfHandlesThrowsTextsNamingTheOperationAndMode) {
  TMivoHandle full(range(1, 0xFFFE));
  full.BuildNewTable();
  // With 1 to 0xFFFE in use this query answers 0xFFFF, one past the last handle, without throwing.
  // GetNew() and Konvert() do throw.
  EXPECT_EQ(full.GetNewNextFree(), 0xFFFF);
  EXPECT_EQ(messageOf([&] { full.GetNew(); }), "TMivoHandle::GetNew; Handle Overflow: 1");
  EXPECT_EQ(messageOf([&] { full.Konvert(7); }), "TMivoHandle::Konvert; Handle Overflow: 1");
  // The failed conversion of 7 must not have left an entry.
  EXPECT_EQ(full.Get(7), -1);
}

// The blocked handles 1 and 2 make the first conversion give 3. For an unknown number Get()
// answers -1 while Get_E() throws.
TEST(HandleAllocator, ConversionsAreRecordedAndUnknownOnesFail) {
  TMivoHandle a({});
  a.MakeSperrListe({1, 2});
  EXPECT_EQ(a.Konvert(100), 3);
  EXPECT_EQ(a.Konvert(-3), 4);
  EXPECT_EQ(a.Get(100), 3);
  EXPECT_EQ(a.Get_E(100), 3);
  // The literal is read up to the first character that is no digit, so this finds -3. The
  // AnsiString form below refuses such a tail.
  EXPECT_EQ(a.Get(" -3x"), 4);
  EXPECT_EQ(a.Get(AnsiString("100")), 3);
  EXPECT_THROW(a.Get(AnsiString("100x")), EConvertError);
  a.ClearKonvertListe();
  EXPECT_EQ(a.Get(100), -1);
  EXPECT_EQ(messageOf([&] { a.Get_E(100); }), "TMivoHandle::Get_EUnknown Handle: -1");
}

TEST(HandleAllocator, ReentryOfBuildShowsItsBoxAndGoesOn) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  TMivoHandle a({5});
  // Pretends that a build is already running. The flag is static and thus shared by all
  // allocators, so the test also checks that it is cleared again.
  TMivoHandle::fAktiv = true;
  a.BuildNewTable();
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Funktion Write wird schon benutztAusf\xFChrung abgebrochen");
  EXPECT_EQ(prompt.requests()[0].caption, "TMivoHandle::Write");
  EXPECT_EQ(prompt.requests()[0].buttons, platform::Buttons::Ok);
  EXPECT_FALSE(TMivoHandle::fAktiv);
  // The table was built in spite of the box: the next handle follows the 5 from the list.
  EXPECT_EQ(a.GetNew(), 6);
}
