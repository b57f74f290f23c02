// The maker's detail error box call reaches the current error box whole.
#include <gtest/gtest.h>

#include "ErrorBox.h"

namespace platform {
namespace {

// Calls the box once with every part filled and once with nulls, then compares what the recording
// box kept.
TEST(DetailMessageBoxTest, EveryPartOfTheCallReachesTheBox) {
  RecordingErrorBox box;
  ErrorBoxScope scope(box);
  // The line number comes as text and is recorded as the number 1234; the last argument, 16,
  // arrives as the icon flags.
  EXPECT_EQ(_ShowDetailMessageBox("Fehler: Laden der Parameter aus der ETS.", "QOR7700", "Error loading ETS-Parameter",
                                  "DevInst", "1234", "TDeviceInstanz::AddEtsObjectByDisplayOrder", 16),
            0);
  // A null text must be recorded as empty, and a line text without digits as 0.
  _ShowDetailMessageBox(nullptr, "QOR7700", nullptr, "DevInst", "no line", nullptr, 0);
  const auto shown = box.shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Fehler: Laden der Parameter aus der ETS.");
  EXPECT_EQ(shown[0].programId, "QOR7700");
  EXPECT_EQ(shown[0].text, "Error loading ETS-Parameter");
  EXPECT_EQ(shown[0].sourceFile, "DevInst");
  EXPECT_EQ(shown[0].line, 1234);
  EXPECT_EQ(shown[0].function, "TDeviceInstanz::AddEtsObjectByDisplayOrder");
  EXPECT_EQ(shown[0].iconFlags, 16u);
  EXPECT_EQ(shown[1].text, "");
  EXPECT_EQ(shown[1].line, 0);
}

// Caught as the base class Exception, so handlers for that type also get the message, byte for
// byte.
TEST(DetailMessageBoxTest, ItsExceptionCarriesTheText) {
  try {
    throw E_DetailMsgBox("Fehler in der Ger\xE4teerkennung.");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Fehler in der Ger\xE4teerkennung.");
  }
}

}  // namespace
}  // namespace platform
