/*
 * Edits the project record and its library choices in a tabbed dialog. LoadProject copies the
 * record and the library state into the controls, and FillLibraries rebuilds the checkable library
 * list. Ok writes every control back to the record and each library row's check to the library;
 * Cancel, Escape and the close box leave the record as it was. Source list edits stay in the list
 * widget until Ok, and IsSourceFilesChanged and IsLibraryFilesChanges tell the caller what the
 * user touched. Combo rows map to stored numbers by fixed offsets in both directions: the error
 * count is the row plus 2, the processor number the row plus 1.
 */
#include "frmProject.h"

#include "ProjectPrompts.h"
#include "ProjectSession.h"
#include "ProjectSettingsRules.h"
#include "TargetDisplayText.h"
#include "frmAddFile.h"
#include "frmAddLibrary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// L1 and S8 convert through Latin-1; toLatin1 turns characters outside that range into '?'.
QString L1(const std::string &Text)
{
    return QString::fromLatin1(Text.c_str());
}
std::string S8(const QString &Text)
{
    return Text.toLatin1().toStdString();
}

// Sets the object name and returns the same pointer, so a widget can be made, named and stored in
// one expression.
template <class T> T *Named(T *Widget, const char *Name)
{
    Widget->setObjectName(Name);
    return Widget;
}

// Builds a tab with a caption over the list, which takes the spare width, beside a column of Add
// and Remove buttons that a stretch keeps at the top.
QWidget *ListTab(QWidget *Parent, const char *Caption, QListWidget *List, QPushButton *Add,
                 QPushButton *Remove)
{
    auto *tab = new QWidget(Parent);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(new QLabel(Caption, tab));
    auto *row = new QHBoxLayout;
    row->addWidget(List, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Add);
    buttons->addWidget(Remove);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    return tab;
}

} // namespace

