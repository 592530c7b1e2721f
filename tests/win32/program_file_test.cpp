// trempal.exe as Explorer sees it: the version information under Properties, Details, and the program icon in every
// size that Explorer's views and the title bar ask for, each read back through the Windows API.
#include "window/win32/resources.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace trempal::win32 {
namespace {

std::wstring wide(const char* utf8)
{
    std::wstring result(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, result.data(), static_cast<int>(result.size()));
    result.pop_back();
    return result;
}

const std::wstring kProgram = wide(TREMPAL_EXE);

// The licence's copyright line, read here rather than taken from the build, whose reading of it is under test.
std::wstring licenceCopyright()
{
    std::ifstream licence(std::filesystem::path(wide(TREMPAL_LICENSE)));
    for (std::string line; std::getline(licence, line);) {
        if (line.starts_with("Copyright ")) return wide(line.c_str());
    }
    return {};
}

TEST(ProgramFile, VersionInformationNamesTheGameItsVersionAndItsLicence)
{
    const DWORD size = GetFileVersionInfoSizeW(kProgram.c_str(), nullptr);
    ASSERT_GT(size, 0u) << "no version information in " << TREMPAL_EXE;
    std::vector<std::byte> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(kProgram.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD version = MAKELONG(TREMPAL_VERSION_MINOR, TREMPAL_VERSION_MAJOR);
    EXPECT_EQ(fixed->dwFileVersionMS, version);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, version);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

    // Explorer reads the strings in the first language the file lists.
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_GE(length, 4u);
    EXPECT_EQ(translation[1], 1200) << "the strings are UTF-16";
    wchar_t block[32];
    swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);

    const std::pair<const wchar_t*, std::wstring> strings[] = {
        {L"ProductName", L"Тремпаль"},
        {L"ProductVersion", wide(TREMPAL_VERSION)},
        {L"FileVersion", wide(TREMPAL_VERSION)},
        {L"FileDescription", wide(TREMPAL_DESCRIPTION)},
        {L"LegalCopyright", licenceCopyright()},
        {L"OriginalFilename", L"trempal.exe"},
    };
    for (const auto& [name, expected] : strings) {
        wchar_t* value = nullptr;
        const std::wstring path = block + std::wstring(name);
        const bool found = VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length);
        EXPECT_TRUE(found && value && std::wstring(value) == expected)
            << "the string " << std::string(name, name + wcslen(name)) << " is missing or not as built";
    }
    EXPECT_FALSE(licenceCopyright().empty()) << "the licence's copyright line was found";
}

// One image of the icon group as the program file lists it (GRPICONDIRENTRY, 14 bytes, packed).
#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

class ProgramIcon : public ::testing::Test {
protected:
    ProgramIcon()
        : module(LoadLibraryExW(kProgram.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~ProgramIcon() override { FreeLibrary(module); }

    std::pair<const BYTE*, DWORD> resource(LPCWSTR name, LPCWSTR type) const
    {
        HRSRC found = FindResourceW(module, name, type);
        if (!found)
            return {nullptr, 0};
        return {static_cast<const BYTE*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
    }

    std::vector<GroupEntry> group() const
    {
        const auto [bytes, size] = resource(MAKEINTRESOURCEW(IDI_TREMPAL), RT_GROUP_ICON);
        if (!bytes || size < 6)
            return {};
        std::vector<GroupEntry> entries(bytes[4] | bytes[5] << 8);
        if (size < 6 + entries.size() * sizeof(GroupEntry))
            return {};
        std::memcpy(entries.data(), bytes + 6, entries.size() * sizeof(GroupEntry));
        return entries;
    }

    HMODULE module;
};

TEST_F(ProgramIcon, HoldsTheSizesOfTheTitleBarAndOfExplorersViews)
{
    ASSERT_NE(module, nullptr) << TREMPAL_EXE;
    std::set<std::pair<int, int>> sizesAndBits;
    for (const GroupEntry& e : group())
        sizesAndBits.emplace(e.width == 0 ? 256 : e.width, e.bitCount);
    EXPECT_EQ(sizesAndBits, (std::set<std::pair<int, int>>{{16, 4}, {32, 1}, {32, 4}, {48, 4}, {256, 32}}));
}

// Each image is one that Windows can make an icon of, at its own size: the 256 one is a PNG inside the file.
TEST_F(ProgramIcon, EveryImageBecomesAnIconOfItsSize)
{
    ASSERT_NE(module, nullptr) << TREMPAL_EXE;
    const std::vector<GroupEntry> entries = group();
    ASSERT_FALSE(entries.empty());
    for (const GroupEntry& e : entries) {
        const int side = e.width == 0 ? 256 : e.width;
        SCOPED_TRACE(std::to_string(side) + " pixels, " + std::to_string(e.bitCount) + " bits");
        const auto [bytes, size] = resource(MAKEINTRESOURCEW(e.id), RT_ICON);
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(size, e.bytes);
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(bytes), size, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        GetObjectW(info.hbmMask, sizeof mask, &mask);
        EXPECT_EQ(mask.bmWidth, side);
        // A two-colour icon keeps its image and its mask stacked in one bitmap of twice the height.
        EXPECT_EQ(mask.bmHeight, info.hbmColor ? side : 2 * side);
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        DestroyIcon(icon);
    }
}

}  // namespace
}  // namespace trempal::win32
