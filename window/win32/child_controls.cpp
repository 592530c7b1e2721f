// The child controls' window classes and styles, and the one-line paste of the name box.
#include "window/win32/child_controls.h"

#include "core/text.h"

#include <optional>

namespace trempal::win32 {
namespace {

HWND make(const wchar_t* kind, const std::wstring& caption, DWORD style, DWORD extended, int id, HWND parent)
{
    return CreateWindowExW(extended, kind, caption.c_str(), WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

constexpr wchar_t kEditProcedure[] = L"TrempalEditProcedure";

std::optional<std::wstring> clipboardText(HWND owner)
{
    std::optional<std::wstring> text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The characters that a key sends to the edit control as its commands: Ctrl+A, Ctrl+C, Backspace, Ctrl+V, Ctrl+X
// and Ctrl+Z.
bool editCommand(WPARAM c) { return c == 0x01 || c == 0x03 || c == VK_BACK || c == 0x16 || c == 0x18 || c == 0x1A; }

// A single-line edit control keeps only the first line of a paste; this one takes every line, as one. Nor does it
// take a typed control character, which it would store as it came (a DEL from Ctrl+Backspace on Windows, a C1
// control from Alt and the keypad or an input language): a key types one as nothing, as in the Qt build.
LRESULT CALLBACK oneLineEdit(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetPropW(edit, kEditProcedure));
    if (message == WM_CHAR && (wParam < 0x20 || (wParam >= 0x7F && wParam <= 0x9F)) && !editCommand(wParam))
        return 0;
    if (message == WM_PASTE) {
        if (const auto pasted = clipboardText(edit)) {
            const std::wstring line = wide(pastedLine(utf8(*pasted)));
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
        }
        return 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(edit, kEditProcedure);
    }
    return CallWindowProcW(original, edit, message, wParam, lParam);
}

}  // namespace

HWND makeControl(const Label&, int id, HWND parent, bool labelsOpaque)
{
    // One line, cut at the right edge: a long caption is never wrapped onto a half-shown second line. A caption, a
    // typed name above all, has no access keys.
    // A label the face shows through draws where the one above it lies, too.
    const DWORD clip = labelsOpaque ? WS_CLIPSIBLINGS : 0;
    return make(L"STATIC", {}, clip | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, id, parent);
}

HWND makeControl(const Picture&, int id, HWND parent, bool)
{
    // Each picture takes the mouse over it, as a shown control does.
    return make(L"STATIC", {}, WS_CLIPSIBLINGS | SS_BITMAP | SS_NOTIFY, 0, id, parent);
}

HWND makeControl(const TextBox&, int id, HWND parent, bool)
{
    HWND edit = make(L"EDIT", {}, WS_CLIPSIBLINGS | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | WS_VISIBLE,
                     WS_EX_CLIENTEDGE, id, parent);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // no limit but the control's own
    SetPropW(edit, kEditProcedure, reinterpret_cast<HANDLE>(GetWindowLongPtrW(edit, GWLP_WNDPROC)));
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oneLineEdit));
    return edit;
}

HWND makeControl(const Button& button, int id, HWND parent, bool)
{
    // Not the default button: Enter in the text box stores nothing.
    return make(L"BUTTON", wide(button.caption), WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON | WS_VISIBLE, 0, id,
                parent);
}

std::string text(HWND h)
{
    std::wstring s(static_cast<std::size_t>(GetWindowTextLengthW(h)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(GetWindowTextW(h, s.data(), static_cast<int>(s.size()))));
    return utf8(s);
}

}  // namespace trempal::win32