// Targets is filled from the installed list before the body runs, because LoadProject at the end
// of the body reads it.
frmProject::frmProject(QWidget *Parent) : QDialog(Parent), Targets(InstalledTargets())
{
    setObjectName("frmProject");
    setWindowTitle("Project Properties");
    tabProp_ = Named(new QTabWidget(this), "tabProp");

    // General
    auto *general = new QWidget(tabProp_);
    auto *form = new QFormLayout(general);
    txtTitle_ = Named(new QLineEdit(general), "txtTitle");
    // Length limits: 50 characters for the title here and 32 for the process name below.
    txtTitle_->setMaxLength(50);
    cmbProgNumber_ = Named(new QComboBox(general), "cmbProgNumber");
    // Editable, so a number can be typed as well as picked; Ok converts the text with
    // StoredProgramNumber.
    cmbProgNumber_->setEditable(true);
    cmbTarget_ = Named(new QComboBox(general), "cmbTarget");
    form->addRow("Flash Program Title:", txtTitle_);
    form->addRow("Program Number:", cmbProgNumber_);
    form->addRow("Target Device:", cmbTarget_);
    tabProp_->addTab(general, "&General");

    // Source and symbol files
    lstSource_ = Named(new QListWidget(this), "lstSource");
    cmdSourceAdd_ = Named(new QPushButton("Add...", this), "cmdSourceAdd");
    cmdSourceRemove_ = Named(new QPushButton("Remove", this), "cmdSourceRemove");
    // Remove stays disabled until an item in the list is clicked.
    cmdSourceRemove_->setEnabled(false);
    tabProp_->addTab(ListTab(tabProp_, "Compiler Source Files:", lstSource_, cmdSourceAdd_, cmdSourceRemove_),
                     "&Source Files");
    lstSymbol_ = Named(new QListWidget(this), "lstSymbol");
    auto *symbolAdd = Named(new QPushButton("Add...", this), "cmdSymbolAdd");
    auto *symbolRemove = Named(new QPushButton("Remove", this), "cmdSymbolRemove");
    // The symbol buttons are disabled and have no handlers, so the symbol list only shows what the
    // record holds.
    symbolAdd->setEnabled(false);
    symbolRemove->setEnabled(false);
    tabProp_->addTab(ListTab(tabProp_, "Compiler Symbol Files:", lstSymbol_, symbolAdd, symbolRemove),
                     "S&ymbol Files");

    // Compiler
    auto *compiler = new QWidget(tabProp_);
    auto *cl = new QVBoxLayout(compiler);
    auto *processRow = new QHBoxLayout;
    processRow->addWidget(new QLabel("Startup Process Name:", compiler));
    txtProcess_ = Named(new QLineEdit(compiler), "txtProcess");
    txtProcess_->setMaxLength(32);
    processRow->addWidget(txtProcess_, 1);
    cl->addLayout(processRow);
    chkSystemAccess_ = Named(new QCheckBox("Allow System Level HOP's", compiler), "chkSystemAccess");
    chkDebug_ = Named(new QCheckBox("Generate Debug Code", compiler), "chkDebug");
    cl->addWidget(chkSystemAccess_);
    cl->addWidget(chkDebug_);
    auto *stop = new QGroupBox("Stop Compiler On...", compiler);
    auto *sl = new QHBoxLayout(stop);
    optErrorFirst_ = Named(new QRadioButton("First Error", stop), "optError0");
    optErrorAfter_ = Named(new QRadioButton("After", stop), "optError1");
    cmbError_ = Named(new QComboBox(stop), "cmbError");
    sl->addWidget(optErrorFirst_);
    sl->addSpacing(16);
    sl->addWidget(optErrorAfter_);
    sl->addWidget(cmbError_);
    sl->addWidget(new QLabel("Errors", stop));
    sl->addStretch();
    cl->addWidget(stop);
    cl->addStretch();
    tabProp_->addTab(compiler, "&Compiler");

    // Debugger
    auto *debugger = new QWidget(tabProp_);
    auto *dl = new QVBoxLayout(debugger);
    auto *vtpRow = new QHBoxLayout;
    vtpRow->addWidget(new QLabel("Run Using Virtual Processor Number", debugger));
    cmbVTP_ = Named(new QComboBox(debugger), "cmbVTP");
    vtpRow->addWidget(cmbVTP_);
    vtpRow->addWidget(new QLabel("(MV-31 Only)", debugger));
    vtpRow->addStretch();
    dl->addLayout(vtpRow);
    chkReset_ = Named(new QCheckBox("Reset System Before Program Execution", debugger), "chkReset");
    chkLauncher_ = Named(new QCheckBox("Run with System Launcher Active", debugger), "chkLauncher");
    dl->addWidget(chkReset_);
    dl->addWidget(chkLauncher_);
    dl->addStretch();
    tabProp_->addTab(debugger, "&Debugger");

    // Libraries
    auto *libraries = new QWidget(tabProp_);
    auto *ll = new QVBoxLayout(libraries);
    ll->addWidget(new QLabel("Select libraries to include in the project:", libraries));
    lstLibrary_ = Named(new QTreeWidget(libraries), "lstLibrary");
    lstLibrary_->setColumnCount(3);
    lstLibrary_->setHeaderLabels({"Library Name", "Vrs", "Target"});
    lstLibrary_->setRootIsDecorated(false);
    ll->addWidget(lstLibrary_, 1);
    auto *libButtons = new QHBoxLayout;
    auto *addLibrary = Named(new QPushButton("Add a New Library...", libraries), "cmdAddLibrary");
    auto *removeLibrary = Named(new QPushButton("Remove a Library", libraries), "cmdRemoveLibrary");
    libButtons->addWidget(addLibrary);
    libButtons->addWidget(removeLibrary);
    libButtons->addStretch();
    ll->addLayout(libButtons);
    tabProp_->addTab(libraries, "&Libraries");

    auto *ok = Named(new QPushButton("OK", this), "cmdOK");
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton("Cancel", this), "cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(tabProp_, 1);
    main->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(cmdSourceAdd_, &QPushButton::clicked, this, [this] { AddSource(); });
    connect(cmdSourceRemove_, &QPushButton::clicked, this, [this] { RemoveSource(); });
    connect(lstSource_, &QListWidget::itemClicked, this, [this] { cmdSourceRemove_->setEnabled(true); });
    connect(removeLibrary, &QPushButton::clicked, this, [this] { RemoveLibrary(); });
    // The list is refilled only when the add dialog reports OK through its Tag.
    connect(addLibrary, &QPushButton::clicked, this, [this] {
        frmAddLibrary dialog(Targets, this);
        dialog.exec();
        if (dialog.Tag() == "OK")
            FillLibraries();
    });
    connect(lstLibrary_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        // Check changes made during FillLibraries and changes to other columns are ignored; a
        // user's change to a row's check sets the library flag and makes that row current.
        if (fillingLibraries_ || column != 0)
            return;
        IsLibraryFilesChanges = true;
        lstLibrary_->setCurrentItem(item);
    });
    // The default asker; because it is a replaceable member, AddSource can run without a dialog.
    AskSourceName = [this] {
        frmAddFile dialog(this);
        dialog.SetTitle("Name of Source File to Add:");
        dialog.exec();
        return dialog.Answer();
    };
    resize(560, 380);
    // The controls are filled once here; a caller that later replaces Targets or the record calls
    // LoadProject again to show the change.
    LoadProject();
}

