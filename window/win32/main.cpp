// Тремпаль for Windows: starts the main window and runs until the exit command or its close box.
#include "window/win32/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    trempal::win32::MainWindow window;
    return window.run();
}
