// The exception with one text that the reconstruction base throws after its error box.
#include <gtest/gtest.h>

#include <type_traits>

#include "E_ErrorStr.h"

// The type has to be catchable by name even when its text is empty.
TEST(ErrorStr, EmptyTextIsThrownByValueAndCaughtByType) {
  try {
    throw E_ErrorStr("");
  } catch (const E_ErrorStr& error) {
    EXPECT_EQ(error.Text, "");
  }
}

// A handler for std::exception does not see this type, so code that must stop it needs a handler
// for E_ErrorStr or for everything. The inner handler proves it at run time, the static_assert at
// compile time.
TEST(ErrorStr, CatchAllReceivesItAndItIsNoStandardException) {
  static_assert(!std::is_base_of_v<std::exception, E_ErrorStr>);
  static_assert(!std::is_polymorphic_v<E_ErrorStr>);
  bool caught = false;
  try {
    try {
      throw E_ErrorStr("Line: 1\n");
    } catch (const std::exception&) {
      ADD_FAILURE() << "caught as a standard exception";
    }
  } catch (...) {
    caught = true;
  }
  EXPECT_TRUE(caught);
  const E_ErrorStr original("Text");
  E_ErrorStr copy(original);
  EXPECT_EQ(copy.Text, "Text");
}
