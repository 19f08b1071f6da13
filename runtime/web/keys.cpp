#include "web/keys.h"

#include "plan.h"
#include "utf8.h"

namespace rt::web {
namespace {

// The one character of `text`, UTF-8; 0 for none, for more than one or for a broken one.
char32_t OnlyCharacter(std::string_view text)
{
    const Utf8Char ch = Utf8At(text, 0);
    return ch.length != 0 && ch.length == text.size() ? ch.c : 0;
}

// Whether a folded key is a letter or digit that a caption of a description can hold.
bool IsLetterOrDigit(char32_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

} // namespace

char32_t AccessKeyOfPress(std::string_view key, std::string_view code)
{
    const char32_t typed = AccessKeyOf(OnlyCharacter(key));
    if (IsLetterOrDigit(typed))
        return typed;
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return char32_t(code[3]);
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return char32_t(code[5]);
    return typed > ' ' && typed != 0x7F ? typed : 0;
}

} // namespace rt::web
