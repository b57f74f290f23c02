// The handle registry: new handles, the 0xFFFE limit, conversion and locks.
#include <gtest/gtest.h>

#include <climits>

#include "E_Handle.h"
#include "Prompt.h"
#include "TEibHandle.h"

namespace {

// Both ends are included; a start above the end gives an empty list.
std::list<int> range(int from, int to) {
  std::list<int> l;
  for (int i = from; i <= to; ++i) l.push_back(i);
  return l;
}

// BuildNewTable has to run before handles are drawn, so the helper returns a registry whose table
// is ready.
std::unique_ptr<TEibHandle> registry(const std::list<int>& handles) {
  auto r = std::make_unique<TEibHandle>(handles);
  r->BuildNewTable();
  return r;
}

}  // namespace

TEST(HandleRegistry, NewHandlesGrowPastTheLargest) {
  struct Case {
    std::list<int> table;
    int first;
    int second;
  } cases[] = {
      {{}, 1, 2},
      {{1, 5}, 6, 7},
      {{-4, 0}, 1, 2},
      {{1, 0xFFFE}, 2, 3},         // past the limit the gaps are reused
      {{3, 0xFFFF, 70000}, 1, 2},  // handles beyond the limit never lead to larger ones
      {{1, INT_MAX}, 2, 3},        // and never wrap
  };
  for (const auto& c : cases) {
    // The second call shows that the first handle was entered. Negative entries do not pull the
    // start down: {-4, 0} still leads to 1.
    auto r = registry(c.table);
    EXPECT_EQ(r->GetNew(), c.first);
    EXPECT_EQ(r->GetNew(), c.second);
  }
}

TEST(HandleRegistry, FullTableThrowsOverflow) {
  auto r = registry(range(1, 0xFFFE));
  // Asking for the next free handle of a full table reports the value past the limit; drawing one
  // throws.
  EXPECT_EQ(r->GetNewNextFree(), 0xFFFF);
  try {
    r->GetNew();
    FAIL() << "no overflow";
  } catch (const E_Handle& e) {
    // Searching backwards from position 0 makes this a prefix test, which leaves the line number
    // open.
    EXPECT_EQ(e.Message.rfind("Exceptionclass: E_Handle\nError No. : 4\nFile :Handle\nLine : ", 0), 0u);
    EXPECT_NE(e.Message.find("\nComment : error: handle overflow: override max: 0xFFFF"), std::string::npos);
  }
}

TEST(HandleRegistry, NextFreeEntersNothing) {
  auto r = registry({1, 2, 4});
  EXPECT_EQ(r->GetNewNextFree(), 3);
  EXPECT_EQ(r->GetNewNextFree(), 3);
  // Drawing goes past the largest entry, so the gap at 3 is left alone.
  EXPECT_EQ(r->GetNew(), 5);
}

TEST(HandleRegistry, ConvertSkipsLockedHandlesAndKeepsTheFirstPair) {
  auto r = registry(range(1, 10));
  r->MakeSperrListe({11, 12});
  // After 10 would come 11, but 11 and 12 are locked. Converting 100 again uses up 14, yet lookups
  // keep answering 13 until the list is cleared.
  EXPECT_EQ(r->Konvert(100), 13);
  EXPECT_EQ(r->Get(100), 13);
  EXPECT_EQ(r->Konvert(100), 14);
  EXPECT_EQ(r->Get(100), 13);
  EXPECT_EQ(r->Get_E(100), 13);
  r->ClearKonvertListe();
  EXPECT_EQ(r->Get(100), -1);
}

TEST(HandleRegistry, ConvertNeverGoesBeyondTheLimit) {
  auto r = registry({1, 2, 0xFFFD});
  r->MakeSperrListe({0xFFFE, 3});
  // With 0xFFFE locked the search turns to the gaps, where 3 is locked too.
  EXPECT_EQ(r->Konvert(7), 4);  // 0xFFFE is locked: the first free unlocked handle
  auto full = registry(range(1, 0xFFFD));
  full->MakeSperrListe({0xFFFE});
  EXPECT_THROW(full->Konvert(7), E_Handle);
  // The failed conversion leaves no pair behind.
  EXPECT_EQ(full->Get(7), -1);
}

TEST(HandleRegistry, UnknownHandleGivesMinusOneOrError6) {
  auto r = registry({});
  EXPECT_EQ(r->Get(42), -1);
  try {
    r->Get_E(42);
    FAIL();
  } catch (const E_Handle& e) {
    EXPECT_NE(e.Message.find("Error No. : 6\n"), std::string::npos);
    EXPECT_NE(e.Message.find("\nComment : Unknown Handle: 42"), std::string::npos);
    EXPECT_EQ(e.ObjectText, "");  // the registry's object text "0" keeps details in the message only
  }
}

TEST(HandleRegistry, TextFormsOfGet) {
  auto r = registry({});
  // The empty registry maps 17 to 1 and -3 to 2, the answers expected below.
  r->Konvert(17);
  r->Konvert(-3);
  EXPECT_EQ(r->Get("17abc"), 1);
  EXPECT_EQ(r->Get("  +17"), 1);
  EXPECT_EQ(r->Get(" -3x"), 2);
  EXPECT_EQ(r->Get("abc"), -1);  // no digits: 0, which has no entry
  EXPECT_EQ(r->Get("99999999999999"), -1);
  EXPECT_EQ(r->Get(static_cast<const char*>(nullptr)), -1);
  EXPECT_EQ(r->Get(AnsiString("17")), 1);
  // The AnsiString form demands a complete number, while the character-pointer form stops at the
  // first character that does not fit.
  EXPECT_THROW(r->Get(AnsiString("17abc")), EConvertError);
}

TEST(HandleRegistry, ReentryOfBuildShowsTheBoxAndGoesOn) {
  platform::ScriptedPrompt prompt;
  // Redirects message boxes to the script; it refers to prompt, which must therefore be declared
  // first.
  platform::PromptScope scope(prompt);
  TEibHandle r({5});
  // Pretends that a build is already running. The flag is static, so it must be false again
  // afterwards or later builds would show the box too.
  TEibHandle::fAktiv = true;
  r.BuildNewTable();
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Funktion Write wird schon benutztAusf\xFChrung abgebrochen");
  EXPECT_EQ(prompt.requests()[0].caption, "TEibHandle::Write");
  EXPECT_FALSE(TEibHandle::fAktiv);
  // The table was built despite the message: 5 is known, so 6 follows.
  EXPECT_EQ(r.GetNew(), 6);
}
