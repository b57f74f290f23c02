#pragma once
// ETS2's commands, sent from a command line or a script. A command is a line
// of words: the command's name, its arguments, then optional key=value words
// for the block's further fields. The blocks are laid out as ETS2 sends them;
// what a field is not given takes the project's value (the device's physical
// address, device type number and name) or 0.
//
//   create DEVICE [mode=N] [name=TEXT]        1100
//   delete DEVICE                             1101
//   export DEVICE                             1102 (answered with the exported files)
//   import DEVICE                             1103
//   edit DEVICE [text=TEXT]                   1200
//   params DEVICE                             1201
//   object DEVICEOBJECT                       1202
//   link DEVICE OBJECTNUMBER SUBGROUP         1300
//   unlink DEVICE OBJECTNUMBER SUBGROUP       1301
//   check DEVICE                              1400
//   tables DEVICE                             1401
//   download DEVICE [meter=N] [flags=N] [address=N] [w8=N] [v10=N] [v14=N] [v18=N]   1501
//   unload | reset | info | memory DEVICE     1600 to 1603
//   led DEVICE                                1604
//   copy NEWDEVICE SOURCEDEVICE [option=N]    1605
//   reconstruct DEVICE MODE PATH [type=N]     1700
//   print DEVICE                              1701
//   cost                                      prints what the bus requests cost so far
// Words w0, w6, w8, w10, w12 and w14 set the 16-bit fields of the blocks that have them.
// In a script, lines are commands; blank lines and lines starting with # are skipped.
#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "Ets2StandIn.h"

namespace ets2sim {

struct DriverCommand {
  std::string name;
  std::uint16_t code = 0;  // 0: a command of the driver itself
  Bytes block;
};

// Throws Exception with what is wrong with the line.
DriverCommand parseDriverCommand(const std::vector<std::string>& words, const ProjectDatabase& project);
// The lines of a script as words; blank and comment lines are left out.
std::vector<std::vector<std::string>> scriptLines(const std::string& script);

class CommandDriver {
 public:
  CommandDriver(Ets2StandIn& standIn, std::ostream& out, std::int64_t answerTimeoutMs);

  // Sends one command and prints the program's answer; false when the line
  // is wrong or the program did not answer.
  bool run(const std::vector<std::string>& words);
  // Runs every line; false when one of them failed (the rest still run).
  bool runScript(const std::string& script);
  // From any thread: the script runs no further line; the command under way
  // still gets its answer. False from then on.
  void stop() { stopped_ = true; }

 private:
  // Sends one command and writes the line of its answer to out.
  bool answer(const std::vector<std::string>& words, std::ostream& out);

  Ets2StandIn& standIn_;
  std::ostream& out_;
  std::int64_t timeoutMs_;
  std::atomic<bool> stopped_{false};
};

}  // namespace ets2sim
