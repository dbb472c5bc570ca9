/*
 * Drives the instant help pane beside the source editor: a command list, a property list that
 * takes its place for one hardware object, and a read-only help text. Fill gathers entries from
 * the VTP version's command file, the HAL objects, the project's symbol file and the used
 * libraries. It keeps the first entry for each key and builds upper-cased copies of the texts for
 * matching. KeyPressed receives the editor's key events and grows the typed word in typed_. It
 * highlights the best match and shows that entry's help. Tab or a double click inserts the entry,
 * and an object entry switches the pane to its properties. highlighted_ and propShown_ together
 * name the marked row and the list it belongs to.
 */
#include "InstantHelp.h"

#include "HelpMatch.h"
#include "INIdata.h"
#include "LibraryMaker.h"
#include "MiscStuff.h"
#include "ProjectRecord.h"
#include "ProjectSession.h"
#include "SourceEditor.h"
#include "clsHAL.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace
{

// Holds the entry's index in cmds_ or props_, so a clicked item maps back to its HelpEntry.
constexpr int EntryRole = Qt::UserRole + 1;

// A small badge per kind of entry: letter and colour.
QIcon EntryIcon(int Image)
{
    static const struct {
        char Letter;
        QColor Colour;
    } kinds[] = {{'?', Qt::gray},
                 {'K', QColor(0, 0, 160)},
                 {'F', QColor(128, 0, 128)},
                 {'S', QColor(0, 100, 180)},
                 {'H', QColor(0, 110, 110)},
                 {'L', QColor(150, 90, 0)},
                 {'V', QColor(0, 130, 0)},
                 {'C', QColor(160, 0, 0)}};
    // An Image value outside 1..7 gets the grey '?' badge.
    const auto &k = kinds[Image >= 1 && Image <= 7 ? Image : 0];
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(k.Colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QChar(k.Letter)));
    return QIcon(pix);
}

QTreeWidget *MakeList(QWidget *Parent, const char *Name)
{
    auto *tree = new QTreeWidget(Parent);
    tree->setObjectName(Name);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(4);
    tree->setUniformRowHeights(true);
    tree->setColumnCount(1);
    // The custom menu request is used as a right-click action: see the connections in the
    // constructor.
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The highlighted entry shows on cyan whether or not the list has the focus.
    QPalette palette = tree->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, QColor(0, 255, 255));
        palette.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    tree->setPalette(palette);
    return tree;
}

void FillList(QTreeWidget *Tree, const std::vector<HelpEntry> &Entries)
{
    Tree->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<int>(Entries.size()));
    for (size_t i = 0; i < Entries.size(); ++i) {
        auto *item = new QTreeWidgetItem(QStringList(QString::fromLatin1(Entries[i].Text.c_str())));
        item->setIcon(0, EntryIcon(Entries[i].Image));
        item->setData(0, EntryRole, static_cast<int>(i));
        items.append(item);
    }
    Tree->addTopLevelItems(items);
}

// Discards every key: the help text is read-only in every respect.
class KeyEater : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(Event);
        // Copy and Select All still reach the text box; every other key press is swallowed by
        // returning true.
        return !(key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll));
    }
};

} // namespace

InstantHelp::InstantHelp(QWidget *Parent, SourceEditor *Editor)
    : editor_(Editor), trvCmd_(MakeList(Parent, "trvCmd")), trvProp_(MakeList(Parent, "trvProp")),
      rtbHelp_(new QTextEdit(Parent))
{
    rtbHelp_->setObjectName("rtbHelp");
    rtbHelp_->setReadOnly(true);
    rtbHelp_->setTabStopDistance(64);
    // The filter is parented to rtbHelp_ and is deleted with it.
    rtbHelp_->installEventFilter(new KeyEater(rtbHelp_));
    // The property list stays hidden until ShowProperties replaces the command list with it.
    trvProp_->hide();

    QObject::connect(trvCmd_, &QTreeWidget::itemClicked,
                     [this](QTreeWidgetItem *i) { ItemClicked(i, false); });
    QObject::connect(trvProp_, &QTreeWidget::itemClicked,
                     [this](QTreeWidgetItem *i) { ItemClicked(i, true); });
    QObject::connect(trvCmd_, &QTreeWidget::itemDoubleClicked,
                     [this](QTreeWidgetItem *i) { ItemDoubleClicked(i, false); });
    QObject::connect(trvProp_, &QTreeWidget::itemDoubleClicked,
                     [this](QTreeWidgetItem *i) { ItemDoubleClicked(i, true); });
    // A right click in the command list inserts a line break at the caret; in the property list it
    // goes back to the commands.
    QObject::connect(trvCmd_, &QWidget::customContextMenuRequested,
                     [this](const QPoint &) { InsertAtCaret("\r\n"); });
    QObject::connect(trvProp_, &QWidget::customContextMenuRequested,
                     [this](const QPoint &) { ReturnToCommands(); });
}

