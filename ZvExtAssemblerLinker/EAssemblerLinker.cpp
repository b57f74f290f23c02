/*
 * Builds the linker's error object by joining six report fields into one message while also
 * keeping each field for separate reading.
 */
#include "EAssemblerLinker.h"

#include <utility>

namespace {

AnsiString composeMessage(const AnsiString& header, const AnsiString& info, const AnsiString& detail,
                          const AnsiString& file, const AnsiString& line, const AnsiString& function) {
  return "Header: " + header + "\nInfo: " + info + "\nDetail: " + detail + "\nFile: " + file + "\nLine: " + line +
         "\nFunction: " + function;
}

}  // namespace

// The base class is initialised first, so composeMessage reads the parameters while they are still
// whole; only then do the members move from them.
EAssemblerLinker::EAssemblerLinker(AnsiString header, AnsiString info, AnsiString detail, AnsiString file,
                                   AnsiString line, AnsiString function)
    : Exception(composeMessage(header, info, detail, file, line, function)),
      Header(std::move(header)),
      Info(std::move(info)),
      Detail(std::move(detail)),
      File(std::move(file)),
      Line(std::move(line)),
      Function(std::move(function)) {}

EAssemblerLinker::~EAssemblerLinker() = default;
