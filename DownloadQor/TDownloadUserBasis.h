#pragma once
// One image of the user memory written page by page (128 bytes from
// 0x8000) into the device: a working image of 0x8000 to 0xEE7F takes the new
// image's bytes, the mode decides which of them are written, and every page
// with bytes to write gets an ADM1 list: the watchdog block, the page's
// bytes in direct writes of up to 11, its checksum at 0x7000 + page with a
// verify, the watchdog block again. Progress goes to ETS2's meter and, when
// the settings ask for it, to a progress log file.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "QorMemoryMap.h"
#include "TDownloadBasis.h"

class TCdiHexData;

class TDownloadUserBasis : public TDownloadBasis {
 public:
  // areas: the user memory that this step owns; the "Normal" correction
  // writes the first byte of the pages inside them only.
  TDownloadUserBasis(TDownload* owner, std::vector<qormemory::Range> areas);
  ~TDownloadUserBasis();

  // oldImage: what the device holds as far as it is known; null or empty
  // when nothing is known of it.
  bool UserMemDownload(const AnsiString& caption, TCdiHexData* newImage, bool alwaysWrite, TCdiHexData* oldImage);
  // The arguments of UserMemDownload, kept for its three stages.
  void SetImages(const AnsiString& caption, TCdiHexData* newImage, bool alwaysWrite, TCdiHexData* oldImage);
  bool DoDatenAufbereitung();
  bool DoGetDataToWriteProPage();
  bool DoUserMemDownload();
  bool ADM1_UserMemBefehlAufbereitung(std::int32_t iPage);
  bool ADM1_Befehle(std::int32_t iPage);
  void ShowProgress(std::int32_t iPage);
  // The progress log is written whole at each line, as every file of the
  // program: a log the download leaves is never half a line, and a name that
  // is a link is replaced, not followed.
  bool LogCreate(const AnsiString& text);
  bool LogAppend(const AnsiString& text);

  const TCdiHexData* WorkingImage() const { return working_.get(); }
  std::uint32_t PageBytes(std::int32_t iPage) const { return pageTable_.at(static_cast<std::size_t>(iPage)); }
  std::uint32_t Total() const { return total_; }

 protected:
  std::uint8_t bModeByte = 1;
  std::uint8_t bBlockEnd = 0xFF;

 private:
  void AppendWatchdog();
  // Writes the progress log's lines whole; false when the file cannot be written.
  bool WriteLog() const;
  // Whether the old image gives every byte of the page from that address, each 0xFF.
  bool OldPageErased(std::uint32_t page) const;

  std::vector<qormemory::Range> areas_;
  AnsiString caption_;
  TCdiHexData* newImage_ = nullptr;
  TCdiHexData* oldImage_ = nullptr;
  bool alwaysWrite_ = false;
  std::unique_ptr<TCdiHexData> working_;
  std::array<std::uint32_t, 256> pageTable_{};
  std::uint32_t total_ = 0;
  std::uint32_t written_ = 0;
  std::int64_t startMs_ = 0;
  std::int32_t firstPage_ = 0;
  std::int32_t endPage_ = 0;
  // The progress log's lines since LogCreate.
  AnsiString log_;
};
