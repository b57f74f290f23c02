/*
 * Builds the complete import text in memory and only then clears the stream and writes it in one
 * call. The final rewind lets the next reader start at the header line instead of behind the text.
 */
#include "ReconstructionText.h"

#include "TMemoryStream.h"

namespace recobase {

bool writeReconstructionText(TMemoryStream* stream, const AnsiString& headerLine, const AnsiString& endLine,
                             const AnsiString& version, const std::vector<AnsiString>& recordLines) {
  if (stream == nullptr) return false;
  AnsiString text;
  auto line = [&text](const AnsiString& content) { text += content + "\r\n"; };
  line(headerLine);
  line(endLine);
  line("<Version>");
  line("Version=" + version);
  line("</Version>");
  line("<DB>");
  for (const auto& record : recordLines) line(record);
  line("</DB>");
  stream->Clear();
  stream->WriteBuffer(text.data(), static_cast<int>(text.size()));
  stream->SetPosition(0);
  return true;
}

}  // namespace recobase
