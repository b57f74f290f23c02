// The help pages: each help call finds the page of its context in the help
// folder, whatever the case of folder and page; what is missing is said with
// the path looked for. A page the help window cannot render safely (too
// large, nested too deep, a picture too big, not a file) is refused with a
// message and never read whole; the quick-help file is read once and again
// only when it changed, within its size.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "HelpPages.h"
#include "QuickHelp.h"
#include "StandInFixture.h"

namespace {

using ets2sim::test::TempDir;

TEST(HelpPagesTest, EachCallFindsThePageOfItsContextOrSaysWhatIsMissing) {
  TempDir dir;
  const std::string asked = dir.path() + "/qor/Help/";
  const std::string real = dir.path() + "/QOR/help/";
  std::filesystem::create_directories(real);
  platform::writeFileAtomically(real + "index.html", "<html></html>");
  platform::writeFileAtomically(real + "5110.HTML", "<html></html>");
  platform::writeFileAtomically(real + "5000.html", "<html></html>");
  const struct {
    int command, data;
    bool found;
    std::string path;
    AnsiString message;
  } cases[] = {
      {11, 10, true, real + "index.html", ""},
      {1, 5110, true, real + "5110.HTML", ""},
      {1, 5000, true, real + "5000.html", ""},
      // A missing page is named in the folder's case on disk.
      {1, 5045, false, real + "5045.html", "Die Hilfeseite wurde nicht gefunden:\n" + real + "5045.html"},
      {7, 1, true, real + "index.html", ""},  // a command of no help engine here: the contents
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + "/" + std::to_string(c.data));
    const qoredit::HelpPage page = qoredit::findHelpPage(asked, c.command, c.data);
    EXPECT_EQ(page.found, c.found);
    EXPECT_EQ(page.path, c.path);
    EXPECT_EQ(page.message, c.message);
  }
  // Without its folder every call says the folder is missing; a folder given without its '/' is the same folder.
  for (const std::string& folder : {dir.path() + "/nirgends/", dir.path() + "/nirgends"}) {
    const qoredit::HelpPage page = qoredit::findHelpPage(folder, 1, 5110);
    EXPECT_FALSE(page.found);
    EXPECT_EQ(page.message, "Der Hilfeordner wurde nicht gefunden:\n" + dir.path() + "/nirgends/");
  }
  // The missing folder is named as far as it exists in the case it has there.
  std::filesystem::create_directories(dir.path() + "/Daten/Qor");
  const qoredit::HelpPage missing = qoredit::findHelpPage(dir.path() + "/daten/qor/Help/", 1, 5110);
  EXPECT_EQ(missing.message, "Der Hilfeordner wurde nicht gefunden:\n" + dir.path() + "/Daten/Qor/Help/");
  EXPECT_EQ(missing.path, dir.path() + "/Daten/Qor/Help/");
}

// The program holds the help folder in Windows-1252; the page is found and
// named by the file system's name of it.
TEST(HelpPagesTest, AHelpFolderWithAnUmlautIsFoundByItsFileSystemName) {
  TempDir dir;
  const std::string real = dir.path() + "/Büro Ä/Qor/Help/";
  std::filesystem::create_directories(real);
  platform::writeFileAtomically(real + "5110.html", "<html></html>");
  const qoredit::HelpPage page = qoredit::findHelpPage(platform::utf8ToCp1252(real), 1, 5110);
  EXPECT_TRUE(page.found) << page.message;
  EXPECT_EQ(page.path, real + "5110.html");
  const qoredit::HelpPage missing = qoredit::findHelpPage(platform::utf8ToCp1252(real), 1, 5045);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.path, real + "5045.html");
  EXPECT_EQ(missing.message, platform::utf8ToCp1252("Die Hilfeseite wurde nicht gefunden:\n" + real + "5045.html"));
}

std::string repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Runs the read on a thread of its own: a read that would hang fails the test instead of holding it.
qoredit::HelpContent readWithin(const std::string& path, bool page) {
  auto future = std::async(std::launch::async, [path, page] {
    return page ? qoredit::readHelpPage(path) : qoredit::readHelpResource(path);
  });
  if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the read of " << path << " does not end";
    std::_Exit(1);
  }
  return future.get();
}

