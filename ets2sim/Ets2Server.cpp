/*
 * Plays ETS2's side of a request exchange: a code and a request block come in, an acknowledgement
 * and, for many codes, a reply block go out. handle runs the caller's hook, asks the fault list,
 * then lets handleLocked pick the family by code number and work on the project, the simulated bus
 * or the meters under mutex_; reply faults are applied last. The private edit methods take no lock
 * and rely on their caller holding it. writeFiles lays out the folders and files that etsInfo
 * names, and removeFiles takes back what writeFiles made. The ByUser methods and the programming
 * button reach the same data without a request block.
 */
#include "Ets2Server.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "Ets2Codes.h"
#include "EtsInfoBlock.h"
#include "Exception.h"
#include "FileNames.h"
#include "GroupAddress.h"
#include "LittleEndian.h"
#include "ProfileFile.h"

namespace ets2sim {
namespace {

namespace le = platform::le;
namespace fs = std::filesystem;

// These request families are number ranges with both ends included. handleLocked tests them after
// the three codes it compares singly.
bool isDal(std::uint16_t code) { return code >= 3100 && code <= 3401; }
bool isCoEdit(std::uint16_t code) { return code >= 4100 && code <= 4104; }
bool isMeter(std::uint16_t code) { return code >= 4200 && code <= 4206; }
bool isSql(std::uint16_t code) { return code >= 6000 && code <= 6014; }
// The bus family has a hole: 5306 to 5399 belong to no family, so such a code is acknowledged
// without a reply.
bool isBus(std::uint16_t code) { return (code >= 5100 && code <= 5305) || (code >= 5400 && code <= 5402); }

std::string noSuchDevice(std::int32_t id) { return "the project has no device " + std::to_string(id); }

// A negative result travels as two's complement: -1 becomes four bytes of 0xFF.
Bytes word32(std::int32_t value) {
  Bytes out(4, 0);
  le::putU32(out, 0, static_cast<std::uint32_t>(value));
  return out;
}

// Text 1 of a text block (54 + n bytes); nullopt when the block is not one.
// An absent text reads as empty.
std::optional<AnsiString> textOfBlock(std::span<const std::uint8_t> block) {
  // The later subtraction of 48 relies on this test, because the sizes are unsigned and a shorter
  // block would wrap around.
  if (block.size() < 54) return std::nullopt;
  const std::uint32_t length = le::getU32(block, 24);
  // The text starts at offset 48, so its length may not exceed what follows there: a block of 54
  // bytes holds at most 6 bytes of text.
  if (length > block.size() - 48) return std::nullopt;
  const char* p = reinterpret_cast<const char*>(block.data()) + 48;
  // The text ends at the first zero byte or, when there is none, at the given length. The block
  // need not be zero terminated.
  const void* nul = std::memchr(p, 0, length);
  return AnsiString(p, nul ? static_cast<const char*>(nul) - p : length);
}

// ETS2's folders are Windows-1252 in the project and in what ETS2 says; the
// stand-in's base folder and the files it writes are the file system's.
std::string folder(const std::string& base, const AnsiString& dir) {
  // Relative folders are placed under the base and the dots resolved: with base /srv/ets, a folder
  // ../lib gives /srv/lib/. The result ends in a slash, so callers append file names directly.
  fs::path p = platform::systemPath(dir);
  if (p.is_relative()) p = fs::path(base) / p;
  std::string s = p.lexically_normal().string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

// Returns a name just when the working folder has been removed; nullopt covers both a folder that
// is still there and a getcwd failure other than ENOENT.
std::optional<std::string> removedWorkingFolder() {
  std::vector<char> here(PATH_MAX);
  if (::getcwd(here.data(), here.size()) != nullptr || errno != ENOENT) return std::nullopt;
  // The system still knows its name, marked as deleted.
  std::error_code error;
  std::string name = fs::read_symlink("/proc/self/cwd", error).string();
  if (error) return std::string("(its name is not known)");
  constexpr std::string_view kDeleted = " (deleted)";
  if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
  return name;
}

// bus_ is built from the project after it has been moved into db_, so db_ has to be declared ahead
// of bus_: members are initialised in the order of their declaration.
Ets2Server::Ets2Server(ProjectDatabase project, std::string baseDir)
    : db_(std::move(project)), baseDir_(std::move(baseDir)), bus_(db_.busDevices) {}

// Takes mutex_ itself. The methods here that need the path fetch it before they lock, and etsInfo,
// which runs with the lock held, calls folder directly.
std::string Ets2Server::workDir() const {
  std::lock_guard lock(mutex_);
  return folder(baseDir_, db_.ets.workDir);
}

std::string Ets2Server::libraryDir() const {
  std::lock_guard lock(mutex_);
  return folder(baseDir_, db_.ets.libraryDir);
}

std::string Ets2Server::profilePath() const {
  std::lock_guard lock(mutex_);
  return folder(baseDir_, db_.ets.libraryDir) + platform::systemName(db_.ets.moduleName) + ".ini";
}

// Checks both folder names, creates the folders, then writes the profile, the ini file and the
// work files. The contents are copied under the lock first, so the slow disk work does not hold up
// requests. On failure it undoes its own work and passes the exception on.
void Ets2Server::writeFiles() {
  const std::string work = workDir(), library = libraryDir(), profile = profilePath();
  AnsiString profileText, etsIni;
  std::map<std::string, AnsiString> workFiles;
  {
    std::lock_guard lock(mutex_);
    profileText = db_.ets.profile;
    etsIni = db_.ets.etsIni;
    workFiles = db_.ets.workFiles;
  }
  // Both names are checked before anything is created, so a refused name leaves the disk
  // untouched.
  for (const auto& dir : {work, library}) {
    AnsiString etsName;
    if (!platform::tryProgramName(dir, etsName))
      throw Exception("ETS2 folder " + dir + " has a character that Windows-1252, ETS2's text, cannot hold");
    // The room includes the terminating zero, hence the test for equality too. A longer name would
    // be cut by etsInfo, and the program would look in another folder.
    if (etsName.size() >= etsinfo::kDirRoom) throw Exception("ETS2 folder " + dir + " is longer than ETS2 can pass on");
  }
  try {
    for (const auto& dir : {work, library}) {
      // The folders that are not there yet, from the outermost in.
      std::vector<std::string> missing;
      std::error_code error;
      // Walks from the folder up to the first ancestor that exists: for /tmp/a/b/ with just /tmp
      // there, missing becomes /tmp/a, /tmp/a/b. symlink_status counts a dangling link as present,
      // so it is not recorded as a folder made here.
      for (fs::path p = fs::path(dir).parent_path(); !p.empty() && !fs::exists(fs::symlink_status(p, error));
           p = p.parent_path()) {
        missing.insert(missing.begin(), p.string());
        // The root is its own parent, so without this stop the walk could go on forever.
        if (p == p.parent_path()) break;
      }
      fs::create_directories(dir, error);
      // Recorded before the error is looked at, so that a creation that failed halfway is undone
      // as well. Names that were not created do no harm, as removing them just sets an error code.
      madeFolders_.insert(madeFolders_.end(), missing.begin(), missing.end());
      if (error) {
        // A relative folder lies in the working folder; one that has been removed takes nothing.
        if (const std::optional<std::string> gone = removedWorkingFolder(); gone && fs::path(dir).is_relative())
          throw Exception("cannot create ETS2 folder " + dir + ": the working folder " + *gone + " has been removed");
        // A relative folder is named where it lies: the working folder is not the one the user thinks of.
        std::error_code here;
        const fs::path shown = fs::path(dir).is_relative() ? fs::current_path(here) / dir : fs::path(dir);
        throw Exception("cannot create ETS2 folder " + (here ? dir : shown.string()) + ": " + error.message());
      }
      // What an earlier run's whole-file writes left when it was killed at them.
      platform::removeStaleTemporaryFiles(dir);
    }
    const auto write = [&](const std::string& path, const AnsiString& content) {
      // Noted before the write, so a file whose write fails is still known to removeFiles.
      writtenFiles_.push_back(path);
      platform::writeFileAtomically(path, content);
    };
    write(profile, profileText);
    write(work + "Ets20.ini", etsIni);
    for (const auto& [name, content] : workFiles) write(work + platform::systemName(name), content);
  } catch (...) {
    removeFiles();
    throw;
  }
}

// Takes back what writeFiles made and ignores errors on the way. Calling it again does nothing,
// because both lists are emptied at the end.
void Ets2Server::removeFiles() {
  const auto made = [&](const fs::path& folder) {
    return std::find(madeFolders_.begin(), madeFolders_.end(), folder.string()) != madeFolders_.end();
  };
  std::error_code error;
  // Files go just from folders that writeFiles created. In a folder that was there before, the
  // written files stay.
  for (const std::string& file : writtenFiles_)
    if (made(fs::path(file).parent_path())) fs::remove(file, error);
  // Backwards, because the lists run from the outermost folder in and a folder must be empty to be
  // removed. One that holds other files stays, and so do its parents.
  for (auto folder = madeFolders_.rbegin(); folder != madeFolders_.rend(); ++folder) fs::remove(*folder, error);
  writtenFiles_.clear();
  madeFolders_.clear();
}

// Gives the project as it stands now: the profile file on disk replaces the stored text when it
// can be read within the size limit, and the bus devices come from the running bus instead of the
// configuration the server started with.
ProjectDatabase Ets2Server::snapshot() const {
  std::string profileText;
  const bool haveProfile = platform::tryReadNamedFile(profilePath(), profileText, platform::kProfileFileMaxBytes);
  std::lock_guard lock(mutex_);
  ProjectDatabase copy = db_;
  if (haveProfile) copy.ets.profile = profileText;
  copy.busDevices = bus_.configs();
  return copy;
}

BusCost Ets2Server::cost() const {
  std::lock_guard lock(mutex_);
  return bus_.meter().total();
}

void Ets2Server::resetCost() {
  std::lock_guard lock(mutex_);
  bus_.meter().reset();
}

// Closed meters are in the result too, since closing one just clears its open flag.
std::vector<MeterState> Ets2Server::meters() const {
  std::lock_guard lock(mutex_);
  std::vector<MeterState> out;
  for (const auto& [handle, m] : meters_) out.push_back(m);
  return out;
}

// Marks the meter as cancelled, as the UserAbort fault does at a position request. An unknown
// handle is ignored.
void Ets2Server::cancelMeter(std::uint16_t handle) {
  std::lock_guard lock(mutex_);
  if (auto it = meters_.find(handle); it != meters_.end()) it->second.cancelled = true;
}

void Ets2Server::setDbDownload(DbDownloadScript script) {
  std::lock_guard lock(mutex_);
  dbDownload_ = std::move(script);
}

void Ets2Server::setBeforeRequest(RequestHook hook) {
  std::lock_guard lock(hookMutex_);
  beforeRequest_ = std::move(hook);
}

Ets2Answer Ets2Server::handle(std::uint16_t code, std::span<const std::uint8_t> request) {
  // The hook is copied under its own mutex and called with neither lock held. It may therefore
  // call the server's locking methods, or replace itself through setBeforeRequest, without a
  // deadlock.
  RequestHook before;
  {
    std::lock_guard lock(hookMutex_);
    before = beforeRequest_;
  }
  if (before) before(code, request);
  FaultQuery query{code, {}};
  // The memory a bus request touches, for faults that look at ranges.
  try {
    switch (code) {
      case FKT_EibWriteMem:
      case FKT_EibWriteMemBlock:
        // Memory writes carry the two numbers of the range at offsets 2 and 4, memory reads at 4
        // and 8, and user memory requests at 4 and 8 as 32-bit words. The last field marks user
        // memory.
        query.ranges.push_back({le::getU16(request, 2), le::getU16(request, 4), false});
        break;
      case FKT_EibReadMem:
      case FKT_EibReadMemBlock:
        query.ranges.push_back({le::getU16(request, 4), le::getU16(request, 8), false});
        break;
      case FKT_EibWriteUserMemBlock:
      case FKT_EibReadUserMemBlock:
        query.ranges.push_back({le::getU32(request, 4), le::getU32(request, 8), true});
        break;
      case FKT_EibExecuteProcedure:
        if (const auto p = Adm1Procedure::parse(request)) query.ranges = p->ranges();
        break;
      default:
        break;
    }
  } catch (const Exception&) {
    // A block too short to name its range touches none; its handler answers it.
  }
  const std::optional<Fault> fault = faults_.hit(query);
  // This fault ends the request before it is carried out: project, bus and meters stay as they
  // were. The reply faults further down strike after the request has taken effect.
  if (fault && fault->kind == FaultKind::NoAcknowledge) return {};

  Ets2Answer answer;
  {
    std::lock_guard lock(mutex_);
    answer = handleLocked(code, request, fault);
  }
  if (fault && answer.reply) {
    if (fault->kind == FaultKind::NoReply)
      answer.reply.reset();
    else if (fault->kind == FaultKind::WrongReplyCode)
      answer.reply->first += 1;
    else if (fault->kind == FaultKind::WrongReplySize) {
      // Signed arithmetic, as the fault may shorten the reply: 4 bytes with a value of 2 become 6,
      // the new ones zero, and with a value of -6 the sum of -2 is raised to an empty reply.
      const auto size = static_cast<std::int64_t>(answer.reply->second.size()) + fault->value;
      answer.reply->second.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)), 0);
    }
  }
  return answer;
}

