#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace mvsim {

// What running programs can reach of the rest of the instrument. The instrument
// core implements it over its property store and its flash.
class InstrumentPort {
public:
    virtual ~InstrumentPort() = default;
    // Hardware property by index, as number text or as text; false with a reason when refused.
    virtual bool GetProperty(int index, bool isText, std::string &value, std::string &error) = 0;
    virtual bool SetProperty(int index, bool isText, const std::string &value, std::string &error) = 0;
    // The object code (item 11) of flash program file 0x30000 + number; false when there is none.
    virtual bool ReadProgramFile(int number, std::string &objectCode) = 0;
};

// The program side of the instrument: the program commands (PX, PC, PL, PS..M,
// PS..F.., PH, PT, PR) and the variable queries (?VNnXX, ?VSnXX, ?GNn, ?GSn, joined
// by ":"). The instrument core hands such requests to its engine.
class ProgramEngine {
public:
    virtual ~ProgramEngine() = default;
    virtual void Attach(InstrumentPort *port) = 0;
    // The answer (without delimiter) to a program command or variable query; nullopt
    // when the request is not one of them.
    virtual std::optional<std::string> Handle(const std::string &request) = 0;
    // Runs the virtual processors up to simulated time nowMs, at most budget instructions.
    virtual void Run(uint64_t nowMs, int64_t budget) = 0;
    // Restart of the instrument: every VTP stopped, the RAM program cleared.
    virtual void Reset() = 0;
};

} // namespace mvsim