void InstantHelp::Clear()
{
    trvCmd_->clear();
    trvProp_->clear();
    cmds_.clear();
    cmdUpper_.clear();
    props_.clear();
    propUpper_.clear();
    symbols_.clear();
    symbolByKey_.clear();
    libraryHelp_.clear();
    typed_.clear();
    // -1 means no completion blank is pending and no row is marked.
    blankAt_ = -1;
    highlighted_ = -1;
    if (propShown_)
        ReturnToCommands();
}

void InstantHelp::Fill(const std::string &ProgramFolder, const ProjectRecord &Project, const clsHAL *Hal)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Clear();
    hal_ = Hal;
    std::vector<HelpEntry> entries;
    ReadCommandFile(FolderFile(ProgramFolder, CommandFileName(Project.VtpVersion)), entries);
    std::string helpText;
    if (ReadWholeFile(FolderFile(ProgramFolder, HelpTextFileName(Project.VtpVersion)), helpText))
        helpFile_ = std::move(helpText);

    // One key set is shared by every source, so the first entry for a key wins. Command file
    // entries come before HAL objects, symbols and library names, and a duplicate key is dropped.
    std::set<std::string> keys;
    for (HelpEntry &e : entries)
        if (keys.insert(e.Key).second)
            cmds_.push_back(std::move(e));

    if (Hal) {
        std::set<std::string> seen;
        // HAL pairs are walked from 1 until an empty object name. An object repeats once per
        // property, so seen lists it once, e.g. as key "TONEA.". A failed GetHOPinfo ends the
        // whole walk, and system objects appear only with SystemAccess.
        for (int i = 1;; ++i) {
            std::string property;
            const std::string object = Hal->GetHOPobject(i, property);
            if (object.empty())
                break;
            if (seen.count(object))
                continue;
            int type = 0, access = 0;
            bool system = false;
            float minVal = 0, maxVal = 0;
            if (!Hal->GetHOPinfo(object + "." + property, type, system, access, minVal, maxVal))
                break;
            if (Project.SystemAccess || !system) {
                seen.insert(object);
                const std::string key = object + ".";
                if (keys.insert(key).second)
                    cmds_.push_back({key, ImageHardware, key, ""});
            }
        }
    }

    symbols_ = ReadSymbolFile(SymFilePath(Project), Project.Sources);
    SpellAsDeclared(symbols_, Project.Path);
    const auto symbolEntries = SymbolEntries(symbols_);
    for (size_t i = 0; i < symbolEntries.size(); ++i) {
        // try_emplace keeps the first index for a key that occurs twice.
        symbolByKey_.try_emplace(symbolEntries[i].Key, i);
        if (keys.insert(symbolEntries[i].Key).second)
            cmds_.push_back(symbolEntries[i]);
    }

    AddLibraryEntries(keys);

    // cmdUpper_ runs parallel to cmds_: the same index names the same entry.
    for (const HelpEntry &e : cmds_)
        cmdUpper_.push_back(UpperText(e.Text));
    FillList(trvCmd_, cmds_);
    highlighted_ = -1;
    // The first entry is the current one, but not shown on cyan: that colour
    // tells a match of the typed word.
    if (trvCmd_->topLevelItemCount() > 0)
        trvCmd_->setCurrentItem(trvCmd_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    QApplication::restoreOverrideCursor();
}

