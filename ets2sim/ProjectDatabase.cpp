/*
 * Reads a project from JSON into flat lists of records that name each other by id, checks it as a
 * whole and writes it back as JSON. load passes the file's bytes to fromJson, where a SAX handler
 * gives the elements of the project's lists to their readers one at a time, while the other
 * members stay in a small tree. check runs once the lists are complete, since a record may name
 * one that comes later in the file, and completeDeviceObjects relies on what check has proved.
 * Lookups return pointers into the same vectors, so a pointer lasts only until its list grows.
 */
#include "ProjectDatabase.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_set>

#include "AtomicFile.h"
#include "Bytes.h"
#include "Cp1252.h"
#include "Exception.h"
#include "GroupAddress.h"
#include "NamedFileRead.h"
#include "QorMemoryMap.h"

namespace ets2sim {
namespace {

// Objects keep their members in the file's order: a fault names two of them in that order.
using json = nlohmann::ordered_json;
using Value = json;

// toJson writes this text and the version below, and fromJson refuses a file where either differs,
// so a change to one of them shuts out the files saved before.
constexpr const char* kFormat = "qor-ets2sim-project";
constexpr int kFormatVersion = 1;

// Being noreturn, it lets a function end on a fault without a return after it, as flag does.
[[noreturn]] void fail(const std::string& what) { throw Exception("project file: " + what); }

std::string utf8(const AnsiString& text) { return platform::cp1252ToUtf8(text); }

// A member of an object, or nullptr when absent.
const Value* member(const Value& object, const char* name) {
  // find gives end() also for a value that is no object. A bare 5 in the list of areas is thus not
  // refused here but by its reader, with ".areas[0].id is missing".
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

// An absent member gives the fallback as it is; a present one must be a whole number within T's
// range. The comparison is made in 64 bits before the cast, which would cut the value: 300 for a
// std::uint8_t is refused instead of becoming 44. A number written as 1.0 is refused too, as the
// JSON reader stores it as a floating-point value.
template <class T>
T number(const Value& object, const char* name, T fallback, const std::string& where) {
  const Value* v = member(object, name);
  if (!v) return fallback;
  if (!v->is_number_integer()) fail(where + "." + name + " is not a whole number");
  // A number beyond the signed range is stored unsigned; read as signed it would wrap.
  if (v->is_number_unsigned() &&
      v->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    fail(where + "." + name + " is out of range");
  const auto n = v->get<std::int64_t>();
  if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
    fail(where + "." + name + " is out of range");
  return static_cast<T>(n);
}

// Tests only that the member is there and leaves its kind and range to number, whose fallback T{}
// is then never taken.
template <class T>
T required(const Value& object, const char* name, const std::string& where) {
  if (!member(object, name)) fail(where + "." + name + " is missing");
  return number<T>(object, name, T{}, where);
}

// File contents and BLOBs: every byte, NUL included.
AnsiString bytesText(const Value& object, const char* name, const AnsiString& fallback, const std::string& where) {
  const Value* v = member(object, name);
  if (!v) return fallback;
  if (!v->is_string()) fail(where + "." + name + " is not a text");
  return platform::utf8ToCp1252(v->get<std::string>());
}

// Names and other texts: ETS2 keeps them as C strings, where a NUL would cut them short.
AnsiString text(const Value& object, const char* name, const AnsiString& fallback, const std::string& where) {
  // The conversion comes first, so the test sees the bytes that are kept. Blobs, the profile, the
  // ini text and the work files' contents go through bytesText directly and may hold a NUL.
  AnsiString value = bytesText(object, name, fallback, where);
  if (value.find('\0') != AnsiString::npos) fail(where + "." + name + " holds a NUL character");
  return value;
}

// Takes true and false, or a whole number, where everything but 0 counts as true. A text such as
// "true" is refused.
bool flag(const Value& object, const char* name, bool fallback, const std::string& where) {
  const Value* v = member(object, name);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number_integer()) return v->get<std::int64_t>() != 0;
  fail(where + "." + name + " is not a flag");
}

// An absent list gives one shared empty list, so the readers' loops need no case of their own for
// it. Otherwise the reference leads into object and lasts no longer than that does.
const Value& array(const Value& object, const char* name, const std::string& where) {
  static const Value empty = Value::array();
  const Value* v = member(object, name);
  if (!v) return empty;
  if (!v->is_array()) fail(where + "." + name + " is not a list");
  return *v;
}

// Extends a place by one step for the fault texts: ".devices[2]", "objects" and 0 give
// ".devices[2].objects[0]".
std::string at(const std::string& where, const char* name, std::size_t index) {
  return where + "." + name + "[" + std::to_string(index) + "]";
}

bool plainFileName(const std::string& name) {
  // The length 3 is given because the set of refused characters includes a NUL, at which a plain C
  // string would end. The backslash is refused along with the slash, so a name cannot step into a
  // folder in either notation.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// "1.1.3": area (0-15), line (0-15), device (0-255).
std::uint16_t parsePhysicalAddress(const std::string& textValue, const std::string& where) {
  // "1.1.3" becomes 1 << 12 | 1 << 8 | 3, which is 0x1103. digit tells whether the current part
  // has a digit yet: a dot needs one before it and so does the end, which refuses "1..3" and
  // "1.1.".
  unsigned parts[3] = {0, 0, 0};
  std::size_t part = 0;
  bool digit = false;
  for (unsigned char c : textValue) {
    if (platform::isDigit(c)) {
      parts[part] = parts[part] * 10 + (c - '0');
      // Tested after each digit, so a long row of digits is refused before the number can
      // overflow. Area and line are narrowed to 15 at the end.
      if (parts[part] > 255) fail(where + " is not a physical address");
      digit = true;
    } else if (c == '.' && digit && part < 2) {
      ++part;
      digit = false;
    } else {
      fail(where + " is not a physical address");
    }
  }
  if (part != 2 || !digit || parts[0] > 15 || parts[1] > 15) fail(where + " is not a physical address");
  return static_cast<std::uint16_t>(parts[0] << 12 | parts[1] << 8 | parts[2]);
}

// The reverse of parsePhysicalAddress: 0x1103 gives "1.1.3". Both faults and toJson use it, so a
// fault shows an address in the form the file has it.
std::string physicalAddressText(std::uint16_t a) {
  return std::to_string(a >> 12) + "." + std::to_string((a >> 8) & 15) + "." + std::to_string(a & 255);
}

std::string hexText(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned char, because a byte from 0x80 up could otherwise be negative and index
  // before the digits.
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The reverse of hexText: "1F0A" gives the two bytes 0x1F and 0x0A. Lower-case and upper-case
// digits are not told apart by position or length, so only an odd count or a character that is no
// hex digit is a fault; an empty text gives no bytes.
std::string fromHexText(const std::string& hex, const std::string& where) {
  if (hex.size() % 2) fail(where + " has an odd number of hex digits");
  std::string out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const auto hi = static_cast<unsigned char>(hex[i]), lo = static_cast<unsigned char>(hex[i + 1]);
    if (!platform::isHexDigit(hi) || !platform::isHexDigit(lo)) fail(where + " is not hex");
    out += static_cast<char>(platform::hexValue(hi) << 4 | platform::hexValue(lo));
  }
  return out;
}

std::string givenTwice(const std::string& memory, const std::string& first, const std::string& second,
                       std::uint32_t address) {
  // Both keys are quoted as the file has them, beside the address in one fixed form, because "100"
  // and "0100" are different keys for the same address.
  char at[16];
  std::snprintf(at, sizeof at, "0x%04X", static_cast<unsigned>(address));
  return memory + " gives the memory at " + at + " twice: under \"" + first + "\" and \"" + second + "\"";
}

// Reads a map such as {"0100": "1F0A"} into runs of bytes by start address. limit is the last
// address of the memory, not its size. An absent map gives no runs, and the runs returned neither
// share a byte nor leave the memory.
MemoryRuns memoryRuns(const Value& object, const char* name, std::uint32_t limit, const std::string& where) {
  MemoryRuns runs;
  const Value* v = member(object, name);
  if (!v) return runs;
  if (!v->is_object()) fail(where + "." + name + " is not a map of address to hex bytes");
  std::map<std::uint32_t, std::string> keys;  // the key each run was given under, by its address
  for (const auto& [key, value] : v->items()) {
    const std::string here = where + "." + name + "." + key;
    std::uint32_t address = 0;
    // Eight hex digits fill the 32 bits of address exactly, so the shift below loses none.
    if (key.empty() || key.size() > 8) fail(here + ": the address is not hex");
    for (unsigned char c : key) {
      if (!platform::isHexDigit(c)) fail(here + ": the address is not hex");
      address = address << 4 | static_cast<std::uint32_t>(platform::hexValue(c));
    }
    if (!value.is_string()) fail(here + " is not hex bytes");
    std::string bytes = fromHexText(value.get<std::string>(), here);
    // From an address up to the limit there is room for limit - address + 1 bytes: with the limit
    // 0x1FF, a run at 0x1FE may hold 2. The address is compared first, as the subtraction would
    // wrap for one beyond the limit, and the 64 bits keep the + 1 from overflowing.
    if (address > limit || bytes.size() > std::uint64_t{limit} - address + 1) {
      char range[24];
      std::snprintf(range, sizeof range, " (0x0000-0x%04X)", static_cast<unsigned>(limit));
      fail(here + " leaves the memory" + range);
    }
    // Found through keys before runs is touched, where the second run would replace the first.
    if (const auto [first, added] = keys.emplace(address, key); !added)
      fail(givenTwice(where + "." + name, first->second, key, address));
    runs[address] = std::move(bytes);
  }
  // A byte in two runs would take the value of one of them without a word.
  for (auto run = runs.begin(); run != runs.end() && std::next(run) != runs.end(); ++run) {
    // Neighbours are enough, as the map is in address order: a run that reaches over a later one
    // reaches over the next one first. Four bytes at 0x0100 end before 0x0104, so a run at 0x0104
    // passes and one at 0x0103 is refused.
    const auto next = std::next(run);
    if (run->first + run->second.size() > next->first)
      fail(givenTwice(where + "." + name, keys[run->first], keys[next->first], next->first));
  }
  return runs;
}

// The own address a device's BCU memory holds: its runs over the address's two bytes, else the device's address.
std::uint16_t ownAddressHeld(const BusDeviceConfig& device) {
  // Starts from the configured address and lets the memory override it byte by byte. For a device
  // at 1.1.3 (0x1103), a run that gives only the first byte, as 12, makes 0x1203, which is 1.2.3,
  // and check then refuses the device.
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(device.address >> 8), static_cast<std::uint8_t>(device.address)};
  for (const auto& [first, run] : device.bcuMemory)
    for (std::uint32_t k = 0; k < 2; ++k) {
      const std::uint32_t at = qormemory::kBcuOwnAddress + k;
      // The first comparison keeps at - first from wrapping for a run that begins after the byte.
      if (at >= first && at - first < run.size()) bytes[k] = static_cast<std::uint8_t>(run[at - first]);
    }
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Writes what memoryRuns reads: a run at 0x117 gets the key "0117". The map's order puts the keys
// in ascending order of address.
json memoryJson(const MemoryRuns& runs) {
  json out = json::object();
  for (const auto& [address, bytes] : runs) {
    char key[16];
    std::snprintf(key, sizeof key, "%04X", address);
    out[key] = hexText(bytes);
  }
  return out;
}

// The file's values as the reader needs them, built as they are read, within
// bounds that no project comes near, so that what a file costs stays a small
// multiple of its size whatever its shape: lists and objects at most
// kProjectMostNesting deep, at most kProjectMostValuesHeld values held at once. The
// elements of the project's lists (areas, devices, links, ...) are handed to
// their reader one by one as each is read, and let go: only the values of one
// element and the rest of the file are held. A key given twice in one object
// is refused, which the JSON reader would keep once without a word. A fault is
// named by its place, as the load's other faults are.
class ProjectValues {
 public:
  using ReadElement = void (*)(ProjectDatabase&, const Value&, const std::string&);
  // Ties a member of the top level to the function that reads one element of it.
  struct List {
    const char* name;
    ReadElement read;
  };

  ProjectValues(Value& root, ProjectDatabase& db, const List* lists, std::size_t listCount)
      : root_(root), db_(db), lists_(lists), listCount_(listCount) {
    // A level's element is the container of the next: no level moves while the file is read.
    levels_.reserve(kProjectMostNesting + 1);
  }

  // The first fault of an element, said once the file is read whole: a file that is no project, or no JSON, is
  // said as such first.
  const std::optional<Exception>& elementFault() const { return elementFault_; }

  // The JSON reader goes on as long as these calls return true, and they do so throughout: a fault
  // leaves the parse as an exception instead.
  bool null() { return put(Value(nullptr)); }
  bool boolean(bool b) { return put(Value(b)); }
  bool number_integer(Value::number_integer_t n) { return put(Value(n)); }
  bool number_unsigned(Value::number_unsigned_t n) { return put(Value(n)); }
  bool number_float(Value::number_float_t n, const std::string&) { return put(Value(n)); }
  bool string(std::string& s) { return put(Value(std::move(s))); }
  bool binary(Value::binary_t& b) { return put(Value(std::move(b))); }
  bool start_object(std::size_t) { return open(Value::object()); }
  bool start_array(std::size_t) { return open(Value::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    Level& here = levels_.back();
    // Set before the search for a twin, since path names the place by it; slot later appends the
    // value under the same key.
    here.key = std::move(k);
    // Members are appended without a search through those before them: a few are looked through, more are kept
    // in a set that tells a key given twice.
    const auto& members = here.container->get_ref<const Value::object_t&>();
    // Up to here a plain search is cheap. At the seventeenth key the sixteen members present go
    // into the set, and from then on one lookup per key keeps a large object from costing the
    // square of its members.
    constexpr std::size_t kLookedThrough = 16;
    bool twice = false;
    if (members.size() < kLookedThrough) {
      twice = std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.first == here.key; });
    } else {
      if (here.keys.empty())
        for (const auto& m : members) here.keys.insert(m.first);
      twice = !here.keys.insert(here.key).second;
    }
    if (twice) fail(path() + " is given twice");
    return true;
  }
  template <class JsonError>
  bool parse_error(std::size_t, const std::string&, const JsonError& error) {
    // The template keeps the error's own type. Thrown through a reference to a base class it would
    // be cut down to that base and miss fromJson's handler for parse_error, which needs the byte
    // position.
    throw error;
  }

 private:
  // One list or object that is still open; levels_ holds them from the top level inwards.
  // container points to root_, into the container one level up or to that level's element. It
  // stays valid because the outer level takes no new value while an inner one is open.
  struct Level {
    Value* container = nullptr;
    std::string key;                       // of an object: the member being read
    std::unordered_set<std::string> keys;  // of an object of many members: their keys
    std::size_t index = 0;                 // of a list: the elements begun
    ReadElement read = nullptr;            // of a project's list: the reader of each element, which is not held
    Value element;                         // of a project's list: the element being read
    std::size_t heldBeforeElement = 0;     // of a project's list: the values held before the element
  };

  // Where the value being read goes: its slot, made.
  Value* slot(Value&& value) {
    // Counts lists and objects as well as plain values, and is tested before the value is stored.
    // The values of an element that was let go are taken off again in elementRead, so a long list
    // of small elements stays within the bound.
    if (++held_ > kProjectMostValuesHeld)
      fail(path() + " is one value more than the " + std::to_string(kProjectMostValuesHeld) +
           " a project holds at once, in one element of its lists or outside them");
    // No open level means this is the value of the whole file.
    if (levels_.empty()) {
      // Refused before anything is held.
      if (!value.is_object()) fail("the top level is not an object");
      root_ = std::move(value);
      return &root_;
    }
    Level& here = levels_.back();
    if (here.container->is_object()) {
      // Appended straight to the members, without the search that operator[] makes; key has
      // already refused a name given twice.
      auto& members = here.container->get_ref<Value::object_t&>();
      members.emplace_back(here.key, std::move(value));
      return &members.back().second;
    }
    // Raised only after the bound was tested, as path takes the count for the index of the value
    // about to begin.
    ++here.index;
    if (here.read) {
      // held_ counts this element already, hence the - 1. With 10 values held before it, held_ is
      // 11 here, and elementRead sets it back to 10 however many values the element came to hold.
      here.heldBeforeElement = held_ - 1;
      here.element = std::move(value);
      return &here.element;
    }
    // The pointer to the new last element serves as the container of the next level, and is done
    // with before the list takes another element.
    here.container->push_back(std::move(value));
    return &here.container->back();
  }

  // A plain value is complete at once. When it stands directly in a project's list it goes to the
  // reader right away, which refuses it for its missing members.
  bool put(Value&& value) {
    slot(std::move(value));
    if (!levels_.empty() && levels_.back().read) elementRead(levels_.back());
    return true;
  }

  bool open(Value&& kind) {
    // Tested before the value is made. It also keeps levels_ within the room reserved in the
    // constructor, on which the pointers to element rely.
    if (levels_.size() >= kProjectMostNesting)
      fail(path() + " lies deeper than the " + std::to_string(kProjectMostNesting) +
           " lists and objects a project has at most");
    // Asked before kind is moved into its slot.
    const bool list = kind.is_array();
    Value* made = slot(std::move(kind));
    Level level;
    level.container = made;
    // A member of the top level that is one of the project's lists.
    if (list && levels_.size() == 1)
      for (std::size_t i = 0; i < listCount_; ++i)
        if (levels_.front().key == lists_[i].name) level.read = lists_[i].read;
    // Pushed after slot has run, because slot stores the value in the level that was innermost
    // until now.
    levels_.push_back(std::move(level));
    return true;
  }

  bool close() {
    // The level goes first, so that back() is the one the closed value belongs to. If that is a
    // project's list, the closed value was one of its elements and is now complete.
    levels_.pop_back();
    if (!levels_.empty() && levels_.back().read) elementRead(levels_.back());
    return true;
  }

  // The element just read goes to its reader and is let go.
  void elementRead(Level& list) {
    // After the first fault the remaining elements are still parsed, so a syntax fault further on
    // is found, but they are no longer read into the database.
    if (!elementFault_) {
      try {
        // The top level's key is the name of the list, and index has counted this element already:
        // the third device has index 3 and is named ".devices[2]".
        list.read(db_, list.element, "." + levels_.front().key + "[" + std::to_string(list.index - 1) + "]");
      } catch (const Exception& e) {
        // Kept instead of thrown: fromJson throws it after it has looked at the format and the
        // version.
        elementFault_ = e;
      }
    }
    // Assigning an empty value frees the element before the next one is built.
    list.element = Value();
    held_ = list.heldBeforeElement;
  }

  // The place of the value being read: in a list, the element after those begun.
  std::string path() const {
    std::string out;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
      const Level& level = levels_[i];
      // An outer list has already counted the element the place lies in, so 1 comes off; the
      // innermost has not counted the value to come. With 3 devices begun and no object yet, the
      // place is ".devices[2].objects[0]".
      const std::size_t index = i + 1 == levels_.size() ? level.index : level.index - 1;
      out += level.container->is_object() ? "." + level.key : "[" + std::to_string(index) + "]";
    }
    return out;
  }

  // Receives the members outside the project's lists. The lists themselves remain in it as empty
  // arrays, as their elements went to the readers.
  Value& root_;
  ProjectDatabase& db_;
  const List* lists_;
  std::size_t listCount_;
  std::vector<Level> levels_;
  // The values held now, lists and objects included.
  std::size_t held_ = 0;
  std::optional<Exception> elementFault_;
};

// Like the other readers, it looks at the fields of its own element alone. Whether an id is used
// twice, or names a record that exists, is left to check, because the record named may come later
// in the file.
void readArea(ProjectDatabase& db, const Value& a, const std::string& w) {
  db.areas.push_back(
      {required<std::int32_t>(a, "id", w), number<std::int16_t>(a, "number", 0, w), text(a, "name", "", w)});
}

void readLine(ProjectDatabase& db, const Value& l, const std::string& w) {
  db.lines.push_back({required<std::int32_t>(l, "id", w), required<std::int32_t>(l, "area", w),
                      number<std::int32_t>(l, "number", 0, w), text(l, "name", "", w)});
}

void readProgram(ProjectDatabase& db, const Value& p, const std::string& w) {
  Program program;
  program.id = required<std::int32_t>(p, "id", w);
  program.name = text(p, "name", "", w);
  const Value& parameters = array(p, "parameters", w);
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const std::string pw = at(w, "parameters", k);
    program.parameters.push_back({required<std::int32_t>(parameters[k], "id", pw), text(parameters[k], "name", "", pw),
                                  number<std::int32_t>(parameters[k], "displayOrder", 0, pw)});
  }
  const Value& objects = array(p, "commObjects", w);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const std::string ow = at(w, "commObjects", k);
    CommObject o;
    o.id = required<std::int32_t>(objects[k], "id", ow);
    // 0, also the value when the member is absent, ties the object to no parameter: check then
    // skips the test of the parameter, and inUse counts the object as in use whatever the device's
    // parameters are.
    o.parameterId = number<std::int32_t>(objects[k], "parameter", 0, ow);
    o.parameterValue = number<std::int32_t>(objects[k], "parameterValue", 0, ow);
    o.number = required<std::int16_t>(objects[k], "number", ow);
    o.name = text(objects[k], "name", "", ow);
    o.function = text(objects[k], "function", "", ow);
    // The type only has to fit a byte here; check narrows it to at most 15.
    o.typeCode = number<std::uint8_t>(objects[k], "type", 0, ow);
    o.extra = number<std::int32_t>(objects[k], "extra", 0, ow);
    program.commObjects.push_back(std::move(o));
  }
  db.programs.push_back(std::move(program));
}

