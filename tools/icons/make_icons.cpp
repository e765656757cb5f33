// Draws the program's icons with QPainter and writes them as RGBA PNG files.
// Every picture is laid out on a 32 x 32 grid and scaled to the icon's size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

const QColor FolderFill(0xf2, 0xc1, 0x4e);
const QColor FolderEdge(0xa8, 0x7a, 0x12);
const QColor Ink(0x33, 0x33, 0x33);

// Widths are in grid units, because the painter's scale also applies to the pen: 1.5 comes out
// 0.75 pixels wide in a 16-pixel icon and 12 pixels wide in a 256-pixel one. Round caps reach half
// a width past a line's end points.
QPen pen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawFolder(QPainter &p)
{
    QPainterPath tab;
    tab.moveTo(3, 9);
    tab.lineTo(3, 6);
    tab.lineTo(11, 6);
    tab.lineTo(14, 9);
    tab.closeSubpath();
    p.setPen(pen(FolderEdge, 1.5));
    p.setBrush(FolderFill.darker(110));
    p.drawPath(tab);
    // The body goes over the tab, so its top edge at y = 9 covers the tab's closing line. The edge
    // pen set for the tab is still in force.
    p.setBrush(FolderFill);
    p.drawRoundedRect(QRectF(3, 9, 26, 18), 2, 2);
}

// Draws a rounded box with a tail that reaches 5 units below `rect`, so the caller must leave that
// room on the grid. For QRectF(2, 3, 19, 13) with the tail on the left, x is 7, the tail's base
// runs from 4 to 10 at y = 15 and its tip is at (4, 21).
void drawBubble(QPainter &p, const QRectF &rect, const QColor &fill, bool tailLeft)
{
    QPainterPath bubble;
    bubble.addRoundedRect(rect, 4, 4);
    QPainterPath tail;
    const qreal x = tailLeft ? rect.left() + 5 : rect.right() - 5;
    const qreal dx = tailLeft ? -3 : 3;
    tail.moveTo(x - 3, rect.bottom() - 1);
    tail.lineTo(x + dx, rect.bottom() + 5);
    tail.lineTo(x + 3, rect.bottom() - 1);
    tail.closeSubpath();
    p.setPen(pen(fill.darker(150), 1.5));
    p.setBrush(fill);
    // The tail starts 1 unit inside the box, so the two shapes overlap and unite into one outline.
    // Drawn separately, their strokes would cross at the join.
    p.drawPath(bubble.united(tail));
}

void drawTwoBubbles(QPainter &p)
{
    drawBubble(p, QRectF(2, 3, 19, 13), QColor(0x7f, 0xb8, 0xf0), true);
    // The second bubble covers the first one's lower right corner. It starts at x = 11, clear of
    // the first one's tail, which ends at x = 10.
    drawBubble(p, QRectF(11, 13, 19, 12), QColor(0xa6, 0xe0, 0x8a), false);
}

// Puts a badge of radius 7 on top of what is already drawn, so it has to come last. It fits the
// grid while both coordinates of `centre` are between 7 and 25.
void drawPlus(QPainter &p, const QPointF &centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9e, 0x3a));
    p.drawEllipse(centre, 7, 7);
    p.setPen(pen(Qt::white, 2.5));
    p.drawLine(centre + QPointF(-4, 0), centre + QPointF(4, 0));
    p.drawLine(centre + QPointF(0, -4), centre + QPointF(0, 4));
}

void drawAddCategory(QPainter &p)
{
    drawFolder(p);
    drawPlus(p, QPointF(23, 23));
}

void drawAddRule(QPainter &p)
{
    drawTwoBubbles(p);
    drawPlus(p, QPointF(24, 24));
}

void drawRemove(QPainter &p)
{
    p.setPen(pen(QColor(0x9e, 0x14, 0x14), 1.5));
    p.setBrush(QColor(0xe0, 0x2b, 0x2b));
    p.drawRoundedRect(QRectF(4, 13, 24, 6), 2, 2);
}

