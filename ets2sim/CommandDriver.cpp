#include "CommandDriver.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "Bytes.h"
#include "Cp1252.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "FileNames.h"
#include "LittleEndian.h"

namespace ets2sim {
namespace {

namespace le = platform::le;

// Counts the closing NUL, so a path has at most 259 bytes. It starts at offset 20 of the
// reconstruct block, and 20 + 260 gives that block's 280 bytes.
constexpr std::size_t kPathRoom = 260;

// The layout of a command's block, shared by commands whose blocks are built alike. LedWords is
// CheckWords with two more words at the end; Cost has no block at all.
enum class Shape {
  DeviceText,
  DeviceId16,
  WordId,
  LinkGroup,
  CheckWords,
  LedWords,
  Download,
  Copy,
  Reconstruct,
  Export,
  Cost
};

// One row of the command table. The argument count must fit the shape: parseDriverCommand checks
// the words against it once and then reads positional[0], and for some shapes [1] and [2], without
// looking again.
struct CommandKind {
  const char* name;
  std::uint16_t code;  // 0: a command of the driver itself
  Shape shape;
  int arguments;         // positional arguments after the name
  const char* synopsis;  // the arguments and options, as the help shows them
  const char* what;
};

// A new command of an existing shape needs only a row here: the parser and the help both read the
// table. Names and codes must stay unique, because the parser looks up by name and nameOf by code.
// The line breaks inside the texts carry the six blanks by which commandHelp indents.
constexpr CommandKind kCommands[] = {
    {"create", FKT_CdiCreateDevice, Shape::DeviceText, 1, "DEVICE [mode=N] [name=TEXT]",
     "the device is new in the project (mode -2: ETS2 only asks); a create of a device the project lacks fails\n"
     "      with the reason"},
    {"delete", FKT_CdiDeleteDevice, Shape::DeviceId16, 1, "DEVICE", "the device leaves the project"},
    {"export", FKT_CdiExportDevice, Shape::Export, 1, "DEVICE [w0=N]",
     "export the device; the answer lists the files written"},
    {"import", FKT_CdiImportDevice, Shape::WordId, 1, "DEVICE [w0=N]", "import the device from its export"},
    {"edit", FKT_CdiEditDevice, Shape::DeviceText, 1, "DEVICE [text=TEXT] [w0=N]", "edit the device"},
    {"params", FKT_CdiEditParameters, Shape::DeviceId16, 1, "DEVICE",
     "edit the device's parameters: the editor opens and answers when it ends"},
    {"object", FKT_CdiEditObject, Shape::WordId, 1, "DEVICEOBJECT [w0=N]", "edit a communication object"},
    {"link", FKT_CdiLinkObjToSubGroup, Shape::LinkGroup, 3, "DEVICE OBJECTNUMBER SUBGROUP [w0=N]",
     "link the object of that number the device uses (the one ETS2 shows) to a group address, as the user does\n"
     "      in ETS2; a link ETS2 refuses (no such object shown, another data type) fails with the reason"},
    {"unlink", FKT_CdiUnlinkObjFromSubGroup, Shape::LinkGroup, 3, "DEVICE OBJECTNUMBER SUBGROUP [w0=N]",
     "unlink the object of that number the device uses from a group address; an unlink ETS2 cannot do (no such\n"
     "      device, object shown or group address, no such link) fails with the reason"},
    {"check", FKT_CdiCheckDevice, Shape::CheckWords, 1, "DEVICE [w0=N] [w6=N] [w8=N] [w10=N]", "check the device"},
    {"tables", FKT_CdiCheckTableSizes, Shape::WordId, 1, "DEVICE [w0=N]", "check the sizes of the device's tables"},
    {"download", FKT_CdiDoDownload2, Shape::Download, 1,
     "DEVICE [meter=N] [flags=N] [address=N] [w8=N] [v10=N] [v14=N] [v18=N]",
     "download the device to the simulated bus"},
    {"unload", FKT_CdiDoUnload, Shape::CheckWords, 1, "DEVICE [w0=N] [w6=N] [w8=N] [w10=N]", "unload the device"},
    {"reset", FKT_CdiDoReset, Shape::CheckWords, 1, "DEVICE [w0=N] [w6=N] [w8=N] [w10=N]", "restart the device"},
    {"info", FKT_CdiShowDeviceInfo, Shape::CheckWords, 1, "DEVICE [w0=N] [w6=N] [w8=N] [w10=N]",
     "show the device's information"},
    {"memory", FKT_CdiShowDeviceMemory, Shape::CheckWords, 1, "DEVICE [w0=N] [w6=N] [w8=N] [w10=N]",
     "show the device's memory"},
    {"led", FKT_CdiSwitchLed, Shape::LedWords, 1, "DEVICE [w0=N] [w6=N] [w8=N] [w10=N] [w12=N] [w14=N]",
     "switch the device's LED"},
    {"copy", FKT_CdiCopyDevice, Shape::Copy, 2, "NEWDEVICE SOURCEDEVICE [option=N] [w0=N]",
     "the new device, which ETS2 has made in the project, becomes a copy of the source device; a copy ETS2\n"
     "      cannot make (either device not in the project, or a device into itself) fails with the reason"},
    {"reconstruct", FKT_CdiDoReconstruct, Shape::Reconstruct, 3, "DEVICE MODE PATH [type=N] [w0=N]",
     "MODE 0: read the device out into the folder of PATH (its programming button pressed meanwhile: the\n"
     "      device on the line at its physical address is the one in programming mode); MODE 2: reconstruct it\n"
     "      from the image PATH"},
    {"print", FKT_CdiDoPrint, Shape::WordId, 1, "DEVICE [w0=N]", "print the device's configuration"},
    {"cost", 0, Shape::Cost, 0, "", "the stand-in's own: what the bus requests have cost so far"},
};

// The one road of a text from the command line or a script (UTF-8) into a
// block (ETS2's Windows-1252). ETS2 could not send a letter that
// Windows-1252 has no byte for, and neither does the stand-in.
AnsiString ets2Text(const std::string& utf8) {
  // The check below relies on the conversion writing '?' for a letter it cannot map. More question
  // marks after than before mean a loss, while a '?' the user typed counts on both sides.
  AnsiString text = platform::utf8ToCp1252(utf8);
  if (std::count(text.begin(), text.end(), '?') != std::count(utf8.begin(), utf8.end(), '?'))
    throw Exception("ETS2 cannot send a letter that Windows-1252 lacks: " + utf8);
  return text;
}

// Reads a decimal or 0x number with an optional minus in front, so -0x10 gives -16. The magnitude
// may go up to 0xFFFFFFFF; the narrower limits are left to int32Of and word16Of.
std::int64_t parseNumber(const std::string& word, const std::string& what) {
  std::string_view text = word;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // The prefix is cut off here because std::from_chars does not accept it. A bare "0x" is too
  // short for this branch, is read as decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Comparing end with the end of the text refuses trailing characters: "12ab" would otherwise
  // pass as 12.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 0xFFFFFFFFLL)
    throw Exception(what + " is not a number: " + word);
  return negative ? -value : value;
}

// Ids and 32-bit fields are signed, so 0xFFFFFFFF, which parseNumber lets through, is refused
// here; all bits set is written as -1.
std::int32_t int32Of(const std::string& word, const std::string& what) {
  const std::int64_t v = parseNumber(word, what);
  if (v < INT32_MIN || v > INT32_MAX) throw Exception(what + " is out of range: " + word);
  return static_cast<std::int32_t>(v);
}

// Takes the signed and the unsigned spelling of a word: -1 and 65535 both give 0xFFFF, while 65536
// and -32769 are refused.
std::uint16_t word16Of(const std::string& word, const std::string& what) {
  const std::int64_t v = parseNumber(word, what);
  if (v < -32768 || v > 0xFFFF) throw Exception(what + " does not fit 16 bits: " + word);
  return static_cast<std::uint16_t>(v);
}

// A text at offset, ended by its NUL, within room bytes (or to the block's end).
void putText(Bytes& block, std::size_t offset, const AnsiString& text, std::size_t room) {
  if (text.size() >= room) throw Exception("text longer than " + std::to_string(room - 1) + " characters");
  // The block only grows, and with zeros, which supply the closing NUL. Where the block is long
  // enough already, the NUL is the zero the caller filled it with, so the area must not have been
  // written before.
  if (block.size() < offset + text.size() + 1) block.resize(offset + text.size() + 1, 0);
  le::putBytes(block, offset, text.data(), text.size());
}

// The command's name as the command line gives it.
std::string nameOf(std::uint16_t code) {
  // Finds the table's first row with this code. Late answers need it, since they arrive with the
  // code alone and not with the words that were typed.
  for (const auto& k : kCommands)
    if (k.code == code) return k.name;
  return "command";
}

// The program's answer, a return or the export's list; false for a failed export, or one ETS2 could not keep.
bool describe(const CommandOutcome& outcome, std::ostream& out) {
  // Any status but Returned is read as an export's outcome from here on; answer therefore calls
  // this for Returned and Exported only.
  if (outcome.status == CommandOutcome::Status::Returned) {
    out << "return " << outcome.result << "\n";
    return true;
  }
  // An answer without a file is ETS2's failed export.
  if (outcome.files.empty()) {
    out << "no file exported\n";
    return false;
  }
  // What ETS2 cannot keep, a later import cannot find.
  if (!outcome.notKept.empty()) {
    out << outcome.notKept << "\n";
    return false;
  }
  out << "exported";
  for (const auto& f : outcome.files) out << " " << platform::systemName(f);
  out << "\n";
  return true;
}

}  // namespace

// Builds the block without sending anything. A device the project lacks is no error here: its
// address and type fall back to 0 and its name to an empty text, and the command can still go out
// and be refused later.
DriverCommand parseDriverCommand(const std::vector<std::string>& words, const ProjectDatabase& project) {
  if (words.empty()) throw Exception("no command");
  DriverCommand command;
  command.name = words[0];
  const CommandKind* kind = nullptr;
  for (const auto& s : kCommands)
    if (words[0] == s.name) kind = &s;
  if (!kind) throw Exception("unknown command: " + words[0] + " (ets2sim --help lists the commands)");
  command.code = kind->code;
  // Leaves before the first argument is read as an id, since cost has none.
  if (kind->shape == Shape::Cost) {
    if (words.size() != 1) throw Exception("cost takes no arguments");
    return command;
  }

  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  for (std::size_t i = 1; i < words.size(); ++i) {
    // The first '=' parts key from value, so name=a=b gives the value a=b. A word that begins with
    // '=' has no key and counts as an argument.
    const auto eq = words[i].find('=');
    if (eq == std::string::npos || eq == 0)
      positional.push_back(words[i]);
    else if (!options.emplace(words[i].substr(0, eq), words[i].substr(eq + 1)).second)
      throw Exception("option given twice: " + words[i]);
  }
  if (static_cast<int>(positional.size()) != kind->arguments)
    throw Exception(words[0] + " takes " + std::to_string(kind->arguments) + " argument(s): " + words[0] + " " +
                    kind->synopsis);
  // Removes an option as it is read. What is left after the switch is therefore an option the
  // command does not know, so a case must take each option it supports.
  auto take = [&](const char* key) -> std::optional<std::string> {
    auto it = options.find(key);
    if (it == options.end()) return std::nullopt;
    std::string v = it->second;
    options.erase(it);
    return v;
  };
  // The fallback counts only when the option is missing: an explicit address=0 puts 0 into the
  // block even if the project knows an address.
  auto word = [&](const char* key, std::uint16_t fallback) {
    const auto v = take(key);
    return v ? word16Of(*v, key) : fallback;
  };
  auto number = [&](const char* key, std::int32_t fallback) {
    const auto v = take(key);
    return v ? int32Of(*v, key) : fallback;
  };

  const std::int32_t id = int32Of(positional[0], "the first argument");
  // For object the first argument is the id of a device object, not of a device. The lookup then
  // says nothing about it, which does no harm because the WordId layout uses only the id.
  const Device* device = project.device(id);
  const std::uint16_t address = device ? project.physicalAddress(*device).value_or(0) : 0;
  Bytes& b = command.block;
  switch (kind->shape) {
    case Shape::DeviceText:
      if (kind->code == FKT_CdiCreateDevice) {
        // The id lies at 0, the mode at 12 and the text from 16 on; bytes 4 to 11 stay zero. The
        // block's length follows the text.
        b.assign(16, 0);
        le::putU32(b, 0, static_cast<std::uint32_t>(id));
        le::putU32(b, 12, static_cast<std::uint32_t>(number("mode", 0)));
        const auto name = take("name");
        // An option given as name= counts as given and sends an empty text instead of the
        // project's name. The project's name is an AnsiString already and goes in without
        // ets2Text.
        putText(b, 16, name ? ets2Text(*name) : (device ? device->name : ""), 0x10000);
      } else {
        // The edit block puts a word before the id, so the id moves to 2 and the text starts at
        // 10.
        b.assign(10, 0);
        le::putU16(b, 0, word("w0", 0));
        le::putU32(b, 2, static_cast<std::uint32_t>(id));
        const auto text = take("text");
        putText(b, 10, text ? ets2Text(*text) : (device ? device->name : ""), 0x10000);
      }
      break;
    case Shape::DeviceId16:
      // The parameter edit carries the id and nothing else; the delete block has the id in front
      // of 12 zero bytes.
      b.assign(kind->code == FKT_CdiEditParameters ? 4 : 16, 0);
      le::putU32(b, 0, static_cast<std::uint32_t>(id));
      break;
    case Shape::WordId:
      b.assign(6, 0);
      le::putU16(b, 0, word("w0", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      break;
    case Shape::Export:
      // The size is fixed by the constant; whatever follows the word and the id stays zero.
      b.assign(kCdiExportBlockSize, 0);
      le::putU16(b, 0, word("w0", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      break;
    case Shape::LinkGroup:
      b.assign(12, 0);
      le::putU16(b, 0, word("w0", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      // Bytes 6 and 7 hold the object's number within the device, not a project id; the group
      // address at 8 is given by its id.
      le::putU16(b, 6, word16Of(positional[1], "the object number"));
      le::putU32(b, 8, static_cast<std::uint32_t>(int32Of(positional[2], "the sub group")));
      break;
    case Shape::CheckWords:
    case Shape::LedWords:
      // The options w6 to w14 are named after the byte offsets they fill. The words at 12 and 14
      // exist only in the longer LED block; for the other commands w12 and w14 are unknown
      // options.
      b.assign(kind->shape == Shape::LedWords ? 16 : 12, 0);
      le::putU16(b, 0, word("w0", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      le::putU16(b, 6, word("w6", 0));
      le::putU16(b, 8, word("w8", 0));
      le::putU16(b, 10, word("w10", 0));
      if (kind->shape == Shape::LedWords) {
        le::putU16(b, 12, word("w12", 0));
        le::putU16(b, 14, word("w14", 0));
      }
      break;
    case Shape::Download:
      b.assign(24, 0);
      le::putU16(b, 0, word("meter", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      // Without the option the download goes to the device's physical address in the project, or
      // to 0 if the project has no such device or address.
      le::putU16(b, 6, word("address", address));
      le::putU16(b, 8, word("w8", 0));
      // The 32-bit fields begin at 10, 14 and 18, off the four-byte grid, which is why the block
      // is written by offset and not through a struct.
      le::putU32(b, 10, static_cast<std::uint32_t>(number("v10", 0)));
      le::putU32(b, 14, static_cast<std::uint32_t>(number("v14", 0)));
      le::putU32(b, 18, static_cast<std::uint32_t>(number("v18", 0)));
      le::putU16(b, 22, word("flags", 0));
      break;
    case Shape::Copy:
      b.assign(12, 0);
      le::putU16(b, 0, word("w0", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      // The new device's id stands at 2 and the source's at 6, in the order of the arguments;
      // swapping them would turn the copy round.
      le::putU32(b, 6, static_cast<std::uint32_t>(int32Of(positional[1], "the source device")));
      le::putU16(b, 10, word("option", 0));
      break;
    case Shape::Cost:
      break;
    case Shape::Reconstruct: {
      b.assign(280, 0);
      le::putU16(b, 0, word("w0", 0));
      le::putU32(b, 2, static_cast<std::uint32_t>(id));
      // The default type is the value of the device's parameter whose definition in its program
      // has display order 60. In the demo project that parameter holds 5153, so reconstruct sends
      // 5153 unless type= says otherwise.
      std::int32_t type = 0;
      if (device)
        for (const auto& q : device->parameters)
          if (const Program* p = project.program(device->programId))
            for (const auto& pp : p->parameters)
              if (pp.id == q.parameterId && pp.displayOrder == 60) type = q.value;
      le::putU32(b, 8, static_cast<std::uint32_t>(number("type", type)));
      le::putU32(b, 16, static_cast<std::uint32_t>(int32Of(positional[1], "the mode")));
      putText(b, 20, ets2Text(positional[2]), kPathRoom);
      b.resize(280, 0);
      break;
    }
  }
  // The map is sorted by key, so with several unknown options the message names the alphabetically
  // first one, not the first typed.
  if (!options.empty()) throw Exception(words[0] + " has no option " + options.begin()->first);
  return command;
}

// Walks the line once with two flags: quoted while inside quotes, inWord once a word has begun.
// Quotes do not part words, so a"b c"d is the single word ab cd.
std::vector<std::string> lineWords(std::string_view line) {
  std::vector<std::string> words;
  std::string w;
  bool inWord = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') {
        // Only the quoted state ends here; the word goes on until a blank or the end of the line.
        quoted = false;
      } else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        // Skips the backslash and keeps the character after it. A backslash before anything else
        // stays, as does one outside quotes, so "C:\dir" comes through unchanged.
        w += line[++i];
      } else {
        w += c;
      }
    } else if (c == '"') {
      // Setting inWord at the opening quote makes "" an empty word; without it the pair would
      // vanish and the argument count would be one short.
      quoted = inWord = true;
    } else if (platform::isBlank(static_cast<unsigned char>(c))) {
      if (inWord) words.push_back(std::move(w));
      // The string has just been moved from and its content is unspecified, so it must be cleared
      // before the next word is gathered.
      w.clear();
      inWord = false;
    } else {
      w += c;
      inWord = true;
    }
  }
  if (quoted) throw Exception("a quote is left open: " + std::string(line));
  // The last word has no blank behind it to close it.
  if (inWord) words.push_back(std::move(w));
  return words;
}

namespace {

// Calls visit with the number and text of each line that holds a command.
template <typename Visit>
void forEachCommandLine(const std::string& script, Visit&& visit) {
  std::size_t start = 0;
  // The number rises for skipped lines too, so messages match what an editor shows. After the last
  // line start is size + 1, which ends the loop; an empty script gives one blank line and no
  // visit.
  for (int number = 1; start <= script.size(); ++number) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    // The view points into script, so visit must copy what it wants to keep.
    const std::string_view line(script.data() + start, end - start);
    start = end + 1;
    const auto first = std::find_if(line.begin(), line.end(),
                                    [](char c) { return !platform::isBlank(static_cast<unsigned char>(c)); });
    if (first == line.end() || *first == '#') continue;
    visit(number, line);
  }
}

}  // namespace

std::vector<std::vector<std::string>> scriptLines(const std::string& script) {
  std::vector<std::vector<std::string>> lines;
  forEachCommandLine(script, [&](int number, std::string_view line) {
    try {
      lines.push_back(lineWords(line));
    } catch (const Exception& e) {
      // Adds the line number, which lineWords does not know; the exception then ends the walk at
      // the first bad line.
      throw Exception("line " + std::to_string(number) + ": " + e.Message);
    }
  });
  return lines;
}

std::vector<std::string> scriptErrors(const std::string& script, const ProjectDatabase& project) {
  std::vector<std::string> errors;
  forEachCommandLine(script, [&](int number, std::string_view line) {
    try {
      // Nothing is run, so the result is dropped and a line is judged by the project as it stands,
      // not as earlier lines of the script would leave it.
      parseDriverCommand(lineWords(line), project);
    } catch (const Exception& e) {
      errors.push_back("line " + std::to_string(number) + ": " + e.Message);
    }
  });
  return errors;
}

std::string commandHelp() {
  std::string text = "Commands, each with ETS2's command code:\n";
  for (const auto& k : kCommands) {
    // The blank before the synopsis is left out when there is none, as for cost.
    text += std::string("  ") + k.name + (*k.synopsis ? " " : "") + k.synopsis + "\n      ";
    if (k.code != 0) text += std::to_string(k.code) + "  ";
    text += std::string(k.what) + "\n";
  }
  text +=
      "DEVICE, DEVICEOBJECT, SUBGROUP: ids of the project; N: a number, decimal or 0x hexadecimal. Options\n"
      "w0, w6 ... set the 16-bit fields of the block, v10 ... its 32-bit fields; a field not given takes the\n"
      "project's value (the device's address, type and name) or 0.\n"
      "A script holds one command a line; blank lines and lines starting with # are skipped. Blanks part the\n"
      "words; a part in double quotes keeps its blanks (reconstruct 1 0 \"/tmp/mit Leerzeichen/image.x19\"),\n"
      "and inside quotes \\\" stands for a quote and \\\\ for a backslash. On the command line the shell's own\n"
      "quotes do the same.\n"
      "qoredit takes edit, check, tables, unload, reset, info, memory, led and print and answers none of them:\n"
      "each is printed delivered as soon as it has it, and nothing waits for it.\n";
  return text;
}

CommandDriver::CommandDriver(Ets2StandIn& standIn, std::ostream& out, std::int64_t answerTimeoutMs)
    : standIn_(standIn), out_(out), timeoutMs_(answerTimeoutMs) {
  standIn_.setLateAnswerHandler([this](std::uint16_t code, const CommandOutcome& outcome) {
    std::ostringstream line;
    line << nameOf(code) << " (" << code << "): late answer: ";
    describe(outcome, line);
    print(line.str());
  });
}

// Takes the handler back, since a late answer would otherwise call into a destroyed driver.
CommandDriver::~CommandDriver() { standIn_.setLateAnswerHandler({}); }

void CommandDriver::print(const std::string& lines) {
  // Each answer goes out whole the moment it comes: whoever watches a file or
  // a pipe sees it while the next command waits (an edit stays open for as
  // long as the user edits), and a stand-in killed meanwhile has lost none.
  std::lock_guard lock(outMutex_);
  out_ << lines << std::flush;
}

bool CommandDriver::run(const std::vector<std::string>& words) {
  std::ostringstream line;
  // The answer is gathered first and printed afterwards, so the output lock is not held while the
  // program works and a late answer cannot land in the middle of this line.
  const bool ok = answer(words, line);
  print(line.str());
  return ok;
}

bool CommandDriver::answer(const std::vector<std::string>& words, std::ostream& out) {
  DriverCommand command;
  try {
    // Parsing reads the project, so it runs inside withProject. The command that comes out holds
    // its own block, and the wait for the program starts only after the call has ended.
    command = standIn_.server().withProject([&](ProjectDatabase& db) { return parseDriverCommand(words, db); });
  } catch (const Exception& e) {
    out << "error: " << e.Message << "\n";
    return false;
  }
  // The driver's own command ends here; code 0 must not reach runCommand.
  if (command.code == 0) {
    const BusCost c = standIn_.server().cost();
    out << "cost: " << c.telegrams << " telegrams, " << c.octets << " octets, " << c.busTimeMs() << " ms\n";
    return true;
  }
  // An edit opens unless the program has one open already, which refuses it at once.
  if (editNotice_ && (command.code == FKT_CdiEditParameters || command.code == FKT_CdiEditObject) &&
      !standIn_.editOpen())
    editNotice_(words);
  // Waits for the outcome up to the timeout. The edit notice has to come before this call, because
  // an edit is answered only when the editor ends.
  const CommandOutcome outcome = standIn_.runCommand(command.code, command.block, timeoutMs_);
  out << command.name << " (" << command.code << "): ";
  switch (outcome.status) {
    case CommandOutcome::Status::Returned:
    case CommandOutcome::Status::Exported:
      return describe(outcome, out);
    case CommandOutcome::Status::Delivered:
      // Counts as success: the program sends nothing back for this command, so there is no answer
      // to miss.
      out << "delivered; the program gives no answer to it\n";
      return true;
    case CommandOutcome::Status::NotDelivered:
      out << "not delivered: no program\n";
      return false;
    case CommandOutcome::Status::EndedWithoutAnswer:
      out << "the program ended without answering\n";
      return false;
    case CommandOutcome::Status::Refused:
      out << "refused by ETS2: " << outcome.refusal << "; the program was not told\n";
      return false;
    case CommandOutcome::Status::NoAnswer:
      // The flag changes only the wording; the command has failed either way.
      if (stopped_)
        out << "no answer before ETS2 closed\n";
      else
        out << "no answer within " << timeoutMs_ << " ms\n";
      return false;
  }
  return false;
}

// Each line is parsed just before it is sent, so its defaults come from the project as the earlier
// commands left it.
bool CommandDriver::runScript(const std::string& script) {
  bool ok = true;
  forEachCommandLine(script, [&](int number, std::string_view line) {
    // The walk cannot be broken off from inside, so after a stop the remaining lines are passed
    // over one by one.
    if (stopped_) return;
    std::vector<std::string> words;
    try {
      words = lineWords(line);
    } catch (const Exception& e) {
      print("error: line " + std::to_string(number) + ": " + e.Message + "\n");
      ok = false;
      return;
    }
    // run stands on the left on purpose: with ok first, the short circuit would skip the remaining
    // commands after one failure.
    ok = run(words) && ok;
  });
  // A stopped script counts as failed even if the lines that ran all succeeded.
  return ok && !stopped_;
}

}  // namespace ets2sim