// The device's line and program are taken as bare ids. Its list of objects may be shorter than its
// program's, or absent: completeDeviceObjects adds what is missing at the end of the load.
void readDevice(ProjectDatabase& db, const Value& d, const std::string& w) {
  Device device;
  device.id = required<std::int32_t>(d, "id", w);
  device.lineId = required<std::int32_t>(d, "line", w);
  device.programId = required<std::int32_t>(d, "program", w);
  device.number = number<std::uint8_t>(d, "number", 0, w);
  device.name = text(d, "name", "", w);
  device.description = text(d, "description", "", w);
  device.blob = bytesText(d, "blob", "", w);
  const Value& parameters = array(d, "parameters", w);
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const std::string pw = at(w, "parameters", k);
    device.parameters.push_back(
        {required<std::int32_t>(parameters[k], "id", pw), required<std::int32_t>(parameters[k], "parameter", pw),
         number<std::int32_t>(parameters[k], "value", 0, pw), text(parameters[k], "text", "", pw)});
  }
  const Value& objects = array(d, "objects", w);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    const std::string ow = at(w, "objects", k);
    const Value& o = objects[k];
    DeviceObject object;
    object.id = required<std::int32_t>(o, "id", ow);
    object.commObjectId = required<std::int32_t>(o, "commObject", ow);
    object.number = number<std::int16_t>(o, "number", 0, ow);
    object.typeCode = number<std::int16_t>(o, "type", 0, ow);
    // The fallback is the value a new DeviceObject starts with, not false, so a file may name only
    // the flags that differ from it.
    object.commFlag = flag(o, "comm", object.commFlag, ow);
    object.readFlag = flag(o, "read", object.readFlag, ow);
    object.writeFlag = flag(o, "write", object.writeFlag, ow);
    object.transmitFlag = flag(o, "transmit", object.transmitFlag, ow);
    object.updateFlag = flag(o, "update", object.updateFlag, ow);
    object.visible = flag(o, "visible", object.visible, ow);
    device.objects.push_back(object);
  }
  db.devices.push_back(std::move(device));
}

