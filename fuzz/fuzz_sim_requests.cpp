// Fuzzes the simulated instrument's request handling: bytes from the host, the
// passing of simulated time, restarts and breaks, in any order, on the core with
// its own clock. It must never crash, and what it sends back stays bounded by
// what it was asked.
#include "Instrument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {


// A small instrument of type 1 with every kind of property the core treats specially.
mvsim::SimTarget Target()
{
    using A = mvsim::PropertyDef::Access;
    mvsim::SimTarget t;
    t.name = "MV-31";
    t.version = "4.00";
    t.testCmd = "?T";
    t.testRxLength = 4;
    t.nameQuery = "?N";
    t.speedMax = 4;
    t.bauds = {9600, 19200, 38400, 57600, 115200};
    t.speedCmds = {"SPD0", "SPD1", "SPD2", "SPD3", "SPD4"};
    t.hopVrs = 3;
    t.halVersionCmd = "?HS2";
    t.properties = {
        mvsim::PropertyDef::Make(1, "SYSTEM", "SOFTID", true, A::ReadOnly),
        mvsim::PropertyDef::Make(2, "SYSTEM", "HALID", true, A::ReadOnly),
        mvsim::PropertyDef::Make(3, "SYSTEM", "FFSID", true, A::ReadOnly),
        mvsim::PropertyDef::Make(4, "SYSTEM", "VTPID", true, A::ReadOnly),
        mvsim::PropertyDef::Make(5, "SYSTEM", "UNITID", true, A::ReadOnly),
        mvsim::PropertyDef::Make(6, "SYSTEM", "PARAMID", false, A::ReadWrite, 0, 9999),
        mvsim::PropertyDef::Make(7, "SYSTEM", "PARAMTYPE", false, A::ReadOnly),
        mvsim::PropertyDef::Make(8, "SYSTEM", "PARAMGETNUM", false, A::ReadOnly),
        mvsim::PropertyDef::Make(9, "SYSTEM", "PARAMGETSTR", true, A::ReadOnly),
        mvsim::PropertyDef::Make(10, "SYSTEM", "RESTART", false, A::WriteOnly, 0, 2),
        mvsim::PropertyDef::Make(11, "FILE", "IDHIGH", false, A::ReadWrite, 0, 65535),
        mvsim::PropertyDef::Make(12, "FILE", "IDLOW", false, A::ReadWrite, 0, 65535),
        mvsim::PropertyDef::Make(13, "FILE", "EXIST", false, A::ReadOnly),
        mvsim::PropertyDef::Make(14, "FILE", "ITEMID", false, A::ReadWrite, 0, 65535),
        mvsim::PropertyDef::Make(15, "FILE", "ITEMTYPE", false, A::ReadOnly),
        mvsim::PropertyDef::Make(16, "FILE", "ITEMNUMBER", false, A::ReadOnly),
        mvsim::PropertyDef::Make(17, "FILE", "ITEMSTRING", true, A::ReadOnly),
        mvsim::PropertyDef::Make(18, "MEASURE", "LEVEL", false, A::ReadOnly),
        mvsim::PropertyDef::Make(19, "TONEA", "FREQ", false, A::ReadWrite, 0, 4000),
        mvsim::PropertyDef::Make(20, "DATA", "ADDSTRING", true, A::WriteOnly),
    };
    t.ffsVersionCmd = "?HS3";
    t.ffsVersion = 1;
    t.flashKbit = 256; // 32 KB in blocks of 4 KB: room for the factory files, quick to make
    t.sectorSize = 128;
    t.maxFiles = 40;
    t.dirBase = 4096;
    t.vtpVersionCmd = "?HS4";
    t.vtpVersion = 4;
    return t;
}

// Pieces of requests, so that short inputs reach deep into every command.
const char *const kTokens[] = {
    "?T", "?N", "?HN", "?HS", ">HN", ">HS", "=", "\"", ":", "|", "?VN1", "?VS1", "?GN", "?GS", "@",
    "FL", "FR", "FW", "FS", "FERASE", "PX0", "PC", "PL\"", "PS1M", "PS2F", "PH", "PT", "PR", "SPD",
    "CGPI", "CCB", "CLDP", "CRPG", "%", "TIN", "GN10001", "VN6", "VS6", "AA", "JU", "IN", "SJ", "SR",
    "W", "ZL", "X1", "BU", "F1", "0", "1", "10", "128", "65535", "99999999999", "-", ".", "\r", "\n",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    if (Size < 1)
        return 0;
    mvsim::InstrumentOptions opt;
    opt.target = Target();
    opt.throttle = (Data[0] & 1) != 0;
    if (Data[0] & 2) {
        opt.faults.drop = 0.1;
        opt.faults.garble = 0.1;
        opt.faults.lose = 0.1;
        opt.faults.delayMs = Data[0] >> 4;
        opt.faults.seed = Data[0];
    }
    opt.seed = Data[0];
    mvsim::Instrument sim(std::move(opt));
    uint64_t now = 1'000'000;
    std::string error;
    if (!sim.Start(now, error))
        std::abort();

    size_t received = 0, sent = 0, restarts = 0;
    size_t at = 1;
    while (at + 1 < Size) {
        const uint8_t op = Data[at] % 8, length = Data[at + 1];
        at += 2;
        const size_t take = std::min<size_t>(length, Size - at);
        const std::string payload(reinterpret_cast<const char *>(Data + at), take);
        at += take;
        switch (op) {
        case 0:
        case 1:
            sim.Receive(payload, now);
            received += payload.size();
            break;
        case 2:
        case 3:
            for (char c : payload) {
                const std::string token = kTokens[static_cast<uint8_t>(c) % std::size(kTokens)];
                sim.Receive(token, now);
                received += token.size();
            }
            break;
        case 4:
            now += 1000ULL * (length + 1) * (length + 1); // up to about a minute
            break;
        case 5:
            sim.PowerCycle(now, (length & 1) != 0);
            ++restarts;
            break;
        case 6:
            sim.Break();
            break;
        default:
            sim.Receive("\r", now);
            received += 1;
            break;
        }
        sim.Advance(now);
        for (const mvsim::OutChunk &chunk : sim.TakeOutput(now))
            sent += chunk.bytes.size();
        // The longest single answer is a text of 32000 characters; no request byte
        // can make more than one answer, and a restart only announces the boot loader.
        if (sent > 33000 * (received + 1) + 16 * restarts)
            std::abort();
    }
    // Let everything leave the line; nothing stays queued for ever.
    now += 120'000'000;
    sim.Advance(now);
    sim.TakeOutput(now);
    const uint64_t due = sim.NextDueUs();
    if (due != UINT64_MAX && due > now + 120'000'000)
        std::abort();
    return 0;
}
