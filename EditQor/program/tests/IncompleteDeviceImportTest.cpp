// A device file that does not hold a whole device (a record missing, doubled
// or changed, a record line of more columns) is refused by ETS2's import, the
// menu's template import and the restore of the auto-save copy alike: one box
// says which part of the device is missing or wrong, the compile's report only
// in its details, and the open device, its model and ETS2's BLOB stay as they
// were. The device as exported still comes back on each road.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "Cp1252.h"
#include "DeviceRecordLines.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "MainRoads.h"
#include "ProgramFixture.h"
#include "RecordTypes.h"
#include "ScriptedDialogHost.h"
#include "ScriptedRoadDialogs.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TFDlgImport.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;

const AnsiString kNotWhole = platform::utf8ToCp1252(
    "Die Gerätedaten sind unvollständig oder fehlerhaft und werden nicht übernommen.\nDas Gerät bleibt, wie es "
    "war.");

// The record lines of a device file as fields, and back.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return fields;
    at = comma + 1;
  }
}

std::string join(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : ",") + f;
  return line;
}

// Runs edit on the lines of the DB section; edit answers false when the file lacks what it changes.
std::string editRecords(const std::string& file, const std::function<bool(std::vector<std::string>&)>& edit) {
  const std::size_t begin = file.find("<DB>\r\n") + 6;
  const std::size_t end = file.find("</DB>");
  std::vector<std::string> lines;
  for (std::size_t at = begin; at < end;) {
    const std::size_t eol = file.find("\r\n", at);
    lines.push_back(file.substr(at, eol - at));
    at = eol + 2;
  }
  if (!edit(lines)) return {};
  std::string db;
  for (const std::string& line : lines) db += line + "\r\n";
  return file.substr(0, begin) + db + file.substr(end);
}

// The index of the first record line of that type; lines.size() when none.
std::size_t firstOfType(const std::vector<std::string>& lines, int typ) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto f = fieldsOf(lines[i]);
    if (f.size() > 2 && f[2] == std::to_string(typ)) return i;
  }
  return lines.size();
}

std::size_t withHandle(const std::vector<std::string>& lines, const std::string& handle) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (fieldsOf(lines[i])[0] == handle) return i;
  }
  return lines.size();
}

// Erases the record at and every record under it: data without a record, not with records under none.
void eraseWithItsRecords(std::vector<std::string>& lines, std::size_t at) {
  std::set<std::string> gone = {fieldsOf(lines[at])[0]};
  lines.erase(lines.begin() + static_cast<long>(at));
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto f = fieldsOf(lines[i]);
      if (f.size() > 3 && gone.count(f[3]) != 0) {
        gone.insert(f[0]);
        lines.erase(lines.begin() + static_cast<long>(i));
        more = true;
        break;
      }
    }
  }
}

// The image of the last download a device data text holds; empty without one.
std::string imageIn(const std::string& text) {
  const std::string open = "<CompData>\r\n";
  const std::size_t begin = text.find(open), end = text.find("</CompData>");
  if (begin == std::string::npos || end == std::string::npos || end < begin + open.size()) return {};
  const std::string image = text.substr(begin + open.size(), end - begin - open.size());
  return image.find_first_not_of("\r\n") == std::string::npos ? std::string() : image;
}

// The text with that image of the last download.
std::string withImage(const std::string& text, const std::string& image) {
  const std::string open = "<CompData>\r\n";
  const std::size_t begin = text.find(open) + open.size();
  return text.substr(0, begin) + image + text.substr(text.find("</CompData>"));
}

// Column numbers of the record line.
constexpr std::size_t kHandle = 0, kNext = 5, kParam6 = 11;

struct Case {
  const char* what;
  std::function<bool(std::vector<std::string>&)> edit;
  const char* reason;  // what the box's details name; null: the file is whole and imported
  const char* words;   // the box's reason in words
  // The template import and the restore write every object's records anew, as
  // the download then reads them: a chain they rebuild is whole again.
  bool rewriteHeals = false;
  const char* rewrittenReason = nullptr;  // what the box names there, when it differs
  const char* rewrittenWords = nullptr;
  // Data that form no one tree under the device: every road refuses them
  // with one box, which names the record and the field as these words of
  // the changed text do.
  std::string (*refusal)(const std::string& text) = nullptr;
};

