// What a browser's key press stands for where the window plan compares access keys. Plain C++
// with no browser type, so that the native build and node test it as the core's tables.
#pragma once

#include <string_view>

namespace rt::web {

// The character of a key press, folded as AccessKeyOf folds a caption's access key; 0 for none.
// `key` and `code` are the KeyboardEvent's. The character the key types wins where it is a
// letter or digit of a caption ("ñ" on a Spanish keyboard, "a" on a French one); elsewhere the
// place of a letter or digit key ("KeyR", "Digit1"), since with Alt some layouts type another
// character there ("®" on a Mac) or none (a dead key).
char32_t AccessKeyOfPress(std::string_view key, std::string_view code);

} // namespace rt::web
