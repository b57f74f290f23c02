// The group-address dialogs drawn and driven offscreen: OK, cancel, the
// object's limit, invalid typed addresses, and what each writes back; the
// program's end with a thread of Qt's still on its way out.
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "Cp1252.h"
#include "Ets2TestSupport.h"
#include "GroupAddressDialogs.h"
#include "Prompt.h"
#include "QtText.h"
#include "TestWaits.h"

using namespace qorforms;
using etsbridge::test::kPatienceMs;

namespace {

// A project with main group 1 "Heizung", middle group 1/2 "Bad" and its addresses.
class Project : public qoredit::IProjectGroupAddresses {
 public:
  std::vector<qoredit::ProjectGroup> mainGroups() override {
    return {{1, 0, 0, "[0] Licht"}, {2, 0, 1, "[1] Heizung"}};
  }
  // The second value is the id of the main group above, the third the number in brackets. Ids and
  // numbers differ: "Bad" has id 12 and number 2 and hangs under id 2, which is main group number
  // 1.
  std::vector<qoredit::ProjectGroup> middleGroups() override { return {{10, 1, 0, "[0] Flur"}, {12, 2, 2, "[2] Bad"}}; }
  std::vector<qoredit::ProjectGroupAddress> groupAddresses() override { return addresses; }
  // Refuses every request, so no address can be created through this project.
  std::optional<qoredit::ProjectGroupAddress> create(int, int, int, const AnsiString&) override { return std::nullopt; }
  // Splits the word into 5 bits main, 3 bits middle and 8 bits sub group: 0x0A03 is 1/2/3 and
  // 0x0001 is 0/0/1. Just the main group decides the parents, so words outside 0/0 and 1/2 would
  // hang under a group that does not match their text. Type -1 reads "Frei"; other types read "1
  // Bit", whatever their number.
  void add(int id, std::uint16_t word, const char* name, int type) {
    const groupaddress::GroupAddress ga(word);
    const int middle = ga.mainGroup() == 1 ? 12 : 10;
    addresses.push_back({id, middle, ga.mainGroup() == 1 ? 2 : 1, word, name,
                         "[" + IntToStr(ga.subGroup(groupaddress::Notation::ThreeLevel)) + "] " + name,
                         ga.text(groupaddress::Notation::ThreeLevel), type, type == -1 ? "Frei" : "1 Bit"});
  }
  std::vector<qoredit::ProjectGroupAddress> addresses;
};

// Saves the dialog's picture when QOR_SCREENSHOTS names a folder.
void shoot(QWidget& w, const char* name) {
  const QByteArray dir = qgetenv("QOR_SCREENSHOTS");
  if (dir.isEmpty()) return;
  w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString(name) + ".png"));
}

QStringList column(QTreeWidget* list, int c = 0) {
  // Keeps the order in which the list shows its rows, so a comparison with it checks the sorting
  // too.
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(c);
  return out;
}

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Holds a thread of Qt's in its last step, once the thread has told its pool it is done (a thread's own objects go
// after that), until the holder lets it go.
class LastStep : public std::enable_shared_from_this<LastStep> {
 public:
  // Holds the thread of the pool that runs the task; the thread's id once it has.
  pid_t hold(QThreadPool& pool) {
    // Shared between the task and this method: the task stays copyable, and the promise lives
    // until both are done with it, even if get() returns while set_value is still finishing.
    auto thread = std::make_shared<std::promise<pid_t>>();
    std::future<pid_t> id = thread->get_future();
    // shared_from_this needs the object to be owned by a shared_ptr already; on a plain LastStep
    // it throws.
    pool.start([self = shared_from_this(), thread] {
      // Created in the pool's thread when the task runs and destroyed when that thread exits, not
      // when the task ends. That is why its destructor is the place to hold the thread.
      thread_local Held held;
      held.step = self;
      // The kernel's thread id, which is also the thread's name under /proc/self/task, where
      // checkTheEnd looks for it.
      thread->set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
    });
    // Returns after the task has set held.step, so the thread is sure to stop on its way out.
    return id.get();
  }
  void letGo() {
    // The flag changes under the mutex; otherwise the change could fall between the waiter's test
    // and its sleep, and the wake-up would be lost.
    const std::lock_guard<std::mutex> lock(mutex_);
    go_ = true;
    goes_.notify_all();
  }

