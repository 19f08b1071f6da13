// torvalen.exe itself, as Windows sees it: its resources read back with the Windows API and
// compared with their sources (the icon file, the manifest, the program's identity), and the
// program run as a process that opens its window and ends with status 0.
#include "bytes.h"
#include "host_fixture.h"

#include "win32/text.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using torvalen::test::WindowsPath;

namespace {

using Bytes = std::vector<unsigned char>;

// What the build tells the test (set by CTest): Linux paths, and the version as users read it.
std::string Setting(const char *name)
{
    // Fails the test at once when the variable is unset, so callers always get a string and never
    // a null pointer.
    const char *value = std::getenv(name);
    REQUIRE_MESSAGE(value, name, " is not set");
    return value;
}

std::wstring Exe()
{
    return WindowsPath(Setting("TORVALEN_EXE"));
}

Bytes ReadFile(const std::string &linuxPath)
{
    // Opened in binary mode so the bytes come back exactly as stored, with no line-ending
    // translation; the REQUIRE stops the test when the file cannot be opened.
    std::ifstream in(WindowsPath(linuxPath).c_str(), std::ios::binary);
    REQUIRE_MESSAGE(in, "cannot read ", linuxPath);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

unsigned U16(const Bytes &b, std::size_t at)
{
    return rt::LittleEndian(b).u16(at);
}

std::uint32_t U32(const Bytes &b, std::size_t at)
{
    return rt::LittleEndian(b).u32(at);
}

// A resource of the exe, as Windows finds it.
class Resources {
public:
    // Loaded as a data file, so the exe's resources can be read without running any of its code;
    // copying is deleted so FreeLibrary runs once per load.
    Resources() : module_(LoadLibraryExW(Exe().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) { REQUIRE(module_); }
    ~Resources() { FreeLibrary(module_); }
    Resources(const Resources &) = delete;
    Resources &operator=(const Resources &) = delete;

    Bytes Get(int id, LPCWSTR type) const
    {
        HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(id), type);
        // A missing resource gives empty bytes, so a comparison with the expected bytes fails
        // instead of the test crashing.
        if (!found)
            return {};
        // The bytes are copied out because the resource memory belongs to the loaded module, which
        // the destructor frees.
        const auto *data = static_cast<const unsigned char *>(LockResource(LoadResource(module_, found)));
        return Bytes(data, data + SizeofResource(module_, found));
    }

    // The language of the one resource of that id and type; 0 for none, or for several.
    LANGID Language(int id, LPCWSTR type) const
    {
        std::vector<LANGID> found;
        // The callback appends every language that id and type exist in, and returns TRUE so the
        // enumeration goes on to the end.
        EnumResourceLanguagesW(
            module_, type, MAKEINTRESOURCEW(id),
            [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
                reinterpret_cast<std::vector<LANGID> *>(list)->push_back(language);
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&found));
        // With two languages, say Spanish and neutral, this gives 0, so a duplicate fails a check
        // for 0x040A just as a missing resource does.
        return found.size() == 1 ? found[0] : 0;
    }

private:
    HMODULE module_;
};

std::wstring VersionString(const Bytes &info, const std::wstring &key)
{
    void *value = nullptr;
    UINT size = 0;
    // Only the Spanish Unicode string table (040A04B0) is searched; "(missing)" never equals an
    // expected value, and it makes a failed check readable.
    if (!VerQueryValueW(info.data(), (L"\\StringFileInfo\\040A04B0\\" + key).c_str(), &value, &size) || !value)
        return L"(missing)";
    return std::wstring(static_cast<const wchar_t *>(value));
}

} // namespace

TEST_CASE("the version record: the project's version in numbers and as users read it, Spanish, TORVALEN")
{
    const std::wstring exe = Exe();
    DWORD ignored = 0;
    // The first call only measures the version record; the buffer gets that size before the record
    // is read into it.
    Bytes info(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
    REQUIRE(!info.empty());
    REQUIRE(GetFileVersionInfoW(exe.c_str(), 0, DWORD(info.size()), info.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    REQUIRE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &size));
    CHECK(fixed->dwSignature == 0xFEEF04BDu);
    unsigned part[4] = {};
    REQUIRE(std::sscanf(Setting("TORVALEN_VERSION").c_str(), "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]) == 4);
    CHECK(fixed->dwFileVersionMS == (part[0] << 16 | part[1]));
    CHECK(fixed->dwFileVersionLS == (part[2] << 16 | part[3]));
    CHECK(fixed->dwProductVersionMS == fixed->dwFileVersionMS);
    CHECK(fixed->dwProductVersionLS == fixed->dwFileVersionLS);
    CHECK(fixed->dwFileOS == VOS__WINDOWS32);
    CHECK(fixed->dwFileType == VFT_APP);

    WORD *translation = nullptr;
    REQUIRE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &size));
    // Four bytes hold exactly one pair of WORDs: the language, then the code page.
    REQUIRE(size == 4);
    CHECK(translation[0] == 0x040A); // Spanish
    CHECK(translation[1] == 1200);   // Unicode

    const std::wstring version = rt::win32::Wide(Setting("TORVALEN_VERSION_TEXT"));
    CHECK(!version.empty());
    CHECK(VersionString(info, L"FileVersion") == version);
    CHECK(VersionString(info, L"ProductVersion") == version);
    CHECK(VersionString(info, L"ProductName") == L"TORVALEN");
    CHECK(VersionString(info, L"InternalName") == L"TORVALEN");
    CHECK(VersionString(info, L"FileDescription") == L"TORVALEN"); // what Properties and Task Manager show
    // What Explorer's Details tab shows beside them.
    CHECK(VersionString(info, L"OriginalFilename") == L"torvalen.exe");
    CHECK(VersionString(info, L"CompanyName") == rt::win32::Wide(Setting("TORVALEN_PUBLISHER")));
    CHECK(VersionString(info, L"LegalCopyright") == rt::win32::Wide(Setting("TORVALEN_COPYRIGHT")));
}

TEST_CASE("every resource is tagged Spanish (0x040A), as its texts are")
{
    const Resources exe;
    struct Row {
        int id;
        LPCWSTR type;
    };
    // Id 1 carries the group icon, the manifest and the version record; the eight icon images
    // follow as 30001 to 30008.
    std::vector<Row> rows = {{1, RT_GROUP_ICON}, {1, RT_MANIFEST}, {1, RT_VERSION}};
    for (int id = 30001; id <= 30008; ++id)
        rows.push_back({id, RT_ICON});
    for (const Row &r : rows) {
        CAPTURE(r.id);
        CHECK(exe.Language(r.id, r.type) == 0x040A);
    }
}

TEST_CASE("icon group 1 holds the shell icon's eight images as 30001 to 30008, 16 to 256 px")
{
    const Bytes ico = ReadFile(Setting("TORVALEN_SHELL_ICO"));
    REQUIRE(ico.size() >= 6);
    // Byte 4 of an .ico header is its number of images.
    REQUIRE(U16(ico, 4) == 8);
    const Resources exe;
    const Bytes group = exe.Get(1, RT_GROUP_ICON);
    // A 6-byte header and eight 14-byte entries: 118 bytes. The file's own directory entries are
    // 16 bytes each, the image offset being 4 bytes where the group has a 2-byte id.
    REQUIRE(group.size() == 6 + 8 * 14);
    CHECK(U16(group, 0) == 0); // reserved
    CHECK(U16(group, 2) == 1); // icons
    CHECK(U16(group, 4) == 8);
    std::vector<int> sizes;
    for (std::size_t i = 0; i < 8; ++i) {
        CAPTURE(i);
        // For i = 2 the file entry starts at byte 38 and the group entry at byte 34.
        const std::size_t file = 6 + 16 * i, res = 6 + 14 * i;
        // Width, height, colours, reserved, planes, bits and size as in the file's directory ...
        CHECK(Bytes(group.begin() + long(res), group.begin() + long(res + 12)) ==
              Bytes(ico.begin() + long(file), ico.begin() + long(file + 12)));
        // ... and the number of the image in place of its offset in the file.
        const unsigned id = U16(group, res + 12);
        CHECK(id == 30001 + i);
        const std::uint32_t length = U32(ico, file + 8), offset = U32(ico, file + 12);
        // Keeps the comparison below from reading past the end of the file.
        REQUIRE(offset + length <= ico.size());
        CHECK(exe.Get(int(id), RT_ICON) == Bytes(ico.begin() + long(offset), ico.begin() + long(offset + length)));
        // A width byte of 0 stands for 256 pixels.
        sizes.push_back(group[res] ? group[res] : 256);
    }
    CHECK(sizes == std::vector<int>{32, 32, 16, 24, 48, 64, 128, 256});
    // Windows picks the image nearest each size it draws; 256 comes out of the PNG.
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        CAPTURE(size);
        // Gives the id of the image Windows would choose for this size, which must be one of the
        // group's own.
        const int id = LookupIconIdFromDirectoryEx(const_cast<PBYTE>(group.data()), TRUE, size, size, LR_DEFAULTCOLOR);
        REQUIRE(id >= 30001);
        const Bytes image = exe.Get(id, RT_ICON);
        HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(image.data()), DWORD(image.size()), TRUE, 0x00030000,
                                              size, size, LR_DEFAULTCOLOR);
        CHECK(icon != nullptr);
        ICONINFO info{};
        BITMAP bitmap{};
        if (icon && GetIconInfo(icon, &info)) {
            // The width is read from the colour bitmap, or from the mask when there is none;
            // GetIconInfo makes both bitmaps for the caller, so they are deleted here.
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
            CHECK(bitmap.bmWidth == size);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        if (icon)
            DestroyIcon(icon);
    }
}

TEST_CASE("the manifest, as written: common controls 6, per-monitor DPI awareness v2")
{
    const Resources exe;
    const Bytes manifest = exe.Get(1, RT_MANIFEST);
    // A byte-for-byte match with the source file; the two searches then confirm the two settings
    // the test's name promises.
    CHECK(manifest == ReadFile(Setting("TORVALEN_MANIFEST")));
    const std::string text(manifest.begin(), manifest.end());
    CHECK(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"") != std::string::npos);
    CHECK(text.find(">PerMonitorV2, PerMonitor<") != std::string::npos);
}

