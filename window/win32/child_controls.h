// The child controls of the game's windows, one kind for each kind of control value, made hidden at no place: a
// label, a picture, a text box that takes a paste as one line, a push button.
#pragma once

#include "core/controls.h"

#include <windows.h>

#include <string>

namespace trempal::win32 {

// labelsOpaque: a label fills its box with the window's face; otherwise the face shows through it.
HWND makeControl(const Label&, int id, HWND parent, bool labelsOpaque);
HWND makeControl(const Picture&, int id, HWND parent, bool labelsOpaque);
HWND makeControl(const TextBox&, int id, HWND parent, bool labelsOpaque);
HWND makeControl(const Button&, int id, HWND parent, bool labelsOpaque);

// A window's text as UTF-8.
std::string text(HWND h);

}  // namespace trempal::win32