Ets2Answer Ets2Server::handleLocked(std::uint16_t code, std::span<const std::uint8_t> request,
                                    const std::optional<Fault>& fault) {
  const bool resultFault = fault && fault->kind == FaultKind::Result;
  Ets2Answer a;
  a.acknowledge = code;
  // The order matters little, but the tests end at the first match. A BLOB write is stored when
  // the length at offset 4 equals the bytes behind the 8-byte header: a request of 20 bytes must
  // say 12.
  if (code == FKT_GetEtsInfo) {
    a.reply = {code, etsInfo()};
  } else if (code == FKT_ClBlobWrite) {
    // ETS2 cannot tell the program that it did not store the BLOB; it only acknowledges.
    if (!resultFault && request.size() >= 8 && le::getU32(request, 4) == request.size() - 8)
      if (Device* d = db_.device(le::getI32(request, 0)))
        d->blob.assign(reinterpret_cast<const char*>(request.data()) + 8, request.size() - 8);
  } else if (code == FKT_ClBlobRead) {
    // Stays empty for an unknown device or a request that is not 4 bytes long, so the program then
    // gets a reply with length 0.
    std::string blob;
    if (request.size() == 4)
      if (const Device* d = db_.device(le::getI32(request, 0))) blob = d->blob;
    // The reply is the device id, the length and the bytes. The id is echoed just from a request
    // of the right size and is otherwise 0.
    Bytes reply(8 + blob.size(), 0);
    if (request.size() == 4) le::putBytes(reply, 0, request.data(), 4);
    le::putU32(reply, 4, static_cast<std::uint32_t>(blob.size()));
    le::putBytes(reply, 8, blob.data(), blob.size());
    a.reply = {code, std::move(reply)};
  } else if (isDal(code)) {
    a.reply = {code, dalRead(code, request, fault)};
  } else if (isCoEdit(code)) {
    // A result fault takes the place of the edit: coEdit is not called, so the project does not
    // change. The same holds for sqlSet below.
    a.reply = {code, word32(resultFault ? fault->value : coEdit(code, request))};
  } else if (isSql(code)) {
    a.reply = {code, word32(resultFault ? fault->value : sqlSet(code, request))};
  } else if (isMeter(code)) {
    return meterRequest(code, request, fault);
  } else if (isBus(code)) {
    a.reply = {code, busRequest(code, request, fault)};
  }
  return a;
}

