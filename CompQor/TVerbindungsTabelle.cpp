/*
 * Turns the association words collected by the group-address table into block data.
 */
#include "TVerbindungsTabelle.h"

#include <list>

#include "CompilerError.h"
#include "TAsmBlock.h"
#include "TGrpAddrTabelle.h"

TVerbindungsTabelle::TVerbindungsTabelle(TCompiler* compiler, TAsmBlock* verbindungsTabelle)
    : Compiler(compiler), BlockVerbindungsTabelle(verbindungsTabelle) {}

TVerbindungsTabelle::~TVerbindungsTabelle() = default;

void TVerbindungsTabelle::Erstellen(TGrpAddrTabelle* grpAddrTabelle) {
  std::list<unsigned short> liVerbindungsTabInfo;
  // The null test comes first, so the call behind || needs a real table; a nonzero answer is
  // treated as failure.
  if (!grpAddrTabelle || grpAddrTabelle->GetDataForVerbindungsTabelle(liVerbindungsTabInfo))
    qorcomp::reportError("TVerbindungsTabelle::Erstellen()",
                         "TVerbindungsTabelle->GetDataForVerbindungsTabelle(liVerbindungsTabInfo)",
                         "VerbindungsTabelle", 41);
  // The count takes one byte ahead of the words, so 200 associations need 1 + 2 * 200 = 401 bytes.
  BlockVerbindungsTabelle->AddData(static_cast<unsigned char>(liVerbindungsTabInfo.size() & 0xFF));
  for (unsigned short entry : liVerbindungsTabInfo) BlockVerbindungsTabelle->AddData(static_cast<std::uint16_t>(entry));
}
