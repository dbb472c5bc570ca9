/*
 * Drives the MV-6620 panel's own behaviour on top of ChildPanel's table handling: the hook steps
 * that poll the capture buffer in view and drain the event queue, the writes the tables leave to
 * the panel, and two block reads. OnHook, ReadSetting and OwnWrite choose DC or AC IDnums and the
 * DCCAP. or ACCAP. prefix from capView_, so SetCaptureView refreshes the tab after switching. A
 * block read sends its requests in groups of ten, then pumps the event loop in WaitForTen until
 * OwnAnswer and OwnError have counted ten answers or refusals in fskSettled_ or samplesSettled_.
 * blockRead_ keeps a second block read from starting while one is waiting.
 */
#include "OspreyPanel.h"

#include "LeadingNumber.h"
#include "MiscStuff.h"
#include "OspreyTables.h"
#include "ValueFormat.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>

namespace
{

// Names one capture field with the IDnums of its DC and AC buffers; the panel reads the field
// under the prefix of the buffer in view, using the matching IDnum.
struct CaptureStep {
    const char *Field;
    int DcId, AcId;
};
// The readings that CaptureViewHook polls on each pass.
constexpr CaptureStep kPolled[] = {{"STARTINDEX", 606, 626}, {"STARTTIME", 607, 627}, {"LENGTH", 608, 628},
                                   {"TRIGGERS", 614, 635}};
// The settings that CaptureRefreshHook reads on a tab refresh and that ReadSetting reads for a
// single row.
constexpr CaptureStep kSettings[] = {{"MASK", 602, 622},  {"PRECAP", 600, 620},   {"POSTCAP", 601, 621},
                                     {"INDEX", 605, 625}, {"READINDEX", 609, 629}};

// Each case is one event type bit, so a combined value such as 3 gives "3: Unknown".
std::string EventName(int Type)
{
    switch (Type) {
    case 1: return "1: No Connect";
    case 2: return "2: Line Rev";
    case 4: return "4: Off-Hook";
    case 8: return "8: On-Hook";
    case 16: return "16: Start Ring";
    case 32: return "32: Ring End";
    default: return std::to_string(Type) + ": Unknown";
    }
}

} // namespace

OspreyPanel::OspreyPanel(PanelView &View, OspreyBoxes &Boxes)
    : ChildPanel(osprey::Tables(), osprey::Rules(), View), boxes_(Boxes)
{
    // Each EventHook pass consumes one event, and only while the last answer to IDnum 105 was
    // above zero: it selects index 0, reads its type and time (OwnAnswer logs them), then deletes
    // it.
    OnHook = [this](int Hook) {
        const bool ac = capView_ == 1;
        if (Hook == osprey::CaptureViewHook) {
            for (const CaptureStep &s : kPolled)
                Get(CapturePrefix() + s.Field, ac ? s.AcId : s.DcId);
        } else if (Hook == osprey::CaptureRefreshHook) {
            for (const CaptureStep &s : kSettings)
                Get(CapturePrefix() + s.Field, ac ? s.AcId : s.DcId);
        } else if (Hook == osprey::EventHook && PendingEvents > 0) {
            Set("EVENT.INDEX", static_cast<int16_t>(0));
            EventType = 0; // a type read that fails logs nothing rather than the previous type
            Get("EVENT.TYPE", 500);
            Get("EVENT.TIME", 501);
            Set("EVENT.DELETE", static_cast<int16_t>(1));
        }
    };
}

bool OspreyPanel::KeepsTyped(const std::string &Control) const
{
    return Control == "txtFskSetting(0)" || Control == "txtCapSetting(4)"; // where the block reads start
}

// A capture box shows the buffer in view: its reading is that buffer's.
void OspreyPanel::ReadSetting(const PanelRow &Row)
{
    const std::string control = Row.Control, property = Row.Property;
    if (!osprey::InCaptureView(control))
        return ChildPanel::ReadSetting(Row);
    // The field is the text after the first dot. For example, "DCCAP.MASK" with the AC buffer in
    // view becomes Get("ACCAP.MASK", 622). A field found in neither list reads nothing.
    const std::string field = property.substr(property.find('.') + 1);
    for (const CaptureStep &s : kSettings)
        if (field == s.Field)
            return Get(CapturePrefix() + field, capView_ == 1 ? s.AcId : s.DcId);
    for (const CaptureStep &s : kPolled)
        if (field == s.Field)
            return Get(CapturePrefix() + field, capView_ == 1 ? s.AcId : s.DcId);
}

