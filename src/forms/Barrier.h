#pragma once
// The exception barrier of every window procedure, subclass procedure and timer callback:
// an exception must never unwind through the system's frames (it would skip the system's
// own clean-up or end the process). An internal error is shown to the user instead, and the
// message gets its default handling.
#include <exception>
#include <functional>
#include <string_view>

// How an internal error reaches the user: AppMessageBox with an error icon unless replaced
// (the tests take the text instead of a window that waits for a click). Empty restores it.
using TInternalErrorReporter = std::function<void(std::u16string_view Text)>;
void SetInternalErrorReporter(TInternalErrorReporter Reporter);

// Shows the error (what() of a standard exception, else a generic text); never throws.
void ReportInternalError(std::exception_ptr Error) noexcept;

// Runs Work; when it throws, reports the error and gives Fallback.
template <typename TWork, typename TResult>
TResult Guarded(TWork&& Work, TResult Fallback) noexcept {
  try {
    return Work();
  } catch (...) {
    ReportInternalError(std::current_exception());
    return Fallback;
  }
}

template <typename TWork>
void Guarded(TWork&& Work) noexcept {
  try {
    Work();
  } catch (...) {
    ReportInternalError(std::current_exception());
  }
}
