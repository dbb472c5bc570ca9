#pragma once
#include <cstdint>

class PanelEngine;

// The DC level measurement of the MV-31's I/O tab, one step per tick: wait for
// the trigger to read 0, read the level, start the next measurement.
class DcLevelCycle
{
  public:
    void Tick(PanelEngine &Engine);
    // A good answer; only the answers of the current step move it on.
    void Answer(int32_t IDnum, double Value);
    int Step() const { return step_; }
    void Reset() { step_ = 0; }

  private:
    int step_ = 0; // 0 trigger read, 1 level read, 2 trigger write
};