 private:
  struct Held {
    // Shares ownership, so the mutex and the condition exist for as long as the thread waits on
    // them.
    std::shared_ptr<LastStep> step;
    ~Held() {
      if (step == nullptr) return;
      std::unique_lock<std::mutex> lock(step->mutex_);
      // Tests the flag before it sleeps, so a letGo that came earlier lets the thread through at
      // once, and a spurious wake-up does not.
      step->goes_.wait(lock, [this] { return step->go_; });
    }
  };
  std::mutex mutex_;
  std::condition_variable goes_;
  // Goes to true once and is not set back, so a LastStep serves for one hold.
  bool go_ = false;
};

// The thread of Qt's pool held on its way out to the program's end, and what the end did with it.
struct HeldToTheEnd {
  // Null until theEndWaitsForAThreadOfQtOnItsWayOut has run.
  std::shared_ptr<LastStep> step;
  pid_t thread = 0;
  std::atomic<bool> waitedFor{false};
};
HeldToTheEnd heldToTheEnd;

// After the program's end has waited for Qt's threads (its wait is armed later, so that it comes first): the held
// thread was waited for and is gone. Else the program fails, whatever its tests said.
void checkTheEnd() {
  // The test was not among those run, so there is nothing to check.
  if (heldToTheEnd.step == nullptr) return;
  // Linux keeps a directory here for each thread of the process, and it goes with the thread.
  const bool gone = !std::filesystem::exists("/proc/self/task/" + std::to_string(heldToTheEnd.thread));
  // Both are needed: the flag shows that the end found the thread and waited, the missing
  // directory that the thread has really ended.
  if (heldToTheEnd.waitedFor && gone) return;
  std::fputs("FAIL: the program ended before a thread of Qt's on its way out had ended\n", stderr);
  std::fflush(stderr);
  // Calling exit again from an exit handler is undefined, so _Exit ends the program with 1 at once
  // and replaces the status of the test run. It skips the remaining handlers.
  std::_Exit(1);
}
// Exit handlers and the destructors of static objects run in reverse order of registration.
// Registered during static initialisation, this one runs after handlers registered from main on;
// registered after heldToTheEnd, it still finds that object alive.
const bool endChecked = std::atexit(checkTheEnd) == 0;

}  // namespace

