#pragma once
// Pages without tabs: a container that shows one of its pages at a time. The owner chooses
// the page (from a list beside it, say); the Tab key reaches only the shown page's controls.
//
//   TPageControl pgcKinds{*this, {.Bounds = {160, 8, 456, 500}}};
//   TPage pgSingleKey{*this, pgcKinds};
//   TEdit edtName{*this, {.Bounds = {8, 8, 200, 21}, .Parent = &pgSingleKey}};
#include <windows.h>

#include <functional>
#include <vector>

#include "forms/Controls.h"

class TPage;

class TPageControl : public TPanel {
public:
  TPageControl(TForm& Form, const TArgs& Args);

  int PageCount() const { return static_cast<int>(FPages.size()); }
  // -1 while it has no pages; the first page added is shown.
  int ActivePageIndex() const { return FActive; }
  // Shows that page and hides the others. When the focus was on the page it hides, it
  // moves to the first control of the page shown. An index that is no page changes nothing.
  void SetActivePageIndex(int Index);

  // The page shown changed.
  std::function<void()> OnChange;

private:
  friend class TPage;
  void AddPage(TPage& Page);
  void RemovePage(TPage& Page);
  void Rescaled() override;
  TBounds PageBounds() const;

  std::vector<TPage*> FPages;
  int FActive = -1;
};

// A page of a page control, filling it.
class TPage : public TPanel {
public:
  TPage(TForm& Form, TPageControl& PageControl);
  ~TPage() override;

private:
  TPageControl& FPageControl;
};
