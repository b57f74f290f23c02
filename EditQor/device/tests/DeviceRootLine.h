#pragma once
// The record line of the device root in a device's data text (a BLOB, an
// export file), changed as a test needs it: its fields split at each comma
// (0 the handle, 4 the system), as the root's line of this program holds no
// comma within a field.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qoredit::test {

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

// The text with the device root's line replaced by what edit makes of its
// fields: the empty text removes it, two lines give a second record.
inline std::string withDeviceRoot(const std::string& text,
                                  const std::function<std::string(std::vector<std::string>&)>& edit) {
  const std::size_t end = text.find("</DB>");
  for (std::size_t at = text.find("<DB>\r\n") + 6; at < end;) {
    const std::size_t next = text.find("\r\n", at) + 2;
    std::vector<std::string> fields = recordFields(text.substr(at, next - 2 - at));
    if (fields.size() > 4 && fields[2] == "106") return text.substr(0, at) + edit(fields) + text.substr(next);
    at = next;
  }
  ADD_FAILURE() << "the data hold no device root";
  return text;
}

// The root's handle and system as given; null keeps the field.
inline std::function<std::string(std::vector<std::string>&)> rootUnder(const char* handle, const char* system) {
  return [=](std::vector<std::string>& fields) {
    if (handle != nullptr) fields[0] = handle;
    if (system != nullptr) fields[4] = system;
    return recordLine(fields);
  };
}

// A second root under handle 900, its own system, beside the first.
inline std::string withSecondRoot(std::vector<std::string>& fields) {
  std::vector<std::string> second = fields;
  second[0] = second[4] = "900";
  second[5] = "0";
  return recordLine(fields) + recordLine(second);
}

}  // namespace qoredit::test
