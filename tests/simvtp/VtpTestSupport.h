#pragma once
#include <map>
#include <memory>
#include <string>

#include "VtpEngine.h"

namespace vtptest
{

// The instrument side the programs reach: properties and flash program files.
class FakeInstrument : public mvsim::InstrumentPort
{
  public:
    std::map<int, std::string> properties; // index -> value text; absent: refused
    std::map<int, std::string> files;      // program number -> object code

    bool GetProperty(int index, bool, std::string &value, std::string &error) override
    {
        auto it = properties.find(index);
        if (it == properties.end()) {
            error = "no such property";
            return false;
        }
        value = it->second;
        return true;
    }
    bool SetProperty(int index, bool, const std::string &value, std::string &error) override
    {
        if (!properties.count(index)) {
            error = "no such property";
            return false;
        }
        properties[index] = value;
        return true;
    }
    bool ReadProgramFile(int number, std::string &objectCode) override
    {
        auto it = files.find(number);
        if (it == files.end())
            return false;
        objectCode = it->second;
        return true;
    }
};

// Object code with symbolic addresses: "{name}" marks an address and "[name]"
// stands for it in five digits, as the compiler fills in forward jumps.
std::string Assemble(const std::string &source);

// An engine on a fake instrument with its own simulated clock.
struct Bench {
    FakeInstrument instrument;
    std::unique_ptr<mvsim::ProgramEngine> engine = mvsim::MakeVtpEngine();
    uint64_t now = 0;

    Bench() { engine->Attach(&instrument); }
    std::string Ask(const std::string &request)
    {
        auto answer = engine->Handle(request);
        return answer ? *answer : std::string("(not handled)");
    }
    // Loads Code into RAM in pieces as the environment does and starts it on VTP n.
    std::string LoadAndStart(const std::string &code, int vtp = 1);
    // Runs the VTPs for `ms` simulated milliseconds in 1 ms steps.
    void Advance(uint64_t ms, int64_t budgetPerMs = 2000);
};

} // namespace vtptest
