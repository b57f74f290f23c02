// Every reader of a file that the user, ETS2 or the settings name takes a
// plain file only, of at most the bytes its kind of file ever holds: a named
// pipe (which, opened as a file, would wait for a writer for ever), a device
// (which, read as a file, would never end) and a file larger than its kind
// are each refused with the text the reader shows for a file it cannot take,
// naming the file, before a byte of it is read; nothing changes, the file
// included. The stand-in runs in this process; the test's thread is the GUI
// thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DeviceDataRead.h"
#include "ErrorBox.h"
#include "Ets2TestSupport.h"
#include "HelpPages.h"
#include "MessageQueue.h"
#include "PipeRelease.h"
#include "ProgramFixture.h"
#include "ProgramGround.h"
#include "QorMemoryMap.h"
#include "QuickHelp.h"
#include "ReadOutImage.h"
#include "RegKeys.h"
#include "ScriptedDialogHost.h"
#include "ScriptedRoadDialogs.h"
#include "SettingsFile.h"
#include "Spredit.h"
#include "TDeviceInstanzQor.h"
#include "TFDlgImport.h"
#include "TFormMain.h"
#include "TMyRegistry.h"

namespace {

using ets2sim::kDemoDeviceId;

enum class Kind { Pipe, Device, TooLarge };

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Pipe:
      return "a named pipe";
    case Kind::Device:
      return "a device";
    case Kind::TooLarge:
      return "a file one byte beyond its kind";
  }
  return "";
}

// Makes the special file of the kind at the path: a pipe nobody writes, a link to /dev/zero, or a sparse file one
// byte beyond the limit (the text first, so that its start reads as its kind).
void make(Kind kind, const std::string& path, std::uintmax_t limit, const std::string& start) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::remove(path);
  switch (kind) {
    case Kind::Pipe:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
      return;
    case Kind::Device:
      std::filesystem::create_symlink("/dev/zero", path);
      return;
    case Kind::TooLarge: {
      platform::writeFileAtomically(path, start);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0) << path;
      EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(limit + 1)), 0);
      ::close(fd);
      return;
    }
  }
}

// The file as it is: its type, its size, and where a link leads.
std::string fileState(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "none";
  std::error_code error;
  return std::to_string(st.st_mode & S_IFMT) + " " + std::to_string(st.st_size) + " " +
         (S_ISLNK(st.st_mode) ? std::filesystem::read_symlink(path, error).string() : std::string());
}

// The line of the reader's box that says why.
AnsiString reasonLine(Kind kind, std::uintmax_t limit) {
  if (kind == Kind::TooLarge)
    return platform::utf8ToCp1252("Grund: Die Datei ist zu groß: " + std::to_string(limit + 1) + " Bytes, höchstens " +
                                  std::to_string(limit) + " Bytes.");
  return platform::utf8ToCp1252("Grund: An der Stelle der Datei steht keine gewöhnliche Datei.");
}

AnsiString notRead(const AnsiString& path, Kind kind, std::uintmax_t limit) {
  return "Die Datei \"" + path + "\" kann nicht gelesen werden.\n" + reasonLine(kind, limit);
}

class NamedFileReadersTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    devices->Roads().SetDialogs(&dialogs);
    ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  }
  void TearDown() override {
    if (devices) devices->Roads().SetDialogs(nullptr);
    ProgramFixture::TearDown();
  }
  TDeviceInstanzQor* current() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
  std::string records() {
    std::string text;
    if (current())
      for (const auto& line : current()->RecordLines()) text += line + "\n";
    return text;
  }
  // The boxes shown by the reader: run, then every message box and detail error box it raised.
  std::vector<platform::PromptRequest> boxesOf(const std::function<void()>& run) {
    const std::size_t before = prompt.count(), errorsBefore = errors.count();
    run();
    const auto all = prompt.requests();
    std::vector<platform::PromptRequest> boxes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const auto details = errors.shown();
    for (std::size_t i = errorsBefore; i < details.size(); ++i) boxes.push_back({details[i].text, details[i].caption});
    return boxes;
  }
  // The image of the last download that ETS2's BLOB keeps, and how many requests went to the bus.
  std::string lastImageAndBus() {
    const std::string text = blob();
    const std::size_t start = text.find("<CompData>"), end = text.find("</CompData>");
    const auto codes = standIn->requestCodes();
    const auto bus = std::count_if(codes.begin(), codes.end(), [](std::uint16_t c) { return c >= 5100 && c < 5500; });
    return (start == std::string::npos || end == std::string::npos ? std::string() : text.substr(start, end - start)) +
           "\nbus requests: " + std::to_string(bus);
  }
  void setInit(const AnsiString& mode, const AnsiString& file) {
    TMyRegistry().WriteString(dm.IniFile, RegKeys::Initialisierung, "Modus_q53_7700", mode);
    TMyRegistry().WriteString(dm.IniFile, RegKeys::Initialisierung, "CreateIniFile_q53_7700", file);
  }

  ScriptedRoadDialogs dialogs;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
  qoredit::test::ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope{host};
};

