/*
 * Gives an edit box an input filter, paired with its translated hint.
 */
#include "ui/PortableEdits.h"

#include "model/PortableText.h"
#include "resources/Language.h"

void KeepTextPortable(TCustomEdit& Edit) {
  Edit.SetInputFilter(WithoutRefusedControlCharacters, LookupText(u"HINT_CONTROL_CHARACTERS"));
}
