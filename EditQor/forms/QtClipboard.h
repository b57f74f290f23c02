#pragma once
// The system clipboard through Qt: each format is a MIME type of its own
// (one per data version), its data a block of bytes kept as it is. Used on
// the GUI thread.
#include "Clipboard.h"

namespace qorforms {

class QtClipboard : public platform::IClipboard {
 public:
  void setData(const std::string& format, const std::string& bytes) override;
  bool hasFormat(const std::string& format) const override;
  std::optional<std::string> data(const std::string& format) const override;
  void clear() override;
};

}  // namespace qorforms
