#include "ui/ItemEdit.h"

#include "controls/RowPaint.h"
#include "environment/Product.h"
#include "resources/Language.h"
#include "resources/win32/ImageResource.h"
#include "ui/AdvancedOptions.h"
#include "ui/itemedit/KindPages.h"
#include "forms/Barrier.h"
#include "forms/FormStyle.h"

namespace {

// A "Yes", "No", "Cancel" question.
constexpr uint32_t AskSave = MB_YESNOCANCEL | MB_ICONQUESTION;

}  // namespace

TfrmItem::TfrmItem(HWND MainWindow, TInputSite& Input, TPlatform& Platform, TConfigures& Settings,
                   TMessageBox MessageBox)
    : TForm({.Caption = std::u16string(ProductTitle), .ClientSize = ItemClientSize, .TaskbarButton = true}),
      FServices{Input, Platform, Settings, std::move(MessageBox)} {
  FormCreate();
  WireEvents();
  if (MainWindow != nullptr) CenterOver(MainWindow);
}

TfrmItem::~TfrmItem() {
  Guarded([this] {
    if (OnEnd) OnEnd(FResult == TModalResult::OK, std::move(FItem));
  });
}

std::vector<std::unique_ptr<TPage>> TfrmItem::MakeSheets() {
  std::vector<std::unique_ptr<TPage>> sheets;
  for (std::size_t kind = 0; kind < KindPages().size(); ++kind) {
    sheets.push_back(std::make_unique<TPage>(*this, pgcPages));
  }
  return sheets;
}

std::vector<std::unique_ptr<TItemPage>> TfrmItem::MakePages() {
  std::vector<std::unique_ptr<TItemPage>> pages;
  for (const TKindPage& row : KindPages()) pages.push_back(row.Make(*this, *FSheets[KindIndex(row.Kind)]));
  return pages;
}

void TfrmItem::FormCreate() {
  SetClientSize(ItemClientSize.cx, ItemClientSize.cy);
  SetCaption(ProductTitle);
  btnOK.SetText(LookupText(u"OK"));
  btnCancel.SetText(LookupText(u"Cancel"));
  lstKinds.SetItemIndex(-1);
  btnOK.SetEnabled(false);
}

void TfrmItem::WireEvents() {
  lstKinds.OnChange = [this] { KindChosen(); };
  lstKinds.OnDrawItem = [this](int Index, HDC DC, const RECT& Rect, bool Selected, bool) {
    DrawKindRow(Index, DC, Rect, Selected);
  };
  pgcPages.OnChange = [this] { CheckOK(); };
  btnOK.OnClick = [this] { btnOKClick(); };
  btnCancel.OnClick = [this] { btnCancelClick(); };
  OnCloseQuery = [this](TModalResult& Result) { return FormCloseQuery(Result); };
  SetFreeOnClose(true);
  OnMouseWheel = [this](POINT Point, int) { return WheelFocuses(Point); };
}

void TfrmItem::CenterOver(HWND Window) {
  RECT around{}, own{};
  GetWindowRect(Window, &around);
  GetWindowRect(Handle(), &own);
  SetPosition(around.left + ((around.right - around.left) - (own.right - own.left)) / 2,
              around.top + ((around.bottom - around.top) - (own.bottom - own.top)) / 2);
}

// ---- loading ----

void TfrmItem::InitForm(bool IsDefaultProfile, const THookItem& Item) { Load(IsDefaultProfile, Item.Clone()); }

void TfrmItem::InitForm(bool IsDefaultProfile, std::unique_ptr<THookItem> NewItem) {
  Load(IsDefaultProfile, std::move(NewItem));
}

void TfrmItem::Load(bool IsDefaultProfile, std::unique_ptr<THookItem> Item) {
  for (const std::unique_ptr<TItemPage>& page : FPages) page->OfferSendMode(!IsDefaultProfile);
  FItem = std::move(Item);
  FMode = FItem->m_Mode;
  const TCommandKind kind = FItem->m_Command.m_Type;
  lstKinds.SetItemIndex(static_cast<int>(KindIndex(kind)));
  pgcPages.SetActivePageIndex(static_cast<int>(KindIndex(kind)));
  Page(kind).Load(*FItem);
}

// ---- the rules ----

bool TfrmItem::IsPageComplete() const {
  const std::optional<TCommandKind> chosen = ChosenKind();
  return chosen && Page(*chosen).IsComplete();
}

void TfrmItem::CheckOK() {
  if (!FLoading) btnOK.SetEnabled(IsPageComplete());
}

void TfrmItem::KindChosen() {
  pgcPages.SetActivePageIndex(lstKinds.ItemIndex());
  btnOK.SetEnabled(IsPageComplete());
}

