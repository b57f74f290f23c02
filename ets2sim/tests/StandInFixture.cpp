#include "StandInFixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "DemoProject.h"

namespace ets2sim::test {

ShellRun runShell(const std::string& line) {
  ShellRun run;
  // The parentheses let 2>&1 cover every command of a line like "cd x && y", not just the last.
  FILE* out = ::popen(("(" + line + ") 2>&1").c_str(), "r");
  if (!out) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) run.output += buffer;
  run.status = ::pclose(out);
  return run;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // Process id and counter keep names apart between and within processes.
  path_ = (std::filesystem::temp_directory_path() /
           ("ets2sim-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
              .string();
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // With an error_code, a failed removal doesn't throw out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void StandInLinkTest::start() { start(demoProject()); }

void StandInLinkTest::startIn(const std::string& folder) {
  base = folder;
  start();
}

void StandInLinkTest::start(ProjectDatabase project) {
  link.reset();
  standIn.reset();
  StandInOptions options;
  options.baseDir = base;
  standIn = std::make_unique<Ets2StandIn>(std::move(project), options);
  link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; }));
  ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
}

}  // namespace ets2sim::test