// Fills the information block at its fixed offsets. The caller holds mutex_.
Bytes Ets2Server::etsInfo() const {
  Bytes out(etsinfo::kSize, 0);
  const auto& e = db_.ets;
  auto putText = [&](std::size_t offset, std::size_t room, const std::string& text) {
    // Copies at most room - 1 bytes into the zeroed block, which leaves a terminating zero behind
    // the text.
    le::putBytes(out, offset, text.data(), std::min(text.size(), room - 1));
  };
  le::putU32(out, etsinfo::kVersion, static_cast<std::uint32_t>(e.version));
  // folder returns a file system name, so it is turned back into ETS2's text before it is measured
  // and cut.
  putText(etsinfo::kWorkDir, etsinfo::kDirRoom, platform::utf8ToCp1252(folder(baseDir_, e.workDir)));
  putText(etsinfo::kLibraryDir, etsinfo::kDirRoom, platform::utf8ToCp1252(folder(baseDir_, e.libraryDir)));
  putText(etsinfo::kModuleName, etsinfo::kModuleRoom, e.moduleName);
  le::putU16(out, etsinfo::kFirstNumber, static_cast<std::uint16_t>(e.firstNumber));
  le::putU16(out, etsinfo::kSecondNumber, static_cast<std::uint16_t>(e.secondNumber));
  // The fixed file-information record: signature, structure version, file version (MS, LS), product version.
  le::putU32(out, etsinfo::kFileSignature, 0xFEEF04BD);
  le::putU32(out, etsinfo::kFileStructVersion, 0x00010000);
  const std::uint32_t ms = std::uint32_t{e.fileVersion[0]} << 16 | e.fileVersion[1];
  const std::uint32_t ls = std::uint32_t{e.fileVersion[2]} << 16 | e.fileVersion[3];
  le::putU32(out, etsinfo::kFileVersionMs, ms);
  le::putU32(out, etsinfo::kFileVersionLs, ls);
  le::putU32(out, etsinfo::kProductVersionMs, ms);
  le::putU32(out, etsinfo::kProductVersionLs, ls);
  return out;
}

