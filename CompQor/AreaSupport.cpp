/*
 * Reports failed checks, reads profile values under the device's type number and collects the root
 * record with its chained records. Failures of the checks and of the chain walk go through
 * reportError, which throws, so a caller goes on only with a value in range or a complete chain.
 */
#include "AreaSupport.h"

#include "ChainGuard.h"
#include "CompilerError.h"
#include "RecordTypes.h"
#include "TCompiler.h"

namespace qorcomp {

void enumError(const AnsiString& caption, const AnsiString& enumName, const char* file, int line) {
  reportError(caption, "Dieses enum '" + enumName + "' wird nicht unterstuetzt!", file, line);
}

void checkUnknown(std::uint8_t value, int max, const AnsiString& name, const AnsiString& caption, const char* file,
                  int line) {
  // The comparison is unsigned but the text is signed: 200 against a max of 6 fails and is shown
  // as -56.
  if (value > max) reportError(caption, "unknown " + name + " = " + signedText(value), file, line);
}

AnsiString profileText(TCompiler& compiler, const AnsiString& section, const AnsiString& defaultValue) {
  AnsiString value;
  compiler.ProfileRead(section, IntToStr(compiler.wTypenNummer), defaultValue, value);
  return value;
}

std::vector<TDatenStruktur> readRootChain(TDatenManager<TDatenStruktur>& src, const ChainErrors& errors) {
  std::vector<TDatenStruktur> chain(1);
  if (!src.FindDatensatz("Typ", ncQorSytem, chain.front()))
    reportError(errors.caption, errors.rootMissing, errors.file, errors.rootMissingLine);
  mivobase::ChainGuard guard(chain.front().System, chain.front().Handle);
  // The root is visited before the walk, so a link back to it counts as a loop too.
  guard.visit(chain.front().Handle);
  while (chain.back().Next != 0) {
    TDatenStruktur next;
    if (!src.FindDatensatz("Handle", chain.back().Next, next))
      reportError(errors.caption, errors.linkMissing, errors.file, errors.linkMissingLine);
    try {
      // Visited before it is added: with handles 5 -> 7 -> 5 the second 5 throws here and never
      // enters the chain.
      guard.visit(next.Handle);
    } catch (const mivobase::RecordChainError& loop) {
      reportError(errors.caption, loop.Message, errors.file, errors.linkMissingLine);
    }
    chain.push_back(next);
  }
  return chain;
}

}  // namespace qorcomp