void frmProject::LoadProject()
{
    IsSourceFilesChanged = false;
    IsLibraryFilesChanges = false;
    ProjectRecord &p = Project();
    txtTitle_->setText(L1(p.Title));
    cmbProgNumber_->clear();
    for (int n : ProgramNumberChoices())
        cmbProgNumber_->addItem(QString::number(n));
    // The stored number is set as the edit text, so it shows even when it is not among the
    // choices.
    cmbProgNumber_->setEditText(QString::number(p.ProgramNumber));

    cmbTarget_->clear();
    // With no targets a placeholder row is shown; Ok ignores it because Targets is empty.
    if (Targets.empty()) {
        cmbTarget_->addItem("(none supported)");
        cmbTarget_->setCurrentIndex(0);
    } else {
        // The first target whose name and version both equal the record's is selected. With no
        // match the index stays -1, the box shows nothing, and Ok stores "(none)".
        int selected = -1;
        for (size_t i = 0; i < Targets.size(); ++i) {
            cmbTarget_->addItem(
                L1(Targets[i].Name + "  -  Version:  " + ShortTargetVersion(Targets[i].Version)));
            if (selected < 0 && Targets[i].Name == p.Target && Targets[i].Version == p.Version)
                selected = static_cast<int>(i);
        }
        cmbTarget_->setCurrentIndex(selected);
    }

    lstSource_->clear();
    for (const std::string &s : p.Sources)
        lstSource_->addItem(L1(s));
    lstSymbol_->clear();
    for (const std::string &s : p.Symbols)
        lstSymbol_->addItem(L1(s));

    txtProcess_->setText(L1(p.StartProcess));
    chkSystemAccess_->setChecked(p.SystemAccess);
    chkDebug_->setChecked(p.Debug);
    chkReset_->setChecked(p.ResetBeforeRun);
    chkLauncher_->setChecked(p.RunWithLauncher);
    (p.StopOnFirst ? optErrorFirst_ : optErrorAfter_)->setChecked(true);
    cmbError_->clear();
    for (int n = 2; n <= 20; ++n)
        cmbError_->addItem(QString::number(n));
    // Out-of-range counts are clamped and written back, so loading alone can change the record: 1
    // becomes 2 and 25 becomes 20. The row is the count minus 2, so 5 selects row 3, which reads
    // "5".
    p.MaxErrorCount = std::clamp(p.MaxErrorCount, 2, 20);
    cmbError_->setCurrentIndex(p.MaxErrorCount - 2);
    cmbVTP_->clear();
    for (int n = 1; n <= 4; ++n)
        cmbVTP_->addItem(QString::number(n));
    // Processor numbers 1 to 4 map to rows 0 to 3 in the same way.
    p.StartVTP = std::clamp(p.StartVTP, 1, 4);
    cmbVTP_->setCurrentIndex(p.StartVTP - 1);
    FillLibraries();
}

void frmProject::FillLibraries()
{
    // Set while rows are added, so the itemChanged handler does not treat the initial check states
    // as user changes.
    fillingLibraries_ = true;
    lstLibrary_->clear();
    const Library &lib = ProjectLibrary();
    std::string name, version, target, targetVrs;
    bool inUse = false;
    // GetLibrary fills the out parameters for entry i and returns false after the last entry.
    for (int i = 0; lib.GetLibrary(i, name, version, target, targetVrs, inUse); ++i) {
        auto *item =
            new QTreeWidgetItem(QStringList{L1(name), L1(version), L1(target + " [" + targetVrs + "]")});
        // Column 0 gets a checkbox, checked when the library is in use.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, inUse ? Qt::Checked : Qt::Unchecked);
        lstLibrary_->addTopLevelItem(item);
    }
    lstLibrary_->sortItems(0, Qt::AscendingOrder);
    // The columns take 60, 10 and 25 percent of the view width, counted as at least 400: a
    // 500-pixel view gives 300, 50 and 125.
    const int width = std::max(lstLibrary_->viewport()->width(), 400);
    lstLibrary_->setColumnWidth(0, width * 60 / 100);
    lstLibrary_->setColumnWidth(1, width * 10 / 100);
    lstLibrary_->setColumnWidth(2, width * 25 / 100);
    // Nothing is selected after a fill, so RemoveLibrary asks the user to pick a row first.
    lstLibrary_->clearSelection();
    lstLibrary_->setCurrentItem(nullptr);
    fillingLibraries_ = false;
}