// Results are 1 for done, 0 for a parameter or link that was not found and -1 for a bad block or
// code. linkObject adds -2 and createGroupAddress returns the new id instead of 1.
std::int32_t Ets2Server::coEdit(std::uint16_t code, std::span<const std::uint8_t> request) {
  // The two requests that carry a text vary in length and are checked by textOfBlock; the others
  // must be exactly 48 bytes.
  const bool fixed = code != FKT_CoCreateGroupAddress && code != FKT_CoSetDeviceParameterValueString;
  if (fixed && request.size() != 48) return -1;
  switch (code) {
    case FKT_CoSetDeviceParameterValueLong: {
      DeviceParameter* q = db_.deviceParameter(le::getI32(request, 0));
      if (!q) return 0;
      q->value = le::getI32(request, 4);
      return 1;
    }
    case FKT_CoLinkObjectToSubGroup:
      return linkObject(le::getI32(request, 0), le::getI32(request, 4), le::getI16(request, 8));
    case FKT_CoUnlinkObjectFromSubGroup:
      return unlinkObject(le::getI32(request, 0), le::getI32(request, 4)) ? 1 : 0;
    case FKT_CoCreateGroupAddress: {
      const auto name = textOfBlock(request);
      if (!name) return -1;
      return createGroupAddress(le::getI16(request, 4), le::getI16(request, 8), le::getI16(request, 12), *name);
    }
    case FKT_CoSetDeviceParameterValueString: {
      const auto value = textOfBlock(request);
      if (!value) return -1;
      DeviceParameter* q = db_.deviceParameter(le::getI32(request, 0));
      if (!q) return 0;
      q->text = *value;
      // A text that is a whole number is the parameter's value as well.
      const int number = StrToIntDef(*value, 0);
      // Parsing with two different defaults tells a number from other text: "42" gives 42 both
      // times and is stored, "abc" gives 0 and 1 and leaves the value alone, and "0" is still
      // recognised as a number.
      if (StrToIntDef(*value, 1) == number) q->value = number;
      return 1;
    }
    default:
      return -1;
  }
}

