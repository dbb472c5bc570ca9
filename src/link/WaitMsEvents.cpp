/*
 * Waits with event processing, sleeping 200 microseconds between passes to spare the processor.
 */
#include "WaitMsEvents.h"

#include "MiscStuff.h"

#include <QCoreApplication>
#include <QThread>

void WaitMsEvents(uint32_t Ms)
{
    const uint32_t start = TickCount();
    while (TicksSince(start, TickCount()) <= Ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(200);
    }
}
