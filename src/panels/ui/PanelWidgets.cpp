/*
 * Builds a panel's Qt controls from its tables and lets the engine read and set them by control
 * name. The constructor makes the status frame, one page per table tab (through BuildPage) and the
 * status line. Make creates each control, names it and records it in controls_, the map that every
 * getter and setter looks up. Connect must run after construction: it stores the engine, wires
 * each recorded control to it, and installs the focus filter on text boxes. A text box that shows
 * a setting keeps its user edit in the "Unsent" and "Shown" properties, which SetText and the
 * focus-out path also respect.
 */
#include "PanelWidgets.h"

#include "PanelEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The conversion goes both ways through Latin-1, so a QString character outside Latin-1 does not
// survive the trip back to std::string.
QString Latin(const std::string &s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
std::string Latin(const QString &s) { return s.toLatin1().toStdString(); }

// A tab caption's "&&" shows as one ampersand; QTabWidget does the same.
const char *ReadingStyle = "QLabel { color: #00ff00; background: black; padding: 1px 4px; }";
// For label boxes that show a value, as opposed to caption labels (see Make).
const char *BoxStyle = "QLabel { border: 1px solid gray; background: #e4e4e4; padding: 1px 4px; }";

// Set and cleared only by MarkUnsent while a setting box holds an unsent user edit.
const char *UnsentStyle = "QLineEdit { background: #fff0b0; }";

// A user's click toggles between unchecked and checked, also from greyed (a
// reading of 2), so a click never greys a box.
class PanelCheckBox : public QCheckBox
{
  public:
    using QCheckBox::QCheckBox;

  protected:
    // setCheckState still emits stateChanged, so a user click reaches the engine's Click through
    // Connect.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// Callers keep the label's "Red" property in step with the colour chosen here.
void StyleLamp(QLabel *Lamp, bool Red)
{
    Lamp->setStyleSheet(QString("QLabel { color: black; background: %1; border: 1px solid gray; }")
                            .arg(Red ? "red" : "black"));
}

} // namespace

PanelWidgets::PanelWidgets(const PanelTables &Tables, QWidget *Parent, const char *StatusFrameName)
    : QObject(Parent), tables_(Tables)
{
    // The frame is only parented to Parent here; the window that owns these widgets adds it to its
    // layout.
    status_ = new QGroupBox(Parent);
    status_->setObjectName(StatusFrameName);
    auto *statusLayout = new QHBoxLayout(status_);
    for (const PanelRow &r : tables_.Status) {
        QWidget *w = Make(r, status_);
        // Labels, lists and text boxes with a caption get that caption stacked above them. Other
        // controls carry their own caption or have none, and are bottom-aligned so that they line
        // up with the stacked controls.
        if (*r.Caption && (r.Kind == ControlKind::Label || r.Kind == ControlKind::List || r.Kind == ControlKind::Text)) {
            auto *box = new QVBoxLayout;
            box->setSpacing(1);
            box->addWidget(new QLabel(QString::fromLatin1(r.Caption), status_));
            box->addWidget(w);
            statusLayout->addLayout(box);
        } else {
            statusLayout->addWidget(w, 0, Qt::AlignBottom);
        }
    }
    // Keeps the status controls packed to the left.
    statusLayout->addStretch(1);

    tabs_ = new QTabWidget(Parent);
    tabs_->setObjectName("tabMain");
    tabs_->setUsesScrollButtons(false); // every tab's caption in view
    for (const PanelTab &t : tables_.Tabs)
        tabs_->addTab(BuildPage(t), QString::fromLatin1(t.Caption));

    statusLine_ = new QLabel(Parent);
    statusLine_->setObjectName("labPanelStatus");
    // Plain text, so that device text containing markup characters is shown as it is.
    statusLine_->setTextFormat(Qt::PlainText);
}

QWidget *PanelWidgets::Make(const PanelRow &Row, QWidget *Parent)
{
    QWidget *w = nullptr;
    switch (Row.Kind) {
    case ControlKind::Check:
        w = new PanelCheckBox(QString::fromLatin1(Row.Caption), Parent);
        break;
    case ControlKind::List: {
        auto *c = new QComboBox(Parent);
        for (const std::string &e : Row.Entries)
            c->addItem(Latin(e));
        c->setCurrentIndex(Row.InitialEntry);
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        w = c;
        break;
    }
    case ControlKind::Text: {
        auto *e = new QLineEdit(QString::fromLatin1(Row.Initial), Parent);
        if (Row.MaxLength > 0)
            e->setMaxLength(Row.MaxLength);
        // The width is sized for MaxLength characters, clamped to 6..16, or 9 when there is no
        // limit. MaxLength 4 gives 6 chars; the width is then six plus one zero wide, plus 10
        // pixels.
        const int chars = std::clamp(Row.MaxLength > 0 ? Row.MaxLength : 9, 6, 16);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(chars + 1, QChar('0'))) + 10);
        w = e;
        break;
    }
    case ControlKind::Button:
        w = new QPushButton(QString::fromLatin1(Row.Caption), Parent);
        break;
    case ControlKind::Label: {
        // A label without a property is a caption ("space") or a box a button fills.
        const bool caption = !*Row.Property && *Row.Caption;
        auto *l = new QLabel(caption ? QString::fromLatin1(Row.Caption) : QString::fromLatin1(Row.Initial), Parent);
        if (!caption) {
            l->setStyleSheet(BoxStyle);
            // Wide enough for a reading such as "-00000.000".
            l->setMinimumWidth(l->fontMetrics().horizontalAdvance("-00000.000") + 10);
            l->setTextFormat(Qt::PlainText);
        } else {
            l->setAlignment(Qt::AlignCenter);
        }
        w = l;
        break;
    }
    case ControlKind::Lamp: {
        auto *l = new QLabel(QString::fromLatin1(Row.Caption), Parent);
        l->setAlignment(Qt::AlignCenter);
        // A square, the font height plus 6 on each side.
        l->setFixedSize(l->fontMetrics().height() + 6, l->fontMetrics().height() + 6);
        StyleLamp(l, false);
        l->setProperty("Red", false);
        w = l;
        break;
    }
    }
    // The object name is the table's control name. eventFilter reads it back to tell the engine
    // which box gained or lost focus.
    w->setObjectName(QString::fromLatin1(Row.Control));
    if (Row.Disabled)
        w->setEnabled(false);
    // If two rows share a Control name, the later widget replaces the earlier one in the map, and
    // the earlier one can no longer be reached by name.
    controls_[Row.Control] = w;
    return w;
}

