#pragma once
// The answer of a check that may not be readable (ETS2 down, no device
// open). Unknown is never taken as no.
namespace mivobase {

enum class CheckResult { No, Yes, Unknown };

constexpr bool isYes(CheckResult r) { return r == CheckResult::Yes; }
constexpr bool isNo(CheckResult r) { return r == CheckResult::No; }

}  // namespace mivobase
