#pragma once
// A record line in a device's data text (a BLOB, an export file), changed as
// a test needs it: its fields split at each comma (0 the handle, 3 the
// parent, 4 the system, 5 the next), as the lines of the records this program
// writes hold no comma within a field that a test changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qoredit::test {

inline constexpr std::size_t kHandleColumn = 0, kParentColumn = 3, kSystemColumn = 4, kNextColumn = 5;

inline std::vector<std::string> recordFields(const std::string& line) {
  std::vector<std::string> fields;
  for (std::size_t at = 0;;) {
    const std::size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return fields;
    at = comma + 1;
  }
}

// The fields as a record line with its line break.
inline std::string recordLine(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) out += (out.empty() ? "" : ",") + f;
  return out + "\r\n";
}

using RecordEdit = std::function<std::string(std::vector<std::string>&)>;

// Calls found with the place of the line of the nth record (from 0) of that
// type in the DB section and its fields; false when there is none.
inline bool findRecord(const std::string& text, int typ, int nth,
                       const std::function<void(std::size_t, std::size_t, std::vector<std::string>&)>& found) {
  const std::size_t end = text.find("</DB>");
  for (std::size_t at = text.find("<DB>\r\n") + 6; at < end;) {
    const std::size_t next = text.find("\r\n", at) + 2;
    std::vector<std::string> fields = recordFields(text.substr(at, next - 2 - at));
    if (fields.size() > 5 && fields[2] == std::to_string(typ) && nth-- == 0) {
      found(at, next, fields);
      return true;
    }
    at = next;
  }
  return false;
}

// The fields of the nth record of that type; none when the data hold none.
inline std::vector<std::string> fieldsOfRecord(const std::string& text, int typ, int nth = 0) {
  std::vector<std::string> out;
  if (!findRecord(text, typ, nth, [&](std::size_t, std::size_t, std::vector<std::string>& f) { out = f; }))
    ADD_FAILURE() << "the data hold no record " << nth << " of type " << typ;
  return out;
}

// The text with the line of the nth record of that type replaced by what
// edit makes of its fields: the empty text removes it, two lines give a
// second record.
inline std::string withRecord(const std::string& text, int typ, int nth, const RecordEdit& edit) {
  std::string out = text;
  if (!findRecord(text, typ, nth, [&](std::size_t at, std::size_t next, std::vector<std::string>& f) {
        out = text.substr(0, at) + edit(f) + text.substr(next);
      }))
    ADD_FAILURE() << "the data hold no record " << nth << " of type " << typ;
  return out;
}

// The record with that column as given.
inline RecordEdit columnAs(std::size_t column, std::string value) {
  return [=](std::vector<std::string>& fields) {
    fields[column] = value;
    return recordLine(fields);
  };
}

// The text with the device root's line replaced by what edit makes of its fields.
inline std::string withDeviceRoot(const std::string& text, const RecordEdit& edit) {
  return withRecord(text, 106, 0, edit);
}

// The root's handle and system as given; null keeps the field.
inline RecordEdit rootUnder(const char* handle, const char* system) {
  return [=](std::vector<std::string>& fields) {
    if (handle != nullptr) fields[kHandleColumn] = handle;
    if (system != nullptr) fields[kSystemColumn] = system;
    return recordLine(fields);
  };
}

// A second root under handle 900, its own system, beside the first.
inline std::string withSecondRoot(std::vector<std::string>& fields) {
  std::vector<std::string> second = fields;
  second[kHandleColumn] = second[kSystemColumn] = "900";
  second[kNextColumn] = "0";
  return recordLine(fields) + recordLine(second);
}

}  // namespace qoredit::test
