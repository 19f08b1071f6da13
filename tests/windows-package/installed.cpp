// The installer's whole round, seen from Windows: a silent install (/S) puts the program, the
// Start-menu shortcut and the entry of the list of installed programs where Windows looks for
// them; the installed program opens its window, and while it runs neither a new install nor
// an uninstall reports success; the silent uninstall the entry names then takes every one of
// them away again.
//
//   installed.exe SETUP.exe FILES_DIR PUBLISHER VERSION
//
// FILES_DIR holds the files the installation must hold besides the uninstaller, as the zip
// ships them. Prints one line per check and ends with status 1 if any failed.
#include <windows.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TORVALEN";
constexpr wchar_t kCaption[] = L"TORVALEN BASICOS";
constexpr wchar_t kUninstaller[] = L"desinstalar.exe";

int failures = 0;

std::string Utf8(const std::wstring &w)
{
    std::string s(std::size_t(WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), s.data(), int(s.size()), nullptr, nullptr);
    return s;
}

void Check(const char *what, bool ok, const std::wstring &detail = {})
{
    std::printf("%s: %s%s%s\n", ok ? "PASS" : "FAIL", what, detail.empty() ? "" : " -- ", Utf8(detail).c_str());
    std::fflush(stdout);
    failures += ok ? 0 : 1;
}

void Same(const char *what, const std::wstring &want, const std::wstring &got)
{
    Check(what, want == got, want == got ? want : L"expected \"" + want + L"\", got \"" + got + L"\"");
}

