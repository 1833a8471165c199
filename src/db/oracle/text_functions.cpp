/*
 * Implements Oracle-like text functions on UTF-8 strings. Most decode the bytes into code points,
 * work on character positions and encode the result again, while length, search and replacement
 * work on the bytes directly. Functions whose result may be empty return no value in that case,
 * because Oracle takes an empty string as NULL. They share no state, so calls are independent of
 * each other.
 */
#include "text_functions.h"

#include "number_format.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace erpdb::oracle {

namespace {

// The lead byte tells how many continuation bytes follow, each adding six bits: C3 A9 starts as 3
// and becomes 3 * 64 + 0x29 = 0xE9. Nothing is validated; a sequence cut off by the end of the
// text yields the bits read so far.
std::vector<char32_t> decode(std::string_view s)
{
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        char32_t cp = extra == 0   ? c
                      : extra == 1 ? (c & 0x1F)
                      : extra == 2 ? (c & 0x0F)
                                   : (c & 0x07);
        std::size_t j = i + 1;
        for (int k = 0; k < extra && j < s.size(); ++k, ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
        out.push_back(cp);
        i = j;
    }
    return out;
}

void encode(char32_t cp, std::string &out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Takes the half-open range from..to, so equal bounds give an empty string; to must not exceed the
// number of code points.
std::string encode(const std::vector<char32_t> &cps, std::size_t from, std::size_t to)
{
    std::string out;
    for (std::size_t i = from; i < to; ++i)
        encode(cps[i], out);
    return out;
}

// Case mapping for the Latin, Greek and Cyrillic letters the ERP's texts use.
char32_t toUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // Lower case lies 32 above upper case here, é (E9) over É (C9). F7 is the division sign and
    // has no case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs in this block are adjacent, mostly with the capital on the even code, so 0x101
        // gives 0x100. In these two ranges the capital is the odd one: 0x17E gives 0x17D.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x131)
            return 'I';
        if (oddUpper)
            return (c % 2 == 0) ? c - 1 : c;
        return (c % 2 == 1 && c != 0x138 && c != 0x149) ? c - 1 : c;
    }
    // The final sigma, 0x3C2, is left alone because 32 below it there is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2)
        return c - 32;
    if (c >= 0x430 && c <= 0x44F)
        return c - 32;
    // This second Cyrillic row lies 80 from its capitals: ё (0x451) becomes Ё (0x401).
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    return c;
}

char32_t toLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130)
            return 'i';
        if (oddUpper)
            return (c % 2 == 1) ? c + 1 : c;
        return (c % 2 == 0 && c != 0x138) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

std::optional<std::string> nonEmpty(std::string s)
{
    if (s.empty())
        return std::nullopt;
    return s;
}

} // namespace

std::string upperText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t c : decode(s))
        encode(toUpper(c), out);
    return out;
}

std::string lowerText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t c : decode(s))
        encode(toLower(c), out);
    return out;
}

std::optional<std::string> substrText(std::string_view s, double position,
                                      std::optional<double> length)
{
    auto cps = decode(s);
    long n = static_cast<long>(cps.size());
    // Past either end of any text, every position and length acts alike.
    const long bound = n + 1;
    // A bound of n + 1 suffices: position n + 1 gives start n and -(n + 1) gives start -1, both
    // outside the text and so NULL.
    long p = wholeArgument(position, bound);
    if (p == 0)
        p = 1; // position 0 counts as 1
    // Negative positions count from the end: for ABCDE, -2 gives start 5 - 2 = 3 and the result
    // DE.
    long start = p > 0 ? p - 1 : n + p;
    if (start < 0 || start >= n)
        return std::nullopt;
    long count = n - start;
    if (length) {
        long l = wholeArgument(*length, bound);
        if (l < 1)
            return std::nullopt;
        count = std::min(count, l);
    }
    return nonEmpty(
        encode(cps, static_cast<std::size_t>(start), static_cast<std::size_t>(start + count)));
}

