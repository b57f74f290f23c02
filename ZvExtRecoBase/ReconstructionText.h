#pragma once
// The reconstruction DB text that the main program imports: the record
// text's header line, its end line, the version block and the data block with
// one record line per record, every line ended by CR LF.
#include <vector>

#include "AnsiString.h"

class TMemoryStream;

namespace recobase {

// Replaces the stream's content by the text and sets its position to 0; false
// (stream untouched) when there is no stream. The record lines come in the
// order they are to be written (ascending handles).
bool writeReconstructionText(TMemoryStream* stream, const AnsiString& headerLine, const AnsiString& endLine,
                             const AnsiString& version, const std::vector<AnsiString>& recordLines);

}  // namespace recobase
