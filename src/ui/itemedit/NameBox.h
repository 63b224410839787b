#pragma once
// The item's name at the top of a page, with its label.
#include <string>

#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Form.h"
#include "forms/PageControl.h"

class TNameBox {
public:
  // Changes of the name come from edName.OnChange.
  TNameBox(TForm& Form, TPage& Sheet);

  std::u16string Name() const { return edName.Text(); }
  void SetName(const std::u16string& Name) { edName.SetText(Name); }

  TLabel lblName;
  TEdit edName;
};
