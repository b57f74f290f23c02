#include "TRecoReadHexFile.h"

#include <climits>
#include <string>

#include "AtomicFile.h"
#include "DetailMessageBox.h"
#include "FileNames.h"
#include "ReadOutImage.h"
#include "Sprrecobase.h"
#include "TCdiHexData.h"
#include "TMemoryStream.h"
#include "TextLines.h"
#include "Trace.h"

TRecoReadHexFile::TRecoReadHexFile() { QOR_TRACE("TRecoReadHexFile::TRecoReadHexFile"); }

TRecoReadHexFile::~TRecoReadHexFile() { QOR_TRACE("TRecoReadHexFile::~TRecoReadHexFile"); }

bool TRecoReadHexFile::ReadHexFile(TMemoryStream* target, TStringList*& /*lines*/, const AnsiString& file,
                                   const AnsiString& section, std::uint32_t first, std::uint32_t last,
                                   std::uint32_t offset) {
  QOR_TRACE("TRecoReadHexFile::ReadHexFile");
  if (target == nullptr) return false;
  std::string text;
  try {
    text = platform::readNamedFile(platform::systemName(file), recobase::kReadOutImageMaxBytes);
  } catch (const platform::FileError& e) {
    // Only a file that is not there is said here: one that is there but cannot
    // be read (a folder, a pipe, no permission, one larger than any image) is
    // its caller's to name with the reason.
    if (platform::isMissing(e.Code))
      recobase::showDetailMessageBox(Sprrecobase::Text(24258) + "\n\n" + file, "Error", "", "RecoReadHexFile", __LINE__,
                                     "TRecoReadHexFile::ReadHexFile", recobase::kIconWarning);
    return false;
  } catch (...) {
    return false;
  }
  return ReadHexImage(target, text, section, first, last, offset);
}

bool TRecoReadHexFile::ReadHexImage(TMemoryStream* target, std::string_view image, const AnsiString& section,
                                    std::uint32_t first, std::uint32_t last, std::uint32_t offset) {
  QOR_TRACE("TRecoReadHexFile::ReadHexImage");
  if (target == nullptr) return false;
  // The image buffer has shown its own report before anything it throws; every
  // failure of reading ends here as false.
  try {
    // Line ends and a byte-order mark read as in every text file of the
    // project: the buffer's line reader splits at LF alone.
    TMemoryStream text;
    text.assign(platform::withCrLfLineEnds(image));
    TCdiHexData buffer(first, last, offset, 0xFF, 0);
    if (!buffer.Read(&text, section)) return false;
    if (buffer.Size() > static_cast<std::uint32_t>(INT_MAX)) return false;
    target->WriteBuffer(buffer.Data(), static_cast<int>(buffer.Size()));
    return true;
  } catch (...) {
    return false;
  }
}
