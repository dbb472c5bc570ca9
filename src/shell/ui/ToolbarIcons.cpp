/*
 * Draws the toolbar icons and the program logo with QPainter instead of loading images. Each
 * painter function draws in a 24 by 24 unit square, and Draw scales that square to the requested
 * pixel size. ToolbarIcon looks up a painter by toolbar key and adds normal and faded disabled
 * pixmaps, at 24 and 48 pixels, to one QIcon. AtelierLogo paints directly in pixels from its Size,
 * and AtelierIcon collects it at three sizes.
 */
#include "ToolbarIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <functional>
#include <map>

namespace {

using Painter = std::function<void(QPainter &)>;

// These are the outline and page colours shared by several drawings.
const QColor Ink(60, 60, 70);
const QColor Paper(250, 250, 246);

// Draws a page whose top-right corner is cut 5 units in both directions, ruled every 3 units from
// 6 below the top until 2 above the bottom. Print, Copy and Paste reuse it with different
// rectangles.
void Document(QPainter &p, QRectF r)
{
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(Paper);
    QPolygonF page;
    page << r.topLeft() << QPointF(r.right() - 5, r.top()) << QPointF(r.right(), r.top() + 5) << r.bottomRight()
         << r.bottomLeft();
    p.drawPolygon(page);
    p.setPen(QPen(QColor(150, 150, 160), 1));
    for (double y = r.top() + 6; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void Open(QPainter &p)
{
    p.setPen(QPen(QColor(150, 110, 20), 1.2));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(2, 6, 16, 13));
    p.drawRect(QRectF(2, 4, 7, 3));
    p.setBrush(QColor(252, 225, 130));
    QPolygonF flap;
    flap << QPointF(5, 10) << QPointF(22, 10) << QPointF(18, 19) << QPointF(2, 19);
    p.drawPolygon(flap);
}

void Save(QPainter &p)
{
    p.setPen(QPen(QColor(30, 50, 110), 1.2));
    p.setBrush(QColor(60, 100, 190));
    p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
    p.setBrush(Paper);
    p.drawRect(QRectF(6, 3, 12, 7));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(7, 14, 10, 7));
    p.setBrush(QColor(30, 50, 110));
    p.drawRect(QRectF(14, 4.5, 2.5, 4));
}

void Print(QPainter &p)
{
    Document(p, QRectF(7, 2, 10, 9));
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(QColor(180, 185, 195));
    p.drawRoundedRect(QRectF(2, 10, 20, 8), 2, 2);
    p.setBrush(Paper);
    p.drawRect(QRectF(6, 15, 12, 7));
    p.setBrush(QColor(80, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18.5, 12.5), 1, 1);
}

void Cut(QPainter &p)
{
    p.setPen(QPen(QColor(120, 120, 130), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 2), QPointF(15, 15));
    p.drawLine(QPointF(16, 2), QPointF(9, 15));
    p.setPen(QPen(QColor(180, 40, 40), 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(7, 18), 3.2, 3.2);
    p.drawEllipse(QPointF(17, 18), 3.2, 3.2);
}

void Copy(QPainter &p)
{
    // The second page is drawn over the first, shifted 6 units right and 5 down.
    Document(p, QRectF(3, 2, 12, 15));
    Document(p, QRectF(9, 7, 12, 15));
}

void Paste(QPainter &p)
{
    p.setPen(QPen(QColor(110, 70, 30), 1.2));
    p.setBrush(QColor(190, 140, 80));
    p.drawRoundedRect(QRectF(3, 4, 14, 18), 2, 2);
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(7, 2, 6, 4));
    Document(p, QRectF(10, 9, 11, 13));
}

void Find(QPainter &p)
{
    p.setPen(QPen(QColor(90, 60, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
    p.setPen(QPen(Ink, 1.8));
    p.setBrush(QColor(190, 225, 250));
    p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
}

void Init(QPainter &p)
{
    // A serial connector with its cable.
    p.setPen(QPen(Ink, 1.2));
    p.setBrush(QColor(170, 180, 200));
    QPolygonF shell;
    shell << QPointF(2, 6) << QPointF(22, 6) << QPointF(19, 15) << QPointF(5, 15);
    p.drawPolygon(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(6 + i * 3, 9), 0.9, 0.9);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(7.5 + i * 3, 12), 0.9, 0.9);
    p.setPen(QPen(QColor(40, 120, 200), 2));
    p.drawLine(QPointF(12, 15), QPointF(12, 22));
}

void Compile(QPainter &p)
{
    // A cog wheel.
    QPainterPath cog;
    const QPointF c(12, 12);
    const int teeth = 8;
    // The 16 segments, each pi/8 wide, alternate between radius 10 and radius 7.5. Each segment is
    // a straight chord at one radius, and the lineTo at the next segment's start makes the radial
    // step, which gives 8 teeth.
    for (int i = 0; i < teeth * 2; ++i) {
        const double a0 = (i * M_PI) / teeth;
        const double a1 = ((i + 1) * M_PI) / teeth;
        const double r = (i % 2 == 0) ? 10.0 : 7.5;
        const QPointF p0 = c + QPointF(r * qCos(a0), r * qSin(a0));
        const QPointF p1 = c + QPointF(r * qCos(a1), r * qSin(a1));
        if (i == 0)
            cog.moveTo(p0);
        else
            cog.lineTo(p0);
        cog.lineTo(p1);
    }
    cog.closeSubpath();
    // A QPainterPath fills with the odd-even rule by default, so this inner circle becomes a hole.
    cog.addEllipse(c, 3.2, 3.2);
    p.setPen(QPen(QColor(70, 70, 80), 1));
    p.setBrush(QColor(140, 150, 165));
    p.drawPath(cog);
}

void LoadRun(QPainter &p)
{
    p.setPen(QPen(QColor(20, 100, 30), 1.2));
    p.setBrush(QColor(60, 180, 70));
    QPolygonF play;
    play << QPointF(6, 3) << QPointF(20, 12) << QPointF(6, 21);
    p.drawPolygon(play);
}

void Stop(QPainter &p)
{
    p.setPen(QPen(QColor(130, 20, 20), 1.2));
    p.setBrush(QColor(210, 50, 50));
    p.drawRoundedRect(QRectF(5, 5, 14, 14), 2, 2);
}

void StopAll(QPainter &p)
{
    p.setPen(QPen(QColor(130, 20, 20), 1.2));
    p.setBrush(QColor(235, 120, 120));
    p.drawRoundedRect(QRectF(2, 2, 13, 13), 2, 2);
    p.setBrush(QColor(210, 50, 50));
    p.drawRoundedRect(QRectF(9, 9, 13, 13), 2, 2);
}

void Refresh(QPainter &p)
{
    p.setPen(QPen(QColor(30, 110, 60), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree. The arc starts at 60 degrees and runs 290
    // counterclockwise to 350, leaving a gap at the top right where the arrowhead sits.
    p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 290 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 110, 60));
    QPolygonF head;
    head << QPointF(13, 0.5) << QPointF(19.5, 4.5) << QPointF(13, 9);
    p.drawPolygon(head);
}

void Reset(QPainter &p)
{
    // A power symbol.
    p.setPen(QPen(QColor(200, 120, 20), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The negative span runs clockwise from 60 degrees round to 120, so the 60-degree gap is at
    // the top, where the vertical stroke goes.
    p.drawArc(QRectF(4, 5, 16, 16), 60 * 16, -300 * 16);
    p.drawLine(QPointF(12, 3), QPointF(12, 12));
}

const std::map<QString, Painter> &Painters()
{
    // The keys are the toolbar keys, and a key missing here gets an empty icon from ToolbarIcon.
    static const std::map<QString, Painter> painters = {
        {"Open", Open},   {"Save", Save},       {"Print", Print},     {"Cut", Cut},         {"Copy", Copy},
        {"Paste", Paste}, {"Find", Find},       {"Init", Init},       {"Compile", Compile}, {"LoadRun", LoadRun},
        {"Stop", Stop},   {"StopAll", StopAll}, {"Refresh", Refresh}, {"Reset", Reset},
    };
    return painters;
}

QPixmap Draw(const Painter &paint, int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, at 48 pixels the scale is 2, so the 24-unit square fills the pixmap.
    p.scale(size / 24.0, size / 24.0);
    paint(p);
    return pix;
}

QPixmap Disabled(const QPixmap &pix)
{
    QImage img = pix.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // For example, an opaque black pixel becomes grey 150 with alpha 127, and a white one
            // becomes grey 235. Every colour falls between 150 and 235, and each pixel's alpha is
            // halved.
            const int g = 150 + qGray(c) / 3;
            img.setPixel(x, y, qRgba(g, g, g, qAlpha(c) / 2));
        }
    return QPixmap::fromImage(img);
}

} // namespace

QIcon ToolbarIcon(const char *Key)
{
    // An unknown key returns a null QIcon.
    auto it = Painters().find(QString::fromLatin1(Key));
    if (it == Painters().end())
        return {};
    QIcon icon;
    for (int size : {24, 48}) {
        const QPixmap pix = Draw(it->second, size);
        icon.addPixmap(pix, QIcon::Normal);
        icon.addPixmap(Disabled(pix), QIcon::Disabled);
    }
    return icon;
}

QPixmap AtelierLogo(int Size)
{
    QPixmap pix(Size, Size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The rectangle leaves a one-pixel margin on each side, and its corner radius is 18 percent of
    // the size.
    const QRectF r(1, 1, Size - 2, Size - 2);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(20, 60, 130));
    g.setColorAt(1, QColor(40, 140, 170));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, Size * 0.18, Size * 0.18);
    // A tone wave across the lower part.
    QPainterPath wave;
    const double y0 = Size * 0.72;
    wave.moveTo(Size * 0.1, y0);
    // The wave has 41 points from 10 to 90 percent of the width. sin(i*pi/5) repeats every 10
    // steps, so the wave makes 4 periods, swinging 8 percent of the size around 72 percent of its
    // height.
    for (int i = 0; i <= 40; ++i) {
        const double x = Size * (0.1 + 0.8 * i / 40.0);
        wave.lineTo(x, y0 + Size * 0.08 * qSin(i * M_PI / 5.0));
    }
    p.setPen(QPen(QColor(250, 210, 90), Size / 24.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    QFont f("Sans Serif");
    f.setBold(true);
    // For example, at Size 16 the font's pixel size is 6, after truncating 6.72.
    f.setPixelSize(static_cast<int>(Size * 0.42));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, Size * 0.08, Size, Size * 0.55), Qt::AlignCenter, "MV");
    return pix;
}

QIcon AtelierIcon()
{
    QIcon icon;
    // All three sizes are added in the default normal mode, so QIcon chooses among them by the
    // requested size.
    for (int size : {16, 32, 64})
        icon.addPixmap(AtelierLogo(size));
    return icon;
}