void readMainGroup(ProjectDatabase& db, const Value& g, const std::string& w) {
  // The file nests the groups, the database keeps three flat lists: a middle group gets the id of
  // the main group it stood in, a sub group that of its middle group. toJson builds the nesting
  // again from these ids.
  MainGroup main{required<std::int32_t>(g, "id", w), required<std::int32_t>(g, "number", w), text(g, "name", "", w)};
  db.mainGroups.push_back(main);
  const Value& middles = array(g, "middle", w);
  for (std::size_t k = 0; k < middles.size(); ++k) {
    const std::string mw = at(w, "middle", k);
    MiddleGroup middle{required<std::int32_t>(middles[k], "id", mw), main.id,
                       required<std::int32_t>(middles[k], "number", mw), text(middles[k], "name", "", mw)};
    db.middleGroups.push_back(middle);
    const Value& subs = array(middles[k], "sub", mw);
    for (std::size_t s = 0; s < subs.size(); ++s) {
      const std::string sw = at(mw, "sub", s);
      // An absent type becomes -1, the one value below 0 that check accepts for a sub group.
      db.subGroups.push_back({required<std::int32_t>(subs[s], "id", sw), middle.id,
                              required<std::int32_t>(subs[s], "number", sw), text(subs[s], "name", "", sw),
                              number<std::int16_t>(subs[s], "type", -1, sw)});
    }
  }
}

