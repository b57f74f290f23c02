// The decisions of the group-address dialogs: selection within the object's
// limit, typed addresses found or created, the change dialog's tree and
// planned addresses, and the check of imported addresses against the project.
#include <gtest/gtest.h>

#include <algorithm>

#include "Cp1252.h"
#include "Exception.h"
#include "GrpAddrInput.h"
#include "Prompt.h"
#include "ScriptedDialogHost.h"
#include "TDlgLinkToGrpAddr.h"
#include "TDlgSelGrpAddr.h"
#include "TFDlgGaCheck.h"
#include "TFDlgGrpAddrChange.h"

namespace qoredit::test {
namespace {

using platform::Answer;
using Sel = TDlgSelGrpAddr;
using Links = std::vector<std::pair<int, int>>;

// Texts with an umlaut must go through this before a comparison: "ü" is two bytes in a UTF-8
// literal but one in code page 1252. Plain ASCII literals are the same in both and are compared
// directly.
AnsiString w(const char* utf8) { return platform::utf8ToCp1252(utf8); }

// A project: main groups 0 (id 1) and 1 (id 2), middle groups 0/0 (10), 0/1 (11), 1/2 (12).
class FakeProject : public IProjectGroupAddresses {
 public:
  // Ids and numbers differ on purpose here: main group number 1 has id 2. Each middle group's
  // second value is the id of its main group, so {12, 2, 2} is middle group 2 under main group 1,
  // that is 1/2.
  FakeProject() {
    mains = {{1, 0, 0, "[0] Licht"}, {2, 0, 1, "[1] Heizung"}};
    middles = {{10, 1, 0, "[0] Flur"}, {11, 1, 1, "[1] Keller"}, {12, 2, 2, "[2] Bad"}};
  }
  // Derives the ids and texts from the address word. 0x0A03 is main 1, middle 2, sub 3, so it gets
  // main id 2, middle id 12, the caption "[3] ..." and the text "1/2/3". With two levels the
  // caption and text use the whole second number instead.
  void add(int etsId, std::uint16_t word, const char* name, int dataType, int levels = 3) {
    const groupaddress::GroupAddress ga(word);
    // An id stays 0 when the project has no such group; the word 1 << 11 | 300 finds main id 2 but
    // no middle group 1 below it.
    int middleId = 0, mainId = 0;
    for (const auto& mm : mains) {
      if (mm.number != ga.mainGroup()) continue;
      mainId = mm.etsId;
      // Middle numbers repeat from one main group to the next, so the main id has to match as
      // well.
      for (const auto& m : middles) {
        if (m.mainId == mm.etsId && m.number == ga.middleGroup()) middleId = m.etsId;
      }
    }
    const auto notation = groupaddress::notationOf(levels);
    addresses.push_back({etsId, middleId, mainId, word, name, "[" + IntToStr(ga.subGroup(notation)) + "] " + name,
                         ga.text(notation), dataType, "type " + IntToStr(dataType)});
  }
  std::vector<ProjectGroup> mainGroups() override { return mains; }
  std::vector<ProjectGroup> middleGroups() override { return middles; }
  std::vector<ProjectGroupAddress> groupAddresses() override { return addresses; }
  // The attempt is recorded before refusal is decided, so a test can check the parts asked for
  // even when nothing was created.
  std::optional<ProjectGroupAddress> create(int main, int middle, int sub, const AnsiString& name) override {
    created.push_back({main, middle, sub});
    createdNames.push_back(name);
    if (refuse) return std::nullopt;
    // The parts go back into one word: 1, 2, 5 gives 2048 + 512 + 5 = 0x0A05. Data type -1 lets
    // the new address suit any object type, and the default of three levels sets its texts.
    add(nextId++, static_cast<std::uint16_t>(main << 11 | middle << 8 | sub), name.c_str(), -1);
    return addresses.back();
  }

  std::vector<ProjectGroup> mains, middles;
  std::vector<ProjectGroupAddress> addresses;
  std::vector<std::vector<int>> created;
  std::vector<AnsiString> createdNames;
  bool refuse = false;
  // Starts well above the ids the tests pass to add(), so created addresses do not collide with
  // them.
  int nextId = 500;
};

// Googletest builds a new fixture for each test, so scripted answers, recorded boxes and project
// data do not carry over from one test to the next.
class DialogLogic : public ::testing::Test {
 protected:
  platform::ScriptedPrompt prompt;
  // Each scope is declared after the object it refers to. Members are destroyed in reverse order,
  // so the scope ends while its prompt or host still exists; keep this order.
  platform::PromptScope promptScope{prompt};
  ScriptedDialogHost host;
  DialogHostScope hostScope{host};
  FakeProject project;

