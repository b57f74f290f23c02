// Each help page names what its window shows: every key of its tables, every
// name in bold and every heading of a tab is a text of the window (a tab, a
// button, a box's title or a label), read from the window as the user sees
// it. The pages are those the build installs (EditQor/help).
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QtTest>

#include "DlgOptionenForm.h"
#include "FormsStandIn.h"
#include "GroupAddressDialogs.h"
#include "Prompt.h"
#include "TestWaits.h"

using namespace qorforms;
using qorforms::test::whenActive;

namespace {

QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText().simplified(); }

// The names the page gives its window: table keys ("A / B" names two), bold names and headings of tabs.
QStringList namesOfPage(const QString& page) {
  QFile file(QStringLiteral(QOR_HELP_DIR "/") + page);
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<missing page %1>").arg(page)};
  const QString html = QString::fromUtf8(file.readAll());
  QStringList names;
  static const QRegularExpression named(R"(<td class="key">(.*?)</td>|<b>(.*?)</b>|<h2>(.*?)</h2>)",
                                        QRegularExpression::DotMatchesEverythingOption);
  for (auto it = named.globalMatch(html); it.hasNext();) {
    const auto match = it.next();
    for (int group = 1; group <= 3; ++group) {
      if (match.capturedLength(group) == 0) continue;
      for (const QString& name : plain(match.captured(group)).split(" / ")) names << name.trimmed();
    }
  }
  return names;
}

// What the window shows: its title, tabs, buttons, boxes and labels, without the '&' of a shortcut.
QStringList textsOfWindow(QWidget& window) {
  QStringList texts{window.windowTitle()};
  for (auto* tabs : window.findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
  for (auto* b : window.findChildren<QAbstractButton*>()) texts << b->text();
  for (auto* g : window.findChildren<QGroupBox*>()) texts << g->title();
  for (auto* l : window.findChildren<QLabel*>()) texts << l->text();
  for (QString& t : texts) t = t.remove(QLatin1Char('&')).simplified();
  return texts;
}

QStringList missingFrom(const QStringList& names, const QStringList& texts) {
  QStringList missing;
  for (const QString& name : names)
    if (!texts.contains(name)) missing << name;
  return missing;
}

class NoProject : public qoredit::IProjectGroupAddresses {
 public:
  std::vector<qoredit::ProjectGroup> mainGroups() override { return {}; }
  std::vector<qoredit::ProjectGroup> middleGroups() override { return {}; }
  std::vector<qoredit::ProjectGroupAddress> groupAddresses() override { return {}; }
  std::optional<qoredit::ProjectGroupAddress> create(int, int, int, const AnsiString&) override { return std::nullopt; }
};

}  // namespace

class HelpPagesMatchWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void theOptionsPageNamesTheOptionsDialog() {
    test::StandInProject p(0);
    auto device = p.heatingDevice(ets2sim::kDemoDeviceId);
    QStringList missing{"<the dialog did not open>"};
    const qoredit::RunDlgOptionen run = [&](TDlgOptionen& core) {
      DlgOptionenForm form(core);
      whenActive<DlgOptionenForm>([&](DlgOptionenForm* d) {
        missing = missingFrom(namesOfPage("5000.html"), textsOfWindow(*d));
        d->cancelButton()->click();
      });
      return form.exec();
    };
    qoredit::AOptionExecute(p.dm, device.get(), false, p.link.get(), {}, run);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
  }

  void theGroupAddressPageNamesTheSelectionDialog() {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    NoProject project;
    std::vector<std::pair<int, int>> links;
    TDlgSelGrpAddr logic(project, links, 1, 2, 3);
    DlgSelGrpAddr d(logic);
    const QStringList missing = missingFrom(namesOfPage("5110.html"), textsOfWindow(d));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ")));
  }
};

QOR_TEST_MAIN(HelpPagesMatchWindowsTest)
#include "HelpPagesMatchWindowsTest.moc"