void readLink(ProjectDatabase& db, const Value& l, const std::string& w) {
  // The file's flag is stored as the number 1 or 0; toJson and groupAddressText take a value above
  // 0 as sending.
  db.links.push_back({required<std::int32_t>(l, "id", w), required<std::int32_t>(l, "subGroup", w),
                      required<std::int32_t>(l, "deviceObject", w),
                      static_cast<std::int16_t>(flag(l, "send", false, w) ? 1 : 0)});
}

void readBusDevice(ProjectDatabase& db, const Value& b, const std::string& w) {
  const Value* address = member(b, "address");
  // The address is a text such as "1.1.3"; a number in its place is refused with the same words as
  // a missing one.
  if (!address || !address->is_string()) fail(w + ".address is missing");
  BusDeviceConfig config;
  config.address = parsePhysicalAddress(address->get<std::string>(), w + ".address");
  // A reference into config, so the assignments below fill the record itself. The fallback is the
  // value a new QorIdentity holds, and the file replaces just the members it names.
  QorIdentity& id = config.identity;
  id.maskVersion = number<std::uint16_t>(b, "maskVersion", id.maskVersion, w);
  id.moduleNumber = number<std::uint8_t>(b, "moduleNumber", id.moduleNumber, w);
  id.typeNumber = number<std::uint16_t>(b, "typeNumber", id.typeNumber, w);
  id.deviceVersion = number<std::uint8_t>(b, "deviceVersion", id.deviceVersion, w);
  id.syncRate = number<std::uint8_t>(b, "syncRate", id.syncRate, w);
  id.configDes = number<std::uint8_t>(b, "configDes", id.configDes, w);
  id.firmwareVersion = number<std::uint16_t>(b, "firmwareVersion", id.firmwareVersion, w);
  id.typeDataNumber = number<std::uint16_t>(b, "typeDataNumber", id.typeDataNumber, w);
  id.softwareId = number<std::uint8_t>(b, "softwareId", id.softwareId, w);
  id.hardwareId = number<std::uint8_t>(b, "hardwareId", id.hardwareId, w);
  // Read without regard to the address above; that the memory agrees with it is tested in check.
  config.bcuMemory = memoryRuns(b, "bcuMemory", qormemory::kBcuMemoryLast, w);
  config.userMemory = memoryRuns(b, "userMemory", qormemory::kUserMemoryLast, w);
  db.busDevices.push_back(std::move(config));
}

// The names under which the top level's lists are found while the file is parsed; fromJson also
// goes through them to refuse a member that is no list. A new list needs an entry here and its
// counterpart in toJson.
constexpr ProjectValues::List kLists[] = {
    {"areas", readArea},       {"lines", readLine}, {"programs", readProgram}, {"devices", readDevice},
    {"groups", readMainGroup}, {"links", readLink}, {"bus", readBusDevice},
};

}  // namespace

// Either returns a database that has passed check, its device objects completed, or throws; a
// half-read project does not get out. The order of the tests below decides which fault is named
// when a file has several.
ProjectDatabase ProjectDatabase::fromJson(const std::string& textValue) {
  ProjectDatabase db;
  Value root;
  ProjectValues values(root, db, kLists, std::size(kLists));
  try {
    Value::sax_parse(textValue, &values);
  } catch (const Value::parse_error& e) {
    // Where a person finds the fault in an editor: its line, and its column in letters.
    const std::size_t at = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, textValue.size());
    // The search starts one byte before the fault, so a line feed that is itself the fault belongs
    // to the line it ends.
    const std::size_t lineStart = textValue.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
    const auto line = 1 + std::count(textValue.begin(), textValue.begin() + static_cast<std::ptrdiff_t>(from), '\n');
    // The later bytes of a UTF-8 character have 10 as their top bits and are left out, so an
    // umlaut counts as one column.
    const auto column = 1 + std::count_if(textValue.begin() + static_cast<std::ptrdiff_t>(from),
                                          textValue.begin() + static_cast<std::ptrdiff_t>(at),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    fail("not JSON at line " + std::to_string(line) + ", column " + std::to_string(column));
  } catch (const Value::exception&) {
    fail("not JSON");
  }
  if (!root.is_object()) fail("the top level is not an object");
  // Asked before the elements' faults are thrown, so a JSON file of another kind is told by its
  // format and not by some member its lists lack.
  if (text(root, "format", "", "") != kFormat) fail("\"format\" is not \"" + std::string(kFormat) + "\"");
  if (number<int>(root, "version", 0, "") != kFormatVersion) fail("unknown \"version\"");
  if (values.elementFault()) throw *values.elementFault();
  // A project's list that is something else.
  for (const ProjectValues::List& list : kLists) array(root, list.name, "");

  // Without this member, db.ets stays as a new database has it; within it, an absent version,
  // folder or module name keeps its default as well.
  if (const Value* e = member(root, "ets")) {
    if (!e->is_object()) fail("ets is not an object");
    auto& f = db.ets;
    f.version = number<int>(*e, "version", f.version, "ets");
    f.workDir = text(*e, "workDir", f.workDir, "ets");
    f.libraryDir = text(*e, "libraryDir", f.libraryDir, "ets");
    f.moduleName = text(*e, "moduleName", f.moduleName, "ets");
    f.firstNumber = number<std::uint16_t>(*e, "firstNumber", 0, "ets");
    f.secondNumber = number<std::uint16_t>(*e, "secondNumber", 0, "ets");
    const Value& version = array(*e, "fileVersion", "ets");
    if (!version.empty()) {
      // Four numbers or none: an absent or empty list leaves fileVersion as it is.
      if (version.size() != 4) fail("ets.fileVersion needs four numbers");
      for (std::size_t i = 0; i < 4; ++i) {
        // The JSON reader stores a whole number without a sign as unsigned, so this one test
        // refuses -1, 1.5 and a text alike.
        if (!version[i].is_number_unsigned() || version[i].get<std::uint64_t>() > 0xFFFF)
          fail("ets.fileVersion holds 16-bit numbers");
        f.fileVersion[i] = version[i].get<std::uint16_t>();
      }
    }
    f.profile = bytesText(*e, "profile", "", "ets");
    f.etsIni = bytesText(*e, "etsIni", "", "ets");
    if (const Value* files = member(*e, "workFiles")) {
      if (!files->is_object()) fail("ets.workFiles is not an object");
      for (const auto& [name, content] : files->items()) {
        // The contents may be any bytes. The names become file names, and check refuses one that
        // is not plain.
        f.workFiles[name] = bytesText(*files, name.c_str(), "", "ets.workFiles");
      }
    }
  }
  if (const Value* p = member(root, "project")) {
    if (!p->is_object()) fail("project is not an object");
    // The project may be absent as a whole, but one that is there needs its id.
    db.projectId = required<std::int32_t>(*p, "id", "project");
    db.projectName = text(*p, "name", "", "project");
  }
  // The order matters: completeDeviceObjects looks up each device's program with at(), which would
  // throw its own kind of exception for a program that check had not yet refused.
  db.check();
  db.completeDeviceObjects();
  return db;
}