long lengthText(std::string_view s)
{
    long n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others counts characters without
    // decoding, so é (C3 A9) counts once.
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

long instrText(std::string_view s, std::string_view part)
{
    std::size_t at = s.find(part);
    if (at == std::string_view::npos)
        return 0;
    // In valid UTF-8 a byte search cannot match in the middle of a character, so only the offset
    // needs converting. For "a" in "éa" the byte offset is 2, one character precedes it, and the
    // result is 2.
    return lengthText(s.substr(0, at)) + 1;
}

// The set is a collection of characters, not a prefix: trimming xyxA on the left with xy leaves A.
// An empty set removes nothing, and a text trimmed away entirely gives no value.
std::optional<std::string> trimText(std::string_view s, std::string_view set, bool left, bool right)
{
    auto cps = decode(s);
    auto chars = decode(set);
    auto inSet = [&](char32_t c) {
        for (char32_t x : chars)
            if (x == c)
                return true;
        return false;
    };
    std::size_t b = 0, e = cps.size();
    if (left)
        while (b < e && inSet(cps[b]))
            ++b;
    if (right)
        while (e > b && inSet(cps[e - 1]))
            --e;
    return nonEmpty(encode(cps, b, e));
}

std::optional<std::string> padText(std::string_view s, long width, std::string_view pad, bool left)
{
    if (width < 1 || pad.empty())
        return std::nullopt;
    auto cps = decode(s);
    auto padCps = decode(pad);
    const std::size_t w = static_cast<std::size_t>(std::min(width, maxTextLength));
    // A text that is already long enough is cut to its first w characters, whichever side is being
    // padded. This also keeps the subtraction below from wrapping round.
    if (cps.size() >= w)
        return nonEmpty(encode(cps, 0, w));
    std::vector<char32_t> fill;
    // The padding repeats from its own start and may break off midway: ab over a gap of 3 gives
    // aba.
    for (std::size_t i = 0; fill.size() < w - cps.size(); ++i)
        fill.push_back(padCps[i % padCps.size()]);
    std::vector<char32_t> all = left ? fill : cps;
    const auto &tail = left ? cps : fill;
    all.insert(all.end(), tail.begin(), tail.end());
    return nonEmpty(encode(all, 0, all.size()));
}

std::optional<std::string> replaceText(std::string_view s, std::string_view from,
                                       std::string_view to)
{
    // An empty search text would match at i without moving it on, and the loop below would not
    // end.
    if (from.empty())
        return nonEmpty(std::string(s));
    std::string out;
    std::size_t i = 0;
    for (;;) {
        std::size_t at = s.find(from, i);
        if (at == std::string_view::npos)
            break;
        out.append(s.substr(i, at - i));
        out.append(to);
        // The search resumes after the match in the source, so inserted text is not searched
        // again: aaa with aa replaced by b gives ba.
        i = at + from.size();
    }
    out.append(s.substr(i));
    return nonEmpty(out);
}

bool likeText(std::string_view s, std::string_view pattern, std::optional<char32_t> escape)
{
    auto str = decode(s);
    auto pat = decode(pattern);
    // Iterative matcher with backtracking over the last %.
    std::size_t si = 0, pi = 0, starP = std::string::npos, starS = 0;
    while (si < str.size()) {
        if (pi < pat.size()) {
            char32_t p = pat[pi];
            // The character after the escape is compared literally. If it differs, control drops
            // to the backtracking below instead of treating it as a wildcard.
            if (escape && p == *escape && pi + 1 < pat.size()) {
                if (pat[pi + 1] == str[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (p == U'%') {
                // Remembers the pattern position after the % and the text position where it starts
                // out matching nothing.
                starP = ++pi;
                starS = si;
                continue;
            } else if (p == U'_' || p == str[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        if (starP == std::string::npos)
            return false;
        // Lets the last % take one more character and retries from there. For abcbd against %bd,
        // the try at the first b fails on c, and a later one at the second b succeeds. Earlier %
        // signs need no retry, as the last one can absorb the difference.
        pi = starP;
        si = ++starS;
    }
    // The text is used up, so what remains of the pattern may only be % signs, each matching
    // nothing.
    while (pi < pat.size() && pat[pi] == U'%')
        ++pi;
    return pi == pat.size();
}

} // namespace erpdb::oracle