// A page: the tab's frames in two columns; inside a frame, a line per row with
// the caption, the control and its unit (check boxes and buttons carry their own).
// Rows of frame column 1 and 2 stand side by side; a row of column 0 takes the
// whole width below them. A button stands on the line of the box it takes its
// value from.
QWidget *PanelWidgets::BuildPage(const PanelTab &Tab)
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    // These are the page's left and right stacks of frames.
    QVBoxLayout *side[2] = {new QVBoxLayout, new QVBoxLayout};
    columns->addLayout(side[0]);
    columns->addLayout(side[1]);

    // Frames are taken in order of their first appearance in the rows, each name once.
    std::vector<std::string> frames;
    for (const PanelRow &r : Tab.Rows)
        if (std::find(frames.begin(), frames.end(), r.Frame) == frames.end())
            frames.emplace_back(r.Frame);

    size_t placed = 0;
    for (const std::string &f : frames) {
        auto *box = new QGroupBox(Latin(f), page);
        auto *grid = new QGridLayout(box);
        int next = 0;               // the line after the last whole-width row
        int line[3] = {0, 0, 0};    // next line of frame columns 1 and 2
        std::vector<const PanelRow *> members;
        for (const PanelRow &r : Tab.Rows)
            if (f == r.Frame)
                members.push_back(&r);
        for (const PanelRow *m : members) {
            const PanelRow &r = *m;
            // A button whose Source is a text box in the same frame gets no line of its own. It is
            // placed when that box's row is laid out.
            if (r.Kind == ControlKind::Button && *r.Source) {
                bool besideSource = false;
                for (const PanelRow *o : members)
                    besideSource |= std::string(o->Control) == r.Source && o->Kind == ControlKind::Text;
                if (besideSource)
                    continue; // placed with its box
            }
            // Column is clamped to 0..2: a negative value acts as 0, and anything above 2 acts as
            // 2.
            const int col = std::clamp(r.Column, 0, 2);
            int row = 0;
            if (col == 0) {
                // A whole-width row goes below everything placed so far, then pushes all counters
                // past it. With next 0, line[1] 3 and line[2] 1, the row is 3 and all three
                // counters become 4.
                row = std::max({next, line[1], line[2]});
                next = line[1] = line[2] = row + 1;
            } else {
                // A side-by-side row never goes above the last whole-width row.
                row = std::max(line[col], next);
                line[col] = row + 1;
            }
            // Frame column 2 starts at grid column 3. Columns 0..2 (caption, control, unit) belong
            // to frame columns 0 and 1.
            const int c = col == 2 ? 3 : 0;
            QWidget *w = Make(r, box);
            const PanelRow *button = nullptr;
            // This finds the last button in the frame whose Source names this row. It takes the
            // caption cell.
            for (const PanelRow *o : members)
                if (o->Kind == ControlKind::Button && std::string(o->Source) == r.Control)
                    button = o;
            const bool captionLabel = r.Kind == ControlKind::Label && !*r.Property && *r.Caption;
            const bool sharedBox = r.Kind == ControlKind::Label && !*r.Property && !*r.Caption;
            if (button) {
                grid->addWidget(Make(*button, box), row, c);
                grid->addWidget(w, row, c + 1, Qt::AlignLeft);
            } else if (sharedBox) {
                // A label with neither property nor caption spans all three cells and is at least
                // 28 zeros wide.
                w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QString(28, QChar('0'))));
                grid->addWidget(w, row, c, 1, 3);
            } else if (r.Kind == ControlKind::Check || r.Kind == ControlKind::Button || captionLabel) {
                // Check boxes, buttons and caption labels span the caption and control cells, and
                // the unit cell too when there is no unit.
                grid->addWidget(w, row, c, 1, *r.Unit ? 2 : 3, captionLabel ? Qt::AlignCenter : Qt::AlignLeft);
            } else {
                if (*r.Caption)
                    grid->addWidget(new QLabel(QString::fromLatin1(r.Caption), box), row, c);
                grid->addWidget(w, row, c + 1, Qt::AlignLeft);
            }
            if (*r.Unit)
                grid->addWidget(new QLabel(QString::fromLatin1(r.Unit), box), row, c + 2);
        }
        // The stretch goes on a column past the last one used, so the cells stay packed to the
        // left.
        grid->setColumnStretch(grid->columnCount(), 1);
        // A frame with an empty name is drawn flat.
        if (f.empty())
            box->setFlat(true);
        // Frames go to the left stack until half of the tab's rows have been placed. With 10 rows
        // in frames of 4, 3 and 3, the checks are 0<10, 8<10 and 14≥10, so the third frame goes
        // right.
        side[placed * 2 < Tab.Rows.size() ? 0 : 1]->addWidget(box);
        placed += members.size();
    }
    side[0]->addStretch(1);
    side[1]->addStretch(1);
    return page;
}