ProjectDatabase ProjectDatabase::load(const std::string& path) {
  try {
    std::string content;
    try {
      // The size limit is passed along with the path, so a file that is too large comes back as a
      // FileError, which readFault words.
      content = platform::readNamedFile(path, kProjectFileMaxBytes);
    } catch (const platform::FileError& e) {
      throw Exception("project file " + path + " cannot be read: " + readFault(e));
    }
    try {
      // The inner handler puts the path before a fault of the content, which begins with "project
      // file: " already; so a bad file gives "PATH: project file: " and the reason.
      return fromJson(content);
    } catch (const Exception& e) {
      throw Exception(path + ": " + e.Message);
    }
  } catch (const std::bad_alloc&) {
    // What was held for the file is let go by now.
    throw Exception("project file " + path + " cannot be read: there is not enough memory");
  }
}

// The names and the nesting written here have to match what the readers ask for. Texts are turned
// from CP1252 to UTF-8, the reverse of bytesText.
std::string ProjectDatabase::toJson() const {
  json root = json::object();
  root["format"] = kFormat;
  root["version"] = kFormatVersion;
  // An ordered_json object keeps its members in a vector, so a new member of root may move the
  // ones before it. Each section is therefore finished before the next is added, and its reference
  // is not used after that.
  json& e = root["ets"];
  e["version"] = ets.version;
  e["workDir"] = utf8(ets.workDir);
  e["libraryDir"] = utf8(ets.libraryDir);
  e["moduleName"] = utf8(ets.moduleName);
  e["firstNumber"] = ets.firstNumber;
  e["secondNumber"] = ets.secondNumber;
  e["fileVersion"] = ets.fileVersion;
  e["profile"] = utf8(ets.profile);
  e["etsIni"] = utf8(ets.etsIni);
  json& files = e["workFiles"] = json::object();
  for (const auto& [name, content] : ets.workFiles) files[name] = utf8(content);
  root["project"] = {{"id", projectId}, {"name", utf8(projectName)}};
  json& as = root["areas"] = json::array();
  for (const auto& a : areas) as.push_back({{"id", a.id}, {"number", a.number}, {"name", utf8(a.name)}});
  json& ls = root["lines"] = json::array();
  for (const auto& l : lines)
    ls.push_back({{"id", l.id}, {"area", l.areaId}, {"number", l.number}, {"name", utf8(l.name)}});
  json& ps = root["programs"] = json::array();
  for (const auto& p : programs) {
    json program = {
        {"id", p.id}, {"name", utf8(p.name)}, {"parameters", json::array()}, {"commObjects", json::array()}};
    // The two lists were made empty above, so a program without parameters still has them in the
    // file.
    for (const auto& q : p.parameters)
      program["parameters"].push_back({{"id", q.id}, {"name", utf8(q.name)}, {"displayOrder", q.displayOrder}});
    for (const auto& o : p.commObjects)
      program["commObjects"].push_back({{"id", o.id},
                                        {"parameter", o.parameterId},
                                        {"parameterValue", o.parameterValue},
                                        {"number", o.number},
                                        {"name", utf8(o.name)},
                                        {"function", utf8(o.function)},
                                        {"type", o.typeCode},
                                        {"extra", o.extra}});
    ps.push_back(std::move(program));
  }
  json& ds = root["devices"] = json::array();
  for (const auto& d : devices) {
    json device = {{"id", d.id},
                   {"line", d.lineId},
                   {"program", d.programId},
                   {"number", d.number},
                   {"name", utf8(d.name)},
                   {"description", utf8(d.description)},
                   {"blob", utf8(d.blob)},
                   {"parameters", json::array()},
                   {"objects", json::array()}};
    for (const auto& q : d.parameters)
      device["parameters"].push_back(
          {{"id", q.id}, {"parameter", q.parameterId}, {"value", q.value}, {"text", utf8(q.text)}});
    for (const auto& o : d.objects)
      device["objects"].push_back({{"id", o.id},
                                   {"commObject", o.commObjectId},
                                   {"number", o.number},
                                   {"type", o.typeCode},
                                   {"comm", o.commFlag},
                                   {"read", o.readFlag},
                                   {"write", o.writeFlag},
                                   {"transmit", o.transmitFlag},
                                   {"update", o.updateFlag},
                                   {"visible", o.visible}});
    ds.push_back(std::move(device));
  }
  json& gs = root["groups"] = json::array();
  for (const auto& m : mainGroups) {
    json main = {{"id", m.id}, {"number", m.number}, {"name", utf8(m.name)}, {"middle", json::array()}};
    // Each main group goes through the whole list of middle groups and each match through the
    // whole list of sub groups, which keeps the lists' order within a parent. A group whose parent
    // is not there would not be written; check makes sure the parents exist.
    for (const auto& mi : middleGroups) {
      if (mi.mainGroupId != m.id) continue;
      json middle = {{"id", mi.id}, {"number", mi.number}, {"name", utf8(mi.name)}, {"sub", json::array()}};
      for (const auto& s : subGroups)
        if (s.middleGroupId == mi.id)
          middle["sub"].push_back({{"id", s.id}, {"number", s.number}, {"name", utf8(s.name)}, {"type", s.typeCode}});
      main["middle"].push_back(std::move(middle));
    }
    gs.push_back(std::move(main));
  }
  json& lk = root["links"] = json::array();
  // The number becomes a flag again: above 0 is true, anything else false.
  for (const auto& l : links)
    lk.push_back(
        {{"id", l.id}, {"subGroup", l.subGroupId}, {"deviceObject", l.deviceObjectId}, {"send", l.sendFlag > 0}});
  json& bs = root["bus"] = json::array();
  for (const auto& b : busDevices) {
    const QorIdentity& id = b.identity;
    // Written as text, since readBusDevice accepts no number here.
    bs.push_back({{"address", physicalAddressText(b.address)},
                  {"maskVersion", id.maskVersion},
                  {"moduleNumber", id.moduleNumber},
                  {"typeNumber", id.typeNumber},
                  {"deviceVersion", id.deviceVersion},
                  {"syncRate", id.syncRate},
                  {"configDes", id.configDes},
                  {"firmwareVersion", id.firmwareVersion},
                  {"typeDataNumber", id.typeDataNumber},
                  {"softwareId", id.softwareId},
                  {"hardwareId", id.hardwareId},
                  {"bcuMemory", memoryJson(b.bcuMemory)},
                  {"userMemory", memoryJson(b.userMemory)}});
  }
  return root.dump(2) + "\n";
}

// toJson has run to its end before the write begins, so an exception in it leaves the file as it
// was. check is not run here.
void ProjectDatabase::save(const std::string& path) const { platform::writeFileAtomically(path, toJson()); }