void frmProject::Ok()
{
    ProjectRecord &p = Project();
    const std::string title = S8(txtTitle_->text());
    // An empty title is stored as "[unknown]".
    p.Title = title.empty() ? "[unknown]" : title;
    // The typed text goes through StoredProgramNumber together with the current number.
    p.ProgramNumber = StoredProgramNumber(S8(cmbProgNumber_->currentText()), p.ProgramNumber);
    const int t = cmbTarget_->currentIndex();
    // A blank selection (-1) or an empty target list stores "(none)" and "(unknown)".
    if (Targets.empty() || t < 0 || static_cast<size_t>(t) >= Targets.size()) {
        p.Target = "(none)";
        p.Version = "(unknown)";
    } else {
        p.Target = Targets[static_cast<size_t>(t)].Name;
        p.Version = Targets[static_cast<size_t>(t)].Version;
    }
    // Sources and symbols are replaced in list order, so the list's order becomes the project's
    // order.
    p.Sources.clear();
    for (int i = 0; i < lstSource_->count(); ++i)
        p.Sources.push_back(S8(lstSource_->item(i)->text()));
    p.Symbols.clear();
    for (int i = 0; i < lstSymbol_->count(); ++i)
        p.Symbols.push_back(S8(lstSymbol_->item(i)->text()));
    p.StartProcess = S8(txtProcess_->text());
    p.SystemAccess = chkSystemAccess_->isChecked();
    p.Debug = chkDebug_->isChecked();
    p.ResetBeforeRun = chkReset_->isChecked();
    p.RunWithLauncher = chkLauncher_->isChecked();
    p.StopOnFirst = optErrorFirst_->isChecked();
    // The inverse of LoadProject's mapping: row 3 stores 5 errors, and row 0 stores processor 1.
    p.MaxErrorCount = cmbError_->currentIndex() + 2;
    p.StartVTP = cmbVTP_->currentIndex() + 1;
    Library &lib = ProjectLibrary();
    // Every row is applied, checked or not, and each library is named by its column 0 text.
    for (int i = 0; i < lstLibrary_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstLibrary_->topLevelItem(i);
        const std::string name = S8(item->text(0));
        if (item->checkState(0) == Qt::Checked)
            lib.UseLibrary(name);
        else
            lib.DropLibrary(name);
    }
    accept();
}

void frmProject::Cancel()
{
    reject();
}

void frmProject::reject()
{
    // Source list edits vanish with the dialog and the record was never touched, so the flag is
    // cleared for the caller.
    IsSourceFilesChanged = false;
    QDialog::reject();
}

void frmProject::AddSource()
{
    // With no asker an empty name goes to SourceNameToAdd; an empty result means there is nothing
    // to add.
    const std::string name = SourceNameToAdd(AskSourceName ? AskSourceName() : std::string());
    if (name.empty())
        return;
    std::vector<std::string> names;
    for (int i = 0; i < lstSource_->count(); ++i)
        names.push_back(S8(lstSource_->item(i)->text()));
    // A name HasSourceName finds among the listed names is rejected with a message.
    if (HasSourceName(names, name)) {
        ShowMessage(PromptKind::Information, "Duplicate Source File", DuplicateSourceMessage(name));
        return;
    }
    // Only the list changes here; the record takes the list on Ok.
    lstSource_->addItem(L1(name));
    IsSourceFilesChanged = true;
}

void frmProject::RemoveSource()
{
    const int row = lstSource_->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it is deleted here.
    delete lstSource_->takeItem(row);
    IsSourceFilesChanged = true;
}

void frmProject::RemoveLibrary()
{
    QList<QTreeWidgetItem *> selected = lstLibrary_->selectedItems();
    // Falls back to the current item when it is selected but selectedItems did not report it.
    if (selected.isEmpty() && lstLibrary_->currentItem() && lstLibrary_->currentItem()->isSelected())
        selected.append(lstLibrary_->currentItem());
    if (selected.isEmpty()) {
        ShowMessage(PromptKind::Information, "Remove Library",
                    "The library to remove must be first selected.");
        return;
    }
    // Only the first selected row is removed.
    const std::string name = S8(selected.front()->text(0));
    if (ShowPrompt(PromptKind::YesNo, "Remove Library",
                   "Are you sure you want to remove the " + name + " Library?") != PromptAnswer::Yes)
        return;
    // RemoveLibrary returns an error text, which is empty on success.
    const std::string error = ProjectLibrary().RemoveLibrary(name);
    if (!error.empty())
        ShowMessage(PromptKind::Warning, "Remove Library", error);
    // The list is refilled either way. The fill re-reads in-use states from the library, so checks
    // toggled since the last fill go back to their stored state.
    FillLibraries();
}
