// A long random session through the Win32 host, with the messages a user's input makes: figure
// buttons clicked, Alt+letters, menu items chosen and Ayudas by keyboard, any text typed or
// pasted into the measure boxes, the hidden buttons' clicks. Every figure command must give
// the sentence the figures give for the boxes as they stand, or the run-time error with the
// boxes and RESULTADO untouched; the process's GDI and USER objects and its private memory
// must not keep growing. TORVALEN_SOAK_COMMANDS sets the length (2,000 by default),
// TORVALEN_SOAK_SEED the seed.
#include "host_fixture.h"

#include "figures.h"
#include "runtime_error.h"
#include "soak_inputs.h"
#include "win32/text.h"

#include <doctest/doctest.h>

#include <psapi.h>
#include <winternl.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using torvalen::test::HostWindow;
using torvalen::test::Keys;
using torvalen::test::MessageBoxWatcher;
using torvalen::test::PutOnClipboard;

namespace {

namespace soak = torvalen::soak;
using soak::kBoxes;
using soak::kManual;
using soak::kNotYet;
using soak::kSample;

// What the process holds of the window system and of memory.
struct Footprint {
    long gdi = -1, user = -1;
    long privateKb = -1;    // committed memory of its own
    long workingSetKb = -1; // resident; under Wine, the Linux process's, Wine's own part included
    const char *counted = "";
};

// Wine answers GetGuiResources with nothing, so there the objects are counted. GDI's: the
// entries in use of the process's GDI handle table, which Wine keeps in the PEB as Windows
// does, 24 bytes each with the type at byte 14 (read, never dereferenced: an entry can be
// going away on another thread). USER's: the windows, menus and icons among the USER handle
// numbers, which Wine takes with the upper word zero for whatever object has that index.
struct GdiEntry {
    UINT64 object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    UINT64 user;
};
static_assert(sizeof(GdiEntry) == 24);

void CountByHandles(Footprint &f)
{
    PROCESS_BASIC_INFORMATION basic{};
    NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr);
    const auto *peb = reinterpret_cast<const char *>(basic.PebBaseAddress);
    const auto *table = peb ? *reinterpret_cast<const GdiEntry *const *>(peb + 0xF8) : nullptr; // GdiSharedHandleTable
    f.gdi = 0;
    for (std::size_t i = 0; table && i < 0x10000; ++i)
        f.gdi += table[i].type != 0;
    f.user = 0;
    const DWORD self = GetCurrentProcessId();
    for (ULONG_PTR h = 0x20; h < 0x10000; h += 2) { // one index per two numbers, from 0x20
        HANDLE handle = reinterpret_cast<HANDLE>(h);
        DWORD owner = 0;
        if (IsWindow(static_cast<HWND>(handle))) {
            GetWindowThreadProcessId(static_cast<HWND>(handle), &owner);
            f.user += owner == self;
        } else if (IsMenu(static_cast<HMENU>(handle))) {
            ++f.user;
        } else {
            ICONINFO info{};
            if (GetIconInfo(static_cast<HICON>(handle), &info)) {
                DeleteObject(info.hbmMask);
                DeleteObject(info.hbmColor);
                ++f.user;
            }
        }
    }
}

long CommittedPrivateKb()
{
    SIZE_T bytes = 0;
    MEMORY_BASIC_INFORMATION m;
    for (auto *p = static_cast<const char *>(nullptr); VirtualQuery(p, &m, sizeof m) == sizeof m;
         p = static_cast<const char *>(m.BaseAddress) + m.RegionSize)
        if (m.State == MEM_COMMIT && m.Type == MEM_PRIVATE)
            bytes += m.RegionSize;
    return long(bytes / 1024);
}

Footprint Measure()
{
    Footprint f;
    SetLastError(0);
    f.gdi = long(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    if (f.gdi == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED) {
        CountByHandles(f);
        f.counted = " (counted by handle: GetGuiResources is not implemented here)";
    } else {
        f.user = long(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    }
    PROCESS_MEMORY_COUNTERS_EX m{};
    m.cb = sizeof m;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&m), sizeof m);
    // Wine reports no private usage; its committed private regions say the same.
    f.privateKb = m.PrivateUsage ? long(m.PrivateUsage / 1024) : CommittedPrivateKb();
    f.workingSetKb = long(m.WorkingSetSize / 1024);
    return f;
}

