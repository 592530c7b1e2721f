// What the Win32 windows show, read back pixel by pixel: a window's client area as drawn, and a picture of the program.
#pragma once

#include "window/layout.h"
#include "window/win32/drawing.h"
#include "window/win32/form.h"

#include <windows.h>

#include <vector>

namespace trempal::win32 {

struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> rgb;  // row by row from the top, as RGB()
    COLORREF at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// The pixels of a bitmap, top row first.
inline Pixels pixelsOf(HDC dc, HBITMAP bitmap, int width, int height)
{
    Pixels p{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width * height))};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> bgra(p.rgb.size());
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bgra.data(), &info, DIB_RGB_COLORS);
    for (std::size_t i = 0; i < bgra.size(); ++i)
        p.rgb[i] = RGB((bgra[i] >> 16) & 0xFF, (bgra[i] >> 8) & 0xFF, bgra[i] & 0xFF);
    return p;
}

// What `paint(memory, screen)` draws into a bitmap of the window's client size, made like the window's own.
template <class Paint>
Pixels painted(HWND window, Paint paint)
{
    RECT client;
    GetClientRect(window, &client);
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory, screen, client);
    SelectObject(memory, old);
    Pixels p = pixelsOf(memory, bitmap, client.right, client.bottom);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return p;
}

// The client area of a window as it stands on the screen now, its children's drawing included.
inline Pixels drawn(HWND window)
{
    return painted(window, [](HDC memory, HDC screen, RECT client) {
        BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
    });
}

// A picture of the program file at its own size.
inline Pixels picture(Asset asset, int width, int height)
{
    HBITMAP bitmap = loadPicture(asset, width, height);
    HDC screen = GetDC(nullptr);
    Pixels p = pixelsOf(screen, bitmap, width, height);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return p;
}

}  // namespace trempal::win32