void InstantHelp::AddLibraryEntries(std::set<std::string> &Keys)
{
    const std::string names = ProjectLibrary().UsedLibraryNames("|");
    const std::string sources = ProjectLibrary().UsedLibrarySources("|");
    const std::vector<std::string> nameList = ParseFields(names, '|', 99);
    const std::vector<std::string> sourceList = ParseFields(sources, '|', 99);
    // With no used library the loop does not run; a source without a matching name is labelled
    // with its file name.
    for (size_t i = 0; i < sourceList.size() && !sources.empty(); ++i) {
        std::string text;
        if (!ReadWholeFile(sourceList[i], text))
            continue;
        const std::string library = i < nameList.size() ? nameList[i] : FileOnly(sourceList[i]);
        for (const LibraryDeclaration &d : LibraryDeclarations(text)) {
            const int image = d.Kind == "SUB"        ? ImageSub
                              : d.Kind == "FUNCTION" ? ImageFunction
                                                     : ImageConstant;
            const std::string shown = WordCase(d.Name);
            // The "/_Global" suffix keys a library name, and the first library that declares a
            // name keeps it.
            const std::string key = shown + "/_Global";
            if (!Keys.insert(key).second)
                continue;
            cmds_.push_back({shown, image, key, d.Name});
            // The help text is the declaration, then each comment line, then the library name, the
            // file and the line number on separate lines.
            std::string help = d.Declaration + "\r\n";
            for (const std::string &c : d.Comment)
                help += c + "\r\n";
            help += "\r\nLibrary:\t" + library + "\r\n   File:\t" + FileOnly(sourceList[i]) +
                    "\r\n   Line:\t" + std::to_string(d.Line);
            libraryHelp_[key] = help;
        }
    }
}

QTreeWidget *InstantHelp::ListInView() const
{
    return propShown_ ? trvProp_ : trvCmd_;
}

int InstantHelp::CommandIndexOfKey(const std::string &UpperKey) const
{
    for (size_t i = 0; i < cmds_.size(); ++i)
        if (UpperText(cmds_[i].Key) == UpperKey)
            return static_cast<int>(i);
    return -1;
}

void InstantHelp::ShowProperties(const std::string &ObjectKey)
{
    Unhighlight();
    props_.clear();
    propUpper_.clear();
    // Drops the trailing '.' of the object key, e.g. "TONEA." gives "TONEA", which is compared
    // case-insensitively with each HAL object.
    const std::string object = UpperText(ObjectKey.substr(0, ObjectKey.size() - 1));
    if (hal_) {
        for (int i = 1;; ++i) {
            std::string property;
            const std::string o = hal_->GetHOPobject(i, property);
            if (o.empty())
                break;
            if (UpperText(o) == object) {
                props_.push_back({property, ImageHardware, o + "." + property, ""});
                propUpper_.push_back(UpperText(property));
            }
        }
    }
    FillList(trvProp_, props_);
    propShown_ = true;
    trvCmd_->hide();
    trvProp_->show();
    // The first property is marked at once, which also shows its help.
    if (!props_.empty())
        Highlight(0);
}

void InstantHelp::ReturnToCommands()
{
    Unhighlight();
    trvProp_->hide();
    trvCmd_->show();
    propShown_ = false;
    rtbHelp_->clear();
}

void InstantHelp::Unhighlight()
{
    if (highlighted_ >= 0) {
        // Runs before any switch of propShown_, so ListInView still names the list that holds the
        // marked row.
        if (QTreeWidgetItem *item = ListInView()->topLevelItem(highlighted_)) {
            item->setSelected(false);
            QFont f = item->font(0);
            f.setBold(false);
            item->setFont(0, f);
            item->setBackground(0, QBrush(Qt::white));
        }
    }
    highlighted_ = -1;
}

void InstantHelp::Highlight(int Index)
{
    // Marking the same row again keeps its help as shown. Index -1 unmarks the row, then stops
    // because topLevelItem(-1) gives no item.
    if (Index >= 0 && Index == highlighted_)
        return; // already shown with its help text
    Unhighlight();
    QTreeWidget *list = ListInView();
    QTreeWidgetItem *item = list->topLevelItem(Index);
    if (!item)
        return;
    highlighted_ = Index;
    list->setCurrentItem(item);
    item->setSelected(true);
    QFont f = item->font(0);
    f.setBold(true);
    item->setFont(0, f);
    item->setBackground(0, QBrush(QColor(0, 255, 255)));
    list->scrollToItem(item);
    // FillList adds one row per entry in order, so the row index is also the entry index.
    ShowHelpOf(EntriesInView()[static_cast<size_t>(Index)]);
}