void drawUndo(QPainter &p)
{
    QPainterPath arc;
    arc.moveTo(9, 12);
    arc.cubicTo(17, 6, 29, 10, 27, 20);
    // This curve leaves (27, 20) in the direction in which the first one arrives, so the bend
    // shows no corner.
    arc.cubicTo(26, 25, 21, 27, 16, 27);
    p.setPen(pen(QColor(0x2a, 0x5d, 0xb0), 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    QPolygonF head({QPointF(3, 12), QPointF(13, 5), QPointF(13, 18)});
    p.setPen(pen(QColor(0x2a, 0x5d, 0xb0), 1));
    p.setBrush(QColor(0x2a, 0x5d, 0xb0));
    // The head is painted after the arc and hides its round start at (9, 12).
    p.drawPolygon(head);
}

void drawTeachRule(QPainter &p)
{
    // The letters "A" and "b" drawn as strokes, with an arrow below them.
    p.setPen(pen(Ink, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(3, 16), QPointF(8, 3), QPointF(13, 16)}));
    p.drawLine(QPointF(5, 11), QPointF(11, 11));
    p.drawLine(QPointF(17, 3), QPointF(17, 16));
    p.drawEllipse(QRectF(17, 9, 8, 7));
    const QColor green(0x2e, 0x9e, 0x3a);
    p.setPen(pen(green, 3));
    p.drawLine(QPointF(16, 17), QPointF(16, 26));
    p.setPen(pen(green, 1));
    p.setBrush(green);
    // The head covers the shaft's round end at y = 26, leaving a sharp tip at y = 30.
    p.drawPolygon(QPolygonF({QPointF(10, 23), QPointF(22, 23), QPointF(16, 30)}));
}

void drawBroom(QPainter &p)
{
    p.setPen(pen(QColor(0x7a, 0x4a, 0x1e), 3));
    p.drawLine(QPointF(26, 3), QPointF(15, 18));
    QPainterPath head;
    head.moveTo(12, 15);
    head.lineTo(19, 21);
    head.lineTo(12, 30);
    head.lineTo(3, 24);
    head.closeSubpath();
    p.setPen(pen(QColor(0xa8, 0x7a, 0x12), 1.5));
    p.setBrush(QColor(0xe8, 0xc4, 0x5c));
    p.drawPath(head);
    p.setPen(pen(QColor(0xa8, 0x7a, 0x12), 1));
    for (int i = 0; i < 3; ++i) {
        // Each step moves the upper end 2.5 left and 1.5 down, and the lower end 2.5 left and 0.5
        // up: (13.5, 19) to (7.5, 27), then (11, 20.5) to (5, 26.5), then (8.5, 22) to (2.5, 26).
        p.drawLine(QPointF(13.5 - 2.5 * i, 19 + 1.5 * i), QPointF(7.5 - 2.5 * i, 27 - 0.5 * i));
    }
    p.setPen(pen(QColor(0x7a, 0x4a, 0x1e), 2));
    // This band lies over the place where the handle enters the head.
    p.drawLine(QPointF(11, 15), QPointF(19, 21));
}

void drawFacebookPictogram(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3b, 0x5a, 0x98));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    // A lower-case "f" of two strokes and a hooked top.
    QPainterPath f;
    f.moveTo(17, 30);
    f.lineTo(17, 13);
    f.cubicTo(17, 9, 19, 8, 24, 8);
    // Flat caps, unlike those of pen(), end the stem exactly at y = 30, the tile's lower edge. A
    // round cap would stick out 2.25 units below it.
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(f);
    p.drawLine(QPointF(12, 17), QPointF(23, 17));
}

void drawGmailPictogram(QPainter &p)
{
    const QRectF envelope(2, 7, 28, 19);
    p.setPen(pen(QColor(0x99, 0x99, 0x99), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(envelope, 2, 2);
    // The "M" doubles as the envelope's flap.
    p.setPen(pen(QColor(0xd9, 0x2d, 0x20), 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(
        {QPointF(5, 24), QPointF(5, 10), QPointF(16, 18), QPointF(27, 10), QPointF(27, 24)}));
}

void drawPadlock(QPainter &p)
{
    p.setPen(pen(QColor(0x55, 0x55, 0x55), 2.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so
    // this is the upper half of the ellipse. It ends at (17, 18) and (27, 18), where the two legs
    // begin.
    p.drawArc(QRectF(17, 12, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(17, 18), QPointF(17, 20));
    p.drawLine(QPointF(27, 18), QPointF(27, 20));
    p.setPen(pen(QColor(0x55, 0x55, 0x55), 1));
    p.setBrush(QColor(0x88, 0x88, 0x88));
    // The body starts at y = 19 and hides the legs' lower ends at y = 20.
    p.drawRoundedRect(QRectF(14, 19, 16, 12), 2, 2);
    p.setBrush(QColor(0x33, 0x33, 0x33));
    p.drawEllipse(QPointF(22, 24.5), 1.8, 1.8);
}

void drawLockedFolder(QPainter &p)
{
    drawFolder(p);
    drawPadlock(p);
}

void drawCheck(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9e, 0x3a));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(pen(Qt::white, 4.5));
    p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(23, 10)}));
}

void drawCross(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x2d, 0x20));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(pen(Qt::white, 4.5));
    p.drawLine(QPointF(10, 10), QPointF(22, 22));
    p.drawLine(QPointF(22, 10), QPointF(10, 22));
}