// Returns null for a name that is not in the tables. Every getter and setter falls back on that.
QWidget *PanelWidgets::Control(const std::string &Name) const
{
    const auto it = controls_.find(Name);
    return it == controls_.end() ? nullptr : it->second;
}

void PanelWidgets::MarkReading(const std::string &Name)
{
    // A name that is not in the tables does nothing; otherwise any earlier style sheet on the
    // control is replaced.
    if (QWidget *w = Control(Name))
        w->setStyleSheet(ReadingStyle);
}

void PanelWidgets::Connect(PanelEngine &Engine)
{
    // Until this is set, eventFilter passes every event through without telling the engine.
    engine_ = &Engine;
    for (const auto &[name, w] : controls_) {
        // The name is copied so that each lambda keeps its own name.
        const std::string n = name;
        if (auto *c = qobject_cast<QCheckBox *>(w))
            connect(c, &QCheckBox::stateChanged, this, [this, n] { engine_->Click(n); });
        else if (auto *c = qobject_cast<QComboBox *>(w))
            connect(c, &QComboBox::currentIndexChanged, this, [this, n] { engine_->Click(n); });
        else if (auto *b = qobject_cast<QPushButton *>(w))
            connect(b, &QPushButton::clicked, this, [this, n] { engine_->Click(n); });
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // Return clears the tint and records the sent text as the shown value before the
            // engine's Enter runs.
            connect(e, &QLineEdit::returnPressed, this, [this, e, n] {
                MarkUnsent(e, false);
                e->setProperty("Shown", e->text());
                engine_->Enter(n);
            });
            // Only boxes that show a setting track unsent edits. textEdited fires for user typing,
            // not for setText, so readings that arrive never tint the box.
            if (engine_->ShowsSetting(n)) {
                e->setProperty("Shown", e->text());
                connect(e, &QLineEdit::textEdited, this, [this, e] { MarkUnsent(e, true); });
            }
            // Every text box reports focus changes, whether or not it shows a setting.
            e->installEventFilter(this);
        }
    }
}