std::string InstantHelp::HelpFor(const HelpEntry &Entry) const
{
    // A symbol's own description comes first, then a library declaration's help; otherwise
    // NoInformation.
    auto symbolHelp = [&]() -> std::string {
        auto it = symbolByKey_.find(Entry.Key);
        if (it == symbolByKey_.end()) {
            auto lib = libraryHelp_.find(Entry.Key);
            return lib == libraryHelp_.end() ? std::string(NoInformation) : lib->second;
        }
        const HelpSymbol &s = symbols_[it->second];
        return SymbolDescription(s, Entry.Image);
    };
    // Commands come only from the help file. Functions and subs try the help file before symbols.
    // An object key ending in '.' is looked up upper-cased in the help file, while a property is
    // described from its HAL info.
    switch (Entry.Image) {
    case ImageCommand:
        return HelpTextFor(helpFile_, Entry.Key).value_or(NoInformation);
    case ImageFunction:
    case ImageSub:
        if (auto text = HelpTextFor(helpFile_, Entry.Key))
            return *text;
        return symbolHelp();
    case ImageHardware: {
        if (!Entry.Key.empty() && Entry.Key.back() == '.')
            return HelpTextFor(helpFile_, UpperText(Entry.Key)).value_or(NoInformation);
        int type = 0, access = 0;
        bool system = false;
        float minVal = 0, maxVal = 0;
        if (hal_ && hal_->GetHOPinfo(Entry.Key, type, system, access, minVal, maxVal))
            return PropertyDescription(Entry.Key, type == 1, access, system, minVal, maxVal);
        return NoInformation;
    }
    case ImageLabel:
    case ImageVariable:
    case ImageConstant:
        return symbolHelp();
    default:
        return "Item type not defined";
    }
}

void InstantHelp::SetHelpText(const std::string &Text)
{
    const QString text = QString::fromLatin1(Text.c_str());
    // Rich text is shown as HTML; plain text has its CRLF line ends turned into '\n'.
    if (Qt::mightBeRichText(text))
        rtbHelp_->setHtml(text);
    else
        rtbHelp_->setPlainText(QString(text).replace("\r\n", "\n"));
}

void InstantHelp::ShowHelpOf(const HelpEntry &Entry)
{
    SetHelpText(HelpFor(Entry));
}

void InstantHelp::ItemClicked(QTreeWidgetItem *Item, bool Properties)
{
    const int i = Item->data(0, EntryRole).toInt();
    const auto &entries = Properties ? props_ : cmds_;
    if (i >= 0 && static_cast<size_t>(i) < entries.size())
        ShowHelpOf(entries[static_cast<size_t>(i)]);
}

void InstantHelp::InsertAtCaret(const std::string &Text)
{
    // SCI_REPLACESEL replaces the selection, or inserts at the caret when nothing is selected.
    editor_->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, Text.c_str());
    if (TextInserted)
        TextInserted();
}

void InstantHelp::ItemDoubleClicked(QTreeWidgetItem *Item, bool Properties)
{
    const int i = Item->data(0, EntryRole).toInt();
    const auto &entries = Properties ? props_ : cmds_;
    if (i < 0 || static_cast<size_t>(i) >= entries.size())
        return;
    const HelpEntry entry = entries[static_cast<size_t>(i)];
    typed_.clear();
    if (Properties) {
        // A property is inserted with a trailing blank, and the pane returns to commands. An
        // object is inserted without a blank and opens its properties. Any other entry gets a
        // blank.
        InsertAtCaret(InsertText(entry) + " ");
        editor_->setFocus();
        ReturnToCommands();
    } else if (entry.Image == ImageHardware && !entry.Key.empty() && entry.Key.back() == '.') {
        InsertAtCaret(InsertText(entry));
        ShowProperties(entry.Key);
        editor_->setFocus();
    } else {
        InsertAtCaret(InsertText(entry) + " ");
        editor_->setFocus();
    }
    // A double click never arms the blank skip; only Tab completion does.
    blankAt_ = -1;
}