const Case kCases[] = {
    {"as exported", [](std::vector<std::string>&) { return true; }, nullptr, nullptr},
    {"the lock behaviour's record deleted",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorSperrverhalten);
       if (at == lines.size()) return false;
       lines.erase(lines.begin() + static_cast<long>(at));
       return true;
     },
     "[TTastenSperren::DsTastenSperrverhaltenEinlesen()-Error] keine Sperr-Daten\nFile: TastenSperren\nLine: 203\n",
     "Die Daten für das Sperrverhalten der Tasten fehlen oder sind fehlerhaft."},
    {"the controller's record deleted",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorRegler);
       if (at == lines.size()) return false;
       eraseWithItsRecords(lines, at);
       return true;
     },
     "keine Basis-Daten!", "Die Daten für den Regler fehlen oder sind fehlerhaft."},
    {"the controller's second record deleted",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorRegler);
       if (at == lines.size()) return false;
       auto regler = fieldsOf(lines[at]);
       const std::size_t next = withHandle(lines, regler[kNext]);
       if (next == lines.size()) return false;
       regler[kNext] = "0";
       lines[at] = join(regler);
       lines.erase(lines.begin() + static_cast<long>(next));
       return true;
     },
     "vDs: zu wenige Ds", "Die Daten für den Regler fehlen oder sind fehlerhaft.", true},
    {"the controller's chain turned back on itself",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorRegler);
       if (at == lines.size()) return false;
       const auto regler = fieldsOf(lines[at]);
       const std::size_t next = withHandle(lines, regler[kNext]);
       if (next == lines.size()) return false;
       auto f = fieldsOf(lines[next]);
       f[kNext] = regler[kHandle];
       lines[next] = join(f);
       return true;
     },
     nullptr, nullptr, false, nullptr, nullptr,
     [](const std::string& text) {
       const std::vector<std::string> regler = qoredit::test::fieldsOfRecord(text, ncQorRegler);
       return "Fehler beim Lesen der Datei:\n<DB>, Datensatz " + regler[kHandle] + " \"Stetigregler\": Next " +
              regler[kNext] +
              " f\xFChrt im Kreis zu diesem Datensatz zur\xFC"
              "ck.";
     }},
    {"a lock's key number changed to 0",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorSperrverhalten);
       if (at == lines.size()) return false;
       auto f = fieldsOf(lines[at]);
       f[kParam6] = "0";
       lines[at] = join(f);
       return true;
     },
     "nTaste < 1", "Die Daten für das Sperrverhalten der Tasten fehlen oder sind fehlerhaft."},
    {"the first key's record deleted",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorTaste);
       if (at == lines.size() || fieldsOf(lines[at])[1] != "\"Taste 1\"") return false;
       eraseWithItsRecords(lines, at);
       return true;
     },
     "Tasten in den Daten: 2, 3, 4", "Die Daten für die Taste 1 fehlen."},
    {"a key's function deleted",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorFunktionKeineFkt);
       if (at == lines.size()) return false;
       lines.erase(lines.begin() + static_cast<long>(at));
       return true;
     },
     "Datensatz 9 \"Taste 1\" (Typ 6171)", "Die Funktion der Taste 1 fehlt."},
    {"a record's type changed to one the model does not know",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorFunktionKeineFkt);
       if (at == lines.size()) return false;
       auto f = fieldsOf(lines[at]);
       f[2] = "0";
       lines[at] = join(f);
       return true;
     },
     "\": Typ 0", "Die Daten enthalten einen Datensatz einer Art, die das Programm nicht kennt."},
    {"a key's record doubled under a new handle",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorTaste);
       if (at == lines.size()) return false;
       auto f = fieldsOf(lines[at]);
       f[kHandle] = "60000";
       lines.push_back(join(f));
       return true;
     },
     "keine Sperr-Daten", "Die Daten für das Sperrverhalten der Tasten fehlen oder sind fehlerhaft."},
    {"the root's line with 42 columns",
     [](std::vector<std::string>& lines) {
       const std::size_t at = firstOfType(lines, ncQorSytem);
       if (at == lines.size()) return false;
       auto f = fieldsOf(lines[at]);
       f.insert(f.begin() + kNext, {"0", "0"});
       lines[at] = join(f);
       return true;
     },
     "Anzahl der gefundenen Datens", "Die Daten für die allgemeinen Parameter des Geräts fehlen oder sind fehlerhaft.",
     false, "nTaste < 1", "Die Daten für das Sperrverhalten der Tasten fehlen oder sind fehlerhaft."},
};

class IncompleteDeviceImportTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
    const CommandOutcome o = command({"export", std::to_string(kDemoDeviceId)});
    ASSERT_EQ(o.status, CommandOutcome::Status::Exported);
    ASSERT_EQ(o.files.size(), 1u);
    exported = platform::readWholeFile(o.files[0]);
    copyTarget = standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(1); });
    ASSERT_EQ(command({"create", std::to_string(copyTarget)}).result, 1);
    devices->Roads().SetDialogs(&dialogs);
  }
  void TearDown() override {
    if (devices) devices->Roads().SetDialogs(nullptr);
    ProgramFixture::TearDown();
  }
  std::string workFile() { return dir.path() + "/ets/" + std::to_string(kDemoDeviceId) + ".qvp"; }

  // What a road did with the file: its answer and the boxes it showed.
  struct Outcome {
    bool answer = false;
    std::vector<platform::PromptRequest> boxes;
    std::vector<platform::ErrorDetail> details;
  };
  // Runs the road and keeps the boxes it showed.
  Outcome watched(const std::function<bool()>& road) {
    const std::size_t shown = prompt.count(), detailed = errors.count();
    Outcome o;
    o.answer = road();
    const auto all = prompt.requests();
    o.boxes = {all.begin() + static_cast<long>(shown), all.end()};
    const auto details = errors.shown();
    o.details = {details.begin() + static_cast<long>(detailed), details.end()};
    return o;
  }
  Outcome etsImport(const std::string& text) {
    std::filesystem::create_directories(dir.path() + "/ets");
    platform::writeFileAtomically(workFile(), text);
    return watched([&] { return command({"import", std::to_string(kDemoDeviceId)}).result == 1; });
  }
  // ETS2's copy of the demo device, its BLOB the file with the image of a last download, into a device made for it.
  Outcome etsCopy(const std::string& text) {
    const std::string source = blob();
    setBlob(kDemoDeviceId, withImage(text, sourceImage));
    Outcome o = watched([&] {
      return command({"copy", std::to_string(copyTarget), std::to_string(kDemoDeviceId)}).result == 1;
    });
    setBlob(kDemoDeviceId, source);
    return o;
  }
  Outcome templateImport(const std::string& text) {
    const std::string file = dir.path() + "/vorlage.q53";
    platform::writeFileAtomically(file, text);
    prompt.push(platform::Answer::Yes);
    dialogs.name = file;
    host.onImport = [](TFDlgImport&) { return 1; };
    Outcome o = watched([&] {
      dm.FindAction("AImport")->Execute();
      return prompt.requests().back().text == "Import beendet";
    });
    o.boxes.erase(o.boxes.begin());  // the question before the import
    return o;
  }
  Outcome restore(const std::string& text) {
    const std::string copy = devices->AktDevInst->GetAutoSaveFile();
    std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
    platform::writeFileAtomically(copy, text);
    prompt.push(platform::Answer::Yes);
    Outcome o = watched([&] {
      const std::size_t shown = prompt.count();
      devices->RestoreSaveCopy();
      const auto boxes = prompt.requests();
      return std::any_of(boxes.begin() + static_cast<long>(shown), boxes.end(),
                         [](const platform::PromptRequest& r) { return r.text == Spredit::Text(9132); });
    });
    o.boxes.erase(o.boxes.begin());  // the question before the restore
    return o;
  }
  void setBlob(std::int32_t id, const std::string& text) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.device(id)->blob = text;
      return 0;
    });
  }

  std::int32_t copyTarget = 0;
  // The image of a download of the demo device, which a copy's source brings along.
  std::string sourceImage;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
  std::string exported;
  ScriptedRoadDialogs dialogs;
  qoredit::test::ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope{host};
};