void PanelWidgets::MarkUnsent(QLineEdit *Box, bool On)
{
    // Returns early when nothing changes, so the style sheet is not reset needlessly. Clearing
    // sets an empty style sheet, which drops any other style on the box.
    if (Box->property("Unsent").toBool() == On)
        return;
    Box->setProperty("Unsent", On);
    Box->setStyleSheet(On ? UnsentStyle : "");
}

bool PanelWidgets::Unsent(const std::string &Control) const
{
    QWidget *w = this->Control(Control);
    // False for an unknown name and for a box that was never marked.
    return w && w->property("Unsent").toBool();
}

bool PanelWidgets::eventFilter(QObject *Watched, QEvent *Event)
{
    if (engine_ && (Event->type() == QEvent::FocusIn || Event->type() == QEvent::FocusOut)) {
        const std::string name = Latin(Watched->objectName());
        if (Event->type() == QEvent::FocusIn) {
            engine_->FocusIn(name);
        } else {
            // Another window in front (a message box, a menu) leaves the edit as it is.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(Event)->reason();
            auto *box = qobject_cast<QLineEdit *>(Watched);
            const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            const bool unsent = leaving && box && box->property("Unsent").toBool();
            if (unsent) {
                MarkUnsent(box, false);
                // Restores the last value from SetText or from the last Return, discarding the
                // user's edit.
                box->setText(box->property("Shown").toString());
            }
            // The engine learns whether an edit was discarded, so that it can read the setting
            // again.
            engine_->FocusOut(name, unsent);
        }
    }
    // The event is never consumed, so the box still handles its own focus.
    return QObject::eventFilter(Watched, Event);
}

// Covers text boxes, labels and lists. Check boxes, buttons and unknown names give an empty
// string.
std::string PanelWidgets::Text(const std::string &Control) const
{
    QWidget *w = this->Control(Control);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return Latin(e->text());
    if (auto *l = qobject_cast<QLabel *>(w))
        return Latin(l->text());
    if (auto *c = qobject_cast<QComboBox *>(w))
        return Latin(c->currentText());
    return {};
}

void PanelWidgets::SetText(const std::string &Control, const std::string &Text)
{
    QWidget *w = this->Control(Control);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // Shown is updated even while an edit is unsent, so a discarded edit falls back to the
        // newest value.
        e->setProperty("Shown", Latin(Text));
        if (!e->property("Unsent").toBool()) // the user's edit stays until sent or left
            e->setText(Latin(Text));
    } else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(Latin(Text));
}

int PanelWidgets::CheckState(const std::string &Control) const
{
    auto *c = this->Control<QCheckBox>(Control);
    if (!c)
        return 0;
    // Maps Qt's states to 1 (checked), 2 (partially checked) and 0 (anything else, or an unknown
    // name).
    return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
}

void PanelWidgets::SetCheckState(const std::string &Control, int State)
{
    if (auto *c = this->Control<QCheckBox>(Control))
        c->setCheckState(State == 1 ? Qt::Checked : State == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

int PanelWidgets::ListIndex(const std::string &Control) const
{
    auto *c = this->Control<QComboBox>(Control);
    // -1 for an unknown name.
    return c ? c->currentIndex() : -1;
}

void PanelWidgets::SetListIndex(const std::string &Control, int Index)
{
    if (auto *c = this->Control<QComboBox>(Control))
        c->setCurrentIndex(Index);
}

int PanelWidgets::ListCount(const std::string &Control) const
{
    auto *c = this->Control<QComboBox>(Control);
    // 0 for an unknown name.
    return c ? c->count() : 0;
}

std::string PanelWidgets::ListText(const std::string &Control) const
{
    auto *c = this->Control<QComboBox>(Control);
    return c ? Latin(c->currentText()) : std::string();
}

void PanelWidgets::SetLamp(const std::string &Control, bool Red)
{
    if (auto *l = this->Control<QLabel>(Control)) {
        StyleLamp(l, Red);
        l->setProperty("Red", Red);
    }
}

int PanelWidgets::SelectedTab() const
{
    return tabs_->currentIndex();
}

void PanelWidgets::SetStatus(const std::string &Text)
{
    statusLine_->setText(Latin(Text));
}