namespace {

// Ids found by a binary search in a sorted list, each with the place of its
// record: a check of a project costs what sorting its ids does.
class IdIndex {
 public:
  // Entries stand in the order of their records until seal sorts them; find gives right answers
  // only after that.
  void add(std::int32_t id, std::size_t place) { entries_.emplace_back(id, place); }
  // Sorted once all are added; a kind's ids that are not each positive and
  // once are refused, the first in the records' order named as before.
  void seal(const char* kind) {
    // The copy keeps the records' order, which the sort below loses and the search for the first
    // fault needs.
    const std::vector<std::pair<std::int32_t, std::size_t>> inOrder = entries_;
    std::sort(entries_.begin(), entries_.end());
    // After the sort the smallest id is in front, so one comparison covers them all.
    const bool positive = entries_.empty() || entries_.front().first > 0;
    const auto same = [](const auto& x, const auto& y) { return x.first == y.first; };
    // The usual way out: in sorted order an id used twice stands beside its twin, so the set below
    // is built just to name a fault.
    if (positive && std::adjacent_find(entries_.begin(), entries_.end(), same) == entries_.end()) return;
    // Goes through the records again in their own order. The ids 5, 3, 5 sort to 3, 5, 5, which
    // shows a twin, and this loop then stops at the third record with "id 5 is used twice".
    std::set<std::int32_t> seen;
    for (const auto& [id, place] : inOrder) {
      if (id <= 0) fail(std::string(kind) + " id " + std::to_string(id) + " is not positive");
      if (!seen.insert(id).second) fail(std::string(kind) + " id " + std::to_string(id) + " is used twice");
    }
  }
  // The place of the record with the id; nullopt when there is none.
  std::optional<std::size_t> find(std::int32_t id) const {
    // An entry with the id has a place of 0 or more, so the pair (id, 0) is not beyond it and
    // lower_bound stops right there. If the id is missing it stops at a greater one or at the end.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(id, std::size_t{0}));
    if (it == entries_.end() || it->first != id) return std::nullopt;
    return it->second;
  }
  bool has(std::int32_t id) const { return find(id).has_value(); }

 private:
  std::vector<std::pair<std::int32_t, std::size_t>> entries_;
};

// The index of one list, its ids proved positive and unique; the place stored is the record's
// position in the list.
template <class Records>
IdIndex idsOf(const char* kind, const Records& records) {
  IdIndex ids;
  for (std::size_t i = 0; i < records.size(); ++i) ids.add(records[i].id, i);
  ids.seal(kind);
  return ids;
}

}  // namespace

// Changes nothing and throws at the first fault. An index is sealed before the first lookup in it,
// so the sections build on one another: areas before lines, programs and lines before devices,
// groups and device objects before links.
void ProjectDatabase::check() const {
  // Area and line are four bits each of a physical address.
  const IdIndex areaIds = idsOf("area", areas);
  for (const auto& a : areas)
    if (a.number < 0 || a.number > 15) fail("area " + std::to_string(a.id) + " has a number beyond 15");
  const IdIndex lineIds = idsOf("line", lines);
  for (const auto& l : lines) {
    if (l.number < 0 || l.number > 15) fail("line " + std::to_string(l.id) + " has a number beyond 15");
    if (!areaIds.has(l.areaId)) fail("line " + std::to_string(l.id) + " names an unknown area");
  }
  const IdIndex programIds = idsOf("program", programs);
  // Parameters and communication objects by id, each with the place of its program.
  IdIndex parameterIds, commIds;
  // The place is that of the program, not of the parameter or object. One lookup thus tells both
  // whether an id exists and whose it is, and the ids have to be unique across all programs.
  for (std::size_t i = 0; i < programs.size(); ++i) {
    for (const auto& q : programs[i].parameters) parameterIds.add(q.id, i);
    for (const auto& o : programs[i].commObjects) commIds.add(o.id, i);
  }
  parameterIds.seal("parameter");
  commIds.seal("communication object");
  for (std::size_t i = 0; i < programs.size(); ++i) {
    for (const auto& o : programs[i].commObjects) {
      if (o.typeCode > 15) fail("communication object " + std::to_string(o.id) + " has an unknown type");
      // Compares the owner found with this program. An object of program 0 that names a parameter
      // of program 1 finds 1 and is refused, and an id that exists nowhere gives nullopt, which is
      // unequal as well.
      if (o.parameterId != 0 && parameterIds.find(o.parameterId) != i)
        fail("communication object " + std::to_string(o.id) + " names a parameter of no program of its own");
    }
  }
  // Called for its test of the ids; the index is not needed further on.
  idsOf("device", devices);
  IdIndex deviceParameterIds, deviceObjectIds;
  for (std::size_t i = 0; i < devices.size(); ++i) {
    // Device objects are numbered across all devices, because a link names its object by the id
    // alone, without the device.
    for (const auto& q : devices[i].parameters) deviceParameterIds.add(q.id, i);
    for (const auto& o : devices[i].objects) deviceObjectIds.add(o.id, i);
  }
  for (const auto& d : devices) {
    // Kept as an optional, to be compared directly with what the other indexes find: an unknown
    // id, nullopt there, differs from it as much as a foreign one.
    const std::optional<std::size_t> p = programIds.find(d.programId);
    if (!p) fail("device " + std::to_string(d.id) + " names an unknown program");
    if (!lineIds.has(d.lineId)) fail("device " + std::to_string(d.id) + " names an unknown line");
    for (const auto& q : d.parameters)
      if (parameterIds.find(q.parameterId) != p)
        fail("device parameter " + std::to_string(q.id) + " names a parameter of another program");
    // A device holds one device object for each object of its program: through a twin, a link the user
    // removes would stay.
    std::map<std::int32_t, std::int32_t> objectOf;  // communication object -> device object
    for (const auto& o : d.objects) {
      // Tested before the twin is looked for, so the object named in that fault is known to exist.
      if (commIds.find(o.commObjectId) != p)
        fail("device object " + std::to_string(o.id) + " names an object of another program");
      if (const auto [first, added] = objectOf.emplace(o.commObjectId, o.id); !added) {
        // Not null: the id was just found among the objects of the device's program.
        const CommObject* c = commObject(o.commObjectId);
        fail("device objects " + std::to_string(first->second) + " and " + std::to_string(o.id) + " of device " +
             std::to_string(d.id) + " are both object " + std::to_string(c->number) + " (communication object " +
             std::to_string(c->id) + ")");
      }
    }
  }
  deviceParameterIds.seal("device parameter");
  deviceObjectIds.seal("device object");
  // ETS2 holds a group address once: a group of the same number in the same place is a twin, whose links the
  // user would not reach through the address.
  IdIndex groupIds;
  // Main, middle and sub groups share one range of ids, so all three go into one index;
  // nextGroupId keeps to the same rule.
  for (const auto& m : mainGroups) groupIds.add(m.id, 0);
  for (const auto& m : middleGroups) groupIds.add(m.id, 0);
  for (const auto& s : subGroups) groupIds.add(s.id, 0);
  groupIds.seal("group");
  // Filled level by level, so each level finds the numbers of its parents ready for the texts of
  // the faults.
  std::map<std::int32_t, std::int32_t> mainNumber;                         // main group -> its number
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> middleOf;  // middle group -> main group, number
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> numbered;  // (place, number) -> group
  // The place is 0 for a main group and the parent's id for the others. Ids are positive and
  // unique across the three levels by now, so one map serves all of them: number 3 under main
  // group 1 is (1, 3), and number 3 under middle group 2 is (2, 3).
  const auto twin = [&](const char* kinds, std::int32_t place, std::int32_t number, std::int32_t id,
                        const std::string& both) {
    if (const auto [first, added] = numbered.emplace(std::make_pair(place, number), id); !added)
      fail(std::string(kinds) + " " + std::to_string(first->second) + " and " + std::to_string(id) + " are both " +
           both);
  };
  for (const auto& m : mainGroups) {
    if (m.number < 0 || m.number > 15) fail("main group " + std::to_string(m.id) + " has a number beyond 15");
    twin("main groups", 0, m.number, m.id, "main group " + std::to_string(m.number));
    mainNumber[m.id] = m.number;
  }
  for (const auto& m : middleGroups) {
    if (m.number < 0 || m.number > 7) fail("middle group " + std::to_string(m.id) + " has a number beyond 7");
    const auto main = mainNumber.find(m.mainGroupId);
    if (main == mainNumber.end()) fail("middle group " + std::to_string(m.id) + " names an unknown main group");
    twin("middle groups", m.mainGroupId, m.number, m.id,
         "middle group " + std::to_string(main->second) + "/" + std::to_string(m.number));
    // Keeps the main group's number, not its id, since a group address is written with numbers.
    middleOf[m.id] = {main->second, m.number};
  }
  // Separate from groupIds, because a link has to name a sub group and the id of a main or middle
  // group must not pass. Sealing it sorts it for the lookups below.
  IdIndex subGroupIds;
  for (const auto& s : subGroups) {
    subGroupIds.add(s.id, 0);
    if (s.number < 0 || s.number > 255) fail("sub group " + std::to_string(s.id) + " has a number beyond 255");
    if (s.typeCode < -1 || s.typeCode > 15) fail("sub group " + std::to_string(s.id) + " has an unknown type");
    const auto middle = middleOf.find(s.middleGroupId);
    if (middle == middleOf.end()) fail("sub group " + std::to_string(s.id) + " names an unknown middle group");
    twin("sub groups", s.middleGroupId, s.number, s.id,
         "the group address " + std::to_string(middle->second.first) + "/" + std::to_string(middle->second.second) +
             "/" + std::to_string(s.number));
  }
  subGroupIds.seal("group");
  // ETS2 links an object to a group address once: a second record would stay behind when the link goes.
  idsOf("link", links);
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> linked;
  for (const auto& l : links) {
    if (!subGroupIds.has(l.subGroupId)) fail("link " + std::to_string(l.id) + " names an unknown sub group");
    if (!deviceObjectIds.has(l.deviceObjectId))
      fail("link " + std::to_string(l.id) + " names an unknown device object");
    // The key is the pair of object and group. One object may have many groups and one group many
    // objects, but the same pair comes only once.
    const auto [first, added] = linked.emplace(std::make_pair(l.deviceObjectId, l.subGroupId), l.id);
    if (!added)
      fail("links " + std::to_string(first->second) + " and " + std::to_string(l.id) + " both link device object " +
           std::to_string(l.deviceObjectId) + " to sub group " + std::to_string(l.subGroupId));
  }
  std::set<std::uint16_t> addresses;
  for (const auto& b : busDevices) {
    // Compared as 16-bit words, so two spellings of one address, such as "1.1.3" and "1.1.03", are
    // the same device.
    if (!addresses.insert(b.address).second) fail("two bus devices at " + physicalAddressText(b.address));
    // The line knows a device by the address its memory holds: the read-out names its image by it.
    if (const std::uint16_t own = ownAddressHeld(b); own != b.address)
      fail("the bus device at " + physicalAddressText(b.address) + " holds " + physicalAddressText(own) +
           " as its own address (BCU memory 0x117-0x118)");
  }
  for (const AnsiString* dir : {&ets.workDir, &ets.libraryDir, &ets.moduleName})
    if (dir->size() > 255) fail("ets texts are limited to 255 characters");
  // ETS2's folders and the module's profile lie under the base folder; nothing
  // of the project may name a file outside it.
  for (const AnsiString* dir : {&ets.workDir, &ets.libraryDir}) {
    // Split into its parts, so that only a part that is exactly ".." is refused: "a..b" passes,
    // while "a/../b" is refused even though it would end up inside.
    const std::filesystem::path path(*dir);
    if (path.is_absolute() || dir->find('\0') != AnsiString::npos ||
        std::any_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; }))
      fail("the ETS2 folder \"" + *dir + "\" leaves the base folder");
  }
  // Refuses an empty module name as well, so a project without one does not load.
  if (!plainFileName(ets.moduleName)) fail("module name \"" + ets.moduleName + "\" is not a plain file name");
  for (const auto& [name, content] : ets.workFiles) {
    if (!plainFileName(name)) fail("work file \"" + name + "\" is not a plain file name");
  }
}