std::wstring KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)))
        result = path;
    CoTaskMemFree(path);
    return result;
}

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool KeyExists()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::optional<std::wstring> RegText(const wchar_t *name)
{
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(bytes / sizeof(wchar_t));
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

std::optional<DWORD> RegNumber(const wchar_t *name)
{
    DWORD value = 0, bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::set<std::wstring> FilesIn(const std::wstring &dir)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.insert(name);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

std::string Bytes(const std::wstring &path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Why the last RunAndWait gave nothing.
std::wstring notRun;

// Starts a command line and waits for its process; its exit code, or nothing if it did not
// start or end in time (notRun says which).
std::optional<DWORD> RunAndWait(std::wstring command, DWORD ms, PROCESS_INFORMATION *keep = nullptr)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        notRun = L"did not start: error " + std::to_wstring(GetLastError());
        return std::nullopt;
    }
    if (keep) {
        *keep = pi;
        return 0;
    }
    std::optional<DWORD> code;
    if (WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0) {
        DWORD c = 0;
        GetExitCodeProcess(pi.hProcess, &c);
        code = c;
    } else {
        notRun = L"did not end within " + std::to_wstring(ms / 1000) + L" s";
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

// Waits until `done` holds, for at most `ms`.
template <class F>
bool WaitFor(F done, DWORD ms)
{
    for (DWORD waited = 0; !done(); waited += 100) {
        if (waited >= ms)
            return false;
        Sleep(100);
    }
    return true;
}

struct Shortcut {
    std::wstring target, icon, description;
    int iconIndex = -1;
};

std::optional<Shortcut> ReadShortcut(const std::wstring &path)
{
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
        return std::nullopt;
    std::optional<Shortcut> result;
    IPersistFile *file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
        if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            Shortcut s;
            wchar_t buffer[MAX_PATH * 2] = {};
            if (link->GetPath(buffer, int(std::size(buffer)), nullptr, SLGP_RAWPATH) == S_OK)
                s.target = buffer;
            buffer[0] = L'\0';
            link->GetIconLocation(buffer, int(std::size(buffer)), &s.iconIndex);
            s.icon = buffer;
            buffer[0] = L'\0';
            link->GetDescription(buffer, int(std::size(buffer)));
            s.description = buffer;
            result = s;
        }
        file->Release();
    }
    link->Release();
    return result;
}

struct WindowSearch {
    DWORD pid;
    HWND found;
};

// The visible top-level window with the program's caption that belongs to the process.
HWND WindowOf(DWORD pid)
{
    WindowSearch search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto *s = reinterpret_cast<WindowSearch *>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t caption[64] = {};
            GetWindowTextW(hwnd, caption, int(std::size(caption)));
            if (owner == s->pid && IsWindowVisible(hwnd) && std::wstring(caption) == kCaption) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: installed.exe SETUP.exe FILES_DIR PUBLISHER VERSION\n");
        return 2;
    }
    const std::wstring setup = argv[1], shipped = argv[2], publisher = argv[3], version = argv[4];
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    // Where Windows keeps programs installed for one user, and the user's Start-menu programs.
    // Wine 8 does not know the first folder's id; it is the local application data's Programs.
    std::wstring programs = KnownFolder(FOLDERID_UserProgramFiles);
    if (programs.empty())
        programs = KnownFolder(FOLDERID_LocalAppData) + L"\\Programs";
    const std::wstring dir = programs + L"\\TORVALEN";
    const std::wstring exe = dir + L"\\torvalen.exe";
    const std::wstring uninstaller = dir + L"\\" + kUninstaller;
    const std::wstring shortcut = KnownFolder(FOLDERID_Programs) + L"\\TORVALEN.lnk";
    std::printf("installation folder: %s\nshortcut: %s\n", Utf8(dir).c_str(), Utf8(shortcut).c_str());

    Check("nothing installed before", !Exists(dir) && !Exists(shortcut) && !KeyExists());

    const auto installed = RunAndWait(L"\"" + setup + L"\" /S", 60000);
    Check("the silent install ends with status 0", installed == 0u,
          installed ? L"status " + std::to_wstring(*installed) : notRun);

    // The files: what the zip ships, the same bytes, and the uninstaller.
    std::set<std::wstring> want = FilesIn(shipped);
    want.insert(kUninstaller);
    std::wstring listing;
    for (const std::wstring &f : FilesIn(dir))
        listing += f + L" ";
    std::wstring wantListing;
    for (const std::wstring &f : want)
        wantListing += f + L" ";
    Same("the installation folder holds the shipped files and the uninstaller", wantListing, listing);
    for (const std::wstring &f : FilesIn(shipped)) {
        const std::string what = "installed " + Utf8(f) + " is the shipped one";
        const std::string a = Bytes(dir + L"\\" + f), b = Bytes(shipped + L"\\" + f);
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        Check(what.c_str(), a == b,
              a == b ? std::wstring()
                     : std::to_wstring(a.size()) + L" bytes against " + std::to_wstring(b.size()) +
                           L", first difference at byte " + std::to_wstring(at));
    }

    // The Start-menu shortcut, read back as the shell reads it.
    const auto link = ReadShortcut(shortcut);
    Check("the Start menu has the shortcut TORVALEN", link.has_value(), shortcut);
    if (link) {
        Same("the shortcut starts the installed program", exe, link->target);
        Same("the shortcut's icon is the program's", exe, link->icon);
        Check("the shortcut's icon is the program's first", link->iconIndex == 0, std::to_wstring(link->iconIndex));
        Same("the shortcut's description", L"Calculadora de superficies y per\u00edmetros", link->description);
    }
    Check("the program's icon is there for the shortcut and the list",
          ExtractIconExW(exe.c_str(), -1, nullptr, nullptr, 0) >= 1);

    // The entry of the list of installed programs.
    const auto text = [](const wchar_t *name) { return RegText(name).value_or(L"(none)"); };
    Same("DisplayName", L"TORVALEN", text(L"DisplayName"));
    Same("DisplayVersion", version, text(L"DisplayVersion"));
    Same("Publisher", publisher, text(L"Publisher"));
    Same("DisplayIcon", exe + L",0", text(L"DisplayIcon"));
    Same("InstallLocation", dir, text(L"InstallLocation"));
    Same("UninstallString", L"\"" + uninstaller + L"\"", text(L"UninstallString"));
    Same("QuietUninstallString", L"\"" + uninstaller + L"\" /S", text(L"QuietUninstallString"));
    Check("NoModify and NoRepair", RegNumber(L"NoModify") == 1u && RegNumber(L"NoRepair") == 1u);
    const auto size = RegNumber(L"EstimatedSize");
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(exe.c_str(), GetFileExInfoStandard, &data);
    Check("EstimatedSize in KB covers the program", size && *size >= data.nFileSizeLow / 1024,
          size ? std::to_wstring(*size) + L" KB" : L"(none)");

    // The installed program opens its window. While it runs, neither a new install nor an
    // uninstall may report success: each ends with status 2 and changes nothing. Then closing
    // the window ends the program.
    PROCESS_INFORMATION pi{};
    if (RunAndWait(L"\"" + exe + L"\"", 0, &pi)) {
        HWND window = nullptr;
        const bool opened = WaitFor([&] { return (window = WindowOf(pi.dwProcessId)) != nullptr; }, 30000);
        Check("the installed program opens its window", opened, kCaption);

        const auto everything = [&] { return Exists(exe) && Exists(uninstaller) && Exists(shortcut) && KeyExists(); };
        const auto reinstalled = RunAndWait(L"\"" + setup + L"\" /S", 60000);
        Check("an install over the running program ends with status 2", reinstalled == 2u,
              reinstalled ? L"status " + std::to_wstring(*reinstalled) : notRun);
        // In its own place (_?=), the uninstaller's status is its own, not that of the copy
        // it would start in the temporary folder.
        const auto removed = RunAndWait(L"\"" + uninstaller + L"\" /S _?=" + dir, 60000);
        Check("an uninstall while the program runs ends with status 2", removed == 2u,
              removed ? L"status " + std::to_wstring(*removed) : notRun);
        Check("... and leaves the program, the uninstaller, the shortcut and the entry", everything());
        std::wstring kept;
        for (const std::wstring &f : FilesIn(dir))
            kept += f + L" ";
        Same("... and every installed file", wantListing, kept);
        Check("the program still runs", WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT);

        if (window)
            PostMessageW(window, WM_CLOSE, 0, 0);
        const bool ended = WaitForSingleObject(pi.hProcess, 15000) == WAIT_OBJECT_0;
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        Check("closing the window ends the program with status 0", ended && code == 0, std::to_wstring(code));
        if (!ended)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        Check("the installed program starts", false, exe);
    }

    // The silent uninstall as the list names it. The uninstaller runs on from a copy of itself
    // and returns at once, so its work is awaited.
    const std::wstring quiet = RegText(L"QuietUninstallString").value_or(L"");
    const auto started = RunAndWait(quiet, 30000);
    Check("the silent uninstall starts and returns", started.has_value(), quiet);
    const bool gone = WaitFor([&] { return !Exists(dir) && !Exists(shortcut) && !KeyExists(); }, 30000);
    Check("the silent uninstall removes the installation folder", !Exists(dir), dir);
    Check("the silent uninstall removes the shortcut", !Exists(shortcut), shortcut);
    Check("the silent uninstall removes the entry of the list", !KeyExists(), kKey);
    Check("everything gone within 30 s", gone);

    CoUninitialize();
    std::printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
