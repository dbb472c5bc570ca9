#pragma once
#include <cstdint>

// Waits until strictly more than Ms milliseconds have passed, processing pending
// events on every pass, so callers can be re-entered by timers and serial input.
void WaitMsEvents(uint32_t Ms);
