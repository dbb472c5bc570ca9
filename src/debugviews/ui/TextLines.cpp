/*
 * Paints a list of text lines in a sunken monospace panel, inside a 4-pixel margin. Each line sits
 * in its own band, one line spacing tall.
 */
#include "TextLines.h"

#include <QPainter>

namespace {
constexpr int Margin = 4;
}

TextLines::TextLines(int Lines, QWidget *Parent) : QFrame(Parent), count_(Lines)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QFont mono = font();
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFamily("Monospace");
    setFont(mono);
}

void TextLines::SetLines(const QStringList &Lines)
{
    lines_ = Lines;
    update();
}

int TextLines::TextWidth() const { return contentsRect().width() - 2 * Margin; }

QSize TextLines::sizeHint() const
{
    // The height fits count_ lines. With 8 lines, a 15-pixel line spacing and a 1-pixel frame, it
    // is 8*15 + 8 + 2 = 130. The width is only a hint.
    return QSize(200, count_ * fontMetrics().lineSpacing() + 2 * Margin + 2 * frameWidth());
}

void TextLines::paintEvent(QPaintEvent *Event)
{
    QFrame::paintEvent(Event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(Margin, Margin, -Margin, -Margin);
    const int step = fontMetrics().lineSpacing();
    for (int i = 0; i < lines_.size(); ++i)
        painter.drawText(QRect(area.left(), area.top() + i * step, area.width(), step),
                         Qt::AlignLeft | Qt::AlignVCenter, lines_[i]);
}
