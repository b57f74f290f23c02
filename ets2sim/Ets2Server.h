#pragma once
// ETS2's side of every request of the program: given a request block (its
// function code and bytes) it changes the project or the bus as ETS2 would
// and says how ETS2 answers: the acknowledgement, and the reply block for the
// requests that have one, laid out byte for byte as the link expects it.
// It knows nothing of sockets; the stand-in (Ets2StandIn) carries its
// answers to the program. All members may be called from any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "BusCostMeter.h"
#include "FaultPlan.h"
#include "ProjectDatabase.h"
#include "SimBus.h"

namespace ets2sim {

using Bytes = std::vector<std::uint8_t>;

struct Ets2Answer {
  std::optional<std::uint16_t> acknowledge;
  std::optional<std::pair<std::uint32_t, Bytes>> reply;
};

// An ETS2 progress meter and what the program showed in it.
struct MeterState {
  std::uint16_t handle = 0;
  std::uint16_t kind = 0;
  std::uint16_t owner = 0;
  bool open = true;
  bool cancelled = false;
  AnsiString caption;
  AnsiString text;
  AnsiString text1;
  AnsiString text2;
  std::uint16_t position = 0;
  std::vector<std::uint16_t> positions;
};

// The working folder, by the name the system last knew it by, when it has
// been removed (relative paths lead nowhere then); nullopt while it is there.
std::optional<std::string> removedWorkingFolder();

class Ets2Server {
 public:
  // baseDir: the folder against which relative ETS2 folders of the project are resolved.
  explicit Ets2Server(ProjectDatabase project, std::string baseDir = ".");

  Ets2Answer handle(std::uint16_t code, std::span<const std::uint8_t> request);

  // ETS2's folders as the program sees them (each ending with '/').
  std::string workDir() const;
  std::string libraryDir() const;
  std::string profilePath() const;
  // Creates both folders and writes the module's profile and ETS2's ini file
  // from the project; throws Exception when that fails, with what it made
  // taken back. The temporary files that an earlier run killed during a
  // whole-file write left in either folder go first, by the rule of
  // removeStaleTemporaryFiles.
  void writeFiles();
  // Takes back what writeFiles made, for a program that never came to use
  // it: the files it wrote into folders it made, then those folders, each
  // only while it is empty. What was there before stays.
  void removeFiles();
  // The project as it stands, with the profile as the program left it on
  // disk and the bus devices' memory.
  ProjectDatabase snapshot() const;

  // Runs f on the project (or the bus) with the server locked.
  template <class F>
  auto withProject(F&& f) {
    std::lock_guard lock(mutex_);
    return f(db_);
  }
  template <class F>
  auto withBus(F&& f) {
    std::lock_guard lock(mutex_);
    return f(bus_);
  }

  // The user links (or unlinks) the object with that number of the device to
  // the sub group in ETS2's own window, before ETS2 tells the program: the
  // object the device's parameters use, the one ETS2 shows, never another of
  // the same number. A link ETS2 refuses (no such object shown, no such
  // group address, another data type) is not made, and the answer says why;
  // empty when the link was made. An unlink is refused as a link is, and
  // also when the object has no link to that group address.
  // The user presses the programming button of the device on the line that
  // has the physical address of the project's device, as ETS2 asks before it
  // reads a device out: that device is in programming mode until released.
  // Answers the address pressed; nullopt when the project has no such device
  // or the line none at its address.
  std::optional<std::uint16_t> pressProgrammingButton(std::int32_t deviceId);
  void releaseProgrammingButton(std::uint16_t address);
  // The button pressed for a read-out while the object lives.
  class ProgrammingButtonPress {
   public:
    ProgrammingButtonPress(Ets2Server& server, std::int32_t deviceId)
        : server_(server), pressed_(server.pressProgrammingButton(deviceId)) {}
    ~ProgrammingButtonPress() {
      if (pressed_) server_.releaseProgrammingButton(*pressed_);
    }
    ProgrammingButtonPress(const ProgrammingButtonPress&) = delete;
    ProgrammingButtonPress& operator=(const ProgrammingButtonPress&) = delete;

