#pragma once
#include <QLoggingCategory>
#include <cstddef>
#include <string>
#include <string_view>

// Trace of every frame on the link: "mvat.link.frames" at debug level, off by
// default. Switched on by the environment variable MVAT_LINK_TRACE (any value
// but "0"), by the setting TraceFrames, or by the usual QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcFrames)

void EnableFrameTrace(bool On);
bool FrameTraceOn();
// Applies the environment variable; called once by the link.
void ApplyFrameTraceEnvironment();

// One line: wall time in ms, direction and the frame with control characters shown as <hh>.
void TraceFrame(const char *What, std::string_view Frame, int32_t IDnum, const char *Note = "");

// Frames are kept whatever the trace setting, so the link window can save them
// when something went wrong: every frame of the last RecentFrameMinutes, and at
// least the last RecentFrameLimit, never more than RecentFrameCap. Refusals of
// the same frame in a row of refusals (a link without its instrument refuses
// every poll) are one entry with their count.
inline constexpr size_t RecentFrameLimit = 10000;
inline constexpr int RecentFrameMinutes = 10;
inline constexpr size_t RecentFrameCap = 400000;
// The kept frames, oldest first, one line each as the trace writes them but
// with the date: "yyyy-MM-dd hh:mm:ss.zzz WHAT id=N "frame" note", CR LF ended;
// a folded entry ends with " (N times until hh:mm:ss.zzz)".
std::string RecentFramesText();
size_t RecentFrameCount();
void ClearRecentFrames();
// The clock of the kept frames (ms since the epoch); tests move it.
void SetFrameClock(qint64 (*Clock)());
// Writes RecentFramesText to Path whole; empty on success, otherwise the reason.
std::string SaveRecentFrames(const std::string &Path);