void TfrmItem::ChooseSendMode() {
  TfrmAdvanced dialog(Handle());
  dialog.CenterOver(pgcPages.Handle());
  dialog.SetMode(FMode);
  dialog.ShowModal();
  const TSendMode mode = dialog.GetMode();  // whatever closed it
  // A new mode is a change like any other, so that OK can keep it.
  if (mode != FMode) {
    FMode = mode;
    CheckOK();
  }
}

// ---- writing ----

void TfrmItem::ApplyToItem() {
  const std::optional<TCommandKind> chosen = ChosenKind();
  if (!chosen) return;
  FItem->ReleaseAll();
  FItem->m_Command.m_Type = *chosen;
  Page(*chosen).Save(*FItem);
}

// ---- closing ----

void TfrmItem::btnOKClick() {
  ApplyToItem();
  FResult = TModalResult::OK;
  Close(TModalResult::OK);
}

void TfrmItem::btnCancelClick() {
  FResult = TModalResult::Cancel;
  Close(TModalResult::Cancel);
}

bool TfrmItem::FormCloseQuery(TModalResult& Result) {
  if (FResult != TModalResult::None || !btnOK.Enabled()) return true;
  switch (FServices.MessageBox(LookupText(u"Save?"), AskSave)) {
    case IDYES:
      ApplyToItem();
      FResult = TModalResult::OK;
      Result = TModalResult::OK;
      return true;
    case IDNO:
      FResult = TModalResult::Cancel;
      Result = TModalResult::Cancel;
      return true;
    default:
      return false;
  }
}

// ---- the window ----

bool TfrmItem::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT&) {
  if (Message == WM_SHOWWINDOW && wParam != FALSE && lParam == 0) FLoading = false;
  return false;
}

bool TfrmItem::WheelFocuses(POINT ScreenPoint) {
  const auto focusOver = [&](const TControl& Control) {
    RECT client = Control.ClientRect();
    MapWindowPoints(Control.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!PtInRect(&client, ScreenPoint) || Control.Focused()) return false;
    Control.SetFocus();
    return true;
  };
  if (focusOver(lstKinds)) return true;
  const std::optional<TCommandKind> shown = CommandKindFromFile(pgcPages.ActivePageIndex());
  const TControl* target = shown ? Page(*shown).WheelTarget() : nullptr;
  return target != nullptr && focusOver(*target);
}

void TfrmItem::DrawKindRow(int Kind, HDC DC, const RECT& Rect, bool Selected) const {
  if (!CommandKindFromFile(Kind)) return;
  Gdiplus::Graphics graphics(DC);
  PrepareGraphics(graphics, Dpi());
  const float scale = 96.0f / static_cast<float>(Dpi());
  const float left = static_cast<float>(Rect.left) * scale, top = static_cast<float>(Rect.top) * scale;
  const float width = static_cast<float>(Rect.right - Rect.left) * scale;
  const float height = static_cast<float>(Rect.bottom - Rect.top) * scale;
  if (CurrentFormStyle().Native) {
    // The warm gradient of the chosen kind; the list has filled the others white already.
    if (Selected) {
      Gdiplus::LinearGradientBrush brush(Gdiplus::PointF(0.0f, top - 1.0f), Gdiplus::PointF(0.0f, top + height + 1.0f),
                                         Gdiplus::Color(0xFFFDF1E3), Gdiplus::Color(0xFFFFFDD0));
      const Gdiplus::Color colours[] = {Gdiplus::Color(0xFFFDF1E3), Gdiplus::Color(0xFFFDDFBB),
                                        Gdiplus::Color(0xFFFFCE69), Gdiplus::Color(0xFFFFFDD0)};
      const Gdiplus::REAL positions[] = {0.0f, 0.4f, 0.4f, 1.0f};
      brush.SetInterpolationColors(colours, positions, 4);
      graphics.FillRectangle(&brush, left, top, width, height);
    } else {
      Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
      graphics.FillRectangle(&white, left, top, width, height);
    }
  } else {
    PaintRowBackground(graphics, static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                       static_cast<int>(height), Selected);
  }
  Gdiplus::Pen line(RowSeparatorColor(), 1.0f);
  graphics.DrawLine(&line, left, top + height - 1.0f, left + width, top + height - 1.0f);
  DrawRowPicture(graphics, &CommandImage(Kind, false), left + 3.0f, top + 5.0f);
  const Gdiplus::Color colour = CurrentFormStyle().Native
                                    ? Gdiplus::Color(Selected ? 0xFF000000 : 0xFF151C71)
                                    : RowTextColor(Selected);
  DrawRowText(graphics, LookupList(u"ACTION_NAMES").at(static_cast<std::size_t>(Kind)), DrawingTools().HeadingFont(),
              left + 54.0f, top + 23.0f, colour);
}
