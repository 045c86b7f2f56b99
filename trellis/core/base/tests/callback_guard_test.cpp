/*
 * Tests guard_callback, which runs a callback and turns anything it throws into a failure. With an
 * answer callback, the exception's text goes to the answer and the answer's value is returned.
 * Without one, a "trellis: <name> failed: <text>" line goes to standard error and the result is
 * empty (null, false).
 */
#include "trellis/callback_guard.hpp"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace trellis {
namespace {

TEST(CallbackGuard, AnExceptionBecomesTheFailureAnswer) {
  std::string answered;
  const auto answer = [&](std::string_view text) {
    answered = text;
    return -1;
  };
  // A callback that returns normally passes its value through and never calls the answer, so
  // answered stays empty.
  EXPECT_EQ(guard_callback(
                "test", [] { return 7; }, answer),
            7);
  EXPECT_EQ(answered, "");

  EXPECT_EQ(guard_callback(
                "test", []() -> int { throw std::out_of_range("no such key"); }, answer),
            -1);
  EXPECT_EQ(answered, "no such key");

  // A thrown value that is not a std::exception still reaches the answer, with a fixed text.
  EXPECT_EQ(guard_callback(
                "test", []() -> int { throw 42; }, answer),
            -1);
  EXPECT_EQ(answered, "an exception that is not a std::exception");
}

TEST(CallbackGuard, WithNothingToAnswerTheFailureGoesToStandardError) {
  testing::internal::CaptureStderr();
  guard_callback("handler of \"activate\"", [] { throw std::runtime_error("menu blew up"); });
  // A throwing callback with a pointer result gives nullptr, besides its line on standard error.
  const int* none = guard_callback("work", []() -> const int* { throw std::bad_alloc(); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "trellis: handler of \"activate\" failed: menu blew up\n"
            "trellis: work failed: std::bad_alloc\n");
  EXPECT_EQ(none, nullptr);
}

TEST(CallbackGuard, AFailingAnswerIsReportedAndGivesTheEmptyResult) {
  testing::internal::CaptureStderr();
  // When the answer itself throws, only its message is reported, not the first one, and the result
  // is false.
  const bool result = guard_callback(
      "ipc request", []() -> bool { throw std::runtime_error("first"); },
      [](std::string_view) -> bool { throw std::runtime_error("the answer failed too"); });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "trellis: ipc request failed: the answer failed too\n");
  EXPECT_FALSE(result);
}

}  // namespace
}  // namespace trellis
