#include "RecoFuzzHarness.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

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

// The image as a file the reconstruction reads by its name: a file in memory
// only, without a name in any folder, so that no run leaves one behind, also
// one that a finding ends. One for the whole run, its bytes replaced for each
// input; every open of the name reads it from its start.
std::string imageFile(const std::string& image) {
  static const int fd = ::memfd_create("qorreco-fuzz.x19", MFD_CLOEXEC);
  check(fd >= 0, "no file in memory for the image");
  check(::ftruncate(fd, 0) == 0, "the image file was not emptied");
  for (std::size_t at = 0; at < image.size();) {
    const ssize_t n = ::pwrite(fd, image.data() + at, image.size() - at, static_cast<off_t>(at));
    check(n > 0, "the image was not written");
    at += static_cast<std::size_t>(n);
  }
  return "/proc/self/fd/" + std::to_string(fd);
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
  TRecoQor reco(imageFile(image), v7704);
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