bool InstantHelp::KeyPressed(QKeyEvent *Event)
{
    const bool ctrl = Event->modifiers() & Qt::ControlModifier;
    const bool suppressed =
        ctrl && (Event->key() == Qt::Key_C || Event->key() == Qt::Key_V || Event->key() == Qt::Key_X);
    const int key = Event->key();
    const QString text = Event->text();

    // A blank typed right after a completion's own blank is not written twice.
    const long blankAt = blankAt_;
    blankAt_ = -1;
    if (key == Qt::Key_Space && !ctrl && blankAt >= 0 &&
        static_cast<long>(editor_->CaretPosition()) == blankAt && editor_->SelectionLength() == 0) {
        typed_.clear();
        ReturnToCommands();
        return true;
    }

    // Tab completion.
    if (key == Qt::Key_Tab && !ctrl && highlighted_ >= 0 && !typed_.empty()) {
        const HelpEntry entry = EntriesInView()[static_cast<size_t>(highlighted_)];
        const bool inProps = propShown_;
        const std::string typed = typed_;
        typed_.clear();
        // Nothing is left to complete, so the Tab goes on to the editor.
        if (typed.size() >= entry.Text.size())
            return false;
        // Replace only when the typed letters still stand before the caret.
        const size_t caret = editor_->CaretPosition();
        // The typed letters must still sit just before the caret. With typed "FR" and caret 20,
        // the text at 18..20 must upper-case to "FR"; that range is then selected and replaced.
        if (caret < typed.size() || editor_->SelectionLength() != 0 ||
            UpperText(editor_->Text8().substr(caret - typed.size(), typed.size())) != typed)
            return false;
        editor_->SelectRange(caret - typed.size(), caret);
        // An object entry, one whose key ends in '.', gets no blank, so the property can follow
        // the dot directly.
        const bool object = !inProps && !entry.Key.empty() && entry.Key.back() == '.';
        InsertAtCaret(object ? InsertText(entry) : InsertText(entry) + " ");
        if (object)
            ShowProperties(entry.Key);
        else if (inProps)
            ReturnToCommands();
        if (!object)
            blankAt_ = static_cast<long>(editor_->CaretPosition());
        return true;
    }
    // Word breaks.
    if (suppressed || key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Tab) {
        typed_.clear();
        ReturnToCommands();
        return false;
    }
    if (key == Qt::Key_Backspace) {
        // Backspace on an empty word inside the property list returns to the commands; otherwise
        // it drops the word's last letter.
        if (typed_.empty() && propShown_)
            ReturnToCommands();
        if (!typed_.empty())
            typed_.pop_back();
        return false;
    }
    // Ctrl combinations and characters outside printable Latin-1 reach the editor. Modifier keys
    // alone keep the typed word, while any other such key clears it.
    if (text.isEmpty() || ctrl || text.at(0).unicode() < 32 || text.at(0).unicode() > 255) {
        static const int modifiers[] = {Qt::Key_Shift, Qt::Key_CapsLock, Qt::Key_Control,
                                        Qt::Key_Alt,   Qt::Key_AltGr,    Qt::Key_Meta};
        if (std::find(std::begin(modifiers), std::end(modifiers), key) == std::end(modifiers))
            typed_.clear(); // cursor keys, Delete and the like move away from the typed letters
        return false;
    }

    const char c = text.at(0).toLatin1();
    typed_ += UpperText(std::string(1, c));
    // Matches against the list in view, using its upper-cased texts.
    const int best = BestHelpMatch(propShown_ ? propUpper_ : cmdUpper_, typed_);
    if (best >= 0) {
        Highlight(best);
        const HelpEntry &entry = EntriesInView()[static_cast<size_t>(best)];
        // Typing a full object key such as "TONEA." opens its properties and starts a new word.
        if (!propShown_ && !entry.Key.empty() && entry.Key.back() == '.' && UpperText(entry.Key) == typed_) {
            const std::string objectKey = entry.Key;
            ShowProperties(objectKey);
            typed_.clear();
        }
    } else {
        // Nothing begins with the word: no entry stays current, no entry's help stays shown.
        Unhighlight();
        ListInView()->setCurrentItem(nullptr);
        SetHelpText("");
    }
    // A typed '.' takes the letters before it as an object name. With no letters and a blank, '(',
    // '=' or ',' before the dot, the enclosing WITH object is used instead.
    if (c == '.' && !propShown_) {
        int line = 0, index = 0;
        editor_->getCursorPosition(&line, &index);
        const std::string lineText = editor_->text(line).toLatin1().toStdString();
        const size_t caretInLine = static_cast<size_t>(
            editor_->CaretPosition() - static_cast<size_t>(editor_->positionFromLineIndex(line, 0)));
        std::string run = LetterRunBefore(lineText, caretInLine, line == 0);
        // ".FREQ" inside WITH TONEA: the properties of the WITH object.
        const char before =
            caretInLine > 0 && caretInLine <= lineText.size() ? lineText[caretInLine - 1] : ' ';
        if (run.empty() &&
            (before == ' ' || before == '\t' || before == '(' || before == '=' || before == ','))
            run = EnclosingWithObject(editor_->Text8(), editor_->CaretPosition());
        if (!run.empty()) {
            // The lookup upper-cases each key, so any spelling of the object finds it.
            const int index = CommandIndexOfKey(run + ".");
            if (index >= 0) {
                ShowProperties(cmds_[static_cast<size_t>(index)].Key);
                typed_.clear();
            }
        }
    }
    // Every printable character still reaches the editor; only the help pane reacts to it.
    return false;
}
