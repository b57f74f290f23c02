/*
 * Runs whole compiles against a simulated ETS2 project and reads the results back. startDevice()
 * turns a DeviceSetup into a project database, opens the link, the device parameters and the
 * meter, and writes the firmware files that the profile names; compile() hands all this and the
 * records to _QorCompiler, which leaves the image in stream. The image helpers read that stream
 * and so show the latest compile, while the box helpers count from the last startDevice(). Tests
 * add their records before they call compile().
 */
#include "CompilerFixture.h"

#include <cstdio>
#include <filesystem>
#include <map>

#include "AtomicFile.h"
#include "QorCompiler.h"
#include "RunProgram.h"
#include "TCdiHexData.h"

namespace qorcomp::test {

namespace {

constexpr std::int32_t kProgram = 10;

// A record of the device model, under its own handle.
TDatenStruktur record(int handle, short typ, int parent) {
  TDatenStruktur r;
  r.Handle = handle;
  r.Typ = typ;
  r.Parent = parent;
  return r;
}

}  // namespace

// Adds the application and version numbers for type key 77; 4660 and 4661 are the 0x1234 and
// 0x1235 that the golden test expects in the BCU image.
AnsiString defaultProfile(int objectCount) {
  return "[AppNumber7700]\r\n77=4660\r\n[AppNumber7704]\r\n77=4661\r\n[VersionNr]\r\n77=5\r\n" +
         profileWithoutIdentity(objectCount);
}

// Leaves out the application and version numbers, for tests that supply them in another way. The
// firmware file names must match the files that startDevice() writes.
AnsiString profileWithoutIdentity(int objectCount) {
  AnsiString p =
      "[Compiler7700]\r\nUserFirmwareVersion=1.05\r\n[UserFirmware7700]\r\n1.05=fw7700.s19\r\n"
      "[Compiler7704]\r\nUserFirmwareVersion=2.01\r\n[UserFirmware7704]\r\n2.01=fw7704.s19\r\n"
      "[Compiler: Objekttabelle QOR77]\r\n";
  for (int n = 0; n < objectCount; ++n) {
    // The masks keep each value at two hex digits even for large n, so a line has a fixed layout:
    // n = 1 gives "Objekt1=11 21 31 41".
    char line[64];
    std::snprintf(line, sizeof line, "Objekt%d=%02X %02X %02X %02X\r\n", n, (0x10 + n) & 0xFF, (0x20 + n) & 0xFF,
                  (0x30 + n) & 0xFF, (0x40 + n) & 0xFF);
    p += line;
  }
  return p;
}

// Builds the project around one device. Its parts refer to each other by id, so a device parameter
// such as {300, 100, ...} carries the id 100 of the program parameter it sets.
ets2sim::ProjectDatabase deviceProject(const DeviceSetup& setup) {
  ets2sim::ProjectDatabase db;
  db.ets.profile = setup.profile.empty() ? defaultProfile(setup.objectCount) : setup.profile;
  // The download's own settings: the device's software and hardware ids.
  db.ets.profile += "[Download]\r\nUserSoftwareId=1\r\nUserHardwareId=1\r\n";
  db.ets.etsIni = "[Common]\r\nGroupAddressLevels=3\r\n";
  db.projectName = "Compiler-Test";
  db.areas.push_back({1, 1, "Bereich 1"});
  db.lines.push_back({2, 1, 1, "Linie 1.1"});

  ets2sim::Program p;
  p.id = kProgram;
  p.name = "Qor";
  p.parameters = {{100, "Typ", 60}, {101, "AnzahlTasten", 61}, {103, "QorVersion", 63}};
  // The same flag guards the device's value 302 further down; the two must stay together, since
  // that value refers to parameter 102.
  if (setup.withArrangement) p.parameters.push_back({102, "TastenAnordnung", 62});
  for (int n = 0; n < setup.objectCount; ++n)
    p.commObjects.push_back({200 + n, 0, 0, static_cast<std::int16_t>(n), "Objekt " + IntToStr(n), "Schalten", 0, 0});
  db.programs.push_back(p);

  ets2sim::Device d;
  d.id = kDeviceId;
  d.lineId = 2;
  d.programId = kProgram;
  d.number = 5;
  d.name = "Qor";
  d.parameters = {{300, 100, setup.typeNumber, ""}, {301, 101, setup.keyCount, ""}, {303, 103, setup.variant, ""}};
  if (setup.withArrangement) d.parameters.push_back({302, 102, 1, ""});
  db.devices.push_back(d);

  // Addresses of one main or middle group share its record, as in ETS2.
  std::int32_t id = 1000;
  std::map<std::int32_t, std::int32_t> mains;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> middles;
  // Splits each address into 5 bits main, 3 bits middle and 8 bits sub group: 0x0801 becomes
  // 1/0/1.
  for (std::uint16_t address : setup.groupAddresses) {
    const std::int32_t mainNumber = (address >> 11) & 0x1F, middleNumber = (address >> 8) & 0x07;
    // id + 1 is only proposed here. If the main group is new, ++id in the next line takes that
    // same number; if it exists, id stays as it is and the stored one is used.
    auto [main, newMain] = mains.emplace(mainNumber, id + 1);
    if (newMain) db.mainGroups.push_back({++id, mainNumber, "H"});
    // The key holds the record id of the main group, so middle group 0 of two main groups gives
    // two records.
    auto [middle, newMiddle] = middles.emplace(std::make_pair(main->second, middleNumber), id + 1);
    if (newMiddle) db.middleGroups.push_back({++id, main->second, middleNumber, "M"});
    db.subGroups.push_back({++id, middle->second, address & 0xFF, "U", -1});
  }
  db.check();
  // The link loop looks up object ids in devices[0].objects, so the objects have to be filled in
  // before it runs.
  db.completeDeviceObjects();
  std::int32_t linkId = 5000;
  for (const auto& l : setup.links) {
    std::int32_t object = 0;
    for (const auto& o : db.devices[0].objects)
      if (o.number == l.object) object = o.id;
    // l.address is an index into setup.groupAddresses, not an address. It fits subGroups because
    // the loop above adds one sub group per address in the same order; an index out of range
    // throws.
    db.links.push_back({linkId++, db.subGroups.at(static_cast<std::size_t>(l.address)).id, object,
                        static_cast<std::int16_t>(l.send ? 1 : 0)});
  }
  return db;
}

void addObjectRecord(TDatenManager<TDatenStruktur>& records, int number, int valueType, bool status, bool comm,
                     bool read, bool transmit, bool write) {
  // The handle grows with the set, so successive calls get different ones: 900 in an empty set,
  // then 901. Parent 1 is the handle of the device root.
  TDatenStruktur r = record(900 + records.Count(), 806, 1);
  r.Param4 = number;
  r.Param8 = valueType;
  r.Bool3 = status;
  r.Bool4 = comm;
  r.Bool5 = read;
  r.Bool6 = transmit;
  r.Bool7 = write;
  records.Add(r);
}

// Uses fixed handles from 1 to 25, so it may be called once per set. The root and the controller
// continue through Next, with one more record each in the 7704, while the key's and controller's
// details hang below them through Parent.
void addKeyAndController(TDatenManager<TDatenStruktur>& records, bool variant7704) {
  // The device root with its chained records (two, three in the 7704); key numbers 1.
  TDatenStruktur root = record(1, 106, 0);
  root.Next = 2;
  root.Param7 = root.Param8 = root.Param9 = 1;
  records.Add(root);
  TDatenStruktur rootNext = record(2, 2, 1);
  rootNext.Next = variant7704 ? 3 : 0;
  records.Add(rootNext);
  if (variant7704) {
    TDatenStruktur rootLast = record(3, 2, 1);
    rootLast.Param1 = 1;  // one display on level 1
    records.Add(rootLast);
  }
  TDatenStruktur key = record(10, 6171, 1);
  key.Param1 = 1;  // key position 1
  records.Add(key);
  TDatenStruktur led = record(11, 6172, 10);
  led.Param3 = 1;
  records.Add(led);
  TDatenStruktur function = record(12, 6174, 10);
  function.Param3 = 2;
  records.Add(function);
  TDatenStruktur lock = record(13, 6182, 10);
  lock.Param6 = lock.Param8 = lock.Param10 = 1;
  records.Add(lock);
  TDatenStruktur regler = record(20, 6183, 1);
  regler.Next = 21;
  regler.Param5 = 1;  // heating
  regler.Param6 = 2;  // status object: comfort
  records.Add(regler);
  TDatenStruktur chain1 = record(21, 6183, 1);
  chain1.Next = variant7704 ? 22 : 0;
  records.Add(chain1);
  if (variant7704) {
    TDatenStruktur chain2 = record(22, 6183, 1);
    chain2.Param11 = 1;
    chain2.Param13 = 1;
    records.Add(chain2);
  }
  TDatenStruktur sollwert = record(23, 6189, 20);
  sollwert.Param4 = 21;
  records.Add(sollwert);
  records.Add(record(24, 6190, 20));
  records.Add(record(25, 6191, 20));
}

void CompilerTest::SetUp() { startDevice(setup); }

// May be called again within a test to begin with a new server state. stream, records and
// associations are not reset here, so they carry over to the next compile.
void CompilerTest::startDevice(const DeviceSetup& s) {
  setup = s;
  // The old parameters were built on the previous link, so they go before start() sets up the new
  // one.
  params.reset();
  // Boxes shown up to this point belong to an earlier device; errorBoxes() skips them.
  boxesBefore = prompt.count();
  start(deviceProject(setup));
  params = std::make_unique<TEtsDeviceParam>(link.get(), kDeviceId);
  meter = link->CoMeterDlgOpen(nullptr, 2);
  ASSERT_NE(meter, nullptr);
  writeWorkFile("fw7700.s19", "S00600004844521B\r\nS1058000AA557B\r\nS9030000FC\r\n");
  writeWorkFile("fw7704.s19", "S00600004844521B\r\nS1058000BB6659\r\nS9030000FC\r\n");
}

std::string CompilerTest::workDir() const { return standIn->server().workDir(); }

void CompilerTest::writeWorkFile(const std::string& name, const std::string& bytes) {
  platform::writeFileAtomically(workDir() + "/" + name, bytes);
}

// True stands for the entry's answer 1. The image, or what was written of it before a failure, is
// in stream afterwards.
bool CompilerTest::compile(std::uint8_t variant) {
  // Records without a device root get the key and controller of the variant,
  // in a set of their own, so that the areas have a device to compile.
  TDatenManager<TDatenStruktur> device;
  TDatenManager<TDatenStruktur>* given = &records;
  TDatenStruktur root;
  if (!records.FindDatensatz("Typ", 106, root)) {
    // Copying the records first keeps the test's own set unchanged, and the added key and
    // controller do not reach the next compile, which may be for the other variant.
    device.Records() = records.Records();
    addKeyAndController(device, variant != 0);
    given = &device;
  }
  return _QorCompiler(link.get(), static_cast<int>(reinterpret_cast<std::intptr_t>(meter)), kDeviceId, kPhysAdr, given,
                      params.get(), &stream, &associations, variant) == 1;
}

// Replaces the work directory by a fixed mark, since its path would otherwise make the text differ
// from the golden file.
std::string CompilerTest::output() const {
  std::string text = stream.str();
  std::string work = workDir();
  while (!work.empty() && work.back() == '/') work.pop_back();
  for (std::size_t at = text.find(work); at != std::string::npos; at = text.find(work, at))
    text.replace(at, work.size(), "<work>");
  return text;
}

std::vector<platform::PromptRequest> CompilerTest::errorBoxes() const {
  std::vector<platform::PromptRequest> boxes;
  const auto requests = prompt.requests();
  for (std::size_t i = boxesBefore; i < requests.size(); ++i)
    if (requests[i].icon == platform::Icon::Error) boxes.push_back(requests[i]);
  return boxes;
}

std::vector<std::string> CompilerTest::errorReports() const {
  std::vector<std::string> reports;
  for (const auto& box : errorBoxes()) reports.push_back(box.caption + " | " + box.text);
  return reports;
}

// Both ends are included, and -1 marks an address that the image does not write: with no group
// addresses, 0x116 to 0x119 gives 0x01, 0x11, 0x05, -1. An unreadable section gives an empty list.
std::vector<int> CompilerTest::imageBytes(const std::string& section, std::uint32_t first, std::uint32_t last) {
  // The whole window of the section, so that every record fits.
  const bool bcu = section == "BcuSoftware";
  TCdiHexData image(bcu ? 0x100 : 0x8000, bcu ? 0x1FF : 0xEE7F, 0, 0xFF, 0);
  // Reading works on a copy, so stream itself is left as the compile wrote it.
  TMemoryStream copy;
  copy.assign(stream.view());
  if (!image.Read(&copy, section)) return {};
  std::vector<int> bytes;
  for (std::uint32_t a = first; a <= last; ++a) bytes.push_back(image.GetPatch(a) ? image.GetData(a) : -1);
  return bytes;
}

// Answers the lines between the two tags without the tags themselves, or an empty string if either
// is missing.
std::string sectionText(const std::string& x19, const std::string& section) {
  const std::string open = "<" + section + ">\r\n", close = "</" + section + ">\r\n";
  const auto begin = x19.find(open);
  if (begin == std::string::npos) return {};
  const auto end = x19.find(close, begin);
  if (end == std::string::npos) return {};
  return x19.substr(begin + open.size(), end - begin - open.size());
}

bool srecCatAvailable() {
  const std::string cat = QOR_SREC_CAT;
  return !cat.empty() && access(cat.c_str(), X_OK) == 0;
}

// Gives one byte per address from first to last, with 0xEE wherever the records hold nothing, so
// 0x100 to 0x1FE yields 255 bytes.
std::string srecCatBytes(const std::string& x19, const std::string& section, std::uint32_t first, std::uint32_t last) {
  asmlink::test::TempDir dir;
  std::string records = sectionText(x19, section);
  records = records.substr(records.find("\r\n") + 2);  // the SX line carries no data
  asmlink::test::writeFile(dir.file("in.s19"), records.data(), records.size());
  // The end of a srec_cat range is exclusive, hence last + 1. The negative offset moves first to
  // 0; otherwise the binary file would begin with a gap of that length.
  const std::string from = std::to_string(first), to = std::to_string(last + 1);
  const int rc = asmlink::test::runProgram(QOR_SREC_CAT,
                                           {dir.file("in.s19"), "-crop", from, to, "-fill", "0xEE", from, to, "-offset",
                                            "-" + from, "-o", dir.file("out.bin"), "-binary"},
                                           dir.file("log.txt"));
  // A failed run gives an empty string, which then shows up as a mismatch in the comparing test.
  if (rc != 0) return {};
  return asmlink::test::readFile(dir.file("out.bin"));
}

}  // namespace qorcomp::test
