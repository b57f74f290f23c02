#pragma once
// The display numbers the tests' virtual displays (Xvfb) try, in order. On a
// shared machine QOR_TEST_DISPLAY gives the first one, as QOR_DEMO_DISPLAY
// does the demo's: a number another server holds is passed over for the next.
// Unset, Xvfb takes the first free number itself (-displayfd alone).
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace ets2sim::test {

inline constexpr const char* kTestDisplayVariable = "QOR_TEST_DISPLAY";
// How many numbers from the first one are tried.
inline constexpr int kTestDisplayTries = 50;

struct TestDisplayNumbers {
  std::vector<std::optional<int>> numbers;  // none: Xvfb chooses
  std::string fault;                        // the variable holds no display number
};

inline TestDisplayNumbers testDisplayNumbers() {
  const char* text = std::getenv(kTestDisplayVariable);
  if (!text || !*text) return {{std::nullopt}, {}};
  char* end = nullptr;
  const long first = std::strtol(text, &end, 10);
  if (*end != '\0' || first < 0 || first > 65535 - kTestDisplayTries)
    return {{}, std::string(kTestDisplayVariable) + " is no display number: " + text};
  TestDisplayNumbers out;
  for (int n = 0; n < kTestDisplayTries; ++n) out.numbers.emplace_back(static_cast<int>(first) + n);
  return out;
}

// Xvfb's words for one try: the display number first where one is given.
inline std::vector<std::string> xvfbWords(const std::optional<int>& number, const std::vector<std::string>& options) {
  std::vector<std::string> words = {"Xvfb"};
  if (number) words.push_back(":" + std::to_string(*number));
  words.insert(words.end(), options.begin(), options.end());
  return words;
}

}  // namespace ets2sim::test
