#include "TRecoReadHexFile.h"

#include <climits>
#include <filesystem>

#include "DetailMessageBox.h"
#include "FileNames.h"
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
  // The image buffer has shown its own report before anything it throws; every
  // failure of loading or reading ends here as false.
  try {
    std::error_code error;
    if (!std::filesystem::is_regular_file(platform::systemPath(file), error)) {
      recobase::showDetailMessageBox(Sprrecobase::Text(24258) + "\n\n" + file, "Error", "", "RecoReadHexFile", __LINE__,
                                     "TRecoReadHexFile::ReadHexFile", recobase::kIconWarning);
      return false;
    }
    TMemoryStream loaded;
    loaded.LoadFromFile(file);
    // Line ends and a byte-order mark read as in every text file of the
    // project: the buffer's line reader splits at LF alone.
    TMemoryStream image;
    image.assign(platform::withCrLfLineEnds(loaded.view()));
    TCdiHexData buffer(first, last, offset, 0xFF, 0);
    if (!buffer.Read(&image, section)) return false;
    if (buffer.Size() > static_cast<std::uint32_t>(INT_MAX)) return false;
    target->WriteBuffer(buffer.Data(), static_cast<int>(buffer.Size()));
    return true;
  } catch (...) {
    return false;
  }
}
