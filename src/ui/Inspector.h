#pragma once
// The inspector: the last key and button events as they happen, each with the program in
// front, the profile that applied and why, and what became of it, read from the
// dispatcher's ring while the window is open. It can pause, clear, show only the triggers
// of items or everything, copy the selected rows, save the rows as text and save the
// diagnostics report. Rows copied or saved take the report's line form, with its English
// keywords, so that they read the same in any bug report.
#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/EventRing.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Lists.h"
#include "forms/MessageBox.h"
#include "forms/ReportList.h"
#include "forms/UiThread.h"
#include "platform/FileSystem.h"
#include "resources/InspectorLog.h"

// What the inspector works with, owned by the program and outliving the window.
struct TInspectorServices {
  const TEventRing& Events;
  std::function<TFileResult(const std::filesystem::path& File)> WriteReport;
  std::function<TFileResult(const std::filesystem::path& File, std::string_view Bytes)> WriteFile;
  TInspectorLog::TTimeText TimeText;
  std::function<int(std::u16string_view Text, uint32_t Flags)> MessageBox = AppMessageBox;
};

class TfrmInspector : public TForm {
public:
  explicit TfrmInspector(TInspectorServices Services);

  // Shows the window in front and follows the ring; while it is closed nothing is read.
  void ShowInFront();
  // Reads what the ring holds since the last read (the timer's work).
  void ReadEvents();

  // The file to save to, for a filter and extension; the system's dialog unless a test
  // gives another.
  std::function<std::optional<std::u16string>(std::u16string_view Filter, std::u16string_view Extension)> ChooseFile;

  TButton btnPause{*this, {.Bounds = {8, 8, 96, 25}}};
  TButton btnClear{*this, {.Bounds = {110, 8, 96, 25}}};
  TComboBox cbxShow{*this, {.Bounds = {212, 10, 160, 23}}};
  TButton btnCopy{*this, {.Bounds = {590, 8, 96, 25}}};
  TButton btnSaveText{*this, {.Bounds = {692, 8, 150, 25}}};
  TButton btnSaveReport{*this, {.Bounds = {848, 8, 150, 25}}};
  TReportList lvwEvents{*this, {.Bounds = {8, 41, 990, 411}, .Columns = EventColumns()}};
  // A quarter of a second: quick enough to look live, rare enough to cost nothing.
  TTimer tmrRead{250};

  static constexpr SIZE InspectorClientSize{1006, 460};

private:
  // The table's columns, captions in the user's language.
  static std::vector<TReportColumn> EventColumns();
  void TogglePause();
  void Clear();
  void CopySelected();
  void SaveAsText();
  void SaveReport();
  // The rows in the report's line form.
  std::u16string Lines(const std::vector<int>& Rows) const;
  void ShowRows();
  void TellFailure(const std::u16string& File, const TFileResult& Result);

  TInspectorServices FServices;
  TInspectorLog FLog;
  uint64_t FNext = 0;  // the ring's next record to read
  bool FPaused = false;
};
