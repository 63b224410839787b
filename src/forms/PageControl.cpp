/*
 * Keeps a list of pages it does not own, with the active one's index. Pages enter it in their
 * constructor and leave it in their destructor, so the control must outlive them.
 */
#include "forms/PageControl.h"

#include <algorithm>

// ---- TPageControl ----

TPageControl::TPageControl(TForm& Form, const TArgs& Args) : TPanel(Form, Args) {}

TBounds TPageControl::PageBounds() const { return {0, 0, Bounds().Width, Bounds().Height}; }

void TPageControl::AddPage(TPage& Page) {
  FPages.push_back(&Page);
  if (FActive < 0) {
    // Not always 0: after the active page was removed, hidden ones may remain before the new one.
    FActive = PageCount() - 1;  // shown as created
  } else {
    Page.SetVisible(false);
  }
}

void TPageControl::RemovePage(TPage& Page) {
  const auto found = std::find(FPages.begin(), FPages.end(), &Page);
  if (found == FPages.end()) return;
  const auto index = static_cast<int>(found - FPages.begin());
  FPages.erase(found);
  // With page 2 active, removing page 0 moves the active page to index 1.
  if (index < FActive) {
    --FActive;
  } else if (index == FActive) {
    FActive = -1;
  }
}

void TPageControl::SetActivePageIndex(int Index) {
  if (Index < 0 || Index >= PageCount() || Index == FActive) return;
  TPage* hidden = FActive >= 0 ? FPages[static_cast<std::size_t>(FActive)] : nullptr;
  TPage& shown = *FPages[static_cast<std::size_t>(Index)];
  const HWND focus = GetFocus();
  // Checked before any page changes, while the focus is still where the user left it.
  const bool focusHidden = hidden != nullptr && focus != nullptr && IsChild(hidden->Handle(), focus);
  FActive = Index;
  // Shown before the other is hidden, so that the focus never falls back to this control.
  shown.SetVisible(true);
  if (focusHidden) {
    if (const HWND first = GetNextDlgTabItem(shown.Handle(), nullptr, FALSE)) {
      // Unlike a plain SetFocus, this message also keeps the dialog's default button up to date.
      SendMessageW(Form().Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
  }
  if (hidden != nullptr) hidden->SetVisible(false);
  if (OnChange) OnChange();
}

void TPageControl::Rescaled() {
  for (TPage* page : FPages) page->SetBounds(PageBounds());
}

// ---- TPage ----

TPage::TPage(TForm& Form, TPageControl& PageControl)
    : TPanel(Form, {.Bounds = PageControl.PageBounds(), .Parent = &PageControl}), FPageControl(PageControl) {
  FPageControl.AddPage(*this);
}

TPage::~TPage() { FPageControl.RemovePage(*this); }