TEST_CASE("the program opens its window and ends with status 0, by SALIR or by closing")
{
    struct Row {
        const char *name;
        void (*end)(HWND window);
    };
    constexpr Row rows[] = {
        {"SALIR pressed",
         [](HWND window) {
             HWND salir = FindWindowExW(window, nullptr, L"Button", L"SALIR");
             REQUIRE(salir);
             // Posted rather than sent, so the test never blocks on the other process's thread.
             PostMessageW(salir, BM_CLICK, 0, 0);
         }},
        {"the close box", [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Row &row : rows) {
        const std::string name = row.name;
        CAPTURE(name);
        // Quoted so a path with spaces stays one argument; the buffer is writable because
        // CreateProcessW may change it.
        std::wstring command = L"\"" + Exe() + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        REQUIRE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process));
        HWND window = nullptr;
        // Polls every 50 ms for up to 10 seconds, and takes a window of that title only when this
        // process owns it, not another running copy.
        for (int i = 0; i < 200 && !window; ++i) {
            Sleep(50);
            HWND found = FindWindowW(nullptr, L"TORVALEN BASICOS");
            DWORD owner = 0;
            if (found && GetWindowThreadProcessId(found, &owner) && owner == process.dwProcessId)
                window = found;
        }
        CHECK(window != nullptr);
        // Until the program waits for input with its window up, as a person's first click would.
        if (window) {
            // Returns 0 once the program is waiting for input, so the message below reaches a
            // running loop.
            CHECK(WaitForInputIdle(process.hProcess, 5000) == 0);
            row.end(window);
        }
        CHECK(WaitForSingleObject(process.hProcess, 5000) == WAIT_OBJECT_0);
        // Starts at 1 so a failed GetExitCodeProcess can never pass for status 0.
        DWORD status = 1;
        GetExitCodeProcess(process.hProcess, &status);
        CHECK(status == 0);
        // A program that did not end in time is killed, so no process outlives the row.
        if (status == STILL_ACTIVE)
            TerminateProcess(process.hProcess, 1);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}
