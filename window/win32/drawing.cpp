// The fonts the labels ask GDI for, and the pictures drawn from the program file's bitmaps, block for block.
#include "window/win32/drawing.h"


namespace trempal::win32 {

HFONT makeFont(FontSpec style, UINT dpi)
{
    // "MS Sans Serif" is a bitmap face at a few sizes; Windows (since 2000) has its outline version under this
    // name, which draws every size, weight and slant as laid out, at any dots per inch.
    static constexpr wchar_t kOutlineFace[] = L"Microsoft Sans Serif";
    // Point sizes come in halves (13.5), so the height is worked out in half points.
    const int height = -MulDiv(static_cast<int>(style.points * 2 + 0.5), static_cast<int>(dpi), 2 * 72);
    return CreateFontW(height, 0, 0, 0, FW_BOLD, style.italic, FALSE, FALSE, RUSSIAN_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kOutlineFace);
}

int lineHeight(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW line{};
    GetTextMetricsW(dc, &line);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return static_cast<int>(line.tmHeight);
}

HBITMAP loadPicture(Asset asset, int width, int height)
{
#define TREMPAL_RESOURCE(asset, file, resource, side) resource,
    static constexpr int ids[] = {0, TREMPAL_PICTURES(TREMPAL_RESOURCE)};
#undef TREMPAL_RESOURCE
    // The bitmap at its own size: LoadImageW asked for another size smooths it.
    HBITMAP own = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr),
                                                  MAKEINTRESOURCEW(ids[static_cast<int>(asset)]), IMAGE_BITMAP, 0, 0,
                                                  LR_DEFAULTCOLOR));
    BITMAP size{};
    GetObjectW(own, sizeof size, &size);
    HDC screen = GetDC(nullptr);
    HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
    HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldFrom = SelectObject(from, own), oldTo = SelectObject(to, scaled);
    // Nearest neighbour: each pixel of the bitmap a block of screen pixels, with no colour it does not have.
    SetStretchBltMode(to, COLORONCOLOR);
    StretchBlt(to, 0, 0, width, height, from, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    ReleaseDC(nullptr, screen);
    DeleteObject(own);
    return scaled;
}

}  // namespace trempal::win32
