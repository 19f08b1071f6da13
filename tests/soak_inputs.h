// What the soak tests of every host type into the measure boxes, and what the fixed commands
// leave in the result box: one random generator of texts a user could get into a box, and the
// edges of the double range. Plain C++, so that any host's soak takes the same inputs.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace torvalen::soak {

inline const std::vector<std::string> kBoxes{"LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"};
inline const std::string kManual = "El uso de esta programa es muy simple: llenar los recuadros con las respectivas "
                                   "medidas de la figura que se desea calcular, y luego pulsar el respectivo boton";
inline const std::string kNotYet = "OPCION NO IMPLEMENTADA AUN";
inline const std::string kSample = "La superficie es:  xx M2 y el per\u00edmetro es:  yy ML para la figura  requerida, "
                                   "con las medidas indicadas en sus respectivos recuadros";

// Numbers at the edges of the double range, and texts that only start like numbers.
inline const std::vector<std::u32string> kEdges{
    U"1.7976931348623157E+308", U"-1.7976931348623157E+308", U"2E+154", U"1.4E+154", U"1E-320",
    U"4.9406564584124654E-324", U"-0", U"1e309", U"-1e309", U"0.5", U"", U"1e-400", U"9.999999999999999e307",
    U"12abc", U"2,5", U" \t7", U"+.5", U".", U"-", U"e5", U"1.79769313486232E+308",
    U"123456789012345678901234567890"};

class Inputs {
public:
    // `takes` says which characters a host's boxes take as typed or pasted (none of the
    // surrogates ever); the others are left out of every text, edges included.
    explicit Inputs(unsigned long long seed, std::function<bool(char32_t)> takes = {})
        : rng_(seed), takes_(std::move(takes))
    {
        // Characters come from a pool of code points drawn once over all of Unicode, astral
        // planes included: toolkits cache a glyph and its fallback font per character met, so
        // a pool fills those caches within the first thousand commands, and any growth after
        // that is a leak.
        while (pool_.size() < 1500) {
            const char32_t c = pick(3) == 0 ? char32_t(pick(0x110000)) : char32_t(pick(0x3000));
            if (taken(c))
                pool_.push_back(c);
        }
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // 100 KB of one digit with a point after the first.
    std::u32string longText()
    {
        std::u32string s(100 * 1024, char32_t(U'0' + pick(10)));
        s[1] = U'.';
        return s;
    }

    // Any text a user could get into a box: empty, numbers, edges, any Unicode, now and then
    // 100 KB long.
    std::u32string text()
    {
        switch (pick(12)) {
        case 0:
            return {};
        case 1:
        case 2:
        case 3: {
            std::u32string edge;
            for (const char32_t c : kEdges[std::size_t(pick(int(kEdges.size())))])
                if (taken(c))
                    edge += c;
            return edge;
        }
        case 4:
        case 5: { // a plain number, sometimes with an exponent
            std::u32string s = pick(4) == 0 ? U"-" : U"";
            for (int i = 0, n = 1 + pick(18); i < n; ++i)
                s += char32_t(U'0' + pick(10));
            if (pick(2)) {
                s += U'.';
                s += Ascii(std::to_string(pick(100000)));
            }
            if (pick(3) == 0) {
                s += U'E';
                s += pick(2) ? U'+' : U'-';
                s += Ascii(std::to_string(pick(330)));
            }
            return s;
        }
        case 6:
            if (pick(25) == 0)
                return longText();
            [[fallthrough]];
        default: { // any Unicode scalar value, astral planes included
            std::u32string s;
            for (int i = 0, n = pick(24); i < n; ++i)
                s += pool_[std::size_t(pick(int(pool_.size())))];
            return s;
        }
        }
    }

private:
    static std::u32string Ascii(std::string_view s) { return {s.begin(), s.end()}; }
    bool taken(char32_t c) const { return (c < 0xD800 || c > 0xDFFF) && (!takes_ || takes_(c)); }

    std::mt19937_64 rng_;
    std::function<bool(char32_t)> takes_;
    std::vector<char32_t> pool_;
};

} // namespace torvalen::soak
