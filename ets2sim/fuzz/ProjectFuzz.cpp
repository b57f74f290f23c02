/*
 * Loads the input as a project, saves it, loads that text and saves again, and fails if the two
 * saved texts differ.
 */
#include "ProjectFuzz.h"

#include <string>

#include "Exception.h"
#include "FuzzReplay.h"
#include "ProjectDatabase.h"

namespace ets2sim::fuzz {

using qorfuzz::check;

bool runProjectFile(const std::uint8_t* data, std::size_t size) {
  ProjectDatabase project;
  try {
    project = ProjectDatabase::fromJson(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const Exception& e) {
    check(e.Message.rfind("project file: ", 0) == 0, "a refusal without its reason");
    return false;
  }
  const std::string saved = project.toJson();
  std::string again;
  try {
    again = ProjectDatabase::fromJson(saved).toJson();
  } catch (const Exception& e) {
    throw std::logic_error("a saved project does not load: " + e.Message);
  }
  // Compares the two saved texts, not the input, whose spacing may differ from what toJson writes.
  check(again == saved, "a project changed on the way round");
  return true;
}

}  // namespace ets2sim::fuzz
