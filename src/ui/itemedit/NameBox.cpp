/*
 * Places the label above its edit box, sets MaxLength to 50 and passes the box to
 * KeepTextPortable.
 */
#include "ui/itemedit/NameBox.h"

#include "resources/Language.h"
#include "ui/PortableEdits.h"

TNameBox::TNameBox(TForm& Form, TPage& Sheet)
    : lblName(Form, {.Bounds = {12, 14, 376, 15}, .Text = LookupText(u"Name"), .Parent = &Sheet}),
      edName(Form, {.Bounds = {12, 32, 376, 21}, .MaxLength = 50, .Parent = &Sheet}) {
  KeepTextPortable(edName);
}
