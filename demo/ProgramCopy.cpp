#include "ProgramCopy.h"

#include "ProgramStart.h"

namespace qordemo {

std::filesystem::path copyProgramWithItsFiles(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path built = ets2sim::qorEditBesideMe();
  const fs::path bin = built.parent_path();
  fs::remove_all(folder);
  fs::create_directories(folder / "Qor");
  const fs::path program = folder / "qoredit";
  fs::copy_file(built, program);
  fs::copy(bin / "Qor" / "Help", folder / "Qor" / "Help", fs::copy_options::recursive);
  // On a display, the device picture window that misses its picture says so in
  // a box that waits for a person, and the edit cannot end before it is answered.
  for (const auto& entry : fs::directory_iterator(bin))
    if (entry.is_regular_file() && entry.path().extension() == ".bmp")
      fs::copy_file(entry.path(), folder / entry.path().filename());
  return program;
}

}  // namespace qordemo