// One row a reader: where it reads, the bound of its kind, how it is made to
// read, the text it shows for the kind, and what must stay as it was.
TEST_F(NamedFileReadersTest, EachReaderRefusesAPipeADeviceAndAFileTooLargeWithItsTextAndChangesNothing) {
  const std::int32_t imported = standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId, false); });
  const std::string work = standIn->server().workDir();
  AnsiString firmwareName;
  ASSERT_TRUE(main->Cdi()->ProfileRead("UserFirmware7700", "261", "", firmwareName));
  struct Reader {
    std::string what;
    std::string path;
    std::uintmax_t limit;
    // Readies the reader before what it must leave is taken (opens the device it reads for); none: nothing to do.
    std::function<void()> ready;
    // Runs the reader on the path; the boxes it showed.
    std::function<std::vector<platform::PromptRequest>()> read;
    // The one box's text for the kind.
    std::function<AnsiString(Kind)> says;
    // What the refusal leaves as it was.
    std::function<std::string()> held;
  };
  const std::string blobText = "<Version>\r\n";
  std::vector<Reader> readers;
  readers.push_back(
      {"ETS2's import of a device's export", dir.path() + "/ets/" + std::to_string(kDemoDeviceId) + ".qvp",
       qoredit::kDeviceDataFileMaxBytes, nullptr,
       [&] { return boxesOf([&] {
               EXPECT_EQ(command({"import", std::to_string(imported)}).result, 0);
             }); }, nullptr,
       [&] { return blob(imported); }});
  readers.back().says = [&, path = readers.back().path](Kind kind) {
    return Spredit::Text(Spredit::ImportFehlerGeraet) + "\n" + devices->AktDevInst->GetPhysAdrText(imported) + "\n" +
           notRead(path, kind, qoredit::kDeviceDataFileMaxBytes);
  };
  const auto openTheDevice = [&] { ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false)); };
  readers.push_back({"the menu's import of a template", dir.path() + "/vorlage.q53", qoredit::kDeviceDataFileMaxBytes,
                     openTheDevice, nullptr, nullptr, [&] { return records(); }});
  readers.back().read = [&, path = readers.back().path] {
    auto boxes = boxesOf([&] {
      prompt.push(platform::Answer::Yes);
      dialogs.name = path;
      host.onImport = [](TFDlgImport&) { return 1; };
      dm.FindAction("AImport")->Execute();
    });
    // The import's first question, whether the device's data are to be replaced, comes before the file is chosen.
    if (!boxes.empty() && boxes.front().buttons == platform::Buttons::YesNo) boxes.erase(boxes.begin());
    return boxes;
  };
  readers.back().says = [path = readers.back().path](Kind kind) {
    return notRead(path, kind, qoredit::kDeviceDataFileMaxBytes);
  };
  readers.push_back({"the auto-save copy of a restore", "", qoredit::kDeviceDataFileMaxBytes, openTheDevice, nullptr,
                     nullptr, [&] { return records() + blob(); }});
  openTheDevice();
  readers.back().path = current()->GetAutoSaveFile();
  readers.back().read = [&] { return boxesOf([&] { devices->RestoreSaveCopy(); }); };
  readers.back().says = [path = readers.back().path](Kind kind) {
    return notRead(path, kind, qoredit::kDeviceDataFileMaxBytes);
  };
  // A new device's template (init mode 2) that is refused leaves the device its default model, as a missing one does.
  readers.push_back({"a new device's template", dir.path() + "/Init/buero.q53", qoredit::kDeviceDataFileMaxBytes,
                     nullptr, nullptr, nullptr, [] { return std::string(); }});
  readers.back().read = [&, path = readers.back().path] {
    setInit("2", path);
    auto boxes = boxesOf([&] { EXPECT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1); });
    setInit("0", "");
    return boxes;
  };
  readers.back().says = [path = readers.back().path](Kind kind) {
    return notRead(path, kind, qoredit::kDeviceDataFileMaxBytes) + "\nDie Initialisierung erfolgt ohne weitere Daten.";
  };
  // The compile of a download reads the firmware the profile names: nothing goes to the bus, the last image stays.
  readers.push_back({"the firmware file of a compile", work + "firmware.s19", qormemory::kFirmwareFileMaxBytes, nullptr,
                     nullptr, nullptr, [&] { return lastImageAndBus(); }});
  readers.back().read = [&] {
    EXPECT_TRUE(main->Cdi()->ProfileWrite("UserFirmware7700", "261", "firmware.s19"));
    auto boxes = boxesOf([&] { EXPECT_EQ(download(), 0); });
    EXPECT_TRUE(main->Cdi()->ProfileWrite("UserFirmware7700", "261", firmwareName));
    return boxes;
  };
  readers.back().says = [path = readers.back().path](Kind kind) {
    return "Fehler: Datei lesen\n\r'" + path + "'\n" + reasonLine(kind, qormemory::kFirmwareFileMaxBytes) +
           "\nFile: Compiler\nLine: 649\n";
  };
  readers.push_back(
      {"the image of ETS2's reconstruction", dir.path() + "/reco/image.x19", recobase::kReadOutImageMaxBytes, nullptr,
       [&] {
         return boxesOf([&] {
           EXPECT_EQ(
               command({"reconstruct", std::to_string(kDemoDeviceId), "2", dir.path() + "/reco/image.x19"}).result, 0);
         });
       },
       nullptr, [&] { return blob(); }});
  readers.back().says = [path = readers.back().path](Kind kind) {
    if (kind != Kind::TooLarge) return notRead(path, kind, recobase::kReadOutImageMaxBytes);
    return "Die Datei \"" + path +
           platform::utf8ToCp1252(
               "\" ist kein vollständiges ausgelesenes Geräte-Image: sie ist größer als 256 KB, "
               "größer als jedes ausgelesene Geräte-Image.\nBitte lesen Sie das Gerät erneut aus "
               "und rekonstruieren Sie es dann.");
  };
  // The help window shows its refusal in the page's place; the quick-help pane in its own.
  readers.push_back({"a help page", dir.path() + "/Qor/Help/5045.html", qoredit::HelpLimits{}.pageBytes, nullptr,
                     nullptr, nullptr, [] { return std::string(); }});
  readers.back().read = [path = readers.back().path] {
    platform::PromptRequest shown;
    shown.text = qoredit::readHelpPage(path).message;
    return std::vector<platform::PromptRequest>{shown};
  };
  readers.back().says = [path = readers.back().path](Kind kind) {
    return platform::utf8ToCp1252(kind == Kind::TooLarge
                                      ? "Die Hilfeseite ist größer als 256 KB und wird nicht "
                                        "angezeigt:\n"
                                      : "Die Hilfeseite ist keine Datei und wird nicht angezeigt:\n") +
           path;
  };
  readers.push_back({"the quick help", dir.path() + "/Qor/Help/Qor_deu.rtf", qoredit::QuickHelpFile::kMaxBytes, nullptr,
                     nullptr, nullptr, [] { return std::string(); }});
  readers.back().read = [path = readers.back().path] {
    qoredit::QuickHelpFile quickHelp;
    EXPECT_FALSE(quickHelp.load(path));
    platform::PromptRequest shown;
    shown.text = quickHelp.refusal();
    return std::vector<platform::PromptRequest>{shown};
  };
  readers.back().says = [path = readers.back().path](Kind kind) {
    return platform::utf8ToCp1252(kind == Kind::TooLarge ? "Die Direkthilfe ist größer als 1024 KB und wird nicht "
                                                           "angezeigt:\n"
                                                         : "Die Direkthilfe ist keine Datei:\n") +
           path;
  };

  platform::test::PipeRelease release(etsbridge::test::kPatience);
  for (const Reader& reader : readers) {
    for (const Kind kind : {Kind::Pipe, Kind::Device, Kind::TooLarge}) {
      SCOPED_TRACE(reader.what + ", " + kindName(kind));
      ASSERT_NO_FATAL_FAILURE(make(kind, platform::cp1252ToUtf8(reader.path), reader.limit, blobText));
      release.watch(platform::cp1252ToUtf8(reader.path));
      if (reader.ready) {
        ASSERT_NO_FATAL_FAILURE(reader.ready());
      }
      const std::string file = fileState(platform::cp1252ToUtf8(reader.path));
      const std::string held = reader.held();
      const std::vector<platform::PromptRequest> boxes = reader.read();
      ASSERT_EQ(boxes.size(), 1u) << "one box";
      EXPECT_EQ(platform::cp1252ToUtf8(boxes[0].text), platform::cp1252ToUtf8(reader.says(kind)));
      EXPECT_EQ(reader.held(), held) << "nothing changed";
      EXPECT_EQ(fileState(platform::cp1252ToUtf8(reader.path)), file) << "the file as it was";
      std::filesystem::remove(platform::cp1252ToUtf8(reader.path));
    }
  }
  EXPECT_FALSE(release.released()) << "a reader waited in a pipe";
}

