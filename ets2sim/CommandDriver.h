#pragma once
// ETS2's commands, sent from a command line or a script. A command is a line
// of words: the command's name, its arguments, then optional key=value words
// for the block's further fields. The blocks are laid out as ETS2 sends them;
// what a field is not given takes the project's value (the device's physical
// address, device type number and name) or 0. commandHelp() lists the
// commands with their arguments and options.
//
// In a script, lines are commands; blank lines and lines starting with # are
// skipped. Blanks part the words; a part in double quotes keeps its blanks
// ("/tmp/mit Leerzeichen/image.x19"), and inside quotes \" stands for a quote
// and \\ for a backslash. Words are UTF-8, as a terminal types them; the texts
// a block carries (names, paths) go to the program in Windows-1252, as ETS2
// sends them, and what the program answers comes back in UTF-8.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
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
// The words of one line of a script. Throws Exception when a quote is left open.
std::vector<std::string> lineWords(std::string_view line);
// The lines of a script as words; blank and comment lines are left out.
// Throws Exception naming the first line whose quote is left open.
std::vector<std::vector<std::string>> scriptLines(const std::string& script);
// What is wrong with the script's commands, each checked against the project
// as parseDriverCommand checks it, before any is sent: "line N: " and the
// reason for each wrong line; empty when all are right.
std::vector<std::string> scriptErrors(const std::string& script, const ProjectDatabase& project);
// Every command with its arguments and options, and the script's form: the
// stand-in's --help.
std::string commandHelp();

class CommandDriver {
 public:
  // The answer of a command it gave up waiting for is printed when it comes,
  // as that command's late answer.
  CommandDriver(Ets2StandIn& standIn, std::ostream& out, std::int64_t answerTimeoutMs);
  ~CommandDriver();
  CommandDriver(const CommandDriver&) = delete;
  CommandDriver& operator=(const CommandDriver&) = delete;

  // Sends one command and prints the program's answer; false when the line
  // is wrong or the program did not answer.
  bool run(const std::vector<std::string>& words);
  // Runs every line; false when one of them failed (the rest still run).
  bool runScript(const std::string& script);
  // From any thread: the script runs no further line; the command under way
  // still gets its answer. False from then on.
  void stop() { stopped_ = true; }
  // Called with the command's words as an edit (params, object) goes out that the program will open (it has no edit
  // open, which would refuse it at once); the editor answers only when it ends.
  void setEditNotice(std::function<void(const std::vector<std::string>& words)> notice) {
    editNotice_ = std::move(notice);
  }

 private:
  // Sends one command and writes the line of its answer to out.
  bool answer(const std::vector<std::string>& words, std::ostream& out);
  // Writes the lines whole, each the moment it comes, between the answers of the other threads.
  void print(const std::string& lines);

  Ets2StandIn& standIn_;
  std::ostream& out_;
  std::mutex outMutex_;
  std::int64_t timeoutMs_;
  std::atomic<bool> stopped_{false};
  std::function<void(const std::vector<std::string>& words)> editNotice_;
};

}  // namespace ets2sim
