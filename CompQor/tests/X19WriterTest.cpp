// The x19 text around the images: the user firmware section with the file's
// bytes, the debug switches that replace the compiled records or save a copy
// of the output, and the errors of the firmware and the copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "CompilerFixture.h"
#include "Cp1252.h"
#include "PipeRelease.h"
#include "QorMemoryMap.h"
#include "QorSharedTexts.h"

namespace qorcomp::test {
namespace {

using X19WriterTest = CompilerTest;

// The second number is padded with a blank to two places, so version 1, 2 reads "1. 2" and not
// "1.02".
TEST(X19SharedTextsTest, SxLineOfAVersionAndDeviceType) {
  char line[64];
  std::snprintf(line, sizeof line, qortext::kSxVersionTyp, 1, 2, "MIVO/Qor7700");
  EXPECT_STREQ(line, "SX Version: 1. 2 Typ:MIVO/Qor7700");
}

// Replaces the first occurrence only. A text without the searched part comes back unchanged, so a
// misspelt search text in a test would quietly leave the default profile in place.
AnsiString replaced(AnsiString text, const AnsiString& from, const AnsiString& to) {
  const auto at = text.find(from);
  if (at != AnsiString::npos) text.replace(at, from.size(), to);
  return text;
}

DeviceSetup withProfile(const AnsiString& profile) {
  DeviceSetup s;
  s.profile = profile;
  return s;
}

// output() shows the work folder as <work>, which keeps the expected text independent of where the
// test runs.
const std::string kFirmwareHead = "<UserFirmware>\r\nSX Version: 1.05 / File: <work>/fw7700.s19\r\n";

// A line break is added only where the file does not end with one: a missing break gets CR LF, and
// a lone CR at the end gets just its LF. Breaks inside the file stay as they are, be they CR LF or
// LF, and an empty file adds nothing between the head line and the closing tag.
TEST_F(X19WriterTest, FirmwareBytesPassUnchangedAndTheClosingTagStartsALine) {
  struct Case {
    std::string file, section;
  };
  const Case cases[] = {
      {"S1058000AA557B\r\nS9030000FC\r\n", "S1058000AA557B\r\nS9030000FC\r\n"},
      {"S1058000AA557B\nS9030000FC\n", "S1058000AA557B\nS9030000FC\n"},
      {"S1058000AA557B\r\nS9030000FC", "S1058000AA557B\r\nS9030000FC\r\n"},
      {"S9030000FC\r", "S9030000FC\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    writeWorkFile("fw7700.s19", c.file);
    ASSERT_TRUE(compile(0));
    const std::string out = output();
    const auto at = out.find("<UserFirmware>");
    ASSERT_NE(at, std::string::npos);
    // The comparison runs to the end of the output, so it also proves that nothing follows the
    // firmware section.
    EXPECT_EQ(out.substr(at), kFirmwareHead + c.section + "</UserFirmware>\r\n") << c.file;
  }
}

TEST_F(X19WriterTest, FirmwareVersionIsTheKeyAsItStands) {
  // The version is itself the key under which the profile names the file, so both places must
  // change together; with one of them left, the path would not be found.
  startDevice(
      withProfile(replaced(replaced(defaultProfile(3), "UserFirmwareVersion=1.05", "UserFirmwareVersion=V 1.2b"),
                           "1.05=fw7700.s19", "V 1.2b=fw7700.s19")));
  ASSERT_TRUE(compile(0));
  EXPECT_NE(output().find("\r\nSX Version: V 1.2b / File: <work>/fw7700.s19\r\n"), std::string::npos);
}

// The cases follow the steps of the lookup: no version, no path for the version, then a path that
// cannot be read as a file. The empty stream at the end shows that the firmware is read before the
// first section is written.
TEST_F(X19WriterTest, FirmwareErrorsAreReportedBeforeAnySectionIsWritten) {
  struct Case {
    AnsiString profile;
    std::string report;
  };
  const Case cases[] = {
      {replaced(defaultProfile(3), "UserFirmwareVersion=1.05\r\n", ""),
       "BCU Firmware einlesen-Error | Fehler: keine USER Firmware-Version vorhanden\nFile: Compiler\nLine: 630\n"},
      {replaced(defaultProfile(3), "1.05=fw7700.s19\r\n", ""),
       "BCU Firmware einlesen-Error | Fehler: kein USER Firmware-Pfad vorhanden\nFile: Compiler\nLine: 635\n"},
      {replaced(defaultProfile(3), "1.05=fw7700.s19", "1.05=fehlt.s19"),
       "User Firmware einlesen-Error | Fehler: Datei lesen\n\r'<work>/fehlt.s19'\nGrund: Die Datei ist nicht "
       "vorhanden.\nFile: Compiler\nLine: 649\n"},
      {replaced(defaultProfile(3), "1.05=fw7700.s19", "1.05=ordner.s19"),
       "User Firmware einlesen-Error | Fehler: Datei lesen\n\r'<work>/ordner.s19'\nGrund: An der Stelle der Datei "
       "steht ein Ordner.\nFile: Compiler\nLine: 649\n"},
      // The image would keep the whole file: one beyond any firmware is refused before it is read.
      {replaced(defaultProfile(3), "1.05=fw7700.s19", "1.05=riesig.s19"),
       "User Firmware einlesen-Error | Fehler: Datei lesen\n\r'<work>/riesig.s19'\nGrund: Die Datei ist zu "
       "groß: 524289 Bytes, höchstens 524288 Bytes.\nFile: Compiler\nLine: 649\n"},
      // Read as a file, a pipe without a writer would hold the compile for ever, a device would never end.
      {replaced(defaultProfile(3), "1.05=fw7700.s19", "1.05=rohr.s19"),
       "User Firmware einlesen-Error | Fehler: Datei lesen\n\r'<work>/rohr.s19'\nGrund: An der Stelle der Datei "
       "steht keine gewöhnliche Datei.\nFile: Compiler\nLine: 649\n"},
      {replaced(defaultProfile(3), "1.05=fw7700.s19", "1.05=null.s19"),
       "User Firmware einlesen-Error | Fehler: Datei lesen\n\r'<work>/null.s19'\nGrund: An der Stelle der Datei "
       "steht keine gewöhnliche Datei.\nFile: Compiler\nLine: 649\n"},
  };
  // Lives across all cases and watches the pipe, so that a compile that did open it cannot hang
  // the test; released() then tells that this happened.
  platform::test::PipeRelease release;
  for (const Case& c : cases) {
    startDevice(withProfile(c.profile));
    // Each pass sets up all the bad files, whichever one its profile names.
    std::filesystem::create_directories(workDir() + "/ordner.s19");
    writeWorkFile("riesig.s19", "");
    // One byte over the limit of 524288. Growing the empty file sets its size without writing half
    // a megabyte.
    std::filesystem::resize_file(workDir() + "/riesig.s19", qormemory::kFirmwareFileMaxBytes + 1);
    // The pipe of the previous pass has to go first, as mkfifo fails on a path that exists; the
    // same holds for the symbolic link below.
    std::filesystem::remove(workDir() + "rohr.s19");
    ASSERT_EQ(::mkfifo((workDir() + "rohr.s19").c_str(), 0600), 0);
    release.watch(workDir() + "rohr.s19");
    std::filesystem::remove(workDir() + "null.s19");
    std::filesystem::create_symlink("/dev/null", workDir() + "null.s19");
    EXPECT_FALSE(compile(0));
    auto reports = errorReports();
    // The reports are in code page 1252 while the expected texts are UTF-8, so umlauts such as the
    // one in "höchstens" would not match unconverted.
    for (auto& r : reports) r = platform::cp1252ToUtf8(replaced(r, workDir(), "<work>/"));
    EXPECT_EQ(reports, std::vector<std::string>{c.report});
    EXPECT_TRUE(stream.str().empty());
  }
  EXPECT_FALSE(release.released()) << "the compile waited in the pipe";
}

// The values "true" and "01" leave the compiled records in place, even with the user file present
// at the path given. The last case has no path entry and finds the user file at its default place.
TEST_F(X19WriterTest, OnlyTheSwitchValueOneReplacesTheCompiledRecords) {
  struct Case {
    const char* bcuSwitch;
    const char* userSwitch;
    bool bcuFromFile, userFromFile;
    bool userPathGiven;  // else the user file lies at its default path
  };
  for (const Case& c :
       {Case{"1", "1", true, true, true}, Case{"true", "01", false, false, true}, Case{"0", "1", false, true, false}}) {
    // The path mixes slash and backslash on purpose: it must still lead to the user.s19 written
    // below.
    const std::string userPath = c.userPathGiven ? "UserSoftwarePfad=" + workDir() + "\\user.s19\r\n" : "";
    startDevice(withProfile(defaultProfile(3) + "[Debug: Compiler]\r\nUseBcuSoftwareFile=" + c.bcuSwitch +
                            "\r\nUseSoftwareFile=" + c.userSwitch + "\r\n" + userPath));
    // The BCU file lies at its default path under the work folder.
    std::filesystem::create_directories(workDir() + "/244/ZvExt/QOR");
    writeWorkFile("244/ZvExt/QOR/BcuSoftware.s19", "S1040100AA50\r\n");
    writeWorkFile(c.userPathGiven ? "user.s19" : "244/ZvExt/QOR/Software.s19", "S1058000BBBB04\r\n");
    ASSERT_TRUE(compile(0));
    // Both sides are truth values: the section equals the file's content exactly when the switch
    // is expected to work. A case that expects false does not check what was compiled instead.
    EXPECT_EQ(sectionText(stream.str(), "BcuSoftware") == "SX \r\nS1040100AA50\r\n", c.bcuFromFile) << c.bcuSwitch;
    EXPECT_EQ(sectionText(stream.str(), "UserSoftware") == "SX \r\nS1058000BBBB04\r\n", c.userFromFile) << c.userSwitch;
  }
}

// Unlike the firmware, a replacement file is read while its section is being written, so an error
// here leaves the output begun and not empty.
TEST_F(X19WriterTest, UnreadableReplacementFileIsReportedOnce) {
  startDevice(
      withProfile(defaultProfile(3) + "[Debug: Compiler]\r\nUseSoftwareFile=1\r\nUserSoftwarePfad=fehlt.s19\r\n"));
  EXPECT_FALSE(compile(0));
  ASSERT_EQ(errorBoxes().size(), 1u);
  EXPECT_EQ(errorBoxes()[0].caption, "Ergebnis speichern-Error");
  // The sections written so far stay, with the opening of the one that failed.
  EXPECT_TRUE(stream.str().ends_with("</BcuSoftware>\r\n<UserSoftware>\r\nSX \r\n")) << stream.str();
}

// A replacement file that is no plain file, or larger than the records of any
// firmware, is reported once as one that cannot be read, naming the file and
// why; none of it is read, and the sections written so far stay.
TEST_F(X19WriterTest, AReplacementFileThatIsNoPlainFileOrTooLargeIsReportedWithItsReason) {
  const std::string noPlainFile = "An der Stelle der Datei steht keine gewöhnliche Datei.";
  const struct {
    const char* what;
    const char* file;
    std::function<void(const std::string& path)> make;
    std::string reason;
  } cases[] = {
      {"a pipe", "rohr.s19", [](const std::string& path) { ::mkfifo(path.c_str(), 0600); }, noPlainFile},
      {"a device", "null.s19", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
       noPlainFile},
      {"a file larger than any firmware's records", "riesig.s19",
       [](const std::string& path) {
         platform::writeFileAtomically(path, "S1058000BBBB04\r\n");
         // The file starts with a valid record and is then grown to one byte over the limit, so
         // its size alone is the reason for the refusal.
         std::filesystem::resize_file(path, qormemory::kFirmwareFileMaxBytes + 1);
       },
       "Die Datei ist zu groß: 524289 Bytes, höchstens 524288 Bytes."},
  };
  platform::test::PipeRelease release;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startDevice(withProfile(defaultProfile(3) + "[Debug: Compiler]\r\nUseSoftwareFile=1\r\nUserSoftwarePfad=" +
                            workDir() + c.file + "\r\n"));
    const std::string path = workDir() + c.file;
    // Clears what an earlier run may have left, or does nothing if the path is free. For a
    // symbolic link it removes the link, not the device behind it.
    std::filesystem::remove(path);
    c.make(path);
    release.watch(path);
    EXPECT_FALSE(compile(0));
    auto reports = errorReports();
    for (auto& r : reports) r = platform::cp1252ToUtf8(replaced(r, workDir(), "<work>/"));
    ASSERT_EQ(reports.size(), 1u);
    // Searching backwards from position 0 tests whether the report begins with this text. The line
    // number after the file name is left open.
    EXPECT_EQ(reports[0].rfind("Ergebnis speichern-Error | Fehler: Datei lesen\n\r'<work>/" + std::string(c.file) +
                                   "'\nGrund: " + c.reason + "\nFile: Compiler\n",
                               0),
              0u)
        << reports[0];
    EXPECT_TRUE(stream.str().ends_with("</BcuSoftware>\r\n<UserSoftware>\r\nSX \r\n")) << stream.str();
    // symlink_status looks at the link itself, so the check is that the link remains and not that
    // /dev/zero exists.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path))) << "the file stays";
  }
  EXPECT_FALSE(release.released()) << "the compile waited in the pipe";
}

TEST_F(X19WriterTest, OutputCopyIsSavedWholeOrReported) {
  startDevice(withProfile(defaultProfile(3) + "[Debug: Compiler]\r\nSaveToFileCompilerOutput=1\r\n"));
  // The folder must exist beforehand, because saving the copy does not create one; the second part
  // below relies on the same rule.
  std::filesystem::create_directories(workDir() + "/244/ZvExt/QOR");
  ASSERT_TRUE(compile(0));
  EXPECT_EQ(platform::readWholeFile(workDir() + "/244/ZvExt/QOR/CompilerOutput.x19"), stream.str());
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(workDir() + "/244/ZvExt/QOR"), {}), 1);

