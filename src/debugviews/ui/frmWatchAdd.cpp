/*
 * Builds the "Add To Watch" dialog. Property names are read from the HAL by index from 1 until an
 * empty name, and write-only ones are blanked so each position in names_ still matches its index.
 * The non-blank names fill an editable combo box as sorted labels, and Add passes the combo text
 * and names_ to WatchAddResult to form the result.
 */
#include "frmWatchAdd.h"

#include "WatchList.h"
#include "clsHAL.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int WriteOnlyAccess = 2; // GetHOPinfo's Access
}

frmWatchAdd::frmWatchAdd(const clsHAL *Hal, QWidget *Parent) : QDialog(Parent)
{
    setObjectName("frmWatchAdd");
    setWindowTitle("Add To Watch");
    if (Hal)
        for (int i = 1;; ++i) {
            std::string name = Hal->GetHOPname(i);
            if (name.empty())
                break;
            // A write-only property has no value to watch: not offered (its slot keeps the indices).
            int type = 0, access = 0;
            bool system = false;
            float low = 0, high = 0;
            // A name is blanked only when GetHOPinfo succeeds and reports write-only; a failed
            // lookup keeps it offered.
            if (Hal->GetHOPinfo(name, type, system, access, low, high) && access == WriteOnlyAccess)
                name.clear();
            names_.push_back(std::move(name));
        }
    cmbAdd_ = new QComboBox(this);
    cmbAdd_->setObjectName("cmbAdd");
    cmbAdd_->setEditable(true);
    // NoInsert keeps typed queries out of the list.
    cmbAdd_->setInsertPolicy(QComboBox::NoInsert);
    cmbAdd_->setMinimumContentsLength(32);
    QStringList labels;
    for (const std::string &n : names_)
        if (!n.empty())
            labels << QString::fromLatin1(WatchList::PropertyLabel(n));
    // Sorting separates label order from names_ order, which is why WatchAddResult gets names_
    // instead of an index.
    labels.sort(Qt::CaseInsensitive);
    cmbAdd_->addItems(labels);
    // Nothing is preselected, so an untouched Add passes empty text.
    cmbAdd_->setCurrentIndex(-1);
    cmbAdd_->setEditText(QString());
    cmdAdd_ = new QPushButton("Add", this);
    cmdAdd_->setObjectName("cmdAdd");
    cmdAdd_->setDefault(true);
    connect(cmdAdd_, &QPushButton::clicked, this, [this] { AddClicked(); });
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdCancel_->setObjectName("cmdCancel");
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });

    auto *hint = new QLabel("Choose a property or type a query (for example ?VN100):", this);
    auto *row = new QHBoxLayout;
    row->addWidget(cmbAdd_, 1);
    row->addWidget(cmdAdd_);
    row->addWidget(cmdCancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(row);
}

void frmWatchAdd::AddClicked()
{
    // currentText covers both a chosen label and a typed query; Latin-1 matches how labels were
    // made.
    result_ = WatchAddResult(cmbAdd_->currentText().toLatin1().toStdString(), names_);
    accept();
}
