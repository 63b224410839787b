#include "ui/InstanceRequests.h"

namespace {

// The kinds of request, as WM_COPYDATA's dwData; an unusual value, so that a stray copy
// message from elsewhere is not taken for one.
constexpr ULONG_PTR DiagnosticsTag = 0x54574447;  // "TWDG"
constexpr ULONG_PTR InspectTag = 0x54574953;      // "TWIS"
// Writing the report takes moments; a window that is hung answers nothing at all.
constexpr UINT AnswerTimeout = 30000;

}  // namespace

TRequestAnswer SendInstanceRequest(HWND Window, const TInstanceRequest& Request) {
  const std::wstring file = ToWide(Request.File);
  COPYDATASTRUCT data{};
  data.dwData = Request.Kind == TInstanceRequest::TKind::Diagnostics ? DiagnosticsTag : InspectTag;
  data.cbData = static_cast<DWORD>(file.size() * sizeof(wchar_t));
  data.lpData = const_cast<wchar_t*>(file.data());
  DWORD process = 0;
  GetWindowThreadProcessId(Window, &process);
  AllowSetForegroundWindow(process);
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(Window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, AnswerTimeout,
                          &result) == 0) {
    return TRequestAnswer::NoAnswer;
  }
  return static_cast<TRequestAnswer>(result);
}

std::optional<TInstanceRequest> ReadInstanceRequest(const COPYDATASTRUCT& Data) {
  if (Data.dwData == InspectTag) return TInstanceRequest{TInstanceRequest::TKind::Inspect, {}};
  if (Data.dwData != DiagnosticsTag || Data.cbData % sizeof(wchar_t) != 0) return std::nullopt;
  const auto* file = static_cast<const wchar_t*>(Data.lpData);
  return TInstanceRequest{TInstanceRequest::TKind::Diagnostics,
                          FromWide(std::wstring_view(file, Data.cbData / sizeof(wchar_t)))};
}
