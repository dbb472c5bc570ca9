/*
 * Holds the program's single WatchState, made on the first call and shared by every caller.
 */
#include "WatchState.h"

WatchState &Watch()
{
    static WatchState state;
    return state;
}