TEST_F(IncompleteDeviceImportTest, EachRoadTakesAWholeDeviceOnlyAndSaysWhyItRefusesAnother) {
  const struct Road {
    const char* name;
    std::function<Outcome(const std::string&)> run;
    bool rewrites;
    AnsiString caption;
    bool copies = false;  // the device that stays is the copy's target
  } roads[] = {
      {"ETS2's import", [this](const std::string& t) { return etsImport(t); }, false,
       Spredit::Text(Spredit::EtsProjektImport)},
      {"ETS2's copy", [this](const std::string& t) { return etsCopy(t); }, false,
       Spredit::Text(Spredit::EtsGeraetKopieren), true},
      {"the template import", [this](const std::string& t) { return templateImport(t); }, true,
       Spredit::Text(Spredit::Import)},
      {"the restore", [this](const std::string& t) { return restore(t); }, true, Spredit::Text(Spredit::Import)},
  };
  ASSERT_EQ(command({"download", std::to_string(kDemoDeviceId)}).result, 1);
  sourceImage = imageIn(blob());
  ASSERT_NE(sourceImage.find("<UserSoftware>"), std::string::npos) << sourceImage;
  for (const Road& road : roads) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(road.name) + ", " + c.what);
      const std::string text = editRecords(exported, c.edit);
      ASSERT_FALSE(text.empty()) << "the exported device lacks what the case changes";
      const std::int32_t kept = road.copies ? copyTarget : kDemoDeviceId;
      ASSERT_TRUE(devices->SetDevice(kept, false));
      const std::vector<AnsiString> model = devices->AktDevInst->RecordLines();
      const std::string stored = blob(kept);
      const std::size_t mark = standIn->requestCodes().size();

      const Outcome o = road.run(text);
      if (c.refusal != nullptr) {
        EXPECT_FALSE(o.answer);
        EXPECT_TRUE(o.details.empty());
        ASSERT_EQ(o.boxes.size(), 1u);
        EXPECT_EQ(o.boxes.front().text, c.refusal(text));
        EXPECT_EQ(blob(kept), stored);
        EXPECT_EQ(devices->AktDevInst->RecordLines(), model);
        continue;
      }
      if (c.reason == nullptr || (road.rewrites && c.rewriteHeals)) {
        EXPECT_TRUE(o.answer);
        EXPECT_TRUE(o.details.empty()) << o.details.front().text;
        // The source's last download pictures the source device: the copy leaves it behind.
        if (road.copies) {
          EXPECT_TRUE(imageIn(blob(kept)).empty()) << "the copy took the source's image";
        }
        continue;
      }
      EXPECT_FALSE(o.answer);
      // One box: the refusal, the part in words, the compile's report in its details only.
      for (const auto& b : o.boxes) ADD_FAILURE() << "[" << b.caption << "] " << b.text;
      ASSERT_EQ(o.details.size(), 1u);
      const platform::ErrorDetail& box = o.details.front();
      const bool rewritten = road.rewrites && c.rewrittenReason != nullptr;
      EXPECT_EQ(box.caption, kNotWhole);
      EXPECT_EQ(box.programId, road.caption);
      EXPECT_EQ(box.text, platform::utf8ToCp1252(rewritten ? c.rewrittenWords : c.words));
      EXPECT_NE(box.details.find(rewritten ? c.rewrittenReason : c.reason), std::string::npos) << box.details;
      EXPECT_EQ(box.iconFlags, 16u);
      EXPECT_EQ(blob(kept), stored);
      const auto codes = standIn->requestCodes();
      EXPECT_EQ(std::count(codes.begin() + static_cast<long>(mark), codes.end(), FKT_ClBlobWrite), 0);
      ASSERT_NE(devices->AktDevInst, nullptr);
      EXPECT_EQ(devices->AktDevInst->GetDeviceId(), kept);
      EXPECT_EQ(devices->AktDevInst->RecordLines(), model);
    }
  }
}

