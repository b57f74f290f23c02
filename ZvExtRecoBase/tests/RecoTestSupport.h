#pragma once
// Shared pieces of the recobase tests: memory streams from text, and the
// check of the image buffer's error report (one box, then E_ErrorStr with the
// same text).
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <string_view>

#include "E_ErrorStr.h"
#include "ErrorBox.h"
#include "Prompt.h"
#include "TMemoryStream.h"

namespace recotest {

inline TMemoryStream streamOf(std::string_view text) {
  TMemoryStream stream;
  stream.assign(text);
  return stream;
}

// Every line ended by CR LF, as the x19 writers end them.
inline std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) (text += line) += "\r\n";
  return text;
}

inline std::string dataDir() { return QOR_TEST_DATA_DIR; }

// Puts a scripted prompt and a recording detail box in place for one test.
class BoxesFixture : public ::testing::Test {
 protected:
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  platform::RecordingErrorBox detailBox;
  platform::ErrorBoxScope detailScope{detailBox};

  // Runs the action, which must end in the buffer's error report; answers the report's text.
  std::string expectReport(const std::function<void()>& action, const std::string& operation,
                           const std::string& firstLine, const std::string& name = "", const std::string& info = "") {
    const auto before = prompt.count();
    std::string text;
    try {
      action();
      ADD_FAILURE() << "no report for " << operation;
      return {};
    } catch (const E_ErrorStr& error) {
      text = error.Text;
    }
    const std::string body = firstLine + "\nTCdiHexData::Name: '" + name + "'\nTCdiHexData::Info: '" + info +
                             "'\n\nFile: CdiHexData2\nLine: ";
    EXPECT_EQ(text.substr(0, body.size()), body);
    EXPECT_TRUE(std::regex_match(text.substr(std::min(body.size(), text.size())), std::regex("[0-9]+\n"))) << text;
    const auto asked = prompt.requests();
    EXPECT_EQ(asked.size(), before + 1);
    if (asked.size() == before + 1) {
      EXPECT_EQ(asked.back().caption, operation + "-Error");
      EXPECT_EQ(asked.back().text, text);
      EXPECT_EQ(asked.back().icon, platform::Icon::Error);
    }
    return text;
  }
};

}  // namespace recotest
