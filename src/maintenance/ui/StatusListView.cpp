/*
 * Drives a QListWidget from the numeric status codes the maintenance procedures send, and draws
 * tabbed rows in two columns. Append, replace and percentage codes change whichever row is
 * current, which a select code sets, so callers' order of codes decides which row changes.
 */
#include "StatusListView.h"

#include "MaintenanceUi.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

bool ApplyStatusUpdate(QListWidget *List, int StatusID, const std::string &StatusData)
{
    const QString text = QString::fromLatin1(StatusData.c_str());
    QListWidgetItem *current = List->currentItem();
    switch (StatusID) {
    case BootProgress::SelectRow: {
        // Text that is not a number reads as 0; an index outside the list is ignored.
        const int row = text.toInt();
        if (row >= 0 && row < List->count())
            List->setCurrentRow(row);
        break;
    }
    case BootProgress::AddRow:
        List->addItem(text);
        break;
    case BootProgress::AppendToRow:
        // Codes that change a row do nothing when no row is current.
        if (current)
            current->setText(current->text() + text);
        break;
    case MaintenanceUi::ReplaceRow:
        if (current)
            current->setText(text);
        break;
    case MaintenanceUi::ClearRows:
        List->clear();
        break;
    case BootProgress::TransferPercent:
        // The row is rebuilt from the data rather than appended to.
        if (current)
            current->setText(QString::fromLatin1(TransferRowText(StatusData).c_str()));
        break;
    default:
        // Unknown codes return false without scrolling or repainting, so the caller can handle
        // them.
        return false;
    }
    if (List->currentItem())
        List->scrollToItem(List->currentItem());
    // repaint draws at once, so rows appear even while a long procedure keeps the event loop from
    // running.
    List->repaint();
    return true;
}

namespace
{
class ColumnDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data().toString();
        const int tab = text.indexOf('\t');
        // Rows without a tab use the default drawing.
        if (tab < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Background, selection and focus are drawn without text; both parts of the text are then
        // drawn by hand.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
        // The second column starts at the width of this sample text in the row's font, so it moves
        // with the font size.
        const int column = opt.fontMetrics.horizontalAdvance(QStringLiteral("Setup For Program Transfer:  MM"));
        const QPalette::ColorRole role =
            (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setPen(opt.palette.color((opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled,
                                          role));
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text.left(tab));
        QString rest = text.mid(tab);
        // Every tab of the remainder is removed, so further tabs add no columns.
        rest.remove('\t');
        painter->drawText(area.adjusted(column, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, rest);
        painter->restore();
    }
};
} // namespace

void UseStatusColumns(QListWidget *List)
{
    // The list, as parent, owns the delegate.
    List->setItemDelegate(new ColumnDelegate(List));
}
