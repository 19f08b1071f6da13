// What a browser's key press stands for where the plan compares access keys, on the keys and
// places that browsers report for Spanish, French, Greek and Mac layouts.
#include "plan.h"
#include "web/keys.h"

#include <doctest/doctest.h>

namespace {

// A button and a menu whose access keys are accented letters, and a plain one.
rt::WindowPlan AccentedPlan()
{
    rt::WindowPlan p;
    const auto button = [](const char *name, char32_t key) {
        rt::ControlPlan c;
        c.kind = rt::ControlKind::Button;
        c.name = name;
        c.caption.accessKey = key;
        return c;
    };
    p.controls = {button("Nandu", U'\u00d1'), button("Circulo", U'R')};
    rt::MenuPlan menu;
    menu.caption.accessKey = U'\u00c9';
    p.menus = {menu};
    return p;
}

} // namespace

TEST_CASE("a key press stands for the character it types where that is a letter, else for its place")
{
    struct Row {
        const char *key, *code;
        char32_t folded;
    };
    const Row rows[] = {
        {"r", "KeyR", U'R'},
        {"R", "KeyR", U'R'},                    // with Shift
        {"a", "KeyQ", U'A'},                    // a French keyboard: the letter typed, not the place
        {"\xC3\xB1", "Semicolon", U'\u00d1'},   // ñ on a Spanish keyboard
        {"\xC3\xB1", "", U'\u00d1'},            // a key the browser has no place for
        {"\xC3\xA9", "", U'\u00c9'},            // é
        {"\xC3\x89", "", U'\u00c9'},            // É
        {"\xC2\xAE", "KeyR", U'R'},             // Alt+R on a Mac types ®
        {"Dead", "KeyN", U'N'},                 // Alt+N on a Mac starts a tilde
        {"\xD0\xBA", "KeyR", U'R'},             // a Cyrillic letter: beyond what a caption holds
        {"&", "Digit1", U'1'},                  // the digit row of a French keyboard
        {"5", "Numpad5", U'5'},
        {"+", "BracketRight", U'+'},
        {"\xC3\x97", "", U'\u00d7'},            // the multiplication sign is no letter, but is typed
        {" ", "Space", 0},
        {"Enter", "Enter", 0},
        {"Alt", "AltLeft", 0},
        {"Tab", "Tab", 0},
        {"\xC3", "", 0},                        // a broken UTF-8 sequence
        {"ab", "", 0},
    };
    for (const Row &r : rows) {
        CAPTURE(r.key);
        CAPTURE(r.code);
        CHECK(rt::web::AccessKeyOfPress(r.key, r.code) == r.folded);
    }
}

TEST_CASE("an accented access key typed in the browser finds its button and its menu")
{
    const rt::WindowPlan plan = AccentedPlan();
    CHECK(plan.buttonForKey(rt::web::AccessKeyOfPress("\xC3\xB1", "Semicolon")) == 0);
    CHECK(plan.buttonForKey(rt::web::AccessKeyOfPress("\xC3\x91", "Semicolon")) == 0);
    CHECK(plan.menuIndexForKey(rt::web::AccessKeyOfPress("\xC3\xA9", "")) == 0);
    CHECK(plan.buttonForKey(rt::web::AccessKeyOfPress("\xC2\xAE", "KeyR")) == 1);
}