void OspreyPanel::SetCaptureView(int View)
{
    // Any value other than 1 selects DC. The refresh then reloads the setting boxes from the newly
    // chosen buffer.
    capView_ = View == 1 ? 1 : 0;
    this->View().SetText("labCap", capView_ == 1 ? "AC:" : "DC:");
    RefreshTab(this->View().SelectedTab());
}

bool OspreyPanel::OwnWrite(const PanelRow &Row)
{
    const std::string control = Row.Control;
    // The tables clear Write on these rows, so the typed value is written here, as a float, under
    // the prefix of the buffer in view.
    if (osprey::InCaptureView(control) && Row.Kind == ControlKind::Text) {
        const std::string property = Row.Property;
        Set(CapturePrefix() + property.substr(property.find('.') + 1),
            static_cast<float>(TypedNumber(View().Text(control))));
        return true;
    }
    if (control == "cmdCap(0)" || control == "cmdCap(1)") {
        // The count comes from the row's Source box. A non-finite value writes 0; other values are
        // clamped to ±2e9 so the int32 cast cannot overflow.
        const double n = TypedNumber(View().Text(Row.Source));
        Set(CapturePrefix() + (control == "cmdCap(0)" ? "DELETE" : "PLAYBACK"),
            static_cast<int32_t>(std::llround(std::isfinite(n) ? std::clamp(n, -2e9, 2e9) : 0)));
        return true;
    }
    if (control == "cmdDtmfAction") { // its own IDnum, whose answer changes nothing
        Set("DTMFCAP.DELETE", 1.0, false, 309);
        return true;
    }
    // These two start a block read and still return false, like every row not handled above.
    if (control == "cmdFsk(1)")
        ReadFskBytes();
    else if (control == "cmdCap(2)")
        ReadCaptureSamples();
    return false;
}

// Returns true, with Settled reset to 0, once ten items have settled. Returns false when the life
// token expires, the read is cancelled, or Settled has not moved for more than StallMs.
bool OspreyPanel::WaitForTen(int &Settled)
{
    const auto alive = LifeToken();
    QTimer wake; // wakes the wait even when nothing else happens
    // The 50 ms timer makes processEvents return regularly, so the stall check runs even while no
    // answers arrive.
    wake.start(50);
    uint32_t last = TickCount();
    int seen = Settled;
    while (Settled < 10) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (alive.expired() || cancel_)
            return false;
        if (Settled != seen) {
            seen = Settled;
            last = TickCount();
        } else if (TicksSince(last, TickCount()) > StallMs) {
            return false;
        }
    }
    Settled = 0;
    return true;
}

void OspreyPanel::ReadFskBytes()
{
    if (blockRead_)
        return;
    blockRead_ = true;
    cancel_ = false;
    const double index = TypedNumber(View().Text("txtFskSetting(0)"));
    Set("FSK.INDEX", static_cast<float>(index));
    WaitMs(100);
    // Bytes to read = received count minus start index. For example, index 5 with count 25 reads
    // 20 bytes; a negative or non-finite result reads none.
    const double wanted = TypedNumber(View().Text("labFskReading(0)")) - index;
    const long count = std::isfinite(wanted) ? std::lround(std::clamp(wanted, -1e6, 1e6)) : 0;
    fskBytes_ = fskSettled_ = 0;
    boxes_.SetBox("txtFskData", "Read count=" + std::to_string(count) + "\n");
    const auto alive = LifeToken();
    for (long n = 1; n <= count; ++n) {
        Get("FSK.INDEX", 901);
        // Status is asked before the byte, so FskByteStatus already holds this byte's status when
        // the 902 answer appends its line.
        Get("FSK.BYTESTATUS", 903);
        Get("FSK.BYTE", 902);
        if (n % 10 == 0 && !WaitForTen(fskSettled_)) {
            // The panel is gone, so no member may be touched, blockRead_ included.
            if (alive.expired())
                return;
            boxes_.AppendBox("txtFskData", cancel_ ? "Read stopped\n" : "Read stopped: no answer\n");
            break;
        }
    }
    // The index goes back to 0 whether the read finished, was stopped or stalled.
    Set("FSK.INDEX", static_cast<int16_t>(0));
    Get("FSK.INDEX", 901);
    blockRead_ = false;
}

