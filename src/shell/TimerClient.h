#pragma once

// A child window that the main window's 200 ms timer drives: the timer calls
// Timer() while the window is the active child and its "Tag" property is
// "Timer", or while the main window's update flag for it is set.
class TimerClient
{
public:
    virtual ~TimerClient() = default;
    virtual void Timer() = 0;
};
