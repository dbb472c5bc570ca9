/*
 * Implements the test helpers: a two-pass assembler that turns symbolic marks into five-digit
 * addresses, and the Bench steps that load code into RAM and drive the simulated clock.
 * LoadAndStart sends every request through Ask, and Advance steps the engine one millisecond at a
 * time.
 */
#include "VtpTestSupport.h"

#include <cstdio>

#include "MiscStuff.h"

namespace vtptest
{

std::string Assemble(const std::string &source)
{
    std::map<std::string, size_t> marks;
    std::string code;
    // First pass: drop the marks, noting where they stand (references take 5 characters).
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '{') {
            size_t end = source.find('}', i);
            // A mark records its address with each earlier reference already counted as five
            // characters. In "TIN0VN6JTIN[a]TIN1GN1{a}", mark a is 11 + 5 + 7 = 23.
            marks[source.substr(i + 1, end - i - 1)] = code.size();
            i = end;
        } else if (source[i] == '[') {
            size_t end = source.find(']', i);
            code += "*****";
            i = end;
        } else {
            code += source[i];
        }
    }
    std::string out;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '{') {
            i = source.find('}', i);
        } else if (source[i] == '[') {
            size_t end = source.find(']', i);
            char digits[16];
            // The second pass writes the address as five zero-padded digits, e.g. 00023; an
            // unknown mark name makes map::at throw.
            std::snprintf(digits, sizeof digits, "%05zu", marks.at(source.substr(i + 1, end - i - 1)));
            out += digits;
            i = end;
        } else {
            out += source[i];
        }
    }
    return out;
}

std::string Bench::LoadAndStart(const std::string &code, int vtp)
{
    Ask("PX0");
    Ask("PC");
    // The code goes in 100-character quoted PL requests, so a 250-character program is sent as
    // 100, 100 and 50.
    for (size_t p = 0; p < code.size(); p += 100)
        Ask("PL" + QuoteText(code.substr(p, 100)));
    return Ask("PS" + std::to_string(vtp) + "M");
}

void Bench::Advance(uint64_t ms, int64_t budgetPerMs)
{
    // now is increased before each Run, so the first step runs at time 1 and after Advance(n) the
    // clock has moved by n.
    for (uint64_t i = 0; i < ms; ++i)
        engine->Run(++now, budgetPerMs);
}

} // namespace vtptest
