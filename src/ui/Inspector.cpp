#include "ui/Inspector.h"

#include <array>

#include "engine/DiagnosticsReport.h"
#include "environment/Product.h"
#include "forms/Clipboard.h"
#include "forms/FileDialogs.h"
#include "platform/win32/WideText.h"
#include "resources/Language.h"

namespace {

constexpr std::u16string_view TextFilter = u"Text|*.txt";
// The choices of cbxShow, in the order of INSPECTOR_SHOW.
constexpr int OnlyTriggersChoice = 0;
constexpr int EverythingChoice = 1;
// At 96 DPI, in the order of the columns.
constexpr std::array<int, TInspectorLog::ColumnCount> ColumnWidths = {84, 100, 64, 90, 110, 130, 220, 180};

std::u16string Text(std::u16string_view Id) { return LookupText(Id); }

}  // namespace

std::vector<TReportColumn> TfrmInspector::EventColumns() {
  const std::vector<std::u16string>& captions = LookupList(u"INSPECTOR_COLUMNS");
  std::vector<TReportColumn> columns;
  for (std::size_t i = 0; i < ColumnWidths.size(); ++i) {
    columns.push_back({i < captions.size() ? captions[i] : std::u16string(), ColumnWidths[i]});
  }
  return columns;
}

TfrmInspector::TfrmInspector(TInspectorServices Services)
    : TForm({.Caption = std::u16string(ProductTitle) + u" - " + LookupText(u"Inspector"),
             .ClientSize = InspectorClientSize,
             .Kind = TFormKind::Fixed,
             .TaskbarButton = true}),
      FServices(std::move(Services)) {
  btnPause.SetText(Text(u"Pause"));
  btnClear.SetText(Text(u"Clear"));
  cbxShow.SetItems(LookupList(u"INSPECTOR_SHOW"));
  cbxShow.SetItemIndex(EverythingChoice);
  btnCopy.SetText(Text(u"Copy"));
  btnSaveText.SetText(Text(u"Save as text..."));
  btnSaveReport.SetText(Text(u"Save report..."));

  lvwEvents.OnCellText = [this](int Row, int Column) {
    return FLog.Cell(Row, static_cast<TInspectorLog::TColumn>(Column), FServices.TimeText);
  };
  btnPause.OnClick = [this] { TogglePause(); };
  btnClear.OnClick = [this] { Clear(); };
  cbxShow.OnChange = [this] {
    FLog.SetOnlyTriggers(cbxShow.ItemIndex() == OnlyTriggersChoice);
    ShowRows();
  };
  btnCopy.OnClick = [this] { CopySelected(); };
  btnSaveText.OnClick = [this] { SaveAsText(); };
  btnSaveReport.OnClick = [this] { SaveReport(); };
  tmrRead.OnTimer = [this] { ReadEvents(); };
  ChooseFile = [this](std::u16string_view Filter, std::u16string_view Extension) {
    return SaveFileDialog(Handle(), Filter, Extension);
  };
  OnClose = [this] { tmrRead.SetEnabled(false); };
}

void TfrmInspector::ShowInFront() {
  ReadEvents();
  tmrRead.SetEnabled(true);
  Show();
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  SetForegroundWindow(Handle());
}

void TfrmInspector::ReadEvents() {
  if (FPaused) return;
  TEventRing::TRead read = FServices.Events.ReadFrom(FNext);
  FNext = read.Next;
  if (read.Records.empty()) return;
  FLog.Append(read.Records);
  ShowRows();
}

void TfrmInspector::ShowRows() { lvwEvents.SetCount(FLog.Count()); }

void TfrmInspector::TogglePause() {
  FPaused = !FPaused;
  btnPause.SetText(Text(FPaused ? u"Resume" : u"Pause"));
  // What came meanwhile and is still in the ring shows at once.
  ReadEvents();
}

void TfrmInspector::Clear() {
  FLog.Clear();
  FNext = FServices.Events.Written();
  ShowRows();
}

std::u16string TfrmInspector::Lines(const std::vector<int>& Rows) const {
  std::u16string text;
  for (const int row : Rows) text += EventLine(FLog.Row(row), FServices.TimeText);
  return text;
}

void TfrmInspector::CopySelected() {
  const std::vector<int> rows = lvwEvents.SelectedRows();
  if (!rows.empty()) SetClipboardText(Handle(), Lines(rows));
}

void TfrmInspector::SaveAsText() {
  const std::optional<std::u16string> file = ChooseFile(TextFilter, u"txt");
  if (!file) return;
  std::vector<int> rows(static_cast<std::size_t>(FLog.Count()));
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i);
  const TFileResult result =
      FServices.WriteFile(std::filesystem::path(ToWide(*file)), Utf16ToUtf8(EventHeaderLine() + Lines(rows)));
  if (!result.Ok) TellFailure(*file, result);
}

void TfrmInspector::SaveReport() {
  const std::optional<std::u16string> file = ChooseFile(TextFilter, u"txt");
  if (!file) return;
  const TFileResult result = FServices.WriteReport(std::filesystem::path(ToWide(*file)));
  if (!result.Ok) TellFailure(*file, result);
}

void TfrmInspector::TellFailure(const std::u16string& File, const TFileResult& Result) {
  FServices.MessageBox(Text(u"REPORT_FAILED") + u"\n" + File + u"\n" + Result.Error, MB_OK | MB_ICONERROR);
}
