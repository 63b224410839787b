/*
 * Turns a caught exception into text and gives it to the installed reporter, or to a message box
 * while none is set.
 */
#include "forms/Barrier.h"

#include <windows.h>

#include <stdexcept>
#include <string>

#include "forms/MessageBox.h"
#include "platform/FileSystem.h"
#include "platform/win32/WideText.h"

namespace {

TInternalErrorReporter& Reporter() {
  static TInternalErrorReporter reporter;
  return reporter;
}

std::u16string ErrorText(std::exception_ptr Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const std::exception& error) {
    return Utf8ToUtf16(error.what());
  } catch (...) {
    return u"An unexpected error occurred.";
  }
}

}  // namespace

void SetInternalErrorReporter(TInternalErrorReporter Reporter_) { Reporter() = std::move(Reporter_); }

// A reporter or message box that throws ends in the outer catch, because an exception leaving a
// noexcept function would terminate the process.
void ReportInternalError(std::exception_ptr Error) noexcept {
  try {
    const std::u16string text = ErrorText(Error);
    if (Reporter()) {
      Reporter()(text);
    } else {
      AppMessageBox(text, MB_OK | MB_ICONERROR);
    }
  } catch (...) {
    // Nothing is left to tell the user with; the message still gets its default handling.
  }
}
