// Тремпаль for Windows: the machine's services, the winners' table, the windows, and the game between them, until the
// exit.
#include "session/session.h"
#include "store/record_store.h"
#include "window/win32/platform.h"
#include "window/win32/screen.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    trempal::win32::Win32Platform platform;
    trempal::RecordStore table = trempal::playersTable();
    trempal::win32::Win32Screen screen;
    trempal::Session session(platform, table, screen);
    screen.deliver = [&session](const trempal::Event& e) { session.handle(e); };
    session.start();
    return screen.run();
}