void OspreyPanel::ReadCaptureSamples()
{
    if (blockRead_)
        return;
    blockRead_ = true;
    cancel_ = false;
    const std::string prefix = CapturePrefix();
    const double requested = std::round(TypedNumber(View().Text("txtCapSetting(4)")));
    const double capStart = TypedNumber(View().Text("labCapReading(2)"));
    double count = TypedNumber(View().Text("labCapReading(4)"));
    double start = requested;
    // Starts at the later of the typed index and the capture's start index, shortening the count
    // by any offset. With start 100 and length 50, a typed 120 reads 30 samples from 120, and a
    // typed 80 reads 50 from 100.
    if (requested < capStart)
        start = capStart;
    else
        count -= requested - capStart;
    start = std::isfinite(start) ? std::clamp(start, -2e9, 2e9) : 0;
    const long samples = std::isfinite(count) ? std::lround(std::clamp(count, -1e6, 1e6)) : 0;
    boxes_.SetBusy(true);
    View().SetText("txtCapSetting(4)", PlainText(start));
    Set(prefix + "READINDEX", static_cast<int32_t>(start));
    WaitMs(200);
    samples_ = samplesSettled_ = 0;
    boxes_.SetBox("txtCapData", "");
    const auto alive = LifeToken();
    for (long n = 1; n <= samples; ++n) {
        Get(prefix + "READINDEX", 609);
        Get(prefix + "READSAMPLE", 610);
        if (n % 10 == 0 && !WaitForTen(samplesSettled_)) {
            if (alive.expired())
                return;
            boxes_.AppendBox("txtCapData", cancel_ ? "Read stopped\n" : "Read stopped: no answer\n");
            break;
        }
    }
    boxes_.SetBusy(false);
    blockRead_ = false;
    RefreshTab(View().SelectedTab());
}

void OspreyPanel::OwnError(int32_t IDnum)
{
    if (IDnum == 902)
        ++fskSettled_;
    else if (IDnum == 610)
        ++samplesSettled_;
}

void OspreyPanel::OwnAnswer(const std::string &ResponseStr, int32_t IDnum, double Value)
{
    switch (IDnum) {
    case 105:
        PendingEvents = static_cast<int>(std::lround(Value));
        break;
    case 500:
        EventType = static_cast<int>(std::lround(Value));
        break;
    case 501:
        if (EventType > 0) {
            // Keeps the log at MaxLogLines: once it holds 500 lines, the first is removed before
            // the new one is added.
            if (boxes_.LogCount() > static_cast<int>(MaxLogLines) - 1)
                boxes_.LogRemoveFirst();
            boxes_.LogAdd(PatternText(Value, "0000.0000") + "  " + EventName(EventType));
        }
        break;
    case 903:
        FskByteStatus = static_cast<int>(std::lround(Value));
        break;
    case 902:
        boxes_.AppendBox("txtFskData", View().Text("txtFskSetting(0)") + " ,   " + HexText(Value) + "h ,  " +
                                           std::to_string(FskByteStatus) + "\n");
        ++fskBytes_;
        ++fskSettled_;
        break;
    case 610:
    case 630:
        boxes_.AppendBox("txtCapData", PlainOf(Value) + " ,   " + View().Text("txtCapSetting(4)") + "\n");
        ++samples_;
        ++samplesSettled_;
        break;
    case 800:
        boxes_.SetBox("txtSystemInfo", "ID= " + ResponseStr + "\n");
        break;
    case 801:
    case 802:
    case 803:
    case 804: {
        static const char *names[] = {"Soft= ", "HAL= ", "FFS= ", "VTP= "};
        // IDnums 801 to 804 index the four names in order.
        boxes_.AppendBox("txtSystemInfo", names[IDnum - 801] + ResponseStr + "\n");
        break;
    }
    case 824: // unquoted, so that Enter writes back the same text
        View().SetText("txtSystemSetting(6)", UnquoteText(ResponseStr));
        break;
    case 807:
        View().SetText("labSystemReading(0)", HexText(Value) + "h");
        break;
    case 808:
        View().SetText("labSystemReading(1)", HexText(Value) + "h");
        break;
    default:
        break;
    }
}