// Gives each device an object for every communication object of its program that it has none for.
// Needs a database that has passed check; with all objects present it changes nothing.
void ProjectDatabase::completeDeviceObjects() {
  // Taken once and counted on over all devices: if the highest id is 40, the first two objects
  // added get 41 and 42, even on different devices.
  std::int32_t next = nextDeviceObjectId();
  std::map<std::int32_t, const Program*> programOf;
  // The pointers stay valid because the list of programs is not changed here.
  for (const Program& p : programs) programOf.emplace(p.id, &p);
  for (auto& d : devices) {
    const Program* p = programOf.at(d.programId);
    std::set<std::int32_t> held;
    for (const DeviceObject& o : d.objects) held.insert(o.commObjectId);
    for (const auto& c : p->commObjects) {
      if (held.count(c.id) != 0) continue;
      // The number and type come from the program; the flags stay as a new DeviceObject has them.
      DeviceObject o;
      o.id = next++;
      o.commObjectId = c.id;
      o.number = c.number;
      o.typeCode = c.typeCode;
      d.objects.push_back(o);
    }
  }
}

namespace {
// The return type follows Vec, so a const list gives a pointer to const and one template serves
// both kinds of lookup. The first match wins, and nullptr means there is none.
template <class Vec>
auto findId(Vec& v, std::int32_t id) -> decltype(&v[0]) {
  for (auto& x : v)
    if (x.id == id) return &x;
  return nullptr;
}
// A record of the inner lists (outer[i].*inner) by id, and the outer record it is in.
template <class Outer, class Inner>
auto findNested(Outer& outer, Inner inner, std::int32_t id, decltype(&outer[0])* owner = nullptr)
    -> decltype(findId(outer[0].*inner, id)) {
  // The inner list is passed as a pointer to member, so the same search serves a program's
  // parameters and objects and a device's. owner is written only on a match; after nullptr it
  // holds what the caller put there.
  for (auto& o : outer)
    if (auto* x = findId(o.*inner, id)) {
      if (owner) *owner = &o;
      return x;
    }
  return nullptr;
}
// One above the highest id, or 1 for an empty list. Gaps are not filled: the ids 1, 2 and 7 give
// 8.
template <class Vec>
std::int32_t nextId(const Vec& v) {
  std::int32_t m = 0;
  for (const auto& x : v) m = std::max(m, x.id);
  return m + 1;
}
}  // namespace

// This and the lookups after it search from the front of their list and give nullptr for an
// unknown id; 0 is always unknown in a project that passed check.
Area* ProjectDatabase::area(std::int32_t id) { return findId(areas, id); }
Line* ProjectDatabase::line(std::int32_t id) { return findId(lines, id); }
Program* ProjectDatabase::program(std::int32_t id) { return findId(programs, id); }
const Program* ProjectDatabase::program(std::int32_t id) const { return findId(programs, id); }
Device* ProjectDatabase::device(std::int32_t id) { return findId(devices, id); }
const Device* ProjectDatabase::device(std::int32_t id) const { return findId(devices, id); }
MainGroup* ProjectDatabase::mainGroup(std::int32_t id) { return findId(mainGroups, id); }
MiddleGroup* ProjectDatabase::middleGroup(std::int32_t id) { return findId(middleGroups, id); }
SubGroup* ProjectDatabase::subGroup(std::int32_t id) { return findId(subGroups, id); }
const SubGroup* ProjectDatabase::subGroup(std::int32_t id) const { return findId(subGroups, id); }
GroupLink* ProjectDatabase::link(std::int32_t id) { return findId(links, id); }

