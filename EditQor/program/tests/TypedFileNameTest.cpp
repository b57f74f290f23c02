// A name typed into a file dialog with a double quote leads to the file typed
// or is refused with the reason; the dialog's reading of quoted lists never
// makes another file of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Cp1252.h"
#include "StandInFixture.h"
#include "TypedFileName.h"

namespace {

using Kind = qoredit::TypedName::Kind;

TEST(TypedFileName, APathWithAQuoteGoesThroughItsFolderANameWithOneIsRefused) {
  ets2sim::test::TempDir dir;
  const std::string base = dir.path();
  const std::string quoted = base + "/Sag \"Ja\"";
  std::filesystem::create_directories(quoted);
  std::filesystem::create_directories(base + "/Ablage");
  const struct {
    std::string typed;
    Kind kind;
    std::string folder;
    std::string name;
    std::string message;  // UTF-8
  } cases[] = {
      {"vorlage.q53", Kind::AsTyped, "", "", ""},
      {base + "/Ablage/vorlage.q53", Kind::AsTyped, "", "", ""},
      {"\"vorlage.q53\"", Kind::AsTyped, "", "", ""},
      {quoted + "/vorlage.q53", Kind::InFolder, quoted, "vorlage.q53", ""},
      {"../Sag \"Ja\"/vorlage", Kind::InFolder, quoted, "vorlage", ""},
      {quoted + "/", Kind::InFolder, quoted, "", ""},
      {base + "/Sag \"Ja\".q53", Kind::Refused, "", "",
       "Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die Datei umbenennen oder "
       "einen anderen Namen wählen:\n" +
           base + "/Sag \"Ja\".q53"},
      {"\"a.q53\" \"b.q53\"", Kind::Refused, "", "",
       "Ein Dateiname mit Anführungszeichen (\") kann hier nicht angegeben werden; bitte die Datei umbenennen oder "
       "einen anderen Namen wählen:\n\"a.q53\" \"b.q53\""},
      {base + "/Sag \"Nein\"/vorlage.q53", Kind::Refused, "", "",
       "Den Ordner gibt es nicht:\n" + base + "/Sag \"Nein\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const qoredit::TypedName read = qoredit::readTypedName(c.typed, base + "/Ablage");
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.folder, c.folder);
    if (c.kind == Kind::InFolder) {
      EXPECT_EQ(read.name, c.name);
    }
    EXPECT_EQ(read.message, platform::utf8ToCp1252(c.message));
  }
}

}  // namespace
