/*
 * Shows the variables of a stopped VTP in a four-column tree and lets only the value column be
 * edited in place. ShowRows and Clear rebuild the list with filling_ set, so the itemChanged
 * handler ignores their changes and only a user edit reaches Committed. Each row keeps its last
 * known value under Qt::UserRole in the value column; Committed compares the edit with it, calls
 * WriteValue, and on failure puts the old text back. The last window built is kept in a static
 * pointer that Loaded returns; the destructor clears it.
 */
#include "frmVariables.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Returns a reference so the constructor and destructor can set the pointer Loaded reads; it is
// nullptr until a window is built.
frmVariables *&Current()
{
    static frmVariables *window = nullptr;
    return window;
}

enum Column { NameColumn, ValueColumn, TypeColumn, ScopeColumn };

// Columns other than the value are not edited.
class ReadOnlyColumn : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor makes a double click or typing in these columns do nothing; the value
    // column keeps the default delegate.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }
};

} // namespace

frmVariables *frmVariables::Loaded()
{
    return Current();
}

frmVariables::frmVariables(QWidget *Parent) : QWidget(Parent)
{
    setObjectName("frmVariables");
    setWindowTitle("Variables");
    // The window is deleted on close, which runs the destructor and so clears the pointer Loaded
    // returns.
    setAttribute(Qt::WA_DeleteOnClose);

    labPlace_ = new QLabel(this);
    labPlace_->setObjectName("labPlace");
    lstVariables_ = new QTreeWidget(this);
    lstVariables_->setObjectName("lstVariables");
    lstVariables_->setColumnCount(4);
    lstVariables_->setHeaderLabels({"Name", "Value", "Type", "Scope"});
    lstVariables_->setRootIsDecorated(false);
    lstVariables_->setAlternatingRowColors(true);
    // Typing starts an edit too; the delegates below keep editing to the value column, and only
    // rows flagged editable in ShowRows can be edited at all.
    lstVariables_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
    lstVariables_->header()->setStretchLastSection(true);
    for (int column : {NameColumn, TypeColumn, ScopeColumn})
        lstVariables_->setItemDelegateForColumn(column, new ReadOnlyColumn(lstVariables_));
    labMessage_ = new QLabel(this);
    labMessage_->setObjectName("labMessage");
    labMessage_->setStyleSheet("color: #b00000");
    labMessage_->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(labPlace_);
    layout->addWidget(lstVariables_, 1);
    layout->addWidget(labMessage_);

    // filling_ is true while ShowRows, Clear and Committed set texts themselves; without it every
    // refill would be taken for an edit and written back.
    connect(lstVariables_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (!filling_ && column == ValueColumn)
            Committed(item);
    });
    // Only the value column is edited.
    connect(lstVariables_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        // A double click on the name, type or scope of a writable row opens its value for editing.
        if (column != ValueColumn && (item->flags() & Qt::ItemIsEditable))
            lstVariables_->editItem(item, ValueColumn);
    });
    resize(420, 260);
    // A newer window takes the pointer over; the destructor clears it only when it still points
    // here, so closing an older window leaves the newer one registered.
    Current() = this;
}

frmVariables::~frmVariables()
{
    if (Current() == this)
        Current() = nullptr;
}

void frmVariables::ShowRows(const std::string &Place, const std::vector<Row> &Rows)
{
    filling_ = true;
    labPlace_->setText(QString::fromLatin1(Place.c_str()));
    labMessage_->clear();
    lstVariables_->clear();
    for (const Row &r : Rows) {
        auto *item = new QTreeWidgetItem(lstVariables_);
        item->setText(NameColumn, QString::fromLatin1(r.Name.c_str()));
        item->setText(ValueColumn, QString::fromLatin1(r.Value.c_str()));
        item->setText(TypeColumn, QString::fromLatin1(r.Type.c_str()));
        item->setText(ScopeColumn, QString::fromLatin1(r.Scope.c_str()));
        // Read-only rows get no editable flag and a greyed value.
        if (r.Writable)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        else
            item->setForeground(ValueColumn, palette().color(QPalette::Disabled, QPalette::Text));
        // The shown value is kept as the last one known to the instrument, for Committed to
        // compare with and restore.
        item->setData(ValueColumn, Qt::UserRole, item->text(ValueColumn));
    }
    // Every column but the last is fitted to its contents; the last stretches over the width left.
    for (int c = 0; c < lstVariables_->columnCount() - 1; ++c)
        lstVariables_->resizeColumnToContents(c);
    lstVariables_->setEnabled(true);
    filling_ = false;
}

void frmVariables::Clear(const std::string &Place)
{
    filling_ = true;
    labPlace_->setText(QString::fromLatin1(Place.c_str()));
    lstVariables_->clear();
    // Stays disabled until the next ShowRows, so nothing is edited while the VTP runs.
    lstVariables_->setEnabled(false);
    filling_ = false;
}

std::string frmVariables::ValueOf(const std::string &Name) const
{
    for (int i = 0; i < lstVariables_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lstVariables_->topLevelItem(i);
        // Names match without regard to case; the first match wins.
        if (item->text(NameColumn).compare(QString::fromLatin1(Name.c_str()), Qt::CaseInsensitive) == 0)
            return item->text(ValueColumn).toLatin1().toStdString();
    }
    return std::string();
}

bool frmVariables::EditValue(const std::string &Name)
{
    for (int i = 0; i < lstVariables_->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lstVariables_->topLevelItem(i);
        if (item->text(NameColumn).compare(QString::fromLatin1(Name.c_str()), Qt::CaseInsensitive) == 0) {
            if (!(item->flags() & Qt::ItemIsEditable))
                return false;
            lstVariables_->setCurrentItem(item, ValueColumn);
            lstVariables_->editItem(item, ValueColumn);
            return true;
        }
    }
    return false;
}

void frmVariables::Committed(QTreeWidgetItem *Item)
{
    const QString before = Item->data(ValueColumn, Qt::UserRole).toString();
    const QString now = Item->text(ValueColumn);
    // An edit that leaves the text as it was, e.g. Enter without typing, writes nothing.
    if (now == before)
        return;
    const std::string error =
        WriteValue ? WriteValue(Item->text(NameColumn).toLatin1().toStdString(), now.toLatin1().toStdString())
                   : std::string("The value cannot be written now.");
    // An empty error clears the message of an earlier failed write.
    labMessage_->setText(QString::fromLatin1(error.c_str()));
    filling_ = true;
    // Restoring the text raises itemChanged again, which filling_ keeps from reaching Committed a
    // second time.
    if (error.empty())
        Item->setData(ValueColumn, Qt::UserRole, now);
    else
        Item->setText(ValueColumn, before);
    filling_ = false;
}
