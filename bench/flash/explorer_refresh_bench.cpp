// Refreshes the flash explorer's tree of 100 program files at 115 200 baud
// with the line throttled, and compares the time with what the characters of
// the exchange take on the line (10 bits per character).
#include "FlashSim.h"
#include "frmExplorer.h"

#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {
// Converts counted characters into line time: characters × 10 bits × 1000 / 115200 gives
// milliseconds, so 11 520 characters take 1000 ms.
constexpr double Baud = 115200.0;
constexpr int Files = 100;

bool WriteFiles(clsFFS &ffs)
{
    if (!ffs.NewDirectory())
        return false;
    for (int k = 0; k < Files; ++k) {
        // The first 90 files get numbers 10 to 99 and the last 10 get 590 to 599, so the tree
        // holds two separate runs of numbers.
        const int number = k < 90 ? 10 + k : 500 + k;
        ffs.NewFile();
        ffs.AddItem(0, ItemString, "Benchmark Program " + std::to_string(number));
        ffs.AddItem(1, ItemString, "BENCH" + std::to_string(number) + ".SRC");
        ffs.AddItem(2, ItemString, "3 Dec 2026, 10:00:00");
        // The long item grows by 7 characters per file, from 300 for k = 0 to 993 for k = 99, so
        // the files differ in size.
        ffs.AddItem(11, ItemBigString, std::string(300 + 7 * k, 'A'));
        if (!ffs.SaveFile(0x30000 + number))
            return false;
    }
    // The directory is saved only after all 100 files are saved; a failed file save returns false
    // before it is reached.
    return ffs.SaveDirectory();
}
} // namespace

int main()
{
    FlashSim sim({QStringLiteral("--throttle")});
    if (!sim.initResult.empty()) {
        std::fprintf(stderr, "cannot attach: %s\n", sim.initResult.c_str());
        return 1;
    }
    if (!WriteFiles(sim.ffs)) {
        std::fprintf(stderr, "cannot write the files: %s\n", sim.ffs.ErrorStr().c_str());
        return 1;
    }
    frmExplorer explorer;
    explorer.NoFileDisplay = true;
    explorer.show();
    explorer.SetCommDevice(&sim.comm, &sim.ffs, sim.FfsFile());

    double best = 1e9, bestLine = 0;
    for (int run = 0; run < 3; ++run) {
        sim.ffs.SetReCache(true);
        // The counts are reset before each refresh so that c covers only this run's exchange.
        sim.ffs.ResetCounts();
        QElapsedTimer clock;
        clock.start();
        explorer.gui_Refresh();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const clsFFS::CommandCounts c = sim.ffs.Counts();
        const double lineMs = double(c.TxChars + c.RxChars) * 10.0 * 1000.0 / Baud;
        // Counts the children of the first child of the tree's first top-level item; the run fails
        // unless all 100 files are there.
        const int listed = explorer.findChild<QTreeWidget *>("trvFiles")->topLevelItem(0)->child(0)->childCount();
        std::printf("refresh %d: %8.0f ms  line %8.0f ms  ratio %.3f  (%d files listed; sent %lld, answered %lld "
                    "chars; FL %lld FR %lld)\n",
                    run + 1, ms, lineMs, ms / lineMs, listed, (long long)c.TxChars, (long long)c.RxChars,
                    (long long)c.Load, (long long)c.Read);
        if (listed != Files) {
            std::fprintf(stderr, "expected %d files in the tree\n", Files);
            return 1;
        }
        // Keeps the fastest run together with its own line time, so the best ratio compares
        // figures from one run.
        if (ms < best)
            best = ms, bestLine = lineMs;
    }
    std::printf("best ratio %.3f (goal at most 1.25)\n", best / bestLine);

    // The same reads by the client alone, without the window: what the link costs.
    sim.ffs.SetReCache(true);
    sim.ffs.ResetCounts();
    QElapsedTimer clock;
    clock.start();
    int32_t count = 0;
    // Fills count from the directory, then reads each entry's id and makes a short read of that
    // file, without building any tree.
    sim.ffs.ReadDirectory(count);
    for (int i = 0; i < count; ++i) {
        bool status = false;
        int32_t id = 0, offset = 0, length = 0, items = 0;
        sim.ffs.ReadDirInfo(i, status, id, offset, length);
        sim.ffs.ReadFileShort(id, items, 200);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const clsFFS::CommandCounts c = sim.ffs.Counts();
    const double lineMs = double(c.TxChars + c.RxChars) * 10.0 * 1000.0 / Baud;
    std::printf("client alone: %8.0f ms  line %8.0f ms  ratio %.3f\n", ms, lineMs, ms / lineMs);
    return 0;
}
