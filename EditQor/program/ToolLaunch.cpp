#include "ToolLaunch.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qoredit {
namespace {

namespace fs = std::filesystem;

bool executableFile(const std::string& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// "scheme:" followed by "//": a web or file address, not a Windows drive letter.
bool isAddress(const std::string& file) {
  const std::size_t colon = file.find("://");
  if (colon == std::string::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(file[i]);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

}  // namespace

ToolLaunch decideToolLaunch(const std::string& file) {
  if (isAddress(file)) return {ToolKind::Document, file};
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // A bare name is a command the program start looks up on the search path;
    // a path leads nowhere.
    return {file.find('/') == std::string::npos ? ToolKind::Program : ToolKind::Missing, file};
  }
  if (executableFile(file)) return {ToolKind::Program, file};
  return {ToolKind::Document, file};
}

std::vector<std::string> splitToolParameters(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // an empty pair of quotes is a word too
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
      word += text[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace qoredit
