// The dialog "Перейти к...": a top line by its number, from 0 to the view's
// greatest top line.
#pragma once

#include <cstdint>

#include "platform/screen/geometry.h"

class TDialog;

// For a book view of viewSize, in desktop coordinates; its data record is
// one text, the number. The input takes up to six digits, more when maxTop
// has more, so that every line of a long book can be reached; its field is
// wide enough to show the whole greatest number.
TDialog* MakeGoToLineDialog(TPoint viewSize, std::int32_t maxTop);
