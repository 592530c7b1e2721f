// Dynamic annotation through oleacc's IAccPropServices, on the client object of each window, where the system's
// own accessible objects read it.
#include "window/win32/accessible.h"

#include "core/text.h"

#include <iterator>
#include <string>
#include <utility>

namespace trempal::win32 {

Accessible::Accessible()
{
    // COM may already run on this thread in another model; the service works in either, and only a start made
    // here is ended here.
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    startedCom_ = SUCCEEDED(started);
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services_))))
        services_ = nullptr;
}

Accessible::Accessible(IAccPropServices* services) : services_(services)
{
    if (services_)
        services_->AddRef();
}

Accessible::Accessible(Accessible&& other) noexcept
    : services_(std::exchange(other.services_, nullptr)), startedCom_(std::exchange(other.startedCom_, false))
{
}

Accessible::~Accessible()
{
    if (services_)
        services_->Release();
    if (startedCom_)
        CoUninitialize();
}

// A failure of either call leaves the control as the system tells it: nothing is worse off than without them.
void Accessible::text(HWND h, const MSAAPROPID& property, std::string_view text)
{
    if (services_)
        services_->SetHwndPropStr(h, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, property, wide(text).c_str());
}

void Accessible::name(HWND control, std::string_view name) { text(control, PROPID_ACC_NAME, name); }

void Accessible::value(HWND control, std::string_view value) { text(control, PROPID_ACC_VALUE, value); }

void Accessible::description(HWND window, std::string_view description)
{
    text(window, PROPID_ACC_DESCRIPTION, description);
}

void Accessible::dialog(HWND window)
{
    if (!services_)
        return;
    VARIANT role;
    role.vt = VT_I4;
    role.lVal = ROLE_SYSTEM_DIALOG;
    services_->SetHwndProp(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_ROLE, role);
}

void Accessible::forget(HWND h)
{
    static const MSAAPROPID kSaid[] = {PROPID_ACC_NAME, PROPID_ACC_ROLE, PROPID_ACC_VALUE, PROPID_ACC_DESCRIPTION};
    if (services_)
        services_->ClearHwndProps(h, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kSaid,
                                  static_cast<int>(std::size(kSaid)));
}

}  // namespace trempal::win32
