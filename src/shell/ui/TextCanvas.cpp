/*
 * Keeps a list of texts with positions in twips and draws all of them on each paint, converting
 * twips to pixels with the widget's logical DPI. Every Clear or Write schedules a repaint.
 */
#include "TextCanvas.h"

#include "WindowPlacement.h"

#include <QPainter>
#include <QTextOption>

// The background is filled from the palette before each paint, so cleared texts do not stay
// visible.
TextCanvas::TextCanvas(QWidget *parent) : QWidget(parent) { setAutoFillBackground(true); }

void TextCanvas::Clear()
{
    items_.clear();
    update();
}

void TextCanvas::Write(int XTwips, int YTwips, const std::string &Text, bool Bold)
{
    // The bytes are read as Latin-1, one character per byte.
    items_.push_back({XTwips, YTwips, QString::fromLatin1(Text), Bold});
    update();
}

int TextCanvas::LineHeightTwips() const { return TwipsFromPixels(fontMetrics().height(), logicalDpiY()); }

void TextCanvas::WriteLines(const std::vector<std::string> &Lines, int XTwips, int TopTwips)
{
    // For example, with a line height of 240 twips and TopTwips of 100, three lines go at 100, 340
    // and 580.
    const int step = LineHeightTwips();
    int y = TopTwips;
    for (const std::string &line : Lines) {
        Write(XTwips, y, line);
        y += step;
    }
}

QStringList TextCanvas::Texts() const
{
    QStringList texts;
    for (const Item &item : items_)
        texts << item.text;
    return texts;
}

void TextCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QTextOption option;
    option.setTabStopDistance(tabStop_);
    option.setWrapMode(QTextOption::NoWrap);
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    for (const Item &item : items_) {
        QFont f = font();
        f.setBold(item.bold);
        p.setFont(f);
        const QFontMetrics fm(f);
        const int x = PixelsFromTwips(item.x, dpiX);
        const int y = PixelsFromTwips(item.y, dpiY);
        const qsizetype tab = item.text.indexOf('\t');
        // With a value column set, only the text before the first tab and the text after the last
        // tab are drawn. For example, "Name", two tabs, "Value" draws Name at x and Value at x
        // plus the value column, and anything between the tabs is dropped.
        if (valueColumn_ > 0 && tab >= 0) {
            const qsizetype last = item.text.lastIndexOf('\t');
            p.drawText(QRectF(x, y, width() - x, fm.height()), item.text.left(tab), option);
            p.drawText(QRectF(x + valueColumn_, y, width() - x - valueColumn_, fm.height()),
                       item.text.mid(last + 1), option);
            continue;
        }
        p.drawText(QRectF(x, y, width() - x, fm.height()), item.text, option);
    }
}
