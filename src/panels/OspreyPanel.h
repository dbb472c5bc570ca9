#pragma once
#include "ChildPanel.h"

#include <functional>
#include <string>

// The MV-6620 panel's boxes that are not table controls: the event log and the
// multi-line boxes that block reads and "Get Info" fill.
class OspreyBoxes
{
  public:
    virtual ~OspreyBoxes() = default;
    virtual void SetBox(const std::string &Box, const std::string &Text) = 0;
    virtual void AppendBox(const std::string &Box, const std::string &Text) = 0;
    virtual int LogCount() const = 0;
    virtual void LogRemoveFirst() = 0;
    // Adds a line at the end of the event log and selects it.
    virtual void LogAdd(const std::string &Line) = 0;
    // The hourglass pointer.
    virtual void SetBusy(bool Busy) = 0;
};

// The MV-6620 panel without its window: the event log, the capture buffer in view,
// and the two block reads, which pace their requests ten items at a time and wait
// for the answers while events are processed. A wait ends when ten items are
// answered or refused, when no answer has come for StallMs, or when the panel goes.
class OspreyPanel : public ChildPanel
{
  public:
    OspreyPanel(PanelView &View, OspreyBoxes &Boxes);

    // 0 the DC buffer, 1 the AC buffer.
    void SetCaptureView(int View);
    int CaptureView() const { return capView_; }
    std::string CapturePrefix() const { return capView_ == 1 ? "ACCAP." : "DCCAP."; }

    // "Read" on the Event & FSK tab and "Read >" on the Captures tab.
    void ReadFskBytes();
    void ReadCaptureSamples();
    bool BlockReadRunning() const { return blockRead_; }
    // Ends a block read at its next wait (the window is closing).
    void CancelBlockRead() { cancel_ = true; }

    int PendingEvents = 0;
    int EventType = 0;
    int FskByteStatus = 0;
    static constexpr size_t MaxLogLines = 500;
    static constexpr uint32_t StallMs = 2000;

  protected:
    bool OwnWrite(const PanelRow &Row) override;
    void OwnAnswer(const std::string &ResponseStr, int32_t IDnum, double Value) override;
    void OwnError(int32_t IDnum) override;
    bool KeepsTyped(const std::string &Control) const override;
    void ReadSetting(const PanelRow &Row) override;

  private:
    bool WaitForTen(int &Settled);

    OspreyBoxes &boxes_;
    int capView_ = 0;
    bool blockRead_ = false;
    bool cancel_ = false;
    int fskBytes_ = 0, fskSettled_ = 0;
    int samples_ = 0, samplesSettled_ = 0;
};