// Keeps the first readable file of the list under the device's id and the file's own extension, so
// device 7 gets 7 plus that extension. Returns an empty text on success, else the first reading
// error; an empty list gives an empty text too.
std::string Ets2Server::keepExport(std::int32_t deviceId, const std::vector<AnsiString>& files) {
  const std::string stem = std::to_string(deviceId);
  std::string unread;
  for (const AnsiString& file : files) {
    std::string content;
    try {
      content = platform::readWholeFile(platform::systemName(file));
    } catch (const platform::FileError& e) {
      if (unread.empty()) unread = "not kept: " + e.Message;
      continue;
    }
    // Named as ETS2 names its files, in Windows-1252 like the list.
    const std::string name = stem + fs::path(file).extension().string();
    // Kept in the work folder and in the project, or in neither: the export failed.
    try {
      // Runs before the lock is taken, since workDir locks by itself.
      platform::writeFileAtomically(workDir() + platform::systemName(name), content);
    } catch (const platform::FileError& e) {
      return "not kept in ETS2's work folder: " + e.Message;
    }
    std::lock_guard lock(mutex_);
    db_.ets.workFiles[name] = content;
    return {};
  }
  return unread;
}

// Makes sure that the kept export a device refers to lies in the work folder. Returns false when
// the project keeps none or the file cannot be written.
bool Ets2Server::placeExport(std::int32_t deviceId) {
  const std::string work = workDir();
  std::unique_lock lock(mutex_);
  // The device's own id is the fallback; a positive "DeviceId" parameter overrides it. Device 3
  // with the value 1 thus looks for the export of device 1.
  std::int32_t from = deviceId;
  if (const Device* d = db_.device(deviceId))
    if (const Program* p = db_.program(d->programId))
      for (const ProgramParameter& pp : p->parameters)
        if (pp.name == "DeviceId")
          for (const DeviceParameter& q : d->parameters)
            if (q.parameterId == pp.id && q.value > 0) from = q.value;
  const std::string stem = std::to_string(from);
  // Compares the whole stem, so 1 does not match a file of device 12.
  const auto kept = std::find_if(db_.ets.workFiles.begin(), db_.ets.workFiles.end(),
                                 [&](const auto& file) { return fs::path(file.first).stem() == stem; });
  if (kept == db_.ets.workFiles.end()) return false;
  // A copy, not a reference: the lock is released next, and keepExport may then replace the stored
  // content while it is being written.
  const auto [name, content] = *kept;
  lock.unlock();
  const std::string path = work + platform::systemName(name);
  std::error_code error;
  // A file that is already there counts as placed and is not overwritten.
  if (fs::exists(path, error)) return true;
  try {
    platform::writeFileAtomically(path, content);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Returns the address at which the button was pressed, to be handed to releaseProgrammingButton.
// That way the release finds the same bus device even if the project's address changes meanwhile.
// nullopt means an unknown device, one without an address or none on the bus there.
std::optional<std::uint16_t> Ets2Server::pressProgrammingButton(std::int32_t deviceId) {
  std::lock_guard lock(mutex_);
  const Device* d = db_.device(deviceId);
  const std::optional<std::uint16_t> address = d ? db_.physicalAddress(*d) : std::nullopt;
  SimQorDevice* onLine = address ? bus_.device(*address) : nullptr;
  if (!onLine) return std::nullopt;
  onLine->setProgrammingMode(true);
  return address;
}

void Ets2Server::releaseProgrammingButton(std::uint16_t address) {
  std::lock_guard lock(mutex_);
  if (SimQorDevice* onLine = bus_.device(address)) onLine->setProgrammingMode(false);
}

// Returns an empty text on success and otherwise the reason in words for the user. The checks run
// from the device to its object to the group address, so the first thing missing is named.
std::string Ets2Server::linkByUser(std::int32_t deviceId, int objectNumber, std::int32_t subGroupId, bool link) {
  std::lock_guard lock(mutex_);
  const Device* d = db_.device(deviceId);
  const DeviceObject* shown = nullptr;
  // The number alone is not enough: the search passes over objects of that number that the
  // parameters have not switched on.
  for (std::size_t i = 0; d && !shown && i < d->objects.size(); ++i)
    if (d->objects[i].number == objectNumber && db_.inUse(*d, d->objects[i])) shown = &d->objects[i];
  const std::string object = "object " + std::to_string(objectNumber) + " of device " + std::to_string(deviceId);
  if (!d) return noSuchDevice(deviceId);
  if (!shown) return "ETS2 shows no " + object + ": the device's parameters use none of that number";
  const std::optional<std::uint16_t> address = db_.groupAddress(subGroupId);
  if (!address) return "the project has no group address of sub group " + std::to_string(subGroupId);
  const std::string text = groupaddress::GroupAddress(*address).text(groupaddress::Notation::ThreeLevel);
  if (!link) {
    if (unlinkObject(shown->id, subGroupId)) return {};
    return "ETS2 shows no link of " + object + " to the group address " + text;
  }
  // Send 0 leaves an existing sending address in place; the new one becomes sending just when the
  // object has no other link.
  switch (linkObject(shown->id, subGroupId, 0)) {
    case 1:
      return {};
    case -2:
      return "the group address " + text + " has another data type than " + object;
    default:
      return "ETS2 did not link " + object + " to the group address " + text;
  }
}

std::string Ets2Server::createByUser(std::int32_t deviceId) {
  std::lock_guard lock(mutex_);
  if (!db_.device(deviceId)) return noSuchDevice(deviceId);
  return {};
}

std::string Ets2Server::copyByUser(std::int32_t newDeviceId, std::int32_t sourceDeviceId) {
  std::lock_guard lock(mutex_);
  for (const std::int32_t id : {newDeviceId, sourceDeviceId})
    if (!db_.device(id)) return noSuchDevice(id);
  if (newDeviceId == sourceDeviceId)
    return "device " + std::to_string(newDeviceId) + " cannot be copied into itself: a copy is a device of its own";
  return {};
}

// Returns 1 when linked, -1 for an unknown object or group address and -2 for a data type that
// does not fit. Linking an existing pair again adds no second link. The caller holds mutex_.
std::int32_t Ets2Server::linkObject(std::int32_t deviceObjectId, std::int32_t subGroupId, std::int16_t send) {
  DeviceObject* o = db_.deviceObject(deviceObjectId);
  SubGroup* g = db_.subGroup(subGroupId);
  if (!o || !g) return -1;
  // A group address carries one data type; a free one takes the type of its first object.
  if (g->typeCode != -1 && g->typeCode != o->typeCode) return -2;
  g->typeCode = o->typeCode;
  GroupLink* existing = nullptr;
  bool objectHasLinks = false;
  for (auto& l : db_.links)
    if (l.deviceObjectId == deviceObjectId) {
      if (l.subGroupId == subGroupId)
        existing = &l;
      else
        objectHasLinks = true;
    }
  if (!existing) {
    // The entry starts as not sending. Its address is taken after push_back, which may move the
    // whole list.
    db_.links.push_back({db_.nextLinkId(), subGroupId, deviceObjectId, 0});
    existing = &db_.links.back();
  }
  // The first group address of an object, or one linked with send 1, is its sending one.
  if (send == 1 || !objectHasLinks) {
    // Clearing the object's other flags first keeps it at one sending link: with A sending,
    // linking B with send 1 turns A off and B on.
    for (auto& l : db_.links)
      if (l.deviceObjectId == deviceObjectId) l.sendFlag = 0;
    existing->sendFlag = 1;
  }
  return 1;
}

bool Ets2Server::unlinkObject(std::int32_t deviceObjectId, std::int32_t subGroupId) {
  auto it = std::find_if(db_.links.begin(), db_.links.end(), [&](const GroupLink& l) {
    return l.deviceObjectId == deviceObjectId && l.subGroupId == subGroupId;
  });
  if (it == db_.links.end()) return false;
  // Read before the erase, which makes the iterator invalid.
  const bool wasSending = it->sendFlag > 0;
  db_.links.erase(it);
  // An object keeps a sending group address while it has any.
  if (wasSending)
    for (auto& l : db_.links)
      if (l.deviceObjectId == deviceObjectId) {
        // The first remaining link in list order takes over: with A sending and B and C behind it,
        // removing A makes B the sending one.
        l.sendFlag = 1;
        break;
      }
  return true;
}

// Returns the id of the new sub group, or -1 for numbers out of range or an address that exists.
// Missing main and middle groups are created on the way with default names. The caller holds
// mutex_.
std::int32_t Ets2Server::createGroupAddress(std::int16_t main, std::int16_t middle, std::int16_t sub,
                                            const AnsiString& name) {
  // Tested first, so that refused numbers leave no empty groups behind.
  if (!groupaddress::GroupAddress::compose(main, middle, sub)) return -1;
  MainGroup* m = nullptr;
  for (auto& g : db_.mainGroups)
    if (g.number == main) m = &g;
  if (!m) {
    db_.mainGroups.push_back({db_.nextGroupId(), main, "Hauptgruppe " + std::to_string(main)});
    m = &db_.mainGroups.back();
  }
  MiddleGroup* mi = nullptr;
  for (auto& g : db_.middleGroups)
    if (g.mainGroupId == m->id && g.number == middle) mi = &g;
  if (!mi) {
    db_.middleGroups.push_back({db_.nextGroupId(), m->id, middle, "Mittelgruppe " + std::to_string(middle)});
    // Taken from the list after the push, which may have moved its entries. m stays valid, as it
    // points into the other list.
    mi = &db_.middleGroups.back();
  }
  // A duplicate can be found just where both parent groups existed already, so returning here
  // leaves no newly made groups.
  for (const auto& g : db_.subGroups)
    if (g.middleGroupId == mi->id && g.number == sub) return -1;  // the address exists already
  const std::int32_t id = db_.nextGroupId();
  // The type -1 marks the address as free; linkObject gives it the type of the first object
  // linked.
  db_.subGroups.push_back({id, mi->id, sub, name, -1});
  return id;
}

// Returns 1 when the value was set, 0 for an unknown id and -1 for a malformed block or an unknown
// code. The caller holds mutex_.
std::int16_t Ets2Server::sqlSet(std::uint16_t code, std::span<const std::uint8_t> request) {
  const bool text = code == FKT_SqlSetCommObjectFunction || code == FKT_SqlSetCommObjectName ||
                    code == FKT_SqlSetMainGroupName || code == FKT_SqlSetMiddleGroupName ||
                    code == FKT_SqlSetSubGroupName;
  std::optional<AnsiString> value;
  if (text) {
    value = textOfBlock(request);
    if (!value) return -1;
  } else if (request.size() != 48) {
    return -1;
  }
  const std::int32_t id = le::getI32(request, 0);
  // Requests without a text carry their value as 16 bits at offset 4. Flags count as set when it
  // is not zero, and numbers are read as signed, so 0xFFFF means -1.
  const std::uint16_t word = text ? 0 : le::getU16(request, 4);
  const bool flag = word != 0;
  auto deviceObject = [&](auto set) -> std::int16_t {
    DeviceObject* o = db_.deviceObject(id);
    if (!o) return 0;
    set(*o);
    return 1;
  };
  switch (code) {
    case FKT_SqlSetCommObjectFunction:
    case FKT_SqlSetCommObjectName:
    case FKT_SqlSetCommObjectNumber: {
      CommObject* c = db_.commObject(id);
      if (!c) return 0;
      if (code == FKT_SqlSetCommObjectFunction) c->function = *value;
      if (code == FKT_SqlSetCommObjectName) c->name = *value;
      if (code == FKT_SqlSetCommObjectNumber) c->number = static_cast<std::int16_t>(word);
      return 1;
    }
    case FKT_SqlSetDeviceObjectCommFlag:
      return deviceObject([&](DeviceObject& o) { o.commFlag = flag; });
    case FKT_SqlSetDeviceObjectNumber:
      return deviceObject([&](DeviceObject& o) { o.number = static_cast<std::int16_t>(word); });
    case FKT_SqlSetDeviceObjectReadFlag:
      return deviceObject([&](DeviceObject& o) { o.readFlag = flag; });
    case FKT_SqlSetDeviceObjectTransFlag:
      return deviceObject([&](DeviceObject& o) { o.transmitFlag = flag; });
    case FKT_SqlSetDeviceObjectType:
      return deviceObject([&](DeviceObject& o) { o.typeCode = static_cast<std::int16_t>(word); });
    case FKT_SqlSetDeviceObjectUpdateFlag:
      return deviceObject([&](DeviceObject& o) { o.updateFlag = flag; });
    case FKT_SqlSetDeviceObjectVisible:
      return deviceObject([&](DeviceObject& o) { o.visible = flag; });
    case FKT_SqlSetDeviceObjectWriteFlag:
      return deviceObject([&](DeviceObject& o) { o.writeFlag = flag; });
    case FKT_SqlSetMainGroupName:
      if (MainGroup* g = db_.mainGroup(id)) return g->name = *value, 1;
      return 0;
    case FKT_SqlSetMiddleGroupName:
      if (MiddleGroup* g = db_.middleGroup(id)) return g->name = *value, 1;
      return 0;
    case FKT_SqlSetSubGroupName:
      if (SubGroup* g = db_.subGroup(id)) return g->name = *value, 1;
      return 0;
    case FKT_SqlSetSubGroupToObjectSendFlag: {
      GroupLink* l = db_.link(id);
      if (!l) return 0;
      // Setting the flag takes it from the object's other links, as one address sends. Clearing it
      // touches this link alone and picks no successor.
      if (flag)
        for (auto& other : db_.links)
          if (other.deviceObjectId == l->deviceObjectId) other.sendFlag = 0;
      l->sendFlag = flag ? 1 : 0;
      return 1;
    }
    default:
      return -1;
  }
}

// Opens a meter or updates one by its handle. Just the opening has a reply; the rest is
// acknowledged whatever comes of it. The caller holds mutex_.
Ets2Answer Ets2Server::meterRequest(std::uint16_t code, std::span<const std::uint8_t> request,
                                    const std::optional<Fault>& fault) {
  Ets2Answer a;
  a.acknowledge = code;
  if (code == FKT_CoMeterDlgOpen) {
    // Stays 0 when the request has the wrong size. Real meters do not get this number, because the
    // search for a free one skips it when the 16-bit counter wraps round.
    std::uint16_t handle = 0;
    if (fault && fault->kind == FaultKind::Result) {
      // The fault's value is handed out as the handle, but no meter is stored, so later requests
      // with it are dropped unless it matches an open one.
      handle = static_cast<std::uint16_t>(fault->value);
    } else if (request.size() == 48) {
      while (meters_.count(nextMeter_) || nextMeter_ == 0) ++nextMeter_;
      handle = nextMeter_++;
      MeterState m;
      m.handle = handle;
      m.owner = le::getU16(request, 0);
      m.kind = le::getU16(request, 4);
      meters_[handle] = m;
    }
    Bytes reply(4, 0);
    le::putU16(reply, 0, handle);
    a.reply = {code, std::move(reply)};
    return a;
  }
  // Requests for a meter ETS2 does not know, or no longer knows since its
  // close, are acknowledged and dropped.
  if (request.size() < 2) return a;
  auto it = meters_.find(le::getU16(request, 0));
  if (it == meters_.end() || !it->second.open) return a;
  MeterState& m = it->second;
  if (code == FKT_CoMeterDlgClose) {
    // The entry stays in the map: meters can still report it, and its handle is not given out
    // again.
    m.open = false;
  } else if (code == FKT_CoMeterSetPosition) {
    if (request.size() != 48) return a;
    m.position = le::getU16(request, 4);
    m.positions.push_back(m.position);
    // The position is recorded first and the request is acknowledged as usual; the abort shows
    // just in the meter's state.
    if (fault && fault->kind == FaultKind::UserAbort) m.cancelled = true;
  } else if (const auto text = textOfBlock(request)) {
    // A block that textOfBlock refuses does not get here, so the meter keeps its previous texts.
    if (code == FKT_CoMeterSetCaption) m.caption = *text;
    if (code == FKT_CoMeterSetText) m.text = *text;
    if (code == FKT_CoMeterSetText1) m.text1 = *text;
    if (code == FKT_CoMeterSetText2) m.text2 = *text;
  }
  return a;
}

}  // namespace ets2sim
