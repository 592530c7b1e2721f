// The front-end driver's Win32 side: the game as trempal.exe wires it, its boxes the system's own answered by a
// timer, its table in a folder of the test's own; for the tests of what Win32 alone has.
#pragma once

#include "support/front_end.h"
#include "tests/win32/annotations.h"
#include "window/win32/platform.h"
#include "window/win32/screen.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trempal::testing {

// A message box of the program as it showed on the screen.
struct SeenBox {
    Box box;
    HWND owner = nullptr;
    bool mainHeld = false;  // the main window took nothing while the box was up
};

// Answers the program's message boxes with OK a moment after they open, or `holdFor` ms later, and remembers them.
class BoxAnswerer {
public:
    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::vector<SeenBox> seen;
    std::function<void(const Box&)> whileOpen;
    UINT holdFor = 0;
    HWND mainWindow = nullptr;

private:
    static void CALLBACK answer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK look(HWND box, LPARAM);
    static inline BoxAnswerer* current = nullptr;
    UINT_PTR timer_;
};

// What a window shows as text: its caption, a control's text.
std::string windowText(HWND window);

struct FrontEnd::Parts {
    Parts();
    // The code page of the next game's table; none keeps it in UTF-8, as the Linux build does.
    static inline std::optional<unsigned> tableCodePage;
    ~Parts();

    // Delivers what is queued as the message loop would, until the queue is empty or the program has ended.
    void pump();
    HWND hwnd(WindowId window) { return screen.form(window)->hwnd(); }
    HWND control(Control c) { return screen.form(c.window)->control(c.id); }

    // COM, for the system's accessible objects.
    struct Com {
        Com() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
        ~Com() { CoUninitialize(); }
    } com;
    std::filesystem::path folder;
    BoxAnswerer boxes;
    win32::Win32Platform platform;
    RecordStore table;
    Annotations annotations;  // what the game tells a screen reader, which Wine's own service keeps none of
    win32::Win32Screen screen{win32::Speech(), win32::Accessible(&annotations)};
    Session session{platform, table, screen};
    std::function<bool(const Event&)> filter;
};

}  // namespace trempal::testing
