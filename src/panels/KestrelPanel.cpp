#include "KestrelPanel.h"

#include "KestrelTables.h"
#include "LeadingNumber.h"
#include "MiscStuff.h"

// Builds the panel on kestrel::Tables() and kestrel::Rules() and handles what the tables leave to
// it. That covers the ramp-watch reads at the poll hook, the switcher's writes to several
// properties, and tone boxes converted with LocaleNumber. It also covers the string answer for
// IDnum 327, which is shown unquoted.
KestrelPanel::KestrelPanel(PanelView &View) : ChildPanel(kestrel::Tables(), kestrel::Rules(), View)
{
    OnHook = [this](int Hook) {
        // While RampWatch is above 0, each pass of the hook reads voltage, reverse and ramp rate.
        if (Hook == kestrel::RampWatchHook && RampWatch > 0) {
            Get("TELINT.VOLTAGE", 123);
            Get("TELINT.REVERSE", 121);
            Get("TELINT.VRAMPRATE", 133);
        }
    };
}

bool KestrelPanel::OwnWrite(const PanelRow &Row)
{
    const std::string control = Row.Control;
    if (control == "chkSwitcher") {
        Set("SYSTEM.SUBINDEX", 23.0);
        // SYSTEM.SUBINDEX is written before SYSTEM.SUBVALUE; check state 1 sends 1 and any other
        // state sends 0.
        Set("SYSTEM.SUBVALUE", static_cast<float>(View().CheckState(control) == 1 ? 1 : 0));
        Set("TELINT.REVERSE", static_cast<float>(View().CheckState("chkTelIntSetting(0)") == 1 ? 1 : 0));
        return true;
    }
    if (control == "txtSwitcher") {
        Set("SYSTEM.SUBINDEX", 0.0);
        Set("SYSTEM.SUBVALUE", static_cast<float>(TypedNumber(View().Text(control))));
        Set("SYSTEM.SUBFUNCTION", 5.0);
        return true;
    }
    if (kestrel::IsToneBox(control) && Row.Kind == ControlKind::Text) {
        // text that is no number sends nothing; the refresh puts the setting back
        double value = 0;
        if (LocaleNumber ? LocaleNumber(View().Text(control), value) : false)
            Set(Row.Property, static_cast<float>(value));
        return true;
    }
    // Returns false, so the engine's own write and the usual refresh still follow.
    if (control == "txtTelIntSetting(6)")
        RampWatch = 2; // the engine has written the ramp rate
    return false;
}

bool KestrelPanel::TypedShown(const PanelRow &Row, double &Value) const
{
    if (!kestrel::IsToneBox(Row.Control))
        return ChildPanel::TypedShown(Row, Value);
    // Without LocaleNumber set, a tone box never counts as showing a typed number.
    return LocaleNumber && LocaleNumber(View().Text(Row.Control), Value);
}

void KestrelPanel::OwnAnswer(const std::string &ResponseStr, int32_t IDnum, double Value)
{
    // Starting from 2, two ramp-rate readings of 0 end the watch.
    if (IDnum == 133 && Value == 0 && RampWatch > 0)
        --RampWatch;
    else if (IDnum == 327)
        View().SetText("txtMfGenSetting(7)", UnquoteText(ResponseStr));
}
