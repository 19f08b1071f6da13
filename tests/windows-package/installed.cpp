// The installer's whole round, seen from Windows: a silent install (/S) puts the program, the
// Start-menu shortcut and the entry of the list of installed programs where Windows looks for
// them; the installed program opens its window, and while it runs neither an install nor
// either uninstall command that the entry records reports success, silent or through the
// installer's pages; an older version is refused over a newer one; then each recorded
// uninstall command, run exactly as recorded, ends with status 0 only once everything is gone.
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
constexpr wchar_t kUninstallerData[] = L"desinstalar.dat";
// The installer's pages: the header's title in the outer dialog, the buttons.
constexpr int kHeaderTitle = 1037, kNext = IDOK, kCancel = IDCANCEL;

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


// A process started and not yet waited for.
struct Started {
    PROCESS_INFORMATION pi{};
    bool ok = false;
    std::wstring why;
    ULONGLONG at = 0;

    explicit Started(std::wstring command)
    {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        at = GetTickCount64();
        ok = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
        if (!ok)
            why = L"did not start: error " + std::to_wstring(GetLastError());
    }
    Started(const Started &) = delete;
    ~Started()
    {
        if (ok && WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(pi.hProcess, 99);
        if (ok) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }
    // Its status, or nothing if it did not end within `ms` (why says which).
    std::optional<DWORD> Wait(DWORD ms)
    {
        if (!ok)
            return std::nullopt;
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) {
            why = L"did not end within " + std::to_wstring(ms / 1000) + L" s";
            return std::nullopt;
        }
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    double Seconds() const { return double(GetTickCount64() - at) / 1000.0; }
};

std::wstring StatusText(const std::optional<DWORD> &status, const Started &run)
{
    return status ? L"status " + std::to_wstring(*status) : run.why;
}

std::wstring TextOf(HWND w)
{
    wchar_t buffer[2048] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        &ignored);
    return buffer;
}

std::wstring ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

// The texts of every visible control of a window, one a line.
std::wstring VisibleTexts(HWND dialog)
{
    std::wstring all;
    struct Collect {
        std::wstring *all;
    } collect{&all};
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM param) -> BOOL {
            if (IsWindowVisible(child)) {
                const std::wstring text = TextOf(child);
                if (!text.empty())
                    *reinterpret_cast<Collect *>(param)->all += text + L"\n";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&collect));
    return all;
}

