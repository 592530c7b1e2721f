// What the controls show, made for a screen's dots per inch: the labels' fonts and the pictures' bitmaps.
#pragma once

#include "window/layout.h"

#include <windows.h>

namespace trempal::win32 {

HFONT makeFont(FontSpec style, UINT dpi);
// The height of a line in `font`, as a label draws it.
int lineHeight(HFONT font);
// A picture of the program file drawn at the given size from its bitmap by nearest neighbour; at 96 dots per inch
// that is its own size, unscaled.
HBITMAP loadPicture(Asset asset, int width, int height);

}  // namespace trempal::win32