TEST(HelpPagesTest, HostilePagesAreRefusedWithAMessageAndNeverReadWhole) {
  TempDir dir;
  const std::string folder = dir.path() + "/";
  const std::string ordinary =
      "<html><head><link rel=\"stylesheet\" href=\"help.css\"></head><body><h1>Optionen</h1><table>"
      "<tr><td class=\"key\">Tabelle</td><td>Farben <b>und</b> Spalten</td></tr>"
      "<tr><td>Optionen<td>ohne Endetag<p>und Absatz<p>noch einer<br><img src=\"bild.png\" width=\"32\"></table>"
      "<!-- <div><div><div> --></body></html>";
  platform::writeFileAtomically(folder + "ordinary.html", ordinary);
  platform::writeFileAtomically(folder + "paragraphs.html", repeat("<p>Absatz ohne Ende", 5000));
  platform::writeFileAtomically(folder + "lists.html", repeat("<ul><li>Punkt", 20) + repeat("</ul>", 20));
  platform::writeFileAtomically(folder + "tables.html", repeat("<table><tr><td>", 3000));
  platform::writeFileAtomically(folder + "divs.html", "<html><body>" + repeat("<div>", 20000));
  platform::writeFileAtomically(folder + "closed.html", repeat("<div><span>x</span></div>", 2000));
  platform::writeFileAtomically(folder + "huge.html", "<html><body>" + std::string(300 * 1024, 'x'));
  platform::writeFileAtomically(folder + "bigimage.html", "<img src=\"a.png\" width=\"100000\" height=\"10\">");
  platform::writeFileAtomically(folder + "bigimage2.html", "<IMG SRC='a.png' HEIGHT = '5000'>");
  std::filesystem::create_symlink("/dev/zero", folder + "zero.html");
  std::filesystem::create_directory(folder + "folder.html");
  ASSERT_EQ(::mkfifo((folder + "pipe.html").c_str(), 0600), 0);
  const auto refused = [&](const char* why, const std::string& name) {
    return platform::utf8ToCp1252(why) + folder + name;
  };
  const struct {
    std::string name;
    bool ok;
    AnsiString message;
  } cases[] = {
      {"ordinary.html", true, ""},
      {"paragraphs.html", true, ""},
      {"lists.html", true, ""},
      {"closed.html", true, ""},
      {"tables.html", false,
       refused("Die Hilfeseite ist zu tief verschachtelt und wird nicht angezeigt:\n", "tables.html")},
      {"divs.html", false,
       refused("Die Hilfeseite ist zu tief verschachtelt und wird nicht angezeigt:\n", "divs.html")},
      {"huge.html", false, refused("Die Hilfeseite ist größer als 256 KB und wird nicht angezeigt:\n", "huge.html")},
      {"bigimage.html", false,
       refused("Die Hilfeseite zeigt ein zu großes Bild und wird nicht angezeigt:\n", "bigimage.html")},
      {"bigimage2.html", false,
       refused("Die Hilfeseite zeigt ein zu großes Bild und wird nicht angezeigt:\n", "bigimage2.html")},
      {"zero.html", false, refused("Die Hilfeseite ist keine Datei und wird nicht angezeigt:\n", "zero.html")},
      {"folder.html", false, refused("Die Hilfeseite ist keine Datei und wird nicht angezeigt:\n", "folder.html")},
      {"pipe.html", false, refused("Die Hilfeseite ist keine Datei und wird nicht angezeigt:\n", "pipe.html")},
      {"missing.html", false, refused("Die Hilfeseite wurde nicht gefunden:\n", "missing.html")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qoredit::HelpContent page = readWithin(folder + c.name, true);
    EXPECT_EQ(page.ok, c.ok);
    EXPECT_EQ(page.message, c.message);
    EXPECT_EQ(page.data.empty(), !c.ok);
  }
  EXPECT_EQ(readWithin(folder + "ordinary.html", true).data, ordinary);
}

// A page that shows a picture file beyond the bounds (its header's sides or
// its bytes) is refused as one that states such a size, naming the picture;
// a picture that is missing, no regular file or not on this machine is left
// out and the page shows.
TEST(HelpPagesTest, APageShowingAPictureFileBeyondTheBoundsIsRefusedWithTheMessage) {
  TempDir dir;
  const std::string folder = dir.path() + "/";
  // The pictures' "headers": the sides as text, read by the size reader below.
  const auto measure = [](const std::string& bytes) -> std::optional<std::pair<int, int>> {
    int width = 0, height = 0;
    if (std::sscanf(bytes.c_str(), "%dx%d", &width, &height) != 2) return std::nullopt;
    return std::make_pair(width, height);
  };
  std::filesystem::create_directories(folder + "bilder");
  platform::writeFileAtomically(folder + "small.pic", "16x16");
  platform::writeFileAtomically(folder + "edge.pic", "4096x4096");
  platform::writeFileAtomically(folder + "bilder/wide.pic", "4097x10");
  platform::writeFileAtomically(folder + "mit Leerzeichen.pic", "10x5000");
  platform::writeFileAtomically(folder + "unreadable.pic", "kein Bild");
  { std::ofstream(folder + "huge.pic") << "16x16"; }
  std::filesystem::resize_file(folder + "huge.pic", 5ull * 1024 * 1024);
  std::filesystem::create_symlink("/dev/zero", folder + "zero.pic");
  const auto page = [&](const std::string& name, const std::string& img) {
    platform::writeFileAtomically(folder + name,
                                  "<html><body><p>Text</p><img src=\"small.pic\">" + img + "</body></html>");
    return folder + name;
  };
  const auto refused = [&](const std::string& name, const std::string& picture) {
    return platform::utf8ToCp1252("Die Hilfeseite zeigt ein zu großes Bild und wird nicht angezeigt:\n") + folder +
           name + "\n" + picture;
  };
  const struct {
    std::string page;
    AnsiString message;  // empty: the page shows
  } cases[] = {
      {page("within.html", "<IMG SRC='edge.pic' ALT=\"Rand\">"), ""},
      {page("wide.html", "<img alt=x src=bilder/wide.pic>"), refused("wide.html", folder + "bilder/wide.pic")},
      {page("tall.html", "<img src=\"mit%20Leerzeichen.pic\">"), refused("tall.html", folder + "mit Leerzeichen.pic")},
      {page("absolute.html", "<img src=\"file://" + folder + "bilder/wide.pic?x=1\">"),
       refused("absolute.html", folder + "bilder/wide.pic")},
      {page("huge.html", "<img src=\"" + folder + "huge.pic\">"), refused("huge.html", folder + "huge.pic")},
      {page("others.html",
            "<img src=\"zero.pic\"><img src=\"missing.pic\"><img src=\"unreadable.pic\">"
            "<img src=\"https://example.invalid/wide.pic\"><img src=\"data:image/png;base64,AAAA\"><img>"),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    const qoredit::HelpContent read = qoredit::readHelpPage(c.page, {}, measure);
    EXPECT_EQ(read.ok, c.message.empty());
    EXPECT_EQ(read.message, c.message);
    EXPECT_EQ(read.data.empty(), !c.message.empty());
  }
  // Without a size reader only the pictures' bytes are bounded.
  EXPECT_TRUE(qoredit::readHelpPage(folder + "wide.html").ok);
  EXPECT_EQ(qoredit::readHelpPage(folder + "huge.html").message, refused("huge.html", folder + "huge.pic"));
}

TEST(HelpPagesTest, PicturesAndStyleSheetsAreReadOnlyAsRegularFilesWithinTheirSize) {
  TempDir dir;
  const std::string folder = dir.path() + "/";
  platform::writeFileAtomically(folder + "help.css", "h1 { color: navy; }");
  std::filesystem::create_symlink("/dev/zero", folder + "zero.png");
  std::filesystem::create_symlink("/dev/urandom", folder + "random.png");
  ASSERT_EQ(::mkfifo((folder + "pipe.png").c_str(), 0600), 0);
  // A picture larger than any the help shows, without taking the disk's space.
  { std::ofstream(folder + "huge.png"); }
  std::filesystem::resize_file(folder + "huge.png", 64ull * 1024 * 1024);
  const struct {
    std::string name;
    bool ok;
  } cases[] = {{"help.css", true},  {"zero.png", false}, {"random.png", false},
               {"pipe.png", false}, {"huge.png", false}, {"missing.png", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qoredit::HelpContent file = readWithin(folder + c.name, false);
    EXPECT_EQ(file.ok, c.ok);
    if (!c.ok) {
      EXPECT_TRUE(file.data.empty());
      EXPECT_EQ(file.message, "Die Datei wird nicht angezeigt:\n" + folder + c.name);
    }
  }
  const struct {
    int width, height;
    bool allowed;
  } sizes[] = {{16, 16, true}, {4096, 4096, true}, {4097, 10, false}, {10, 100000, false}, {-1, 10, false}};
  for (const auto& s : sizes)
    EXPECT_EQ(qoredit::helpImageSizeAllowed(s.width, s.height), s.allowed) << s.width << "x" << s.height;
}

TEST(HelpPagesTest, TheQuickHelpFileIsReadOnceAndAgainOnlyWhenItChanges) {
  TempDir dir;
  const std::string path = dir.path() + "/Qor_deu.rtf";
  platform::writeFileAtomically(path, "{\\rtf1 #id1\\par Eins}");
  qoredit::QuickHelpFile file(1024);
  for (int cell = 0; cell < 50; ++cell) ASSERT_TRUE(file.load(path));
  EXPECT_EQ(file.reads(), 1);
  EXPECT_EQ(file.text(), "{\\rtf1 #id1\\par Eins}");
  // A new file in its place (as an editor saves it) is read again.
  platform::writeFileAtomically(path, "{\\rtf1 #id1\\par Zwei und mehr}");
  ASSERT_TRUE(file.load(path));
  EXPECT_EQ(file.reads(), 2);
  EXPECT_EQ(file.text(), "{\\rtf1 #id1\\par Zwei und mehr}");
  // Beyond its size it is refused, once, and not kept.
  platform::writeFileAtomically(path, std::string(2048, 'x'));
  EXPECT_FALSE(file.load(path));
  EXPECT_FALSE(file.load(path));
  EXPECT_EQ(file.reads(), 3);
  EXPECT_TRUE(file.text().empty());
  EXPECT_EQ(file.refusal(),
            platform::utf8ToCp1252("Die Direkthilfe ist größer als 1 KB und wird nicht angezeigt:\n") + path);
  // What is no file is never read from.
  std::filesystem::remove(path);
  std::filesystem::create_symlink("/dev/zero", path);
  EXPECT_FALSE(file.load(path));
  EXPECT_EQ(file.refusal(), platform::utf8ToCp1252("Die Direkthilfe ist keine Datei:\n") + path);
  // No file at all: nothing to say.
  std::filesystem::remove(path);
  EXPECT_FALSE(file.load(path));
  EXPECT_TRUE(file.refusal().empty());
}

}  // namespace