// The installer's or uninstaller's window: a visible dialog with a Next button that is neither
// ours nor the program's.
HWND SetupWindow(DWORD program)
{
    struct Search {
        DWORD program;
        HWND found;
    } search{program, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto *s = reinterpret_cast<Search *>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            wchar_t cls[32] = {};
            GetClassNameW(hwnd, cls, int(std::size(cls)));
            if (owner != s->program && owner != GetCurrentProcessId() && IsWindowVisible(hwnd) &&
                std::wstring(cls) == L"#32770" && GetDlgItem(hwnd, kNext)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for the setup page that shows `text`; its window, or null (and says what it saw).
HWND WaitForPage(const std::wstring &text, DWORD program = 0)
{
    HWND dialog = nullptr;
    std::wstring seen;
    if (WaitFor(
            [&] {
                dialog = SetupWindow(program);
                seen = dialog ? VisibleTexts(dialog) : L"";
                return dialog && seen.find(text) != std::wstring::npos;
            },
            30000))
        return dialog;
    std::printf("  (waiting for the page that shows \"%s\", saw: %s)\n", Utf8(text).c_str(),
                seen.empty() ? "no setup window" : Utf8(seen).c_str());
    return nullptr;
}

// Presses a button once it takes clicks.
void Press(HWND dialog, int id)
{
    WaitFor([&] { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }, 30000);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool SetRegText(const wchar_t *name, const std::wstring &value)
{
    return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_SZ, value.c_str(),
                           DWORD((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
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
    want.insert(kUninstallerData);
    const auto listing = [&] {
        std::wstring l;
        for (const std::wstring &f : FilesIn(dir))
            l += f + L" ";
        return l;
    };
    std::wstring wantListing;
    for (const std::wstring &f : want)
        wantListing += f + L" ";
    Same("the installation folder holds the shipped files and the uninstallers", wantListing, listing());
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

    // The uninstall commands the entry records, run below exactly as they read.
    const std::wstring interactive = text(L"UninstallString"), quiet = text(L"QuietUninstallString");
    const std::wstring programList = wantListing;
    const auto everything = [&] {
        return Exists(exe) && Exists(uninstaller) && Exists(shortcut) && KeyExists() && listing() == programList;
    };
    // What is left of an uninstall: each thing that should be gone and is not.
    const auto left = [&] {
        std::wstring l;
        if (Exists(dir))
            l += L"the folder (" + listing() + L") ";
        if (Exists(shortcut))
            l += L"the shortcut ";
        if (KeyExists())
            l += L"the entry ";
        return l;
    };
    // The uninstaller's work folders in the temporary folder.
    const auto temporary = [] {
        wchar_t buffer[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH + 1, buffer);
        std::wstring l;
        for (const std::wstring &f : FilesIn(buffer))
            if (f.find(L"torvalen") != std::wstring::npos)
                l += f + L" ";
        return l;
    };

    // The installed program opens its window. While it runs, no install and neither recorded
    // uninstall command may report success: each ends with status 2 and changes nothing.
    PROCESS_INFORMATION pi{};
    if (RunAndWait(L"\"" + exe + L"\"", 0, &pi)) {
        HWND window = nullptr;
        const bool opened = WaitFor([&] { return (window = WindowOf(pi.dwProcessId)) != nullptr; }, 30000);
        Check("the installed program opens its window", opened, kCaption);
        const DWORD program = pi.dwProcessId;

        const auto reinstalled = RunAndWait(L"\"" + setup + L"\" /S", 60000);
        Check("a silent install over the running program ends with status 2", reinstalled == 2u,
              reinstalled ? L"status " + std::to_wstring(*reinstalled) : notRun);
        Check("... and changes nothing", everything(), listing());

        {
            Started run(quiet);
            const auto status = run.Wait(60000);
            std::printf("  %s while the program runs: %s after %.2f s\n", Utf8(quiet).c_str(),
                        Utf8(StatusText(status, run)).c_str(), run.Seconds());
            Check("the recorded silent uninstall, while the program runs, ends with status 2", status == 2u,
                  StatusText(status, run));
            Check("... and changes nothing", everything(), listing());
        }

        // Through the pages: the uninstaller says, in Spanish, that the program is open, and
        // stays there on Reintentar; Cancelar ends it with status 2.
        {
            Started run(interactive);
            HWND page = WaitForPage(L"TORVALEN est\u00e1 abierto", program);
            Check("the recorded uninstall, while the program runs, says so on a page of its own", page != nullptr);
            if (page) {
                Same("... whose buttons read", L"&Reintentar | Cancelar",
                     ItemText(page, kNext) + L" | " + ItemText(page, kCancel));
                Press(page, kNext);
                Sleep(1000);
                Check("... and which Reintentar keeps while the program runs",
                      WaitForPage(L"TORVALEN est\u00e1 abierto", program) == page && run.Wait(0) == std::nullopt);
                Press(page, kCancel);
            }
            const auto status = run.Wait(60000);
            std::printf("  %s while the program runs, cancelled: %s\n", Utf8(interactive).c_str(),
                        Utf8(StatusText(status, run)).c_str());
            Check("... and Cancelar ends it with status 2", status == 2u, StatusText(status, run));
            Check("... having changed nothing", everything(), listing());
        }

        // The installer's pages: the licence is shown for information, passed with Siguiente;
        // then the same page for the open program.
        {
            Started run(L"\"" + setup + L"\"");
            HWND page = WaitForPage(L"Bienvenido", program);
            Check("the installer opens on its welcome page", page != nullptr);
            if (page) {
                Same("... whose buttons read", L"&Siguiente > | Cancelar",
                     ItemText(page, kNext) + L" | " + ItemText(page, kCancel));
                Press(page, kNext);
            }
            page = page ? WaitForPage(L"Licencia", program) : nullptr;
            Check("then the licence page", page != nullptr);
            if (page) {
                Same("... whose header reads", L"Licencia", ItemText(page, kHeaderTitle));
                Same("... and which is passed with", L"&Siguiente >", ItemText(page, kNext));
                const std::wstring all = VisibleTexts(page);
                // Neither NSIS's "Acepto" button nor its "Debe aceptar el acuerdo".
                Check("... and asks nobody to accept it", all.find(L"Acepto") == std::wstring::npos &&
                                                              all.find(L"Debe aceptar") == std::wstring::npos,
                      all);
                Press(page, kNext);
            }
            page = page ? WaitForPage(L"Elegir lugar de instalaci\u00f3n", program) : nullptr;
            Check("then the folder page", page != nullptr);
            if (page)
                Press(page, kNext);
            page = page ? WaitForPage(L"TORVALEN est\u00e1 abierto", program) : nullptr;
            Check("then, with the program running, the page that says so", page != nullptr);
            if (page) {
                Same("... whose buttons read", L"&Reintentar | Cancelar",
                     ItemText(page, kNext) + L" | " + ItemText(page, kCancel));
                Press(page, kCancel);
            }
            const auto status = run.Wait(60000);
            Check("... where Cancelar ends the installer with status 2", status == 2u, StatusText(status, run));
            Check("... having changed nothing", everything(), listing());
        }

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

    // An older installer over a newer installation: as if the entry said 9.99, the silent
    // install ends with status 3 and changes nothing; through the pages it asks first.
    if (SetRegText(L"DisplayVersion", L"9.99")) {
        const auto older = RunAndWait(L"\"" + setup + L"\" /S", 60000);
        Check("a silent install of an older version ends with status 3", older == 3u,
              older ? L"status " + std::to_wstring(*older) : notRun);
        Check("... and changes nothing", everything() && text(L"DisplayVersion") == L"9.99", listing());

        Started run(L"\"" + setup + L"\"");
        HWND page = WaitForPage(L"Bienvenido");
        if (page)
            Press(page, kNext);
        page = page ? WaitForPage(L"Ya hay una versi\u00f3n m\u00e1s reciente") : nullptr;
        Check("through the pages, the installer of an older version asks first", page != nullptr);
        if (page) {
            const std::wstring all = VisibleTexts(page);
            Check("... naming both versions", all.find(L"9.99") != std::wstring::npos &&
                                                  all.find(L"TORVALEN " + version) != std::wstring::npos,
                  all);
            Same("... with the buttons", L"&Instalar " + version + L" | Cancelar",
                 ItemText(page, kNext) + L" | " + ItemText(page, kCancel));
            Press(page, kCancel);
        }
        const auto status = run.Wait(60000);
        Check("... where Cancelar ends it with status 3", status == 3u, StatusText(status, run));
        Check("... having changed nothing", everything() && text(L"DisplayVersion") == L"9.99", listing());
        SetRegText(L"DisplayVersion", version);
    } else {
        Check("the entry's version can be set for the test", false);
    }

    // The program closed: each recorded command ends with status 0 once everything is gone.
    {
        Started run(quiet);
        const auto status = run.Wait(60000);
        const std::wstring remains = left();
        std::printf("  %s with the program closed: %s after %.2f s\n", Utf8(quiet).c_str(),
                    Utf8(StatusText(status, run)).c_str(), run.Seconds());
        Check("the recorded silent uninstall ends with status 0", status == 0u, StatusText(status, run));
        Check("... by which time the folder, the shortcut and the entry are gone", remains.empty(), remains);
        const bool cleared = WaitFor([&] { return temporary().empty(); }, 30000);
        Check("... and its work folder leaves the temporary folder within 30 s", cleared, temporary());
    }

    const auto again = RunAndWait(L"\"" + setup + L"\" /S", 60000);
    Check("installed again, silently", again == 0u && everything(), listing());
    {
        Started run(interactive);
        HWND page = WaitForPage(L"Desinstalar TORVALEN");
        Check("the recorded uninstall opens on its confirmation page", page != nullptr);
        if (page) {
            Same("... whose buttons read", L"&Desinstalar | Cancelar",
                 ItemText(page, kNext) + L" | " + ItemText(page, kCancel));
            Press(page, kNext);
        }
        page = page ? WaitForPage(L"Desinstalaci\u00f3n Completada") : nullptr;
        Check("... and ends on a page that says so, with Cerrar", page != nullptr && ItemText(page, kNext) == L"&Cerrar");
        if (page)
            Press(page, kNext);
        const auto status = run.Wait(60000);
        const std::wstring remains = left();
        std::printf("  %s with the program closed: %s\n", Utf8(interactive).c_str(),
                    Utf8(StatusText(status, run)).c_str());
        Check("the recorded uninstall ends with status 0", status == 0u, StatusText(status, run));
        Check("... by which time the folder, the shortcut and the entry are gone", remains.empty(), remains);
        const bool cleared = WaitFor([&] { return temporary().empty(); }, 30000);
        Check("... and its work folder leaves the temporary folder within 30 s", cleared, temporary());
    }

    CoUninitialize();
    std::printf("%d failed\n", failures);
    return failures ? 1 : 0;
}
