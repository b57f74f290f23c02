#include "ClipboardFormats.h"

#include "VersionText.h"

namespace qoredit {
namespace {

// Letters and digits in lower case; every other byte becomes '-', so the name stays a valid MIME subtype.
std::string subtypePart(const AnsiString& text) {
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') {
      out += static_cast<char>(u - 'A' + 'a');
    } else if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
      out += c;
    } else {
      out += '-';
    }
  }
  return out;
}

}  // namespace

std::string keyClipboardFormat(const AnsiString& versionText) {
  const auto version = parseVersion(versionText);
  if (!version) return "application/x-qor-taste-" + subtypePart(versionText);
  return "application/x-qor-taste-v" + std::to_string(version->major) + "." + std::to_string(version->minor) + "-" +
         subtypePart(version->type);
}

}  // namespace qoredit
