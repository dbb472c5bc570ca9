/*
 * Throws CompileFailure for overflow and file access errors, and converts doubles to int32 with
 * overflow checks.
 */
#include "CompilerFailure.h"

#include "LeadingNumber.h"

#include <cmath>

void FailOverflow() { throw CompileFailure{kFailOverflow, "Overflow", ""}; }

void FailFileAccess(const std::string &Path)
{
    throw CompileFailure{kFailFileAccess, "Path/File access error", "Source: " + Path};
}

int32_t CheckedInt32(double Value)
{
    // Non-finite and out-of-range values fail before rounding half to even; 2147483647.4 rounds to
    // INT32_MAX and passes.
    if (!std::isfinite(Value) || Value >= 2147483647.5 || Value < -2147483648.5)
        FailOverflow();
    int64_t v = RoundHalfEven(Value);
    if (v > INT32_MAX || v < INT32_MIN)
        FailOverflow();
    return static_cast<int32_t>(v);
}
