/*
 * Draws a west-shaped tab bar whose captions read horizontally instead of rotated.
 */
#include "VerticalTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

VerticalTabBar::VerticalTabBar(QWidget *Parent) : QTabBar(Parent)
{
    setShape(QTabBar::RoundedWest);
    setExpanding(false);
    setUsesScrollButtons(false);
}

QSize VerticalTabBar::tabSizeHint(int Index) const
{
    // Each tab is sized from the unrotated text plus padding, so it is as wide as its caption.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, tabText(Index));
    return QSize(text.width() + 16, text.height() + 12);
}

void VerticalTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        // The tab's frame as a west tab, its caption across.
        option.text.clear();
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // The caption is drawn by hand, inset 8 pixels from the left, because the style was given
        // empty text.
        painter.drawText(tabRect(i).adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, tabText(i));
    }
}