class NamedSettingsFileTest : public ::testing::Test, protected ProgramGround {};

// The settings are read as every named file is: the user's own file or the
// installation's defaults that is a pipe, a device or larger than any settings
// file is said at the start with its reason, the program works with its
// defaults, and no write replaces the file.
TEST_F(NamedSettingsFileTest, ASettingsFileThatIsAPipeADeviceOrTooLargeIsSaidAndLeftAsItIs) {
  const std::string installed = dir.path() + "/etc/qoredit.ini";
  dm.Places.settingsFile = dm.IniFile;
  dm.Places.defaultSettingsFile = installed;
  qoredit::setSettingsDefaults(dm.IniFile, installed);
  const AnsiString noPlainFile =
      platform::utf8ToCp1252("Grund: An der Stelle der Datei steht keine gewöhnliche Datei.");
  const AnsiString tooLarge = platform::utf8ToCp1252("Grund: Die Datei ist zu groß.");
  platform::test::PipeRelease release(etsbridge::test::kPatience);
  for (const std::string& file : {std::string(dm.IniFile), installed}) {
    for (const Kind kind : {Kind::Pipe, Kind::Device, Kind::TooLarge}) {
      SCOPED_TRACE(file + ", " + kindName(kind));
      ASSERT_NO_FATAL_FAILURE(make(kind, file, platform::kProfileFileMaxBytes, "[Options]\nToolAccess=1\n"));
      release.watch(file);
      const std::string state = fileState(file);
      const std::size_t before = prompt.count();
      {
        auto main = std::make_unique<TFormMain>(dm, timers, "244_ID", etsbridge::Ets2CdiOptions::withoutEts2());
        platform::processMessages();
        ASSERT_GE(prompt.count(), before + 1);
        EXPECT_EQ(prompt.requests()[before].text,
                  "Die Einstellungen k\xF6nnen nicht gelesen werden:\n" + file + "\n" +
                      (kind == Kind::TooLarge ? tooLarge : noPlainFile) +
                      "\nDas Programm arbeitet mit den Voreinstellungen und \xE4ndert die Datei nicht.");
        EXPECT_TRUE(main->ToolMenu.empty());
        main->SetRegData();
      }
      EXPECT_EQ(fileState(file), state) << "the file as it was";
      std::filesystem::remove(file);
    }
  }
  EXPECT_FALSE(release.released()) << "a reader waited in a pipe";
}

