#pragma once
// The library's text report: message, "\nFile: " file, "\nLine: " a source line, "\n".
#include <gtest/gtest.h>

#include <string>

#include "Prompt.h"

namespace asmlink::test {

inline ::testing::AssertionResult isReportText(const std::string& text, const std::string& message,
                                               const std::string& file) {
  const std::string head = message + "\nFile: " + file + "\nLine: ";
  if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + 2 || text.back() != '\n') {
    return ::testing::AssertionFailure() << "report text is \"" << text << "\"";
  }
  for (std::size_t i = head.size(); i + 1 < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return ::testing::AssertionFailure() << "line is not a number: " << text;
  }
  return ::testing::AssertionSuccess();
}

// The error box was shown once, with the operation's caption, the error icon and the report text.
inline ::testing::AssertionResult shownErrorBox(const platform::ScriptedPrompt& prompt, const std::string& operation,
                                                const std::string& message, const std::string& file) {
  const auto requests = prompt.requests();
  if (requests.size() != 1) return ::testing::AssertionFailure() << requests.size() << " boxes shown";
  const auto& box = requests.front();
  if (box.caption != operation + "-Error") return ::testing::AssertionFailure() << "caption " << box.caption;
  if (box.icon != platform::Icon::Error) return ::testing::AssertionFailure() << "not an error icon";
  return isReportText(box.text, message, file);
}

}  // namespace asmlink::test