  // The folder "fehlt" does not exist, so the copy fails and the compile returns false, yet the
  // stream already holds the complete output. The report shows the relative path resolved against
  // the work folder, with its backslash turned into a slash.
  startDevice(withProfile(defaultProfile(3) +
                          "[Debug: Compiler]\r\nSaveToFileCompilerOutput=1\r\nFileCompilerOutput=fehlt\\out.x19\r\n"));
  EXPECT_FALSE(compile(0));
  auto reports = errorReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(replaced(reports[0], workDir(), "<work>/"),
            "'NewData' in Datei schreiben-Error | Schreibfehler: New-Data\n\r'<work>/fehlt/out.x19'\nFile: "
            "Compiler\nLine: 491\n");
  EXPECT_TRUE(stream.str().ends_with("</UserFirmware>\r\n"));
  EXPECT_FALSE(std::filesystem::exists(workDir() + "/fehlt"));

  startDevice(withProfile(defaultProfile(3) + "[Debug: Compiler]\r\nSaveToFileCompilerOutput=yes\r\n"));
  // Removes the copy saved by the first part, so that a file found afterwards could only come from
  // this compile with the value "yes".
  std::filesystem::remove(workDir() + "/244/ZvExt/QOR/CompilerOutput.x19");
  ASSERT_TRUE(compile(0));
  EXPECT_FALSE(std::filesystem::exists(workDir() + "/244/ZvExt/QOR/CompilerOutput.x19"));
}

}  // namespace
}  // namespace qorcomp::test
