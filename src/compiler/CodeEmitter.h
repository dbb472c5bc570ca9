#pragma once
#include "InstructionForms.h"

#include <cstdint>
#include <string>
#include <string_view>

struct Compiler;

// Appends Text to the object code; returns the address it was written at.
// Reaching the target's Size raises 1030, which ends the compilation.
int64_t Emit(Compiler &C, std::string_view Text);
// Appends an operation code followed by its operand texts.
int64_t EmitOp(Compiler &C, vtp::Op Op, std::string_view A = {}, std::string_view B = {});

// Closes the current statement: ":" with the Debug option, one debug record.
void EndStatement(Compiler &C);

// "_ID" followed by the next counter value.
std::string NewInternalLabel(Compiler &C);
void DefineLabel(Compiler &C, const std::string &Name, const std::string &Marker);

// Writes Op, "IN*****" and a fix-up for Target in the current scope.
int64_t EmitForwardJump(Compiler &C, vtp::Op Op, const std::string &Target);
// Fills every forward jump after the code pass (1064 for a missing target).
void ResolveFixups(Compiler &C);

// Appends the pending debug records to the debug file.
void FlushDebugRecords(Compiler &C);
