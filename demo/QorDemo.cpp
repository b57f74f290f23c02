// The demo: builds a small device model on a host of its own, stores its
// records as record text in <out>/records.txt, reads the file back and
// prints the record lines.
#include <cstdio>
#include <exception>
#include <string>

#include "Cp1252.h"
#include "E_DatenManager.h"
#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TOrdner.h"
#include "TSystem.h"
#include "TestHost.h"

namespace {

class DemoDevice : public TSystem {
 public:
  using TSystem::TSystem;
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return ncQorSytem; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 0; }
  bool AllowChild(int typ) override { return typ == ncQorTaste || typ == recordtype::kGrpAdrOrdnerIntern; }
  bool GlobalParameterEnabled() override { return false; }
  void BuildOrdner(std::map<int, TDataBasis*>&) override {}
};

class DemoFolder : public TOrdner {
 public:
  using TOrdner::TOrdner;
  int GetTyp() override { return recordtype::kGrpAdrOrdnerIntern; }
  int GetIcon() override { return 1; }
};

// A key with a label and a function kind; its LED colour goes into a chained record.
class DemoKey : public TDataBasis {
 public:
  DemoKey(IHostWindow* host, int system, int parent, AnsiString name, int position, AnsiString label, int kind)
      : TDataBasis(host, system, parent, std::move(name), 0), label_(std::move(label)), kind_(kind) {
    SetPosId(position);
  }
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return ncQorTaste; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 2; }
  bool AllowChild(int typ) override { return typ == ncQorTastenLed; }
  void Write(TDatenStruktur& datensatz) override {
    TDataBasis::Write(datensatz);
    datensatz.Param2 = kind_;
    datensatz.Bool1 = kind_ != 0;
    datensatz.String1 = label_;
    if (TDatenStruktur* led = GetNewNebenDatensatz(datensatz)) led->Param1 = GetPosId() % 2 == 0 ? 2 : 1;
  }

 private:
  AnsiString label_;
  int kind_;
};

void writeObject(mivobase::TestHost& host, TDataBasis& object) {
  if (TDatenStruktur* record =
          host.GetDatenSatz(object.GetSystemHandle(), object.GetParentHandle(), object.GetHandle())) {
    object.Write(*record);
  }
}

int run(const std::string& outDir) {
  mivobase::TestHost host;
  DemoDevice device(&host, 0, 0, "Qor Raum 1", 0, true);
  const int system = device.GetSystemHandle();
  DemoFolder folder(&host, system, device.GetHandle(), "Interne Gruppenadressen", 0);
  DemoKey light(&host, system, device.GetHandle(), "Taste 1", 1, "Licht \"Flur\", links", ncQorFunktionSchalten);
  DemoKey blinds(&host, system, device.GetHandle(), "Taste 2", 2,
                 "Jalousie K\xFC"
                 "che",
                 ncQorFunktionJalousie);
  for (TDataBasis* object : std::initializer_list<TDataBasis*>{&device, &folder, &light, &blinds}) {
    writeObject(host, *object);
  }

  TDatenManager<TDatenStruktur> records;
  host.store().copyTo(records);
  TMemoryStream text;
  records.SaveToStream(&text, nullptr, nullptr);
  const std::string path = outDir + "/records.txt";
  text.SaveToFile(path);

  TMemoryStream file;
  file.LoadFromFile(path);
  TDatenManager<TDatenStruktur> back(&file);
  std::printf("%s: %d records\n", path.c_str(), back.Count());
  for (const auto& [key, record] : back.Records()) {
    std::printf("%3d  %s\n", key, platform::cp1252ToUtf8(record.GetDatensatz("")).c_str());
  }
  if (back.Count() != records.Count()) {
    std::fprintf(stderr, "qordemo: %d records written but %d read back\n", records.Count(), back.Count());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qordemo <output folder>\n");
    return 2;
  }
  try {
    return run(argv[1]);
  } catch (const E_DatenManager& e) {
    std::fprintf(stderr, "qordemo: record text does not read: %s\n", platform::cp1252ToUtf8(e.Text).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qordemo: %s\n", platform::cp1252ToUtf8(e.what()).c_str());
  }
  return 1;
}