void drawChatbot(QPainter &p)
{
    // A speech bubble with a robot's face: the program's own icon.
    const QColor body(0x2a, 0x7a, 0xd8);
    p.setPen(pen(body.darker(140), 1));
    p.setBrush(body.darker(140));
    p.drawLine(QPointF(16, 5), QPointF(16, 2.5));
    // With its outline the bulb reaches up to y = 0.4, so there is hardly any room left above it.
    p.drawEllipse(QPointF(16, 2.5), 1.6, 1.6);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2, 5, 28, 21), 6, 6);
    QPainterPath tail;
    tail.moveTo(7, 24);
    tail.lineTo(6, 31);
    tail.lineTo(14, 25);
    tail.closeSubpath();
    p.setPen(pen(body.darker(140), 1.5));
    p.setBrush(body);
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(10.5, 13.5), 3.5, 3.5);
    p.drawEllipse(QPointF(21.5, 13.5), 3.5, 3.5);
    p.setBrush(Ink);
    // The pupils sit half a unit right of and below the centres of the eyes.
    p.drawEllipse(QPointF(11, 14), 1.6, 1.6);
    p.drawEllipse(QPointF(22, 14), 1.6, 1.6);
    QPainterPath smile;
    smile.moveTo(10, 19.5);
    // The curve only goes halfway to its control point: the smile's lowest point is at y = 21.75,
    // not 24.
    smile.quadTo(16, 24, 22, 19.5);
    p.setPen(pen(Qt::white, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smile);
}

// Renders one drawing into a square image and saves it in `dir`, which must already exist. The
// painter is new for each icon, so pens and brushes left set by one drawing do not reach the next.
// Returns false when the file cannot be saved.
bool writeIcon(const QDir &dir, const QString &name, int size, const Drawing &draw)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background has to be cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divisor is floating point on purpose: 16 gives 0.5 and 22 gives 0.6875, where integer
    // division would give 0.
    painter.scale(size / 32.0, size / 32.0);
    draw(painter);
    painter.end();
    // The size replaces both %2 markers, so "rule" at 16 becomes rule_16x16.png.
    const QString fileName = dir.filePath(QStringLiteral("%1_%2x%2.png").arg(name).arg(size));
    return image.save(fileName, "PNG");
}

} // namespace

int main(int argc, char **argv)
{
    // Qt removes the options it knows from argc and argv here, so the count below sees only what
    // is left: "-platform offscreen out" still passes as one argument.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <output folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Name and size together form the file name, so a repeated pair would overwrite the earlier
    // icon.
    const struct
    {
        const char *name;
        int size;
        Drawing draw;
    } icons[] = {
        {"add_category", 32, drawAddCategory},
        {"add_rule", 32, drawAddRule},
        {"remove", 32, drawRemove},
        {"undo", 24, drawUndo},
        {"teach_rule", 24, drawTeachRule},
        {"clear", 32, drawBroom},
        {"facebook", 24, drawFacebookPictogram},
        {"gmail", 24, drawGmailPictogram},
        {"rule", 16, drawTwoBubbles},
        {"category", 16, drawFolder},
        {"category_locked", 16, drawLockedFolder},
        {"match", 16, drawCheck},
        {"no_match", 16, drawCross},
        // The program's own icon, in the sizes of the desktop's icon theme.
        {"chatbot", 16, drawChatbot},
        {"chatbot", 22, drawChatbot},
        {"chatbot", 24, drawChatbot},
        {"chatbot", 32, drawChatbot},
        {"chatbot", 48, drawChatbot},
        {"chatbot", 64, drawChatbot},
        {"chatbot", 128, drawChatbot},
        {"chatbot", 256, drawChatbot},
    };
    bool ok = true;
    for (const auto &icon : icons) {
        if (!writeIcon(dir, QString::fromLatin1(icon.name), icon.size, icon.draw)) {
            std::fprintf(stderr, "cannot write %s\n", icon.name);
            // A failure does not stop the loop: the remaining icons are still written, and the
            // exit status becomes 1. Status 2 is kept for wrong usage.
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