// Data whose device root does not read (its handle no number from 1 to
// 65534), that hold two roots, or that hold a record the model cannot place
// (its handle no number from 1 to 65534 or that of an earlier record, its
// parent or next no number from 0 to 65534, or one that names no record of
// the device or its own) are refused on the menu's roads
// as on ETS2's: one box says so, and the model and ETS2's BLOB stay as they were.
TEST_F(IncompleteDeviceImportTest, TheMenusRoadsRefuseDataWithoutOneDeviceRoot) {
  using qoredit::test::columnAs;
  using qoredit::test::kHandleColumn;
  using qoredit::test::kNextColumn;
  using qoredit::test::kParentColumn;
  const std::string refused = "Fehler beim Lesen der Datei:\n";
  const AnsiString none = platform::utf8ToCp1252(refused + "<DB> enthält kein Gerät."),
                   two = platform::utf8ToCp1252(refused + "<DB> enthält mehr als ein Gerät.");
  const std::string key = qoredit::test::fieldsOfRecord(exported, ncQorTaste)[kHandleColumn],
                    lock = qoredit::test::fieldsOfRecord(exported, ncQorSperrverhalten)[kHandleColumn];
  const struct {
    const char* what;
    int typ, nth;
    qoredit::test::RecordEdit edit;
    AnsiString box;
  } rows[] = {
      {"a handle that is no number", ncQorSytem, 0, qoredit::test::rootUnder("abc", nullptr), none},
      {"a handle of 20 digits", ncQorSytem, 0, qoredit::test::rootUnder("12345678901234567890", nullptr), none},
      {"a negative handle", ncQorSytem, 0, qoredit::test::rootUnder("-5", "-5"), none},
      {"a second root", ncQorSytem, 0, qoredit::test::withSecondRoot, two},
      {"a key's handle that is no number", ncQorTaste, 0, columnAs(kHandleColumn, "abc"),
       refused + "<DB>, Datensatz abc \"Taste 1\": Handle abc ist keine Zahl von 1 bis 65534."},
      {"a key's handle that an earlier key has", ncQorTaste, 1, columnAs(kHandleColumn, key),
       refused + "<DB>, Datensatz " + key + " \"Taste 2\": Handle " + key + " hat schon der Datensatz \"Taste 1\"."},
      {"a key's parent that is no number", ncQorTaste, 0, columnAs(kParentColumn, "abc"),
       refused + "<DB>, Datensatz " + key + " \"Taste 1\": Parent abc ist keine Zahl von 0 bis 65534."},
      {"the controller's handle of 20 digits", ncQorRegler, 0, columnAs(kHandleColumn, "12345678901234567890"),
       refused +
           "<DB>, Datensatz 12345678901234567890 \"Stetigregler\": Handle 12345678901234567890 ist keine Zahl von 1 "
           "bis 65534."},
      {"a lock behaviour's next that is no number", ncQorSperrverhalten, 0, columnAs(kNextColumn, "abc"),
       refused + "<DB>, Datensatz " + lock + " \"Sperrverhalten\": Next abc ist keine Zahl von 0 bis 65534."},
      {"a key's parent that names no record", ncQorTaste, 0, columnAs(kParentColumn, "999"),
       refused + "<DB>, Datensatz " + key + " \"Taste 1\": Parent 999 ist kein Datensatz des Ger\xE4ts."},
      {"a lock behaviour's next that names itself", ncQorSperrverhalten, 0, columnAs(kNextColumn, lock),
       refused + "<DB>, Datensatz " + lock + " \"Sperrverhalten\": Next " + lock + " ist der Datensatz selbst."},
  };
  const struct {
    const char* name;
    std::function<Outcome(const std::string&)> run;
  } roads[] = {
      {"the template import", [this](const std::string& t) { return templateImport(t); }},
      {"the restore", [this](const std::string& t) { return restore(t); }},
  };
  for (const auto& road : roads) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(road.name) + ", " + row.what);
      ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
      const std::vector<AnsiString> model = devices->AktDevInst->RecordLines();
      const std::string stored = blob();
      const Outcome o = road.run(qoredit::test::withRecord(exported, row.typ, row.nth, row.edit));
      EXPECT_FALSE(o.answer);
      ASSERT_EQ(o.boxes.size(), 1u);
      EXPECT_EQ(o.boxes.front().text, row.box);
      EXPECT_TRUE(o.details.empty());
      EXPECT_EQ(blob(), stored);
      EXPECT_EQ(devices->AktDevInst->RecordLines(), model);
    }
  }
}

}  // namespace
