// What a screen reader is told of the Win32 windows beyond what the system finds in each control: the names of
// the pictures and of the labels that show a value, each label's caption as its value, the record windows as
// dialogs with what they show as their description, the name box by its label.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string_view>

namespace trempal::win32 {

// The system's annotation service, had once and let go at the end. Where it cannot be had, every call here does
// nothing and the windows read as the system makes them.
class Accessible {
public:
    Accessible();
    // `services` instead of the system's, as a test gives it; none at all when null.
    explicit Accessible(IAccPropServices* services);
    Accessible(Accessible&& other) noexcept;
    Accessible& operator=(Accessible&&) = delete;
    ~Accessible();

    void name(HWND control, std::string_view name);
    // What a label shows, read as its value beside its name.
    void value(HWND control, std::string_view value);
    // The whole of what a dialog shows, which a screen reader reads when it opens.
    void description(HWND window, std::string_view description);
    void dialog(HWND window);
    // What was said of a control or window, dropped before it goes.
    void forget(HWND h);

private:
    void text(HWND h, const MSAAPROPID& property, std::string_view text);

    IAccPropServices* services_ = nullptr;
    bool startedCom_ = false;
};

}  // namespace trempal::win32