  // Texts come in the order the boxes were shown, so comparing the whole vector also checks that
  // no further box appeared.
  std::vector<AnsiString> boxTexts() const {
    std::vector<AnsiString> out;
    for (const auto& r : prompt.requests()) out.push_back(r.text);
    return out;
  }
};

// Keeps the list's own order, so comparisons with it check sorting as well as content.
std::vector<AnsiString> captions(const Sel& d, Sel::Side side) {
  std::vector<AnsiString> out;
  for (const auto* e : d.GetList(side).items) out.push_back(e->AdrText);
  return out;
}

// --- selection dialog -------------------------------------------------------

TEST_F(DialogLogic, SelectionOffersFittingAddressesAndKeepsLinkedOnesOfAnotherType) {
  project.add(101, 0x0A03, "fits", 0);   // 1/2/3, type 0 = object code 1 - 1
  project.add(102, 0x0001, "free", -1);  // 0/0/1
  project.add(103, 0x0002, "other", 7);  // another type, not linked: not offered
  project.add(104, 0x0003, "linked other", 7);
  Links links{{104, 3}};
  // The numbers are the object's type code, the limit on chosen addresses (0 for none) and the
  // number of address levels.
  Sel d(project, links, 1, 0, 3);
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/1", "1/2/3"}));
  EXPECT_EQ(captions(d, Sel::Dest), (std::vector<AnsiString>{"0/0/3"}));
  // OK keeps the linked address the object's type does not suit: nothing is unlinked silently.
  EXPECT_EQ(d.BtnOkClick(), 1);
  // The second number of the pair goes in as 3 and comes back as 0: OK writes the links anew
  // instead of leaving the old entries in place.
  EXPECT_EQ(links, (Links{{104, 0}}));
}

TEST_F(DialogLogic, SelectionMovesWithinTheLimitAndOkWritesTheChosenSide) {
  for (int i = 1; i <= 4; ++i) project.add(100 + i, static_cast<std::uint16_t>(i), "a", -1);
  Links links{{101, 1}};
  Sel d(project, links, 1, 2, 3);
  EXPECT_TRUE(d.IncludeAllEnabled());
  // Three rows are selected but the limit of 2 leaves one place beside the linked 0/0/1. So 0/0/2
  // moves, 0/0/3 and 0/0/4 stay on the left, and the box appears once, not once per refused row.
  d.SelectRows(Sel::Source, {0, 1, 2});
  d.btnIncludeClick();
  EXPECT_EQ(captions(d, Sel::Dest), (std::vector<AnsiString>{"0/0/1", "0/0/2"}));
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/3", "0/0/4"}));
  EXPECT_EQ(boxTexts(), (std::vector<AnsiString>{"Die maximale Anzahl an zuweisbaren\nGruppenadressen ist erreicht!"}));
  EXPECT_EQ(prompt.requests()[0].caption, "Achtung");
  EXPECT_FALSE(d.IncludeEnabled());
  EXPECT_FALSE(d.IncludeAllEnabled());
  EXPECT_TRUE(d.ExcludeAllEnabled());
  // Cancel leaves the caller's links as they were.
  EXPECT_EQ(links, (Links{{101, 1}}));
  d.btnExcludeAllClick();
  EXPECT_TRUE(d.GetList(Sel::Dest).items.empty());
  EXPECT_EQ(d.BtnOkClick(), 1);
  // An empty chosen side is a valid result: OK removes the link the caller passed in.
  EXPECT_TRUE(links.empty());
}

TEST_F(DialogLogic, SelectionWithoutLimitIgnoresTheChosenSideSize) {
  for (int i = 1; i <= 3; ++i) project.add(100 + i, static_cast<std::uint16_t>(i), "a", -1);
  Links links;
  Sel d(project, links, 1, 0, 3);
  d.btnIncludeAllClick();
  EXPECT_EQ(d.GetList(Sel::Dest).items.size(), 3u);
  // Rows count from 0, so row 1 is 0/0/2. With three addresses chosen and a limit of 0, taking one
  // out and selecting it again must leave Include enabled.
  d.SelectRows(Sel::Dest, {1});
  d.btnExcludeClick();
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/2"}));
  d.SelectRows(Sel::Source, {0});
  EXPECT_TRUE(d.IncludeEnabled());
  EXPECT_TRUE(prompt.requests().empty());
}

TEST_F(DialogLogic, SelectionSortsByNameAndAddressAndMarksTheColumn) {
  project.add(101, 3, "b", -1);
  project.add(102, 1, "C", -1);
  project.add(103, 2, "a", -1);
  project.add(104, 4, "b", -1);
  Links links;
  Sel d(project, links, 1, 0, 3);
  // The list opens in address order although the addresses were added as 3, 1, 2, 4, and no column
  // has the mark until one is clicked.
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/1", "0/0/2", "0/0/3", "0/0/4"}));
  EXPECT_EQ(d.ColumnCaption(Sel::Source, 0), "Adresse");
  // Names sort without regard to case: a, b, b, C. By character code the capital C would come
  // first. The two entries named "b" follow their addresses, 0/0/3 before 0/0/4.
  d.ColumnClick(Sel::Source, 1);
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/2", "0/0/3", "0/0/4", "0/0/1"}));
  // The second click turns the names round, but equal names keep their ascending addresses, so
  // this is not simply the previous list read backwards.
  d.ColumnClick(Sel::Source, 1);
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/1", "0/0/3", "0/0/4", "0/0/2"}));
  EXPECT_EQ(d.ColumnCaption(Sel::Source, 1), "Name *");
  EXPECT_EQ(d.ColumnCaption(Sel::Source, 0), "Adresse");
  // Changing to another column starts ascending again, whatever direction the previous column had.
  d.ColumnClick(Sel::Source, 0);
  EXPECT_EQ(captions(d, Sel::Source), (std::vector<AnsiString>{"0/0/1", "0/0/2", "0/0/3", "0/0/4"}));
  EXPECT_EQ(d.ColumnCaption(Sel::Source, 0), "Adresse *");
  EXPECT_EQ(d.ColumnCaption(Sel::Source, 1), "Name");
}

TEST_F(DialogLogic, SelectionSearchFindsRefusesOrCreatesTheTypedAddress) {
  project.add(101, 0x0A03, "fits", 0);
  project.add(102, 0x0A04, "other", 7);
  // One typed address with the scripted reactions to it and the expected outcome. The answers go
  // to the question box, promptOk to the name prompt after it, and refuse makes the project reject
  // the creation.
  struct Case {
    const char* typed;
    std::vector<Answer> answers;
    bool promptOk;
    bool refuse;
    const char* box;           // the first box shown, "" for none
    const char* selected;      // the left list's selection afterwards, "" for none
    std::vector<int> created;  // the parts passed to the project
  };
  // Dots and dashes separate like slashes, but blanks around a slash make the input invalid. An
  // address of the wrong type is reported and not selected. For the unknown 1/2/5 the cases go one
  // step further each time: No to the question, Yes but the name prompt cancelled, created, and
  // refused by the project.
  const Case cases[] = {
      {"1.2.3", {}, false, false, "", "1/2/3", {}},
      {"1-2-3", {}, false, false, "", "1/2/3", {}},
      {"1/2/4", {}, false, false, "Die Gruppenadresse [1/2/4] ist fuer diesen Objekt-Typ nicht geeignet!", "", {}},
      {"1 / 2 / 3", {}, false, false, "Es wurde eine ungültige Gruppenadresse eingegeben!", "", {}},
      {"16/0/0", {}, false, false, "Es wurde eine ungültige Gruppenadresse eingegeben!", "", {}},
      {"1/2/5",
       {Answer::No},
       false,
       false,
       "Die Gruppenadresse [1/2/5] wurde nicht gefunden!\n\nSoll diese angelegt werden?",
       "",
       {}},
      {"1/2/5",
       {Answer::Yes},
       false,
       false,
       "Die Gruppenadresse [1/2/5] wurde nicht gefunden!\n\nSoll diese angelegt werden?",
       "",
       {}},
      {"1/2/5",
       {Answer::Yes},
       true,
       false,
       "Die Gruppenadresse [1/2/5] wurde nicht gefunden!\n\nSoll diese angelegt werden?",
       "1/2/5",
       {1, 2, 5}},
      {"1/2/5",
       {Answer::Yes},
       true,
       true,
       "Die Gruppenadresse [1/2/5] wurde nicht gefunden!\n\nSoll diese angelegt werden?",
       "",
       {1, 2, 5}},
  };
  // A successful creation adds 1/2/5 to the project. Without going back to this copy, the last
  // case would find the address and not ask at all.
  const auto base = project.addresses;
  for (const Case& c : cases) {
    project.addresses = base;
    // Each case has its own prompt, so requests[0] is the first box of this case and unused
    // answers do not reach the next one.
    platform::ScriptedPrompt p;
    for (Answer a : c.answers) p.push(a);
    platform::PromptScope scope(p);
    project.created.clear();
    project.refuse = c.refuse;
    // The return value stands for the button: 1 accepts the name written into text, 2 cancels, and
    // then nothing may be created.
    host.onPrompt = [&](AnsiString& text) {
      if (!c.promptOk) return 2;
      text = "Neu";
      return 1;
    };
    Links links;
    Sel d(project, links, 1, 0, 3);
    d.edtGrpAddrChange(c.typed);
    d.btnSearchAddClick();
    const auto requests = p.requests();
    if (*c.box == 0) {
      EXPECT_TRUE(requests.empty()) << c.typed;
    } else {
      // ASSERT rather than EXPECT, because the next line reads the first request and must not run
      // on an empty list.
      ASSERT_FALSE(requests.empty()) << c.typed;
      EXPECT_EQ(requests[0].text, w(c.box)) << c.typed;
    }
    const auto& src = d.GetList(Sel::Source);
    // Stays empty when no row is selected, which is what the cases with an empty expected
    // selection compare against.
    AnsiString selected;
    for (const auto* e : src.items) {
      if (src.selected.count(e) != 0) selected = e->AdrText;
    }
    EXPECT_EQ(selected, c.selected) << c.typed;
    if (c.created.empty()) {
      EXPECT_TRUE(project.created.empty()) << c.typed;
    } else {
      ASSERT_EQ(project.created.size(), 1u) << c.typed;
      EXPECT_EQ(project.created[0], c.created);
      if (c.refuse) {
        // The failure box follows the question whether to create the address, so it is the last
        // request and not the first.
        EXPECT_EQ(requests.back().text, "Gruppenadresse [1/2/5] konnte nicht angelegt werden!");
      }
    }
    // A created address is offered, not chosen.
    EXPECT_TRUE(d.GetList(Sel::Dest).items.empty());
  }
  // Checked after the loop: the text is left from the last case that reached the name prompt.
  EXPECT_EQ(host.lastPrompt, "Geben Sie den Namen der Gruppenadresse ein.");
}

TEST_F(DialogLogic, SelectionTwoLevelsCreatesFromTheSplitNumber) {
  Links links;
  Sel d(project, links, 1, 0, 2);
  prompt.push(Answer::Yes);
  host.onPrompt = [](AnsiString&) { return 1; };  // an empty name is passed as typed
  d.edtGrpAddrChange("1/300");
  d.btnSearchAddClick();
  ASSERT_EQ(project.created.size(), 1u);
  // The project takes three parts even when the dialog works with two levels. The 300 is split at
  // 256: 300 = 1 * 256 + 44, so 1/300 is passed on as 1, 1, 44.
  EXPECT_EQ(project.created[0], (std::vector<int>{1, 1, 44}));
  EXPECT_EQ(project.createdNames[0], "");
}

TEST_F(DialogLogic, AddressEditsPassOnlyDigitsSeparatorsAndBackspace) {
  // Backspace arrives as a character too and must pass, or typed digits could not be deleted. Tab,
  // also a control character, is swallowed.
  for (unsigned char c : std::string("0123456789/ .,-\b")) EXPECT_EQ(filterAddressKey(c), TypedKey::Pass) << int(c);
  for (unsigned char c : std::string("a+*;:\t")) EXPECT_EQ(filterAddressKey(c), TypedKey::Swallow) << int(c);
  // 13 is the carriage return sent by the Enter key; it has a result of its own so that a dialog
  // can act on it.
  EXPECT_EQ(filterAddressKey(13), TypedKey::Enter);
  // Enter in an empty edit changes nothing and shows nothing.
  Links links;
  Sel d(project, links, 1, 0, 3);
  EXPECT_FALSE(d.edtGrpAddrKeyPress(13));
  EXPECT_TRUE(prompt.requests().empty());
  EXPECT_FALSE(d.SearchEnabled());
}

// --- link dialog ------------------------------------------------------------

TEST_F(DialogLogic, LinkDialogWritesItsOutputsOnlyForAValidAddress) {
  // Start values that no valid input produces, so a write to the outputs can be told from none.
  short main = -1, middle = -1, sub = -1;
  AnsiString name = "old";
  TDlgLinkToGrpAddr d(3, &main, &middle, &sub, &name, "1/2/4");
  EXPECT_EQ(d.GetProposal(), "1/2/4");
  // An empty address is refused without a box; only a wrong one, as below, is reported.
  EXPECT_FALSE(d.BtnOkClick("", "x"));
  EXPECT_TRUE(prompt.requests().empty());
  // The middle group has three bits, 0 to 7, so 8 is out of range.
  EXPECT_FALSE(d.BtnOkClick("1/8/0", "x"));
  EXPECT_EQ(boxTexts(), (std::vector<AnsiString>{w("Es wurde eine ungültige Gruppenadresse eingegeben!")}));
  EXPECT_EQ(prompt.requests()[0].caption, "Fehler");
  EXPECT_EQ(name, "old");
  // An empty name does not block OK and replaces the old one; only the address decides.
  EXPECT_TRUE(d.BtnOkClick("1.2.3", ""));
  EXPECT_EQ(std::vector<int>({main, middle, sub}), std::vector<int>({1, 2, 3}));
  EXPECT_EQ(name, "");
  TDlgLinkToGrpAddr two(2, &main, &middle, &sub, &name, "0/1");
  EXPECT_TRUE(two.BtnOkClick("1/300", "n"));
  // With two levels the caller still receives three parts, split as in the selection dialog: 300
  // is 1 and 44.
  EXPECT_EQ(std::vector<int>({main, middle, sub}), std::vector<int>({1, 1, 44}));
}

// --- change dialog ----------------------------------------------------------

using Change = TFDlgGrpAddrChange;

// Builds the record that the change dialog is opened with. A wanted address of 0 means that there
// is none. The type and status texts are fixed here, so the labels the tests expect show that the
// dialog takes them from the record.
TRecGroupAddrInfo info(unsigned long ist, int objTyp, unsigned long soll) {
  TRecGroupAddrInfo i;
  i.IstAdr = ist;
  i.ObjTyp = objTyp;
  i.ObjTypText = "1 Bit";
  i.StatusText = "fehlt";
  i.SollAdr = soll;
  return i;
}

// Searches depth first, a node before its children, and returns the first match, so a text used
// twice in the tree yields the earlier node. The tree keeps ownership of the node. The result is
// null when nothing matches, so tests assert it before they read through it.
const Change::TNode* find(const Change::TNode* node, const AnsiString& text) {
  if (node == nullptr) return nullptr;
  if (node->Text == text) return node;
  for (const auto& c : node->Children) {
    if (const auto* f = find(c.get(), text)) return f;
  }
  return nullptr;
}

TEST_F(DialogLogic, ChangeDialogPreselectsTheWantedAddressAndJudgesTheSelection) {
  project.add(101, 0x0A03, "fits", 0);
  project.add(102, 0x0A01, "other", 7);
  project.add(103, 0x0A02, "free", -1);
  // The record holds 0/1/5, which the project does not have, and wants 1/2/3, which it does.
  const auto rec = info(0x0105, 1, 0x0A03);
  std::list<RecNewGroupAddr> planned;
  int result = -1;
  Change d(&rec, project, true, &planned, &result);
  EXPECT_EQ(d.Caption(), "Gruppenadresse wechseln");
  EXPECT_EQ(d.IstText(), "Adresse: 0/1/5");
  EXPECT_EQ(d.StatusText(), "Status: fehlt");
  EXPECT_EQ(d.EditLabel(), "Adresse (Typ: 1 Bit):");
  // The labels above can be read straight after construction; the selection and the edit text are
  // checked only after this call.
  d.FormActivate();
  ASSERT_NE(d.Selected(), nullptr);
  EXPECT_EQ(d.Selected()->Text, "[3] fits");
  EXPECT_TRUE(d.Selected()->Parent->Expanded);
  EXPECT_TRUE(d.Selected()->Parent->Parent->Expanded);
  EXPECT_EQ(d.GetEditText(), "1/2/3");
  EXPECT_TRUE(d.OkEnabled());
  // Siblings sorted by number; the other type carries the overlay mark.
  const auto* bad = find(d.Root(), "[1] other");
  ASSERT_NE(bad, nullptr);
  EXPECT_TRUE(bad->Overlay);
  // The project received the addresses as 3, 1, 2; below their middle group they must stand as 1,
  // 2, 3.
  EXPECT_EQ(bad->Parent->Children[0]->Text, "[1] other");
  EXPECT_EQ(bad->Parent->Children[2]->Text, "[3] fits");
  d.TreeViewChange(bad);
  EXPECT_FALSE(d.OkEnabled());
  d.TreeViewChange(find(d.Root(), "[2] free"));
  EXPECT_TRUE(d.OkEnabled());
  // A group node carries no address, so OK is disabled although a node is selected.
  d.TreeViewChange(find(d.Root(), "[1] Heizung"));
  EXPECT_FALSE(d.OkEnabled());
  // Any typed key disables OK until a node is chosen again.
  d.TreeViewChange(find(d.Root(), "[2] free"));
  EXPECT_TRUE(d.EditSollGaKeyPress('1'));
  EXPECT_FALSE(d.EditSollGaKeyPress('x'));
  EXPECT_FALSE(d.OkEnabled());
  d.TreeViewChange(find(d.Root(), "[2] free"));
  EXPECT_TRUE(d.ButtonOkClick());
  EXPECT_EQ(result, 0x0A02);
  // The root keeps the dialog open.
  d.TreeViewChange(d.Root());
  EXPECT_FALSE(d.ButtonOkClick());
  // Choosing no address is a decision of its own: OK now closes with 0, where the root selected
  // just before kept the dialog open.
  d.btnNoGroupAddrClick();
  EXPECT_TRUE(d.ButtonOkClick());
  EXPECT_EQ(result, 0);
  // The record is required; without it the constructor throws, so no half-built dialog is left.
  EXPECT_THROW(Change(nullptr, project, true, &planned, &result), Exception);
}

TEST_F(DialogLogic, ChangeDialogWithoutWantedAddressSelectsNothingAndOkGivesZero) {
  project.add(101, 0x0A03, "fits", 0);
  const auto rec = info(0x0105, 1, 0);
  int result = -1;
  // The list of planned addresses is optional, and the dialog is opened here with null for it.
  Change d(&rec, project, true, nullptr, &result);
  d.FormActivate();
  EXPECT_EQ(d.Selected(), nullptr);
  EXPECT_EQ(d.GetEditText(), "");
  // Nothing selected means no address, which is a valid choice, so OK is enabled and writes 0 over
  // the -1.
  EXPECT_TRUE(d.OkEnabled());
  EXPECT_TRUE(d.ButtonOkClick());
  EXPECT_EQ(result, 0);
}

TEST_F(DialogLogic, ChangeDialogSearchFindsOrPlansTheTypedAddress) {
  project.add(101, 0x0A03, "fits", 0);
  const auto rec = info(0x0105, 1, 0);
  std::list<RecNewGroupAddr> planned;
  int result = -1;
  Change d(&rec, project, true, &planned, &result);
  d.FormActivate();
  // Each part is in range, but the word would be 0, the value that stands for no address, so the
  // input is refused as invalid.
  d.EditSollGaChange("0/0/0");
  d.btnSearchAddClick();
  EXPECT_EQ(boxTexts(), (std::vector<AnsiString>{w("Es wurde eine ungültige Gruppenadresse eingegeben!")}));
  // Single blanks separate the parts too, so this finds the existing 1/2/3 and plans nothing.
  d.EditSollGaChange("1 2 3");
  d.btnSearchAddClick();
  ASSERT_NE(d.Selected(), nullptr);
  EXPECT_EQ(d.Selected()->Text, "[3] fits");
  EXPECT_TRUE(planned.empty());
  // No to the question disables OK.
  prompt.push(Answer::No);
  d.EditSollGaChange("1/3/3");
  d.btnSearchAddClick();
  EXPECT_FALSE(d.OkEnabled());
  EXPECT_TRUE(planned.empty());
  // Planned with an empty name under main group 1, whose middle group 3 does not exist yet.
  prompt.push(Answer::Yes);
  // Accepts the name prompt without changing its text. The empty name is then replaced by "Neue
  // Untergruppe" in the tree and in the planned entry.
  host.onPrompt = [](AnsiString&) { return 1; };
  d.EditSollGaChange("1/3/3");
  d.btnSearchAddClick();
  const auto* middle = find(d.Root(), "[3] Neue Mittelgruppe");
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->Parent->Text, "[1] Heizung");
  ASSERT_EQ(middle->Children.size(), 1u);
  // Planned addresses have no blank after the bracket, unlike the project's "[3] fits"; a search
  // by text has to allow for that.
  EXPECT_EQ(middle->Children[0]->Text, "[3]Neue Untergruppe");
  EXPECT_EQ(d.Selected(), middle->Children[0].get());
  EXPECT_EQ(d.GetEditText(), "1/3/3");
  ASSERT_EQ(planned.size(), 1u);
  // 1/3/3 as a word: 1 * 2048 + 3 * 256 + 3 = 2819.
  EXPECT_EQ(planned.front().Adr, 2819);
  EXPECT_EQ(planned.front().Name, "Neue Untergruppe");
  EXPECT_EQ(planned.front().DataType, 0);
  EXPECT_TRUE(d.ButtonOkClick());
  EXPECT_EQ(result, 2819);
  // A main group planned by the search is a folder: choosing it gives no address.
  prompt.push(Answer::Yes);
  // Main group 5 does not exist either, so the search has to add the groups above the address as
  // well as the address itself.
  d.EditSollGaChange("5/0/1");
  d.btnSearchAddClick();
  const auto* newMain = find(d.Root(), "[5] Neue Hauptgruppe");
  ASSERT_NE(newMain, nullptr);
  // Word 0 marks the node as one without an address; this is what separates a folder from a
  // planned address.
  EXPECT_EQ(newMain->Word, 0);
  d.TreeViewChange(newMain);
  EXPECT_FALSE(d.OkEnabled());
  EXPECT_EQ(planned.size(), 2u);
}

TEST_F(DialogLogic, ChangeDialogShowsPlannedAddressesUnderSharedNewGroups) {
  // The first two words are 5/1/7 and 5/1/9, which share a main and a middle group the project
  // lacks. The third is 1/1/44 in three levels and 1/300 in two, so one list serves both dialogs
  // below.
  std::list<RecNewGroupAddr> planned{
      {5 << 11 | 1 << 8 | 7, "eins", 0}, {5 << 11 | 1 << 8 | 9, "zwei", 0}, {1 << 11 | 300, "zwei Stufen", 0}};
  const auto rec = info(0x0105, 1, 0);
  int result = 0;
  Change three(&rec, project, true, &planned, &result);
  three.FormActivate();
  const auto* main = find(three.Root(), "[5] Neue Hauptgruppe");
  ASSERT_NE(main, nullptr);
  // Both planned addresses must hang below one new main and one new middle group, not a pair of
  // groups each.
  ASSERT_EQ(main->Children.size(), 1u);
  EXPECT_EQ(main->Children[0]->Text, "[1] Neue Mittelgruppe");
  EXPECT_EQ(main->Children[0]->Children.size(), 2u);
  // Planned groups are ordered by number among the project's own, so 5 comes after 0 and 1.
  EXPECT_EQ(three.Root()->Children.back().get(), main);
  // The third argument chooses the notation: false gives two levels, without middle groups, so the
  // planned address hangs directly below its main group.
  Change two(&rec, project, false, &planned, &result);
  two.FormActivate();
  const auto* planned300 = find(two.Root(), "[300]zwei Stufen");
  ASSERT_NE(planned300, nullptr);
  EXPECT_EQ(planned300->Parent->Text, "[1] Heizung");
  EXPECT_EQ(two.GrpAddrString(planned300->Word), "1/300");
}

TEST_F(DialogLogic, ChangeDialogTwoLevelsFindsTheWholeSecondNumber) {
  // In three levels this word would be 1/1/44. The search has to compare 300 as a whole, and the
  // word found is 2048 + 300 = 2348.
  project.add(101, 1 << 11 | 300, "dreihundert", -1, 2);
  const auto rec = info(0x0105, 1, 0);
  int result = 0;
  Change d(&rec, project, false, nullptr, &result);
  d.FormActivate();
  d.EditSollGaChange("1/300");
  d.btnSearchAddClick();
  ASSERT_NE(d.Selected(), nullptr);
  EXPECT_EQ(d.Selected()->Word, 2348);
}

// --- check dialog -----------------------------------------------------------

// A record set of communication objects (number, name, type code) with their links.
struct Obj {
  int handle;
  int number;
  const char* name;
  int type;
  std::vector<int> addresses;  // the first in the object's record, the others chained
};

// Turns each object into one record of type 806 and each further address into a record of type 2
// that names the object's handle as its parent. An object with handle 1 and the addresses 0x0A03
// and 0x0A04 gives record 1 with the first address and record 1000 with the second. The caller
// owns the set and passes only a plain pointer to the check.
std::unique_ptr<TDatenManager<TDatenStruktur>> records(const std::vector<Obj>& objects) {
  auto set = std::make_unique<TDatenManager<TDatenStruktur>>();
  // Handles of the chained records start at 1000, so the objects' own handles must stay below
  // that.
  int next = 1000;
  for (const Obj& o : objects) {
    TDatenStruktur r;
    r.Handle = o.handle;
    r.Typ = 806;
    r.Name = o.name;
    r.Param4 = o.number;
    r.Param8 = o.type;
    // 0 stands for an object without any address.
    r.Param15 = o.addresses.empty() ? 0 : o.addresses[0];
    set->Records().emplace(r.Handle, r);
    // Starts at 1 because the first address is already in the object's own record.
    for (std::size_t i = 1; i < o.addresses.size(); ++i) {
      TDatenStruktur c;
      c.Handle = next++;
      c.Typ = 2;
      c.Parent = o.handle;
      c.Param15 = o.addresses[i];
      set->Records().emplace(c.Handle, c);
    }
  }
  return set;
}

TEST_F(DialogLogic, CheckAcceptsAnImportWhoseAddressesAllFitWithoutShowingTheList) {
  project.add(101, 0x0A03, "a", 0);
  project.add(102, 0x0A04, "any", -1);
  auto set = records({{1, 0, "Taste 1", 1, {0x0A03, 0x0A04}}, {2, 1, "Taste 2", 9, {0x0A04}}});
  TFDlgGaCheck::TUsedMap used;
  std::list<RecNewGroupAddr> planned;
  TFDlgGaCheck d(&planned, &used, true, project);
  EXPECT_EQ(d.CheckGaConsistence(set.get()), 1);
  EXPECT_EQ(host.shownCheck, 0);
  // The size is asserted first because used[...] below would silently add an entry for a missing
  // address.
  ASSERT_EQ(used.size(), 2u);
  for (const auto& [ist, i] : used) EXPECT_EQ(i.SollAdr, ist);
  // 1/2/4 is the first address of one object and the second of the other. Both must be listed, so
  // the check has to follow the chained records too.
  EXPECT_EQ(used[0x0A04].LinkedObjects, w("Im Gerät verknüpfte Objekte:\r\nObjekt0: Taste 1\r\nObjekt1: Taste 2"));
  // Without a record set there is nothing to check, and the result is the same 1 as for an
  // accepted import.
  EXPECT_EQ(TFDlgGaCheck(&planned, &used, true, project).CheckGaConsistence(nullptr), 1);
}

TEST_F(DialogLogic, CheckListsMissingAndWrongTypesAndTheUserChangesOne) {
  project.add(101, 0x0A03, "a", 0);
  project.add(102, 0x0A05, "other", 7);
  // One address for each outcome: 1/2/3 fits, 1/2/5 has another data type, and 1/2/6 is not in the
  // project.
  auto set = records({{1, 3, "Taste 1", 1, {0x0A03, 0x0A05}}, {2, 4, "Taste 2", 1, {0x0A06}}});
  TFDlgGaCheck::TUsedMap used;
  std::list<RecNewGroupAddr> planned;
  TFDlgGaCheck d(&planned, &used, true, project);
  host.onChange = [](TFDlgGrpAddrChange& c) {
    c.FormActivate();
    // Indexes rely on the sorted tree: main group 0 is first although it has no addresses, so
    // Children[1] is main group 1, then its only middle group and the lowest address in it.
    c.TreeViewChange(c.Root()->Children[1]->Children[0]->Children[0].get());  // 1/2/3
    return c.ButtonOkClick() ? 1 : 3;
  };
  host.onCheck = [&](TFDlgGaCheck& c) {
    EXPECT_EQ(c.Caption(), w("Gruppenadressen prüfen"));
    EXPECT_EQ(c.RowCount(), 3);
    EXPECT_EQ(c.ColumnCaption(0), "Ist-Adresse *");
    EXPECT_EQ(c.RowText(1, 0), "1/2/5");
    EXPECT_EQ(c.RowText(1, 1), "");
    EXPECT_EQ(c.RowText(1, 2), "1 Bit");
    EXPECT_EQ(c.RowText(1, 3), "falscher Typ");
    EXPECT_EQ(c.RowImage(1), 4);
    EXPECT_EQ(c.RowText(2, 3), "fehlt");
    EXPECT_EQ(c.RowImage(2), 5);
    EXPECT_EQ(c.InfoTip(2), w("Im Gerät verknüpfte Objekte:\r\nObjekt4: Taste 2"));
    // Editing works on the selected row, so the selection has to come first. The call opens the
    // change dialog, which runs onChange above.
    c.SelectRow(2);
    c.EditGroupAddress();
    EXPECT_EQ(c.RowText(2, 1), "1/2/3");
    EXPECT_EQ(c.RowText(2, 3), "Ok");
    EXPECT_EQ(c.RowImage(2), 3);
    return 1;
  };
  EXPECT_EQ(d.CheckGaConsistence(set.get()), 1);
  EXPECT_EQ(host.shownChange, 1);
  EXPECT_EQ(used[0x0A06].SollAdr, 0x0A03u);
  // The list can be accepted with a row still unsolved; that address keeps 0, so the caller must
  // expect entries without a target.
  EXPECT_EQ(used[0x0A05].SollAdr, 0u);
  EXPECT_EQ(used[0x0A03].SollAdr, 0x0A03u);
  // Cancel and closing give their results to the caller.
  host.onCheck = [](TFDlgGaCheck&) { return 3; };
  // A fresh map, so that the address chosen in the first run does not influence the second.
  TFDlgGaCheck::TUsedMap again;
  EXPECT_EQ(TFDlgGaCheck(&planned, &again, true, project).CheckGaConsistence(set.get()), 3);
}

// Objects of two data types on one address: it is the project's when it fits one of them, and the row shows that
// one's type; only an address that fits none of its objects is of the wrong type. The link of the other object is
// left to the import, which makes the fitting one alone and names the other.
TEST_F(DialogLogic, CheckTakesAnAddressThatFitsOneOfItsObjects) {
  // Data type numbers are one below the object codes: type 0 suits code 1 (1 bit) and type 7 suits
  // code 8 (1 byte).
  project.add(101, 0x0A03, "ein Bit", 0);
  project.add(102, 0x0A05, "ein Byte", 7);
  // The 1-bit object comes first on each address.
  auto set = records({{1, 0, "Schalten", 1, {0x0A05, 0x0A03}}, {2, 19, "Wert", 8, {0x0A05, 0x0A03}}});
  TFDlgGaCheck::TUsedMap used;
  std::list<RecNewGroupAddr> planned;
  EXPECT_EQ(TFDlgGaCheck(&planned, &used, true, project).CheckGaConsistence(set.get()), 1);
  EXPECT_EQ(host.shownCheck, 0);
  ASSERT_EQ(used.size(), 2u);
  EXPECT_EQ(used[0x0A03].SollAdr, 0x0A03u);
  EXPECT_EQ(used[0x0A03].ObjTypText, "1 Bit");
  EXPECT_EQ(used[0x0A05].SollAdr, 0x0A05u);
  // The 1-bit object is met first on 1/2/5 but does not fit; the shown type has to change to that
  // of the second object, which does.
  EXPECT_EQ(used[0x0A05].ObjTypText, "1 Byte");

  // An address of a third type fits neither.
  project.add(103, 0x0A04, "zwei Byte", 8);
  // Type 8 would need an object of code 9, and the objects here have 1 and 8. So 1/2/4 is of the
  // wrong type, while 1/2/5 still fits the second object.
  auto third = records({{1, 0, "Schalten", 1, {0x0A05, 0x0A04}}, {2, 19, "Wert", 8, {0x0A05, 0x0A04}}});
  host.onCheck = [](TFDlgGaCheck& c) {
    EXPECT_EQ(c.RowCount(), 2);
    EXPECT_EQ(c.RowText(0, 0), "1/2/4");
    EXPECT_EQ(c.RowText(0, 3), "falscher Typ");
    EXPECT_EQ(c.RowText(1, 0), "1/2/5");
    EXPECT_EQ(c.RowText(1, 2), "1 Byte");
    EXPECT_EQ(c.RowText(1, 3), "Ok");
    return 1;
  };
  TFDlgGaCheck::TUsedMap checked;
  EXPECT_EQ(TFDlgGaCheck(&planned, &checked, true, project).CheckGaConsistence(third.get()), 1);
  EXPECT_EQ(host.shownCheck, 1);
  EXPECT_EQ(checked[0x0A04].SollAdr, 0u);
  EXPECT_EQ(checked[0x0A05].SollAdr, 0x0A05u);
}

TEST_F(DialogLogic, CheckSortsByEachColumnBothWays) {
  // Addresses, types and states are spread so that each column gives its own order: 0/0/3 is the
  // only one in the project, and the type codes of 0/0/1, 0/0/2 and 0/0/3 are 1, 2 and 9.
  auto set = records({{1, 0, "a", 1, {0x0001}}, {2, 1, "b", 9, {0x0003}}, {3, 2, "c", 2, {0x0002}}});
  project.add(101, 0x0003, "x", -1);
  TFDlgGaCheck::TUsedMap used;
  std::list<RecNewGroupAddr> planned;
  TFDlgGaCheck d(&planned, &used, true, project);
  host.onCheck = [](TFDlgGaCheck& c) {
    const auto order = [&c] {
      std::vector<AnsiString> out;
      for (int i = 0; i < c.RowCount(); ++i) out.push_back(c.RowText(i, 0));
      return out;
    };
    // Ascending status puts "Ok" before the two missing addresses, which follow by address.
    c.ColumnClick(3);
    EXPECT_EQ(order(), (std::vector<AnsiString>{"0/0/3", "0/0/1", "0/0/2"}));
    EXPECT_EQ(c.ColumnCaption(3), "Status *");
    EXPECT_EQ(c.ColumnCaption(0), "Ist-Adresse");
    // Only the status order turns round; the two missing addresses, equal in status, stay in
    // ascending address order.
    c.ColumnClick(3);
    EXPECT_EQ(order(), (std::vector<AnsiString>{"0/0/1", "0/0/2", "0/0/3"}));
    c.ColumnClick(2);
    EXPECT_EQ(order(), (std::vector<AnsiString>{"0/0/1", "0/0/2", "0/0/3"}));
    c.ColumnClick(2);
    EXPECT_EQ(order(), (std::vector<AnsiString>{"0/0/3", "0/0/2", "0/0/1"}));
    // Address was the marked column when the list opened, but coming back from another column
    // starts it ascending.
    c.ColumnClick(0);
    EXPECT_EQ(order(), (std::vector<AnsiString>{"0/0/1", "0/0/2", "0/0/3"}));
    return 2;
  };
  EXPECT_EQ(d.CheckGaConsistence(set.get()), 2);
}

TEST_F(DialogLogic, CheckTextsOfAddressesAndObjectTypes) {
  // The low 11 bits give 2047. The five bits above them are 31, but only four of them count for
  // the main group, which leaves 15.
  EXPECT_EQ(TFDlgGaCheck::GetGroupAddressString(0xFFFF, false), "15/2047");
  EXPECT_EQ(TFDlgGaCheck::GetGroupAddressString(0x0A05, true), "1/2/5");
  // Without middle groups the second number is the whole of the low 11 bits: 2 * 256 + 5 = 517.
  EXPECT_EQ(TFDlgGaCheck::GetGroupAddressString(0x0A05, false), "1/517");
  EXPECT_EQ(TFDlgGaCheck::GetGroupAddressString(0, true), "");
  // Only the low byte of the code counts, read as a signed number: 0x101 becomes 1 and gives "1
  // Bit", while 200 becomes 200 - 256 = -56 in the text for unknown types.
  const std::pair<int, const char*> types[] = {
      {0, "unsichtbar"},
      {1, "1 Bit"},
      {7, "7 Bit"},
      {8, "1 Byte"},
      {11, "4 Byte"},
      {12, "6 Byte"},
      {13, "8 Byte"},
      {14, "10 Byte"},
      {15, "14 Byte"},
      {16, "VARDATA"},
      {17, "unbekannter Objekttyp 17"},
      {200, "unbekannter Objekttyp -56"},
      {0x101, "1 Bit"},
  };
  for (const auto& [code, text] : types) EXPECT_EQ(TFDlgGaCheck::GetObjTypText(code), text) << code;
}

}  // namespace
}  // namespace qoredit::test