// Most tests here build the same chain: a logic object holds the data and the pointers it writes
// back to, the form on top of it draws it, and clicks and keys go to the form. Message boxes are
// caught by a ScriptedPrompt, which has to be installed before the dialog acts and is then asked
// for number and text. Results are read from the form and from the caller's variables after OK or
// Cancel. One test draws no dialog: it leaves a thread waiting, and its outcome is decided at the
// program's exit.
class GroupAddressDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void selectionMovesWithinTheLimitAndOkWritesTheLinks() {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    Project project;
    project.add(101, 0x0A03, "Heizung Bad", 0);
    project.add(102, 0x0001, "Licht Flur", -1);
    project.add(103, 0x0002, "Licht Flur Status", -1);
    // One address is linked already, so a second one reaches the limit. The 2 beside the id shows
    // below what OK does with that value.
    std::vector<std::pair<int, int>> links{{103, 2}};
    TDlgSelGrpAddr logic(project, links, 1, 2, 3);
    DlgSelGrpAddr d(logic);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, kPatienceMs));
    QCOMPARE(d.windowTitle(), u("Gruppenadressen"));
    // The linked 0/0/2 is missing on the left, and the rows follow the address, not the order in
    // which they were added.
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Source)), (QStringList{"0/0/1", "1/2/3"}));
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Dest)), (QStringList{"0/0/2"}));
    // Nothing is selected and no text is typed yet, so neither button has anything to work on.
    QVERIFY(!d.includeButton()->isEnabled());
    QVERIFY(!d.searchButton()->isEnabled());
    shoot(d, "DlgSelGrpAddr");
    // Two selected, room for one: the first moves, the limit box stops the second.
    d.list(TDlgSelGrpAddr::Source)->selectAll();
    QVERIFY(d.includeButton()->isEnabled());
    QTest::mouseClick(d.includeButton(), Qt::LeftButton);
    // The moved address is sorted in before the one that was there, not appended.
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Dest)), (QStringList{"0/0/1", "0/0/2"}));
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Source)), (QStringList{"1/2/3"}));
    QCOMPARE(prompt.count(), 1u);
    QCOMPARE(toQString(prompt.requests()[0].text),
             u("Die maximale Anzahl an zuweisbaren\nGruppenadressen ist erreicht!"));
    // Off because the limit is reached, although 1/2/3 is still on the left.
    QVERIFY(!d.includeButton()->isEnabled());
    QVERIFY(!d.includeAllButton()->isEnabled());
    // Sorted by name, descending, with the marker.
    QTest::mouseClick(d.list(TDlgSelGrpAddr::Dest)->header()->viewport(), Qt::LeftButton, {},
                      QPoint(d.list(TDlgSelGrpAddr::Dest)->header()->sectionPosition(1) + 5, 5));
    // The second click on the same header turns the order round. The point lies 5 px inside the
    // section, so it hits the "Name" column.
    QTest::mouseClick(d.list(TDlgSelGrpAddr::Dest)->header()->viewport(), Qt::LeftButton, {},
                      QPoint(d.list(TDlgSelGrpAddr::Dest)->header()->sectionPosition(1) + 5, 5));
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Dest), 1), (QStringList{"Licht Flur Status", "Licht Flur"}));
    QCOMPARE(d.list(TDlgSelGrpAddr::Dest)->headerItem()->text(1), u("Name *"));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QCOMPARE(d.result(), 1);
    // The links follow the order shown on the right, here by name descending, so 103 comes before
    // 102. The second value is 0 in both, also for 103, which came in with 2.
    QCOMPARE(links, (std::vector<std::pair<int, int>>{{103, 0}, {102, 0}}));
  }

  void selectionCancelKeepsTheLinksAndInvalidTextShowsTheBox() {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    Project project;
    project.add(101, 0x0A03, "Heizung Bad", 0);
    std::vector<std::pair<int, int>> links;
    TDlgSelGrpAddr logic(project, links, 1, 0, 3);
    DlgSelGrpAddr d(logic);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, kPatienceMs));
    d.edit()->setFocus();
    QTest::keyClicks(d.edit(), "1a/8x/0");
    // The letters do not get into the field, but the range is not checked while typing: a middle
    // group has 3 bits, so 8 is refused on Return.
    QCOMPARE(d.edit()->text(), u("1/8/0"));
    QVERIFY(d.searchButton()->isEnabled());
    QTest::keyClick(d.edit(), Qt::Key_Return);
    QCOMPARE(prompt.count(), 1u);
    QCOMPARE(toQString(prompt.requests()[0].text), u("Es wurde eine ungültige Gruppenadresse eingegeben!"));
    QCOMPARE(toQString(prompt.requests()[0].caption), u("Fehler"));
    // A valid text finds the left item and selects it.
    d.edit()->clear();
    // Dots separate the parts as well as slashes do; this finds 1/2/3.
    QTest::keyClicks(d.edit(), "1.2.3");
    QTest::mouseClick(d.searchButton(), Qt::LeftButton);
    QCOMPARE(d.list(TDlgSelGrpAddr::Source)->selectedItems().size(), 1);
    QVERIFY(d.includeButton()->isEnabled());
    QTest::mouseClick(d.includeButton(), Qt::LeftButton);
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Dest)), (QStringList{"1/2/3"}));
    // Help, right of Cancel, opens the dialog's topic and leaves the dialog open as it is.
    std::vector<int> helpTopics;
    // Set with the dialog already open, and still used by the click below.
    logic.SetHelp([&](int context) { helpTopics.push_back(context); });
    QCOMPARE(d.helpButton()->text(), u("&Hilfe"));
    QVERIFY(d.helpButton()->x() > d.cancelButton()->x());
    QTest::mouseClick(d.helpButton(), Qt::LeftButton);
    QCOMPARE(helpTopics, std::vector<int>{5110});
    QVERIFY(d.isVisible());
    QCOMPARE(column(d.list(TDlgSelGrpAddr::Dest)), (QStringList{"1/2/3"}));
    QTest::mouseClick(d.cancelButton(), Qt::LeftButton);
    QCOMPARE(d.result(), 2);
    // 1/2/3 stood on the right when Cancel was clicked; the list in the dialog reaches links
    // through OK alone.
    QVERIFY(links.empty());
  }

  void changeDialogPicksNoneOrAnAddressAndCancels() {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    Project project;
    project.add(101, 0x0A03, "Heizung Bad", 0);
    project.add(102, 0x0A01, "Fenster Bad", 7);
    TRecGroupAddrInfo info;
    // 0x0105 is 0/1/5, which the project does not know. The planned SollAdr 0x0A03 is 1/2/3, and
    // that is what the dialog opens with.
    info.IstAdr = 0x0105;
    info.ObjTyp = 1;
    info.ObjTypText = "1 Bit";
    info.StatusText = "fehlt";
    info.SollAdr = 0x0A03;
    std::list<RecNewGroupAddr> planned;
    // Starts at -1, so that the 0 written for "no address" can be told from an untouched variable.
    int result = -1;
    TFDlgGrpAddrChange logic(&info, project, true, &planned, &result);
    DlgGrpAddrChange d(logic);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, kPatienceMs));
    QCOMPARE(d.windowTitle(), u("Gruppenadresse wechseln"));
    QCOMPARE(d.edit()->text(), u("1/2/3"));
    QVERIFY(d.okButton()->isEnabled());
    QCOMPARE(d.tree()->currentItem()->text(0), u("[3] Heizung Bad"));
    shoot(d, "DlgGrpAddrChange");
    // The address of another type: marked, and OK is off.
    QTreeWidgetItem* other = d.tree()->currentItem()->parent()->child(0);
    // The children are in order of their number, so [1] comes before [3] although it was added
    // later. Its type 7 does not fit the object, while type 0 of [3] was accepted.
    QCOMPARE(other->text(0), u("[1] Fenster Bad"));
    d.tree()->setCurrentItem(other);
    QVERIFY(!d.okButton()->isEnabled());
    // Invalid text: the box, nothing else.
    d.edit()->clear();
    QTest::keyClicks(d.edit(), "0/0/0");
    // Well formed, but 0/0/0 is not a usable group address.
    QTest::keyClick(d.edit(), Qt::Key_Return);
    QCOMPARE(prompt.count(), 1u);
    QVERIFY(!d.okButton()->isEnabled());
    QTest::mouseClick(d.noAddressButton(), Qt::LeftButton);
    // No address is a valid choice too: it clears the text and turns OK on again.
    QVERIFY(d.okButton()->isEnabled());
    QCOMPARE(d.edit()->text(), u(""));
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QCOMPARE(d.result(), 1);
    QCOMPARE(result, 0);
    TFDlgGrpAddrChange again(&info, project, true, &planned, &result);
    DlgGrpAddrChange c(again);
    c.show();
    QTest::mouseClick(c.cancelButton(), Qt::LeftButton);
    // Cancel gives 3 in this dialog, but 2 in the selection dialog.
    QCOMPARE(c.result(), 3);
  }

  void checkDialogListsRowsSortsAndChangesThroughTheChangeDialog() {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    QtDialogHost host;
    // No form is built here: CheckGaConsistence brings up its window itself, so the host is in
    // place before the call.
    qoredit::DialogHostScope hostScope(host);
    Project project;
    project.add(101, 0x0A03, "Heizung Bad", 0);
    project.add(102, 0x0A05, "Fenster Bad", 7);
    TFDlgGaCheck::TUsedMap used;
    std::list<RecNewGroupAddr> planned;
    TDatenManager<TDatenStruktur> records;
    // One row for each status: 0x0A05 is in the project with type 7 and becomes "falscher Typ",
    // 0x0A06 is not there and becomes "fehlt", 0x0A03 is "Ok".
    const std::pair<int, int> objects[] = {{1, 0x0A05}, {2, 0x0A06}, {3, 0x0A03}};
    for (const auto& [handle, address] : objects) {
      TDatenStruktur r;
      r.Handle = handle;
      r.Typ = 806;
      r.Name = "Taste " + IntToStr(handle);
      r.Param4 = handle;
      r.Param8 = 1;
      r.Param15 = address;
      records.Records().emplace(handle, r);
    }
    TFDlgGaCheck logic(&planned, &used, true, project);
    int answer = 0;
    // Armed before CheckGaConsistence, which blocks until its window closes; the lambda runs
    // inside that window's event loop.
    qorforms::test::inModalLoop([&] {
      auto* d = qobject_cast<DlgGaCheck*>(QApplication::activeModalWidget());
      QVERIFY(d != nullptr);
      QCOMPARE(d->windowTitle(), u("Gruppenadressen prüfen"));
      QCOMPARE(d->list()->headerItem()->text(0), u("Ist-Adresse *"));
      QCOMPARE(column(d->list()), (QStringList{"1/2/3", "1/2/5", "1/2/6"}));
      QCOMPARE(column(d->list(), 3), (QStringList{"Ok", "falscher Typ", "fehlt"}));
      // The tip shows over the whole row, every column.
      for (int c = 0; c < d->list()->columnCount(); ++c)
        QCOMPARE(d->list()->topLevelItem(2)->toolTip(c), u("Im Gerät verknüpfte Objekte:\nObjekt2: Taste 2"));
      shoot(*d, "DlgGaCheck");
      QTest::mouseClick(d->list()->header()->viewport(), Qt::LeftButton, {},
                        QPoint(d->list()->header()->sectionPosition(3) + 5, 5));
      QTest::mouseClick(d->list()->header()->viewport(), Qt::LeftButton, {},
                        QPoint(d->list()->header()->sectionPosition(3) + 5, 5));
      // The missing address is now on top, where the next step picks it as row 0.
      QCOMPARE(column(d->list(), 3), (QStringList{"fehlt", "falscher Typ", "Ok"}));
      QCOMPARE(d->list()->headerItem()->text(3), u("Status *"));
      // The missing one gets 1/2/3 in the change dialog.
      d->list()->setCurrentItem(d->list()->topLevelItem(0));
      // Nested in the same way: the click on the change button below blocks in the second dialog,
      // so its handler has to be waiting already.
      qorforms::test::inModalLoop([&] {
        auto* c = qobject_cast<DlgGrpAddrChange*>(QApplication::activeModalWidget());
        QVERIFY(c != nullptr);
        c->edit()->setText("1/2/3");
        QTest::mouseClick(c->searchButton(), Qt::LeftButton);
        QTest::mouseClick(c->okButton(), Qt::LeftButton);
      });
      QTest::mouseClick(d->changeButton(), Qt::LeftButton);
      QCOMPARE(d->list()->topLevelItem(0)->text(1), u("1/2/3"));
      // The row is still first, although "Ok" belongs behind "falscher Typ" in this order: a
      // change does not sort the list again.
      QCOMPARE(d->list()->topLevelItem(0)->text(3), u("Ok"));
      QTest::mouseClick(d->okButton(), Qt::LeftButton);
    });
    answer = logic.CheckGaConsistence(&records);
    QCOMPARE(answer, 1);
    // The map is keyed by the address found in the device. 0x0A06 now leads to 0x0A03, while the
    // row left alone keeps 0.
    QCOMPARE(used[0x0A06].SollAdr, 0x0A03ul);
    QCOMPARE(used[0x0A05].SollAdr, 0ul);
    // Cancel gives 3.
    TFDlgGaCheck::TUsedMap again;
    TFDlgGaCheck cancelled(&planned, &again, true, project);
    qorforms::test::inModalLoop([] {
      auto* d = qobject_cast<DlgGaCheck*>(QApplication::activeModalWidget());
      QVERIFY(d != nullptr);
      QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    });
    QCOMPARE(cancelled.CheckGaConsistence(&records), 3);
  }

  void linkDialogAcceptsAValidAddressAndStaysOpenOnAnInvalidOne() {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    short main = 0, middle = 0, sub = 0;
    AnsiString name;
    TDlgLinkToGrpAddr logic(3, &main, &middle, &sub, &name, "1/2/4");
    DlgLinkToGroupAddr d(logic);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, kPatienceMs));
    QCOMPARE(d.windowTitle(), u("Mit Gruppenadresse verbinden"));
    QCOMPARE(d.addressEdit()->text(), u("1/2/4"));
    shoot(d, "DlgLinkToGroupAddr");
    // The sub group has 8 bits, so 255 is the highest value; 256 brings the box and the dialog
    // stays.
    d.addressEdit()->setText("1/2/256");
    QTest::keyClick(d.addressEdit(), Qt::Key_Return);
    QCOMPARE(prompt.count(), 1u);
    QVERIFY(d.isVisible());
    // Hyphens are accepted between the parts too.
    d.addressEdit()->setText("1-2-5");
    d.nameEdit()->setText(u("Küche"));
    // Return in the name field confirms the dialog, as it does in the address field.
    QTest::keyClick(d.nameEdit(), Qt::Key_Return);
    QCOMPARE(d.result(), 1);
    QCOMPARE(std::vector<int>({main, middle, sub}), std::vector<int>({1, 2, 5}));
    // The name comes back in code page 1252, where the umlaut is one byte, so the expected text is
    // converted first.
    QCOMPARE(name, platform::utf8ToCp1252("Küche"));
  }

  // The program ends with a thread of Qt's pool on its way out, every run: held in its last step until the
  // program's end finds it left. The end waits for it (checked once the end has waited).
  void theEndWaitsForAThreadOfQtOnItsWayOut() {
    QVERIFY(endChecked);
    heldToTheEnd.step = std::make_shared<LastStep>();
    // Returns with the thread armed. It goes on serving the pool and is stopped when it exits.
    heldToTheEnd.thread = heldToTheEnd.step->hold(*QThreadPool::globalInstance());
    QVERIFY(heldToTheEnd.thread > 0);
    // The callback runs at the program's end, when threads of Qt's are still left. It sets the
    // flag before it lets the thread go; without letGo the thread would stay held and could not
    // end.
    qorforms::whileQtThreadsLeftAtExit([] {
      heldToTheEnd.waitedFor = true;
      heldToTheEnd.step->letGo();
    });
  }

  void promptGivesItsTextOnOkAlsoWhenEmpty() {
    // Starts with a text, so that the empty result shows that OK wrote to it: the field was left
    // untouched and is taken as it is.
    AnsiString text = "alt";
    DlgPromptText d(platform::utf8ToCp1252("Gruppenadresse anlegen"),
                    platform::utf8ToCp1252("Geben Sie den Namen der Gruppenadresse ein."), &text);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d, kPatienceMs));
    shoot(d, "DlgPromptText");
    QTest::mouseClick(d.okButton(), Qt::LeftButton);
    QCOMPARE(d.result(), 1);
    QCOMPARE(text, AnsiString());
  }
};

QOR_TEST_MAIN(GroupAddressDialogsTest)
#include "GroupAddressDialogsTest.moc"
