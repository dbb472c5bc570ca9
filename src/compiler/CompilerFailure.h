#pragma once
#include <cstdint>
#include <string>

// The two ways a compilation ends before its last phase. Both are caught by the
// driver and never leave the compiler.

// An error that ends the compilation (stop-at-first, 1000..1004, 1030, ...);
// its error line has been written already.
struct CompileEndedEarly {};

// A run-time failure during a compilation (missing file, overflow, ...): the
// driver writes it to the error file with its number, description and source.
struct CompileFailure {
    int number;
    std::string description;
    std::string source; // empty: the current line and file
};

// Numbers and descriptions of the failures the compiler raises itself.
inline constexpr int kFailOverflow = 6;          // "Overflow"
inline constexpr int kFailOutOfMemory = 7;       // "Out of memory"
inline constexpr int kFailInternal = 51;         // "Internal error: " + what went wrong
inline constexpr int kFailOutOfStack = 28;       // "Out of stack space"
inline constexpr int kFailFileNotFound = 53;     // "File not found"
inline constexpr int kFailFileAccess = 75;       // "Path/File access error"

[[noreturn]] void FailOverflow();
[[noreturn]] void FailFileAccess(const std::string &Path);

// Value rounded half to even; outside the 32-bit range the compilation fails
// with "Overflow".
int32_t CheckedInt32(double Value);
