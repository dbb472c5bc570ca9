#pragma once
#include "ProgramEngine.h"

#include <array>

namespace mvsim {

// A program side without virtual processors: it accepts the program commands,
// keeps the run state of each VTP and answers the variable queries with it
// (every other variable reads 0 or empty text). A flash program started on a
// VTP ends at once, as the reset program does.
class NullProgramEngine : public ProgramEngine {
public:
    void Attach(InstrumentPort *) override {}
    std::optional<std::string> Handle(const std::string &request) override;
    void Run(uint64_t, int64_t) override {}
    void Reset() override { states_.fill(0); }

private:
    std::optional<std::string> Query(const std::string &query) const;
    std::array<int, 5> states_{};
};

} // namespace mvsim