// A settings file that is read, but not quite as its writer meant it, is said at the start, once, with what to
// change: a section written twice (as an administrator who appends a section to his file does), of which the reads
// take the first only, and a text in UTF-8 with a byte that is no UTF-8, read whole as Windows-1252. A file read as
// written says nothing.
TEST_F(NamedSettingsFileTest, ASectionWrittenTwiceOrAByteThatIsNoUtf8IsSaidAtTheStart) {
  const std::string installed = dir.path() + "/etc/qoredit.ini";
  std::filesystem::create_directories(dir.path() + "/etc");
  dm.Places.settingsFile = dm.IniFile;
  dm.Places.defaultSettingsFile = installed;
  qoredit::setSettingsDefaults(dm.IniFile, installed);
  const AnsiString head = platform::utf8ToCp1252(
      "Die Einstellungen werden nicht ganz so gelesen, wie sie geschrieben "
      "sind:\n");
  const auto twice = [](const char* section) {
    return platform::utf8ToCp1252(std::string("\nDer Abschnitt [") + section +
                                  "] steht mehrmals in der Datei; es gilt nur der erste. Bitte die weiteren mit ihm "
                                  "zusammenführen.");
  };
  const auto notUtf8 = [](int line, bool mark) {
    return platform::utf8ToCp1252(
        "\nDie Datei ist in UTF-8 geschrieben, doch Zeile " + std::to_string(line) +
        " hat ein Zeichen, das kein UTF-8 ist (etwa eines in Windows-1252); " +
        (mark ? "es wird nicht gelesen, wie es gemeint ist." : "darum wird die ganze Datei als Windows-1252 gelesen.") +
        " Bitte das Zeichen in UTF-8 schreiben.");
  };
  const struct {
    const char* what;
    bool administrators;
    std::string text;
    AnsiString says;  // after the head and the file; empty: no box
  } cases[] = {
      {"a second [Options] appended", true,
       "[Options]\nAutoSave=1\n[Tools]\nToolName0=A\n[Options]\nAutoSaveMinuten=5\n", twice("Options")},
      {"a second [Tools] and [Sprache], in another case", true,
       "[Tools]\nToolName0=A\n[Sprache]\nX=1\n\n[tools]\nToolName1=B\n[ Sprache ]\nY=2\n[TOOLS]\n",
       twice("Tools") + twice("Sprache")},
      {"UTF-8 with one Windows-1252 letter", true,
       "[Options]\r\nGruss=Gr\xC3\xBC\xC3\x9F"
       "e\r\nOrt=K\xF6ln\r\n",
       notUtf8(3, false)},
      {"the letter before the first of UTF-8", false,
       "[Options]\n\xE4\nGruss=Gr\xC3\xBC\xC3\x9F"
       "e\n",
       notUtf8(2, false)},
      {"UTF-8 with its mark and one Windows-1252 letter", false, "\xEF\xBB\xBF[Options]\nOrt=K\xF6ln\n",
       notUtf8(2, true)},
      {"Windows-1252 alone", true,
       "[Options]\nOrt=K\xF6ln\nGruss=Gr\xFC\xDF"
       "e\n",
       ""},
      {"UTF-8 alone", false,
       "[Options]\nGruss=Gr\xC3\xBC\xC3\x9F"
       "e\n[Tools]\n",
       ""},
      {"Windows-1252 that the program's write marked so", false,
       std::string(platform::kWindows1252Mark) + "\n[Options]\nGruss=Gr\xC3\xBC\xC3\x9F"
                                                 "e\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = c.administrators ? installed : std::string(dm.IniFile);
    std::filesystem::remove(installed);
    std::filesystem::remove(std::string(dm.IniFile));
    platform::writeFileAtomically(file, c.text);
    const std::size_t before = prompt.count();
    {
      // The start's boxes come from the loop's first turn.
      TFormMain main(dm, timers, "244_ID", etsbridge::Ets2CdiOptions::withoutEts2());
      platform::processMessages();
    }
    const auto requests = prompt.requests();
    const std::vector<platform::PromptRequest> shown(requests.begin() + static_cast<std::ptrdiff_t>(before),
                                                     requests.end());
    if (c.says.empty()) {
      EXPECT_TRUE(shown.empty()) << platform::cp1252ToUtf8(shown.front().text);
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(platform::cp1252ToUtf8(shown[0].text), platform::cp1252ToUtf8(head + file + c.says));
    EXPECT_EQ(platform::readWholeFile(file), c.text) << "the file as it was";
  }
  qoredit::setSettingsDefaults(dm.IniFile, {});
}

}  // namespace
