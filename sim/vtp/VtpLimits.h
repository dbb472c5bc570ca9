#pragma once
#include <string>

namespace mvsim
{

// Sizes of the virtual processors, as the target's VTP data file gives them.
struct VtpLimits {
    int vtps = 4;                // number of VTPs
    int localVar = 400;          // process register space
    int globalVar = 200;         // global register space
    int globalVarOffset = 10000; // register numbers from here on address the global space
    int stringSize = 64;         // characters of a text register
    int stackEntries = 32;       // entries of a VTP's stack
    int ramSize = 16384;         // characters of the RAM program (16k; larger programs run from flash)
    int byteArea = 4096;         // bytes reached by GETBYTE / SETBYTE

    // Registers a text variable takes.
    int TextRegisters() const { return stringSize / 4 > 0 ? stringSize / 4 : 1; }
    // Size of a VTP's process space: locals from 1 up, function results down from globalVar.
    int ProcessRegisters() const
    {
        return (localVar > globalVar ? localVar : globalVar) + TextRegisters() + 1;
    }
    int GlobalRegisters() const { return globalVar + TextRegisters() + 1; }
};

// The limits of section DATA of a VTP data file; missing keys keep the defaults.
VtpLimits ReadVtpLimits(const std::string &vtpDataFile);

} // namespace mvsim
