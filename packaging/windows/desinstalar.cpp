// desinstalar.exe, the uninstall command that the list of installed programs records. The NSIS
// uninstaller (desinstalar.dat beside it) cannot report its outcome itself: run from the
// installation folder it could never delete its own file, so it starts a copy of itself in the
// temporary folder and ends at once with status 0. This program runs that copy itself, waits
// for it and ends with its status, so that whoever started the uninstall learns the truth:
// 2 with nothing changed while TORVALEN is open, 0 only once the folder is gone.
//
//   desinstalar.exe [/S]
//
// A running program cannot delete its own file, but Windows lets it move it on the same volume:
// once the uninstaller has removed everything else, this program moves itself out of the
// folder, removes the folder and leaves a hidden command processor to delete its moved file and
// the uninstaller's copy as soon as it has ended.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// Statuses of our own when the uninstaller could not even run; NSIS uses 0 to 2.
constexpr DWORD kNotStarted = 10;
constexpr DWORD kFolderLeft = 11;

std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring FolderOf(const std::wstring &path) { return path.substr(0, path.find_last_of(L'\\')); }

// A new, empty folder of our own under `parent`.
std::wstring NewFolder(const std::wstring &parent)
{
    for (unsigned i = 0; i < 100; ++i) {
        const std::wstring dir = parent + L"\\torvalen-desinstalar-" + std::to_wstring(GetCurrentProcessId()) +
                                 L"-" + std::to_wstring(GetTickCount() + i);
        if (CreateDirectoryW(dir.c_str(), nullptr))
            return dir;
    }
    return {};
}

std::wstring TempFolder()
{
    std::wstring path(MAX_PATH + 1, L'\0');
    const DWORD n = GetTempPathW(DWORD(path.size()), path.data());
    path.resize(n);
    while (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

// Starts a command line and waits for it; its status, or kNotStarted.
DWORD RunAndWait(std::wstring command)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return kNotStarted;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD status = kNotStarted;
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return status;
}

// Leaves a hidden command processor that removes `dir` once nothing runs from it any more,
// trying for about a minute.
void RemoveWhenEnded(const std::wstring &dir)
{
    std::wstring system(MAX_PATH, L'\0');
    system.resize(GetSystemDirectoryW(system.data(), UINT(system.size())));
    const std::wstring quoted = L"\"" + dir + L"\"";
    // While the folder is there: try to remove it, then wait a second. (Wine's cmd takes no
    // parenthesised block after "if" inside "for"; the "&" belongs to the "if" all the same.)
    std::wstring command = L"\"" + system + L"\\cmd.exe\" /d /q /c \"for /l %n in (1,1,60) do @if exist " +
                           quoted + L" rd /s /q " + quoted + L" 2>nul & ping -n 2 127.0.0.1 >nul\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                       nullptr, system.c_str(), &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring self = ModulePath(), installed = FolderOf(self);
    bool silent = false;
    for (int i = 1; i < __argc; ++i)
        silent = silent || lstrcmpiW(__wargv[i], L"/S") == 0;

    // The uninstaller runs from a copy in a folder of our own, with the installation folder
    // named (NSIS's "_?=", last and unquoted), so that it starts no copy of its own.
    const std::wstring work = NewFolder(TempFolder());
    if (work.empty())
        return int(kNotStarted);
    const std::wstring copy = work + L"\\desinstalar.exe";
    if (!CopyFileW((installed + L"\\desinstalar.dat").c_str(), copy.c_str(), TRUE)) {
        RemoveDirectoryW(work.c_str());
        return int(kNotStarted);
    }
    const DWORD status =
        RunAndWait(L"\"" + copy + L"\"" + (silent ? L" /S" : L"") + L" _?=" + installed);
    if (status != 0) {
        DeleteFileW(copy.c_str());
        RemoveDirectoryW(work.c_str());
        return int(status);
    }

    // Everything else is gone: this file leaves the folder, to the temporary one if it is on
    // the same volume, else beside the folder, and the folder goes.
    std::wstring moved = work + L"\\desinstalar-fin.exe";
    std::wstring leftover = work;
    if (!MoveFileW(self.c_str(), moved.c_str())) {
        RemoveWhenEnded(work);
        leftover = NewFolder(FolderOf(installed));
        moved = leftover + L"\\desinstalar-fin.exe";
        if (leftover.empty() || !MoveFileW(self.c_str(), moved.c_str()))
            return int(kFolderLeft);
    }
    // Only if empty: whatever the user put there stays, and so does the folder.
    RemoveDirectoryW(installed.c_str());
    RemoveWhenEnded(leftover);
    return 0;
}
