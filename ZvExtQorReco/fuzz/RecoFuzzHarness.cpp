#include "RecoFuzzHarness.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "AtomicFile.h"
#include "ErrorBox.h"
#include "Prompt.h"
#include "TMemoryStream.h"
#include "TRecoQor.h"

namespace qorreco::fuzz {
namespace {

class SilentPrompt : public platform::IUserPrompt {
 public:
  platform::Answer ask(const platform::PromptRequest&) override { return platform::Answer::Ok; }
};

class SilentErrorBox : public platform::IErrorBox {
 public:
  void show(const platform::ErrorDetail&) override {}
};

void check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

}  // namespace

Outcome runReconstruction(const std::uint8_t* data, std::size_t size) {
  static SilentPrompt prompt;
  static SilentErrorBox box;
  platform::PromptScope promptScope(prompt);
  platform::ErrorBoxScope boxScope(box);
  const bool v7704 = size > 0 && (data[0] & 0x80) != 0;
  const int keys = size > 0 ? data[0] & 0x1F : 0;
  const std::string image = size > 1 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("qorreco-fuzz-" + std::to_string(getpid()) + ".x19")).string();
  platform::writeFileAtomically(file, image);
  TRecoQor reco(file, v7704);
  TMemoryStream output;
  AnsiString error;
  const bool done = reco.RecoDeviceImage(&output, false, "", "Qor", "1", keys, {}, error);
  if (done) {
    check(output.view().find("<DB>\r\n") != std::string_view::npos, "a reconstruction wrote no database text");
    check(error.empty(), "a reconstruction named an error");
    return Outcome::Reconstructed;
  }
  check(!error.empty(), "a failed reconstruction named no step");
  check(output.Size() == 0, "a failed reconstruction wrote output");
  return Outcome::Refused;
}

}  // namespace qorreco::fuzz
