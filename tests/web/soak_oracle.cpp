// The web soak's other half, under node: the one generator of box texts that every host's soak
// types (soak_inputs.h), and the core's own answer for a figure. Reads one JSON array a line
// and answers with one JSON value a line:
//   ["text"]                       a text a user could get into a box
//   ["pick", N]                    a number below N
//   ["figure", NAME, L, A, B, H, D] the sentence for those box texts, or null for the run-time error
// The first line is ["seed", N].
#include "figures.h"
#include "runtime_error.h"
#include "soak_inputs.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::u32string &s)
{
    std::string out;
    for (const char32_t c : s) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Json(const std::string &utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The strings of a line that is a JSON array of strings and numbers, as the test writes it:
// strings escaped with \" \\ \n \r \t \b \f \/ and \uXXXX (pairs for astral characters).
std::vector<std::string> Parse(const std::string &line)
{
    std::vector<std::string> items;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            std::u32string s;
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                char32_t c = static_cast<unsigned char>(line[i]);
                if (c == '\\') {
                    const char e = line[++i];
                    if (e == 'u') {
                        c = char32_t(std::stoul(line.substr(i + 1, 4), nullptr, 16));
                        i += 4;
                        if (c >= 0xD800 && c < 0xDC00 && line.compare(i + 1, 2, "\\u") == 0) {
                            const char32_t low = char32_t(std::stoul(line.substr(i + 3, 4), nullptr, 16));
                            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                            i += 6;
                        }
                    } else {
                        c = e == 'n' ? U'\n' : e == 'r' ? U'\r' : e == 't' ? U'\t' : e == 'b' ? U'\b' : e == 'f' ? U'\f' : char32_t(e);
                    }
                    s += c;
                } else {
                    // UTF-8 passes through as bytes; the test sends ASCII with \u escapes.
                    s += c;
                }
            }
            items.push_back(Utf8(s));
        } else if (line[i] == '-' || (line[i] >= '0' && line[i] <= '9')) {
            const std::size_t end = line.find_first_of(",]", i);
            items.push_back(line.substr(i, end - i));
            i = end - 1;
        }
    }
    return items;
}

std::optional<std::string> Figure(const std::vector<std::string> &a)
{
    const std::string &name = a[1], &largo = a[2], &ancho = a[3], &base = a[4], &altura = a[5], &diametro = a[6];
    try {
        if (name == "CUADRILATERO")
            return calc::QuadrilateralSentence(largo, ancho);
        if (name == "TRIANGULO")
            return calc::TriangleSentence(base, altura);
        return calc::CircleSentence(diametro);
    } catch (const rt::RuntimeError &) {
        return std::nullopt;
    }
}

} // namespace

int main()
{
    std::optional<torvalen::soak::Inputs> inputs;
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> a = Parse(line);
        if (a.empty())
            continue;
        if (a[0] == "seed") {
            // A one-line box of the page takes every character but the line breaks.
            inputs.emplace(std::stoull(a[1]), [](char32_t c) { return c != U'\n' && c != U'\r' && c != 0; });
            std::cout << "null\n";
        } else if (a[0] == "text") {
            std::cout << Json(Utf8(inputs->text())) << '\n';
        } else if (a[0] == "pick") {
            std::cout << inputs->pick(std::stoi(a[1])) << '\n';
        } else if (a[0] == "figure" && a.size() == 7) {
            const auto sentence = Figure(a);
            std::cout << (sentence ? Json(*sentence) : std::string("null")) << '\n';
        } else {
            std::cout << "null\n";
        }
        std::cout.flush();
    }
    return 0;
}
