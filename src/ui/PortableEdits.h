#pragma once
// The edit boxes whose texts end in a profile file keep the control characters such a file
// must not hold out of what the user types or pastes (model/PortableText.h), and say so.
#include "forms/Edits.h"

void KeepTextPortable(TCustomEdit& Edit);