// Searches the programs one after the other, which finds a single record because check allows an
// id once across all programs.
ProgramParameter* ProjectDatabase::parameter(std::int32_t id) { return findNested(programs, &Program::parameters, id); }

CommObject* ProjectDatabase::commObject(std::int32_t id) { return findNested(programs, &Program::commObjects, id); }

const CommObject* ProjectDatabase::commObject(std::int32_t id) const {
  return findNested(programs, &Program::commObjects, id);
}

// With owner given, the caller also learns which device holds the parameter, which the record
// itself does not say.
DeviceParameter* ProjectDatabase::deviceParameter(std::int32_t id, Device** owner) {
  return findNested(devices, &Device::parameters, id, owner);
}

DeviceObject* ProjectDatabase::deviceObject(std::int32_t id, Device** owner) {
  return findNested(devices, &Device::objects, id, owner);
}

const DeviceObject* ProjectDatabase::deviceObject(std::int32_t id, const Device** owner) const {
  return findNested(devices, &Device::objects, id, owner);
}

// nullopt means the device has no record for the parameter, which is not the same as a value of 0.
std::optional<std::int32_t> ProjectDatabase::parameterValue(const Device& d, std::int32_t parameterId) const {
  for (const auto& q : d.parameters)
    if (q.parameterId == parameterId) return q.value;
  return std::nullopt;
}

// An object tied to a parameter is in use only while the device's value equals the one the program
// asks for. With parameter 4 and value 2, a device that has 4 set to 2 uses it; one with another
// value, or without parameter 4, does not.
bool ProjectDatabase::inUse(const Device& d, const DeviceObject& o) const {
  const CommObject* c = commObject(o.commObjectId);
  if (!c) return false;
  if (c->parameterId == 0) return true;
  const auto value = parameterValue(d, c->parameterId);
  return value && *value == c->parameterValue;
}

// Goes up from the sub group to its middle and main group and puts the three numbers together. A
// missing step, or numbers that compose refuses, gives nullopt.
std::optional<std::uint16_t> ProjectDatabase::groupAddress(std::int32_t subGroupId) const {
  const SubGroup* s = subGroup(subGroupId);
  if (!s) return std::nullopt;
  const MiddleGroup* mi = nullptr;
  for (const auto& m : middleGroups)
    if (m.id == s->middleGroupId) mi = &m;
  if (!mi) return std::nullopt;
  const MainGroup* ma = nullptr;
  for (const auto& m : mainGroups)
    if (m.id == mi->mainGroupId) ma = &m;
  if (!ma) return std::nullopt;
  const auto address = groupaddress::GroupAddress::compose(ma->number, mi->number, s->number);
  if (!address) return std::nullopt;
  return address->word();
}

std::optional<std::uint16_t> ProjectDatabase::physicalAddress(const Device& d) const {
  const Line* l = nullptr;
  for (const auto& x : lines)
    if (x.id == d.lineId) l = &x;
  if (!l) return std::nullopt;
  const Area* a = nullptr;
  for (const auto& x : areas)
    if (x.id == l->areaId) a = &x;
  if (!a) return std::nullopt;
  // The masks keep each number within its own bits, so one out of range could not change its
  // neighbour.
  return static_cast<std::uint16_t>((a->number & 15) << 12 | (l->number & 15) << 8 | (d.number & 255));
}

AnsiString ProjectDatabase::groupAddressText(std::int32_t deviceObjectId, bool threeLevels) const {
  std::vector<const GroupLink*> own;
  for (const auto& l : links)
    if (l.deviceObjectId == deviceObjectId) own.push_back(&l);
  // Sending links come first. The sort is stable, so within the sending ones and within the rest
  // the order of links stays.
  std::stable_sort(own.begin(), own.end(),
                   [](const GroupLink* a, const GroupLink* b) { return (a->sendFlag > 0) > (b->sendFlag > 0); });
  AnsiString out;
  for (const GroupLink* l : own) {
    const auto word = groupAddress(l->subGroupId);
    // A link without a group address is left out. The space below depends on out and not on the
    // position in the list, so a skipped first link leaves no space in front.
    if (!word) continue;
    if (!out.empty()) out += ' ';
    using groupaddress::Notation;
    out += groupaddress::GroupAddress(*word).text(threeLevels ? Notation::ThreeLevel : Notation::TwoLevel);
  }
  return out;
}

// The next ids are worked out anew from the list on each call. A caller that adds several records
// has to count on by itself, as duplicateDevice does, or add each before it asks again.
std::int32_t ProjectDatabase::nextAreaId() const { return nextId(areas); }
std::int32_t ProjectDatabase::nextLineId() const { return nextId(lines); }
std::int32_t ProjectDatabase::nextDeviceId() const { return nextId(devices); }
std::int32_t ProjectDatabase::nextLinkId() const { return nextId(links); }

// nextId less 1 is a device's highest parameter id, or 0 if it has none. Devices whose highest ids
// are 7, none and 12 give 7, 0 and 12, and the result is 13.
std::int32_t ProjectDatabase::nextDeviceParameterId() const {
  std::int32_t m = 0;
  for (const auto& d : devices) m = std::max(m, nextId(d.parameters) - 1);
  return m + 1;
}

// The same over the devices' objects, whose ids are unique across all devices.
std::int32_t ProjectDatabase::nextDeviceObjectId() const {
  std::int32_t m = 0;
  for (const auto& d : devices) m = std::max(m, nextId(d.objects) - 1);
  return m + 1;
}

// Adds a copy of a device under new ids, on the same line, and returns the copy's id. 0 stands for
// an unknown source, which no real id can be, as ids are positive.
std::int32_t ProjectDatabase::duplicateDevice(std::int32_t sourceId, bool withLinks) {
  const Device* source = device(sourceId);
  if (source == nullptr) return 0;
  // A full copy taken before any list changes; the push_back at the end may move the devices and
  // leave source pointing nowhere.
  Device copy = *source;
  copy.id = nextDeviceId();
  copy.blob.clear();
  // Counts up from the highest number on the line, the source's own included: beside devices 1, 2
  // and 5 the copy gets 6, and the gap at 3 stays.
  copy.number = 0;
  for (const auto& d : devices) {
    if (d.lineId == copy.lineId) copy.number = std::max(copy.number, d.number);
  }
  ++copy.number;
  std::int32_t parameterId = nextDeviceParameterId();
  for (auto& p : copy.parameters) p.id = parameterId++;
  std::int32_t objectId = nextDeviceObjectId();
  // From the source's object ids to the copy's, so the links can be carried over to the matching
  // objects.
  std::map<std::int32_t, std::int32_t> newObjectIds;
  for (auto& o : copy.objects) {
    newObjectIds[o.id] = objectId;
    o.id = objectId++;
  }
  if (withLinks) {
    // Collected apart, because adding to links inside the loop over it would invalidate the loop.
    // linkId is counted on here, as nextLinkId does not see the links in copied.
    std::vector<GroupLink> copied;
    std::int32_t linkId = nextLinkId();
    for (const GroupLink& l : links) {
      const auto found = newObjectIds.find(l.deviceObjectId);
      if (found != newObjectIds.end()) copied.push_back({linkId++, l.subGroupId, found->second, l.sendFlag});
    }
    links.insert(links.end(), copied.begin(), copied.end());
  }
  devices.push_back(std::move(copy));
  // Read from the list, as copy has been moved from.
  return devices.back().id;
}

// One range of ids for all three kinds of group, as check demands: with the highest ids 3, 9 and 5
// the next group of whichever kind gets 10.
std::int32_t ProjectDatabase::nextGroupId() const {
  return std::max({nextId(mainGroups), nextId(middleGroups), nextId(subGroups)});
}

}  // namespace ets2sim
