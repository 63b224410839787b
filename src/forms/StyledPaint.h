#pragma once
// Push buttons, check boxes, radio buttons and group boxes drawn in the current palette's
// colours. Themed buttons take their colours from the theme and ignore WM_CTLCOLORBTN and
// WM_CTLCOLORSTATIC, so under a palette we paint them ourselves. Only the painting is
// ours: focus, keyboard, clicks and the check state stay with the native button.
// Main thread only.
#include <windows.h>

// From now on paints the button in the palette (true), or gives it back its native look
// (false). A button of any other kind (owner-drawn, split button, command link) keeps its
// own look. Calling it again with the same choice changes nothing.
void SetButtonPalettePainting(HWND Button, bool Paint);