   private:
    Ets2Server& server_;
    std::optional<std::uint16_t> pressed_;
  };
  std::string linkByUser(std::int32_t deviceId, int objectNumber, std::int32_t subGroupId, bool link);
  // ETS2 has made the device in the project before it tells the program to
  // create it: a create of a device the project lacks reaches no program, and
  // the answer says why; empty when ETS2 tells the program.
  std::string createByUser(std::int32_t deviceId);
  // The user copies the source device into the new device, which ETS2 has
  // made in the project, before ETS2 tells the program. A copy ETS2 cannot
  // make (either device not in the project, or both one device) reaches no
  // program, and the answer says why; empty when ETS2 tells the program.
  std::string copyByUser(std::int32_t newDeviceId, std::int32_t sourceDeviceId);
  // ETS2 keeps the file the program exported for the device (the first of
  // the export's list it can read) with the project: in its work folder and
  // among the project's work files, as "<the device's id><the file's
  // extension>", so that a project saved and opened again still has it.
  // Before it tells the program to import a device, it places the file of
  // the export the device came from (its "DeviceId" parameter: the id it had
  // then; unset, its own) in the work folder, where the program looks for it
  // (and which the import empties); a file already there stays. False when
  // nothing was kept for it or the file could not be written.
  // keepExport answers why it kept nothing, in words after the command's
  // name ("not kept ...", with the file and the system's reason): the work
  // folder cannot take the file, or no file of the list can be read; empty
  // when it kept the file, or the list is empty. What the work folder cannot
  // take, the project does not hold either.
  std::string keepExport(std::int32_t deviceId, const std::vector<AnsiString>& files);
  bool placeExport(std::int32_t deviceId);

  FaultPlan& faults() { return faults_; }
  // Runs first for every request, with its function code and block, on the
  // thread that serves it and without the server's lock: a test holds the
  // program at a request there, or notes what it asked. Null: nothing runs.
  using RequestHook = std::function<void(std::uint16_t code, std::span<const std::uint8_t> request)>;
  void setBeforeRequest(RequestHook hook);
  BusCost cost() const;
  void resetCost();
  std::vector<MeterState> meters() const;
  // The user presses cancel in a meter.
  void cancelMeter(std::uint16_t handle);
  void setDbDownload(DbDownloadScript script);

 private:
  using Selectors = std::array<std::int32_t, 5>;
  struct Reply;
  Ets2Answer handleLocked(std::uint16_t code, std::span<const std::uint8_t> request, const std::optional<Fault>& fault);
  Bytes dalRead(std::uint16_t code, std::span<const std::uint8_t> request, const std::optional<Fault>& fault);
  std::optional<Bytes> dalRecord(std::uint16_t code, std::int32_t id, const Selectors& s);
  std::vector<std::int32_t> dalSelection(std::uint16_t code, const Selectors& s);
  std::int32_t coEdit(std::uint16_t code, std::span<const std::uint8_t> request);
  std::int32_t linkObject(std::int32_t deviceObjectId, std::int32_t subGroupId, std::int16_t send);
  bool unlinkObject(std::int32_t deviceObjectId, std::int32_t subGroupId);
  std::int32_t createGroupAddress(std::int16_t main, std::int16_t middle, std::int16_t sub, const AnsiString& name);
  std::int16_t sqlSet(std::uint16_t code, std::span<const std::uint8_t> request);
  Ets2Answer meterRequest(std::uint16_t code, std::span<const std::uint8_t> request, const std::optional<Fault>& fault);
  Bytes busRequest(std::uint16_t code, std::span<const std::uint8_t> request, const std::optional<Fault>& fault);
  Bytes etsInfo() const;

  mutable std::mutex mutex_;
  ProjectDatabase db_;
  std::string baseDir_;
  SimBus bus_;
  FaultPlan faults_;
  mutable std::mutex hookMutex_;
  RequestHook beforeRequest_;
  DbDownloadScript dbDownload_;
  std::map<std::uint16_t, MeterState> meters_;
  std::vector<std::string> madeFolders_;   // by writeFiles, outer ones first
  std::vector<std::string> writtenFiles_;  // by writeFiles
  std::uint16_t nextMeter_ = 1;
  // Enumerations that ETS2 keeps between DAL_FIRST and DAL_NEXT.
  struct Cursor {
    std::vector<std::int32_t> ids;
    std::size_t next = 0;
  };
  std::map<std::tuple<std::uint16_t, Selectors>, Cursor> cursors_;
};

}  // namespace ets2sim
