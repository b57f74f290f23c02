// A name typed into a file dialog is read as the file system reads a path,
// the same whether or not it holds a double quote: it leads to the file or
// the folder typed, or is refused with the reason, the dialog staying open.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "StandInFixture.h"
#include "TypedFileName.h"

namespace {

using Kind = qoredit::TypedName::Kind;

const std::string kQuoteRefused =
    "Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die Datei umbenennen oder "
    "einen anderen Namen wählen:\n";

// The home folder of the test's own while it lives.
class HomeScope {
 public:
  explicit HomeScope(const std::string& home) {
    if (const char* own = std::getenv("HOME")) before_ = own;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeScope() {
    if (before_)
      ::setenv("HOME", before_->c_str(), 1);
    else
      ::unsetenv("HOME");
  }

 private:
  std::optional<std::string> before_;
};

struct Case {
  std::string typed;
  Kind kind;
  std::string folder;   // InFolder
  std::string name;     // InFolder
  std::string message;  // Refused: as the box shows it, names as the file system holds them (UTF-8)
};

void expectRead(const Case& c, const std::string& dialogFolder, const qoredit::TypedNameUse& use = {}) {
  SCOPED_TRACE(c.typed);
  const qoredit::TypedName read = qoredit::readTypedName(c.typed, dialogFolder, use);
  EXPECT_EQ(read.kind, c.kind);
  if (c.kind == Kind::InFolder) {
    EXPECT_EQ(read.folder, c.folder);
    EXPECT_EQ(read.name, c.name);
  }
  EXPECT_EQ(read.shown, c.message);
  EXPECT_EQ(read.message, platform::utf8ToCp1252(c.message));
}

class TypedFileName : public ::testing::Test {
 protected:
  ets2sim::test::TempDir dir;
  // The folder as the file system names it: the temporary folder may lie behind a link.
  const std::string base = std::filesystem::canonical(dir.path()).string();
  const std::string quoted = base + "/Sag \"Ja\"";
  const std::string ablage = base + "/Ablage";
};

TEST_F(TypedFileName, APathWithAQuoteGoesThroughItsFolderANameWithOneIsRefused) {
  std::filesystem::create_directories(quoted);
  std::filesystem::create_directories(ablage);
  const Case cases[] = {
      {"vorlage.q53", Kind::InFolder, ablage, "vorlage.q53", ""},
      {ablage + "/vorlage.q53", Kind::InFolder, ablage, "vorlage.q53", ""},
      {"\"vorlage.q53\"", Kind::InFolder, ablage, "vorlage.q53", ""},
      {"", Kind::AsTyped, "", "", ""},
      {quoted + "/vorlage.q53", Kind::InFolder, quoted, "vorlage.q53", ""},
      {"../Sag \"Ja\"/vorlage", Kind::InFolder, quoted, "vorlage", ""},
      {base + "/Sag \"Ja\".q53", Kind::Refused, "", "", kQuoteRefused + base + "/Sag \"Ja\".q53"},
      {"\"a.q53\" \"b.q53\"", Kind::Refused, "", "", kQuoteRefused + "\"a.q53\" \"b.q53\""},
      {base + "/Sag \"Nein\"/vorlage.q53", Kind::Refused, "", "",
       "Den Ordner gibt es nicht:\n" + base + "/Sag \"Nein\""},
  };
  for (const Case& c : cases) expectRead(c, ablage);
}

// A folder typed, with or without its slash and whether or not its name holds a quote, opens in the dialog; "~" is
// the home folder; ".." after a linked folder goes where the link leads, as the file system goes.
TEST_F(TypedFileName, HomeFoldersAndLinksAreReadAsTheFileSystemReadsThem) {
  std::filesystem::create_directories(quoted);
  std::filesystem::create_directories(ablage);
  std::filesystem::create_directories(base + "/ziel/unter");
  std::filesystem::create_directory_symlink(base + "/ziel/unter", base + "/Q \"l\"");
  std::filesystem::create_directory_symlink(base + "/ziel/unter", base + "/L");
  std::filesystem::create_directories(ablage + "/~eigen");
  HomeScope home(base);
  const Case cases[] = {
      {quoted, Kind::InFolder, quoted, "", ""},
      {quoted + "/", Kind::InFolder, quoted, "", ""},
      {ablage, Kind::InFolder, ablage, "", ""},
      {"../Sag \"Ja\"", Kind::InFolder, quoted, "", ""},
      {"~", Kind::InFolder, base, "", ""},
      {"~/Sag \"Ja\"/x9.x19", Kind::InFolder, quoted, "x9.x19", ""},
      {"~/Ablage/x9.x19", Kind::InFolder, ablage, "x9.x19", ""},
      {"~/Sag \"Nein\"/x9.x19", Kind::Refused, "", "", "Den Ordner gibt es nicht:\n" + base + "/Sag \"Nein\""},
      // A name of the dialog's folder that starts with "~" is that name.
      {"~eigen/x9.x19", Kind::InFolder, ablage + "/~eigen", "x9.x19", ""},
      {base + "/Q \"l\"/../k2.x19", Kind::InFolder, base + "/ziel", "k2.x19", ""},
      {base + "/L/../k2.x19", Kind::InFolder, base + "/ziel", "k2.x19", ""},
      {base + "/Q \"l\"/..", Kind::InFolder, base + "/ziel", "", ""},
  };
  for (const Case& c : cases) expectRead(c, ablage);
}

// A save into a folder that is not there or that cannot be written, and a name longer than the folder takes, are
// refused, with and without a quote alike.
TEST_F(TypedFileName, AFolderNotThereOrNotWritableAndATooLongNameAreRefused) {
  std::filesystem::create_directories(quoted);
  std::filesystem::create_directories(ablage);
  const std::string name252(252, 'n');
  const std::string tooLong =
      "Der Dateiname ist zu lang: 256 Bytes, erlaubt sind höchstens 255 Bytes. Bitte einen kürzeren Namen wählen.";
  const Case cases[] = {
      {base + "/nope3/baum3.txt", Kind::Refused, "", "", "Den Ordner gibt es nicht:\n" + base + "/nope3"},
      {base + "/Sag \"Nein\"/baum3.txt", Kind::Refused, "", "", "Den Ordner gibt es nicht:\n" + base + "/Sag \"Nein\""},
      {base + "/nope3/", Kind::Refused, "", "", "Den Ordner gibt es nicht:\n" + base + "/nope3"},
      {"nope3/baum3.txt", Kind::Refused, "", "", "Den Ordner gibt es nicht:\n" + ablage + "/nope3"},
      // A letter beyond Windows-1252 is shown as the file system holds it.
      {base + "/Ordner-\u0142/baum3.txt", Kind::Refused, "", "",
       "Den Ordner gibt es nicht:\n" + base + "/Ordner-\u0142"},
      {base + "/\u0142\"/baum3.txt", Kind::Refused, "", "", "Den Ordner gibt es nicht:\n" + base + "/\u0142\""},
      // The default extension counts.
      {name252, Kind::Refused, "", "", tooLong},
      {name252.substr(1), Kind::InFolder, ablage, name252.substr(1), ""},
      {quoted + "/" + name252 + ".txt", Kind::Refused, "", "",
       "Der Dateiname ist zu lang: 256 Bytes, erlaubt sind höchstens 255 Bytes. Bitte einen kürzeren Namen wählen."},
  };
  qoredit::TypedNameUse use;
  use.save = true;
  use.defaultSuffix = "txt";
  for (const Case& c : cases) expectRead(c, ablage, use);

  const std::string beyond = base + "/Ablage-\u0142";
  std::filesystem::create_directories(beyond);
  for (const std::string& folder : {ablage, quoted, beyond}) {
    platform::WriteFailureScope unwritable(folder, EACCES);
    expectRead({folder + "/baum3", Kind::Refused, "", "",
                "Die Datei \"" + folder + "/baum3.txt\" konnte nicht geschrieben werden.\nGrund: Zugriff verweigert."},
               ablage, use);
    // A file to read is read where it stands.
    expectRead({folder + "/baum3.txt", Kind::InFolder, folder, "baum3.txt", ""}, ablage);
  }
}

// A name to save to where something stands that is no plain file, also at a
// link's end, is refused in the dialog as the write would refuse it; a plain
// file there, or a link to one, is taken.
TEST_F(TypedFileName, ANameToSaveToThatLeadsToNoPlainFileIsRefused) {
  std::filesystem::create_directories(ablage);
  platform::writeFileAtomically(ablage + "/alt.txt", "alt");
  std::filesystem::create_symlink("/dev/null", ablage + "/null.txt");
  std::filesystem::create_symlink(ablage + "/fehlt.txt", ablage + "/leer.txt");
  std::filesystem::create_symlink(ablage + "/kreis.txt", ablage + "/kreis2.txt");
  std::filesystem::create_symlink(ablage + "/kreis2.txt", ablage + "/kreis.txt");
  std::filesystem::create_symlink(ablage + "/alt.txt", ablage + "/verweis.txt");
  const auto refused = [&](const std::string& name, const std::string& reason) {
    return Case{ablage + "/" + name, Kind::Refused, "", "",
                "Die Datei \"" + ablage + "/" + name + "\" konnte nicht geschrieben werden.\nGrund: " + reason + "."};
  };
  const std::string noPlainFile = "An der Stelle der Datei steht keine gewöhnliche Datei";
  const Case cases[] = {
      refused("null.txt", noPlainFile),
      refused("leer.txt", noPlainFile),
      refused("kreis.txt", "Der Pfad hat zu viele Verknüpfungen"),
      {ablage + "/alt.txt", Kind::InFolder, ablage, "alt.txt", ""},
      {ablage + "/verweis.txt", Kind::InFolder, ablage, "verweis.txt", ""},
  };
  qoredit::TypedNameUse use;
  use.save = true;
  for (const Case& c : cases) expectRead(c, ablage, use);
}

// Where the program puts an extension of its own to the name after the dialog
// closed, the name it writes must fit the folder: its length is the one checked.
TEST_F(TypedFileName, TheNameTheProgramWritesIsTheOneThatMustFit) {
  std::filesystem::create_directories(ablage);
  const std::string tooLong =
      "Der Dateiname ist zu lang: 256 Bytes, erlaubt sind höchstens 255 Bytes. Bitte einen kürzeren Namen wählen.";
  qoredit::TypedNameUse use;
  use.save = true;
  // As the global parameters' status saves: ".rtf" in place of any extension but "txt".
  use.writtenName = [](const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    return (dot == std::string::npos ? name : name.substr(0, dot)) + (extension == "txt" ? ".txt" : ".rtf");
  };
  const Case cases[] = {
      {std::string(252, 's'), Kind::Refused, "", "", tooLong},
      {std::string(251, 's'), Kind::InFolder, ablage, std::string(251, 's'), ""},
      {std::string(252, 's') + ".d", Kind::Refused, "", "", tooLong},
      {std::string(251, 's') + ".txt", Kind::InFolder, ablage, std::string(251, 's') + ".txt", ""},
  };
  for (const Case& c : cases) expectRead(c, ablage, use);
  EXPECT_EQ(qoredit::writtenName(std::string(251, 's'), use), std::string(251, 's') + ".rtf");
  // The dialog's default extension comes first.
  use.defaultSuffix = "txt";
  EXPECT_EQ(qoredit::writtenName("bericht", use), "bericht.txt");
  EXPECT_EQ(qoredit::writtenName("bericht.doc", use), "bericht.rtf");
}

}  // namespace
