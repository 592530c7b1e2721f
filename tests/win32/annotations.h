// A stand-in for oleacc's annotation service, which Wine's keeps nothing of: what the game last told it of each
// window, and its references.
#pragma once

#include "core/text.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trempal::testing {

// Records what the game announces about its windows, so that a test can read it back without a
// real annotation service. The setters file each text or role under its window handle in one
// shared map, a later call replacing an earlier one, and the clearing call drops the window's
// whole entry. Arguments outside the expected set are reported as test failures and the call still
// succeeds. The test owns the object: the reference count is only a number to compare and never
// frees anything.
struct Annotations final : IAccPropServices {
    struct Said {
        // An empty optional means the property was never set, which differs from one set to an
        // empty string.
        std::optional<std::string> name, value, description;
        std::optional<long> role;
    };
    // Reading with operator[] inserts an empty entry, so ask count() whether a window was told
    // anything at all.
    std::map<HWND, Said> said;
    // Starts at 0, not the usual 1 of a COM object, so it counts just the references others hold:
    // 1 while one is held, 0 once it is released.
    LONG references = 0;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE SetHwndPropStr(HWND h, DWORD object, DWORD child, MSAAPROPID property,
                                             LPCWSTR text) override
    {
        expectClientObject(object, child);
        // The entry is made before the property is checked, so even an unexpected property leaves
        // the window listed.
        Said& of = said[h];
        if (property == PROPID_ACC_NAME)
            of.name = utf8(text);
        else if (property == PROPID_ACC_VALUE)
            of.value = utf8(text);
        else if (property == PROPID_ACC_DESCRIPTION)
            of.description = utf8(text);
        else
            ADD_FAILURE() << "a text property the game does not set";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetHwndProp(HWND h, DWORD object, DWORD child, MSAAPROPID property,
                                          VARIANT value) override
    {
        expectClientObject(object, child);
        EXPECT_EQ(property, PROPID_ACC_ROLE);
        // lVal is the VARIANT member that VT_I4 selects; with another type the number stored below
        // would mean nothing.
        EXPECT_EQ(value.vt, VT_I4);
        said[h].role = value.lVal;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearHwndProps(HWND h, DWORD object, DWORD child, const MSAAPROPID* properties,
                                             int count) override
    {
        expectClientObject(object, child);
        const std::vector<MSAAPROPID> cleared(properties, properties + count);
        // Vector equality also checks the order. Clearing exactly these four, all that Said can
        // hold, is what justifies erasing the whole entry.
        EXPECT_EQ(cleared, (std::vector<MSAAPROPID>{PROPID_ACC_NAME, PROPID_ACC_ROLE, PROPID_ACC_VALUE,
                                                    PROPID_ACC_DESCRIPTION}));
        // Erasing a handle that has no entry does nothing.
        said.erase(h);
        return S_OK;
    }

    static void expectClientObject(DWORD object, DWORD child)
    {
        EXPECT_EQ(object, static_cast<DWORD>(OBJID_CLIENT));
        EXPECT_EQ(child, static_cast<DWORD>(CHILDID_SELF));
    }

    // The game never calls these.
    HRESULT STDMETHODCALLTYPE SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                            AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                AnnoScope) override
    {
        return E_NOTIMPL;
    }
    // The out parameters stay unwritten, as the failure code tells the caller.
    HRESULT STDMETHODCALLTYPE ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                                 AnnoScope) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override
    {
        return E_NOTIMPL;
    }
};

}  // namespace trempal::testing
