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

// The last RecentFrameLimit frames are kept whatever the trace setting, so the
// link window can save them when something went wrong.
inline constexpr size_t RecentFrameLimit = 10000;
// The kept frames, oldest first, one line each as the trace writes them but
// with the date: "yyyy-MM-dd hh:mm:ss.zzz WHAT id=N "frame" note", CR LF ended.
std::string RecentFramesText();
size_t RecentFrameCount();
void ClearRecentFrames();
// Writes RecentFramesText to Path whole; empty on success, otherwise the reason.
std::string SaveRecentFrames(const std::string &Path);
