#pragma once
#include "Instrument.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// An instrument of the installed targets, driven directly with a simulated clock.
class SimFixture : public ::testing::Test {
protected:
    static mvsim::SimTarget Target(int type, const std::string &version = "")
    {
        mvsim::SimTarget target;
        std::string error;
        EXPECT_TRUE(mvsim::LoadSimTarget(std::string(MV_BIN_DIR) + "/targets", type, version, target, error))
            << error;
        return target;
    }

    void Make(int type, const std::string &stateDir = "", bool throttle = false,
              const mvsim::FaultSpec &faults = {}, const std::string &version = "")
    {
        mvsim::InstrumentOptions opt;
        opt.target = Target(type, version);
        opt.stateDir = stateDir;
        opt.throttle = throttle;
        opt.faults = faults;
        opt.serial = "SN123456";
        sim = std::make_unique<mvsim::Instrument>(std::move(opt));
        std::string error;
        ASSERT_TRUE(sim->Start(now, error)) << error;
    }

    // Sends request + CR, lets `afterUs` pass and returns everything sent meanwhile.
    std::string Exchange(const std::string &request, uint64_t afterUs = 0)
    {
        sim->Receive(request + "\r", now);
        return Pass(afterUs);
    }
    // Sends bytes as they are and returns what comes back at once.
    std::string Feed(const std::string &bytes)
    {
        sim->Receive(bytes, now);
        return Pass(0);
    }
    std::string Pass(uint64_t us)
    {
        const uint64_t until = now + us;
        std::string out;
        do {
            // like mvsim's loop: running programs get a turn every 2 ms
            const uint64_t step = sim->ProgramsMayRun() ? now + 2000 : until;
            now = std::min(std::min(until, step), std::max(now, sim->NextDueUs()));
            sim->Advance(now);
            for (const auto &chunk : sim->TakeOutput(now))
                out += chunk.bytes;
        } while (now < until);
        return out;
    }
    // The answer without its delimiter, or "<none>".
    std::string Ask(const std::string &request)
    {
        const std::string out = Exchange(request);
        if (out.empty())
            return "<none>";
        return out.back() == '\r' ? out.substr(0, out.size() - 1) : out;
    }

    uint64_t now = 1'000'000;
    std::unique_ptr<mvsim::Instrument> sim;
};