void Print(const std::string &when, const Footprint &f)
{
    static const ULONGLONG start = GetTickCount64();
    std::printf("%s: GDI objects %ld, USER objects %ld%s; private memory %ld kB, working set %ld kB (%.0f s)\n",
                when.c_str(), f.gdi, f.user, f.counted, f.privateKb, f.workingSetKb, double(GetTickCount64() - start) / 1000);
    std::fflush(stdout);
}

bool HebrewOrArabicMark(char32_t c)
{
    const bool block = (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
    WORD type = 0;
    const wchar_t w = wchar_t(c);
    return block && GetStringTypeW(CT_CTYPE3, &w, 1, &type) && (type & (C3_NONSPACING | C3_DIACRITIC));
}

// No C0 controls: neither typing nor a paste puts one into a one-line box as it is; no DEL,
// which is Ctrl+Backspace on a keyboard and an edit control takes as such. No Hebrew or Arabic
// combining marks: Wine 8's gdi32 crashes laying out one that follows no right-to-left letter
// and comes before one ("A\u05B0\u0627"), in a bare edit control as in ours.
bool BoxTakes(char32_t c)
{
    return c >= 0x20 && c != 0x7F && !HebrewOrArabicMark(c);
}

std::wstring Utf16(const std::u32string &text)
{
    std::wstring w;
    for (char32_t c : text) {
        if (c < 0x10000) {
            w += wchar_t(c);
        } else {
            w += wchar_t(0xD800 + ((c - 0x10000) >> 10));
            w += wchar_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return w;
}

struct State {
    std::array<std::string, 5> boxes;
    std::string result;
    bool operator==(const State &) const = default;
};

State StateOf(const HostWindow &w)
{
    State s;
    for (std::size_t b = 0; b < kBoxes.size(); ++b)
        s.boxes[b] = w.Text(kBoxes[b]);
    s.result = w.Text("RESULTADO");
    return s;
}

// What the figure gives for these boxes; empty for the run-time error.
std::string Sentence(const std::string &figure, const State &s)
{
    try {
        if (figure == "CUADRILATERO")
            return calc::QuadrilateralSentence(s.boxes[0], s.boxes[1]);
        if (figure == "TRIANGULO")
            return calc::TriangleSentence(s.boxes[2], s.boxes[3]);
        return calc::CircleSentence(s.boxes[4]);
    } catch (const rt::RuntimeError &) {
        return {};
    }
}

// A menu left open by a failing step would hold the loop for ever.
void CALLBACK EndStuckMenu(HWND, UINT, UINT_PTR, DWORD)
{
    EndMenu();
}

// Handles messages as the program's loop does until the thread has had none for two waits of
// 2 ms: what the queued input set off has run, nested loops (menus, message boxes) included.
void Settle(HostWindow &w, DWORD maxMs = 60000)
{
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 5000, EndStuckMenu);
    const ULONGLONG end = GetTickCount64() + maxMs;
    for (int quiet = 0; quiet < 2 && GetTickCount64() < end;) {
        MSG msg;
        bool handled = false;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            handled = true;
            REQUIRE_MESSAGE(msg.message != WM_QUIT, "the program ended");
            if (w.window().PreTranslate(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        quiet = handled ? 0 : quiet + 1;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    }
    KillTimer(nullptr, watchdog);
}

void ClickCentre(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    HostWindow::QueueClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Click into the box, select all, delete, then type: short texts key by key, longer ones by a
// paste, as a user would. Input is handled in the order it was queued, and keys go where the
// focus is when they are handled, so all of it is queued at once.
void Enter(HostWindow &w, const std::string &box, const std::wstring &text)
{
    if (text.size() >= 64)
        PutOnClipboard(text);
    ClickCentre(w.control(box));
    HostWindow::QueueKeys({{'A', true}, {VK_DELETE}});
    if (text.size() < 64)
        HostWindow::QueueText(text);
    else
        HostWindow::QueueKeys({{'V', true}});
    Settle(w);
}

// A text as its UTF-16 units, for messages about texts that only look alike.
std::string Units(const std::string &utf8)
{
    std::string out;
    char unit[8];
    for (wchar_t c : rt::win32::Wide(utf8.substr(0, 200))) {
        std::snprintf(unit, sizeof unit, " %04X", unsigned(c));
        out += unit;
    }
    return out;
}

// The boxes given the same plain texts before counting: the fonts that Wine's edit control
// makes for the characters a box shows, and drops when it no longer shows them, are then the
// same at every count.
Footprint MeasureWithPlainBoxes(HostWindow &w)
{
    for (std::size_t b = 0; b < kBoxes.size(); ++b)
        Enter(w, kBoxes[b], std::to_wstring(b + 1));
    Enter(w, "RESULTADO", L"igual");
    return Measure();
}

std::string Thousands(int n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

bool InMenu()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

} // namespace

TEST_CASE("random commands through the Win32 host: the figures' sentences, errors that change nothing, no growth")
{
    const char *length = std::getenv("TORVALEN_SOAK_COMMANDS");
    const char *seedText = std::getenv("TORVALEN_SOAK_SEED");
    const int commands = length ? std::atoi(length) : 2000;
    const unsigned long long seed = seedText ? std::strtoull(seedText, nullptr, 10) : 20261213;
    std::printf("%s commands, seed %llu\n", Thousands(commands).c_str(), seed);
    soak::Inputs session(seed, BoxTakes);
    HostWindow w;
    MessageBoxWatcher box;
    Print("at the start", Measure());

    const std::array<std::string, 3> figures{"CUADRILATERO", "TRIANGULO", "CIRCULO"};
    const std::array<WORD, 3> figureKeys{'D', 'T', 'R'};
    const std::array<std::string, 3> figureItems{"Cuadrilatero2", "Triangulo2", "Circulo2"};
    const std::array<std::string, 3> otherItems{"Cuadrilatero3", "Triangulo3", "Circulo3"};
    Footprint at1000;
    int figureCommands = 0, expectedErrors = 0;

    for (int i = 1; i <= commands; ++i) {
        const State before = StateOf(w);
        const std::size_t errorsBefore = w.errors.size();
        std::string figure;   // the figure command this step runs, if any
        std::string expected; // RESULTADO afterwards, for the other commands
        std::string step;
        int typedBox = -1;
        std::wstring typed;

        // The first command pastes 100 KB into DIAMETRO: the edit controls reach their largest
        // within the first thousand commands. Only one: Wine's edit control takes seconds over
        // such a text, and as long again to clear it (LARGO would copy it into ANCHO too).
        switch (i == 1 ? 5 : session.pick(10)) {
        case 0:
        case 1: { // a figure button, clicked
            figure = figures[std::size_t(session.pick(3))];
            step = "click " + figure;
            ClickCentre(w.control(figure));
            break;
        }
        case 2: { // Alt+letter: a figure's access key, or one that nothing takes
            const int f = session.pick(4);
            if (f < 3) {
                figure = figures[std::size_t(f)];
                step = std::string("Alt+") + char(figureKeys[std::size_t(f)]);
                HostWindow::QueueKeys({{figureKeys[std::size_t(f)], false, true}});
            } else {
                const char letter = "BCEFGHIJKLNOPQSUVWZ"[session.pick(19)];
                step = std::string("Alt+") + letter;
                expected = before.result;
                HostWindow::QueueKeys({{WORD(letter), false, true}});
            }
            break;
        }
        case 3: { // a menu item, chosen: the command Windows sends the window
            const int f = session.pick(6);
            const std::string item = f < 3 ? figureItems[std::size_t(f)] : otherItems[std::size_t(f - 3)];
            if (f < 3)
                figure = figures[std::size_t(f)];
            else
                expected = kNotYet;
            step = "choose " + item;
            PostMessageW(w.hwnd(), WM_COMMAND, MAKEWPARAM(w.window().menuCommand(item), 0), 0);
            break;
        }
        case 4: { // A&yudas by keyboard, then M or A
            const bool manual = session.pick(2);
            step = manual ? "Alt+Y M" : "Alt+Y A";
            expected = manual ? kManual : std::string();
            HostWindow::QueueKeys({{'Y', false, true}, {WORD(manual ? 'M' : 'A')}});
            break;
        }
        case 5:
        case 6:
        case 7:
        case 8: { // typing into a measure box
            typedBox = i == 1 ? 4 : session.pick(int(kBoxes.size()));
            typed = Utf16(i == 1 ? session.longText() : session.text());
            step = "type into " + kBoxes[std::size_t(typedBox)];
            expected = before.result;
            Enter(w, kBoxes[std::size_t(typedBox)], typed);
            break;
        }
        case 9: { // a hidden button's click, straight to the form: the only way left to press one
            const int b = session.pick(3);
            const std::array<std::string, 3> hidden{"NOAUN", "RESETEA", "MSG"};
            const std::array<std::string, 3> results{kNotYet, std::string(), kSample};
            step = "click of hidden " + hidden[std::size_t(b)];
            expected = results[std::size_t(b)];
            w.Invoke(hidden[std::size_t(b)]);
            break;
        }
        }
        Settle(w);
        const std::string where = "command " + std::to_string(i) + " (" + step + ")";
        REQUIRE_MESSAGE(!InMenu(), where << " left a menu open");
        REQUIRE_MESSAGE(!w.destroyed(), where << " closed the window");
        const State after = StateOf(w);

        if (!figure.empty()) {
            ++figureCommands;
            const std::string want = Sentence(figure, before);
            if (want.empty()) {
                ++expectedErrors;
                REQUIRE_MESSAGE(w.errors.size() == errorsBefore + 1, where << ": no run-time error reported");
                REQUIRE(w.errors.back().number == int(rt::ErrorNumber::Overflow));
                REQUIRE_MESSAGE(after == before, where << ": the error changed a box");
            } else {
                REQUIRE_MESSAGE(w.errors.size() == errorsBefore, where << ": " << w.errors.back().description);
                REQUIRE_MESSAGE(after.boxes == before.boxes, where << ": a box changed");
                REQUIRE_MESSAGE(after.result == want, where << ": " << after.result.substr(0, 200));
            }
        } else {
            REQUIRE_MESSAGE(w.errors.size() == errorsBefore, where << ": " << w.errors.back().description);
            REQUIRE_MESSAGE(after.result == expected, where << ": " << after.result.substr(0, 200));
            // Typing changes its own box, and typing into LARGO copies it into ANCHO whenever
            // LARGO's text changed; nothing else.
            const bool copied = typedBox == 0 && !(before.boxes[0].empty() && after.boxes[0].empty());
            for (std::size_t b = 0; b < kBoxes.size(); ++b) {
                if (int(b) == typedBox) {
                    REQUIRE_MESSAGE(after.boxes[b] == rt::win32::Utf8(typed),
                                    where << ": typed" << Units(rt::win32::Utf8(typed)) << ", the box holds"
                                          << Units(after.boxes[b]));
                    continue;
                }
                const std::string &want = b == 1 && copied ? after.boxes[0] : before.boxes[b];
                REQUIRE_MESSAGE(after.boxes[b] == want, where << ": " << kBoxes[b] << " holds "
                                                              << after.boxes[b].substr(0, 80));
            }
        }
        // The reports are counted, not kept: a growing list would be the soak's own leak.
        if (w.errors.size() > 16)
            w.errors.erase(w.errors.begin(), w.errors.end() - 1);

        if (i == 1000) {
            at1000 = MeasureWithPlainBoxes(w);
            Print("after 1,000 commands", at1000);
        }
    }
    REQUIRE(box.seen == expectedErrors);
    const Footprint atEnd = MeasureWithPlainBoxes(w);
    Print("after " + Thousands(commands) + " commands", atEnd);
    std::printf("%s commands, %d figure commands, %d run-time errors reported and closed\n", Thousands(commands).c_str(),
                figureCommands, expectedErrors);
    if (commands >= 1000) {
        CHECK_MESSAGE(atEnd.gdi <= at1000.gdi, "GDI objects grew from " << at1000.gdi << " to " << atEnd.gdi);
        CHECK_MESSAGE(atEnd.user <= at1000.user, "USER objects grew from " << at1000.user << " to " << atEnd.user);
        CHECK_MESSAGE(atEnd.privateKb - at1000.privateKb < 512,
                      "private memory grew by 512 kB or more: " << at1000.privateKb << " kB to " << atEnd.privateKb);
    }
}
