// TPRINTER's drawing: text, lines, boxes, filled rectangles and pictures,
// in device pixels, on the printer's page or the page being recorded.
#include "reports/printer.h"

#include "platform/fs.h"
#include "ui/syscolor.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace velt::reports {

namespace {

// Fractional positions are truncated towards zero when drawn.
double px(double v) { return std::trunc(v); }

// Reads the bytes as UTF-8 with their explicit size, so the text does not stop at an embedded NUL.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A null pen gives the default 1-pixel solid black pen; a width below 1 is raised to 1, and any
// style other than 1 or 2 draws solid.
QPen qpen(const TPEN* pen)
{
    if (!pen) return QPen(Qt::black, 1);
    QPen p(toQColor(pen->NCOLOR), std::max(1, pen->NWIDTH));
    p.setStyle(pen->NSTYLE == 1 ? Qt::DashLine : pen->NSTYLE == 2 ? Qt::DotLine : Qt::SolidLine);
    return p;
}

// Center (6) contains the Right bit (2), so both tests mask with Center: 6 means centred, 2 alone
// means right, and UpdateCP (1) is ignored. Example: flags 7 are centred, 3 are right, 1 is left.
bool isCentre(int flags) { return (flags & textalign::Center) == textalign::Center; }
bool isRight(int flags) { return (flags & textalign::Center) == textalign::Right; }

} // namespace

// x is the point the flags align to and y is the top of the line. With UpdateCP the current
// position replaces both, and it moves on afterwards. HDCOUT and HDC are dereferenced, so callers
// check them first.
void TPRINTER::drawText(double x, double y, const std::string& text, const TFONT& font, int color, int bkMode,
                        int flags, const std::optional<QRectF>& clip)
{
    QPainter& p = *HDCOUT;
    const QFont qf = font.qfont();
    const QFontMetricsF fm(qf, HDC->measureDevice());
    const QString s = q(text);
    if (flags & textalign::UpdateCP) {
        x = cpCol_;
        y = cpRow_;
    }
    // Justification spreads the extra space over the blanks of the text.
    const qsizetype blanks = s.count(' ');
    const double extra = justify_ > 0 && blanks > 0 ? justify_ : 0;
    const double w = fm.horizontalAdvance(s) + extra;
    // Example: x = 500 and w = 120 start the text at 440 when centred, at 380 when right-aligned
    // and at 500 when left-aligned.
    const double left = isCentre(flags) ? x - w / 2 : isRight(flags) ? x - w : x;

    p.save();
    if (clip) p.setClipRect(*clip);
    // The origin moves to the truncated start, so the escapement's rotation turns the line about
    // its own top-left corner.
    p.translate(px(left), px(y));
    // Positive Qt angles turn clockwise on a page whose y grows downward, so the counter-clockwise
    // tenths are negated: an escapement of 900 rotates by -90.
    if (font.NESCAPEMENT) p.rotate(-font.NESCAPEMENT / 10.0);
    // Opaque mode paints the background colour under the full width, extra space included, one
    // font height tall.
    if (bkMode == 2) p.fillRect(QRectF(0, 0, w, fm.height()), toQColor(bkColor_));
    p.setFont(qf);
    p.setPen(toQColor(color));
    if (extra > 0) {
        // Each blank gets an equal share: 30 extra pixels over 3 blanks adds 10 after each word.
        // An empty word from doubled blanks is not drawn but still advances by a space plus a
        // share.
        const double gap = extra / double(blanks);
        double at = 0;
        const QStringList words = s.split(' ');
        for (qsizetype i = 0; i < words.size(); ++i) {
            // The baseline sits one ascent below the origin, so y is the top of the text.
            if (!words[i].isEmpty()) p.drawText(QPointF(at, fm.ascent()), words[i]);
            at += fm.horizontalAdvance(words[i]) + fm.horizontalAdvance(QChar(' ')) + gap;
        }
    } else {
        p.drawText(QPointF(0, fm.ascent()), s);
    }
    p.restore();
    // Left text moves the position right by its width, right-aligned text moves it left, and
    // centred text leaves it in place.
    if (flags & textalign::UpdateCP) cpCol_ += isCentre(flags) ? 0 : isRight(flags) ? -w : w;
}

void TPRINTER::SAY(std::optional<double> row, std::optional<double> col, const std::string& text, const TFONT& font,
                   const SayOptions& o)
{
    if (!HDC || LCANCEL || !HDCOUT) return;
    std::optional<int> align = o.align;
    // A SAY with a row and no alignment, or with alignment 0, resets the device flags to Left
    // below, so later texts without row and column stop using UpdateCP. Alignments 1 and 2 shift x
    // by the measured width and keep the device flags.
    if (!align && row) align = 0;
    std::string s = text;
    std::erase(s, '\x7F');
    // Missing coordinates default to 0. They matter only when UpdateCP replaces them with the
    // current position.
    double x = col.value_or(0), y = row.value_or(0);
    if (!o.width) {
        if (align == 0) textAlign_ = textalign::Left;
        else if (align == 1) x -= GETTEXTWIDTH(s, font);
        else if (align == 2) x -= GETTEXTWIDTH(s, font) / 2;
        drawText(x, y, s, font, o.color, o.bkMode, textAlign_, std::nullopt);
        return;
    }
    const double w = *o.width;
    const int a = align.value_or(0);
    // The box's own alignment, for this text only: the device keeps its own.
    const int flags = a == 1 ? textalign::Right : a == 2 ? textalign::Center : textalign::Left;
    // Example: x = 200 and w = 100 end right-aligned text at 300 and centre centred text on 250.
    // The clip then runs from 197 to 302 across.
    const double ref = a == 1 ? x + w : a == 2 ? x + w / 2 : x;
    const QRectF clip(QPointF(px(x - 3), px(y)), QPointF(px(x + w + 2), px(y + 1.5 * font.NHEIGHT)));
    drawText(ref, y, s, font, o.color, o.bkMode, flags, clip);
}

// Row and column are converted in place. The width goes through the column conversion alone, and
// its row result is discarded.
void TPRINTER::CMSAY(double row, double col, const std::string& text, const TFONT& font, const SayOptions& o)
{
    CMTR2PIX(row, col);
    SayOptions po = o;
    if (po.width) {
        double unusedRow = 0, w = *po.width;
        CMTR2PIX(unusedRow, w);
        po.width = w;
    }
    SAY(row, col, text, font, po);
}

void TPRINTER::SAYIMAGE(double row, double col, const std::string& file, double width, double height)
{
    if (!HDC || LCANCEL || !HDCOUT) return;
    if (!platform::fs::isRegularFile(file)) return;
    QImage img(q(file));
    if (img.isNull()) return;
    // ARGB32 lets each scanline be walked as 32-bit QRgb values, with the alpha read per pixel.
    img = img.convertToFormat(QImage::Format_ARGB32);
    // Fully transparent pixels print white.
    for (int yy = 0; yy < img.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
        for (int xx = 0; xx < img.width(); ++xx)
            if (qAlpha(line[xx]) == 0) line[xx] = qRgb(255, 255, 255);
    }
    HDCOUT->save();
    HDCOUT->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The rectangle's x is the column and its y is the row. Width and height are truncated like
    // the corner.
    HDCOUT->drawImage(QRectF(px(col), px(row), px(width), px(height)), img);
    HDCOUT->restore();
}

// Only the position is stored, with no open page needed. Texts drawn with UpdateCP start from it.
void TPRINTER::SETPOS(double row, double col)
{
    if (!HDC || LCANCEL) return;
    cpRow_ = px(row);
    cpCol_ = px(col);
}

void TPRINTER::LINE(double top, double left, double bottom, double right, const TPEN* pen)
{
    if (!HDC || LCANCEL || !HDCOUT) return;
    HDCOUT->save();
    HDCOUT->setPen(qpen(pen));
    HDCOUT->drawLine(QPointF(px(left), px(top)), QPointF(px(right), px(bottom)));
    HDCOUT->restore();
    // As with a device line, the current position ends at the line's end point.
    cpRow_ = px(bottom);
    cpCol_ = px(right);
}

void TPRINTER::BOX(double top, double left, double bottom, double right, const TPEN* pen)
{
    if (!HDC || LCANCEL || !HDCOUT) return;
    HDCOUT->save();
    HDCOUT->setPen(qpen(pen));
    HDCOUT->setBrush(Qt::NoBrush);
    // The outline covers columns left .. right - 1 and rows top .. bottom - 1.
    HDCOUT->drawRect(QRectF(px(left), px(top), px(right) - px(left) - 1, px(bottom) - px(top) - 1));
    HDCOUT->restore();
}

void TPRINTER::FILLRECT(const std::vector<double>& rect, const TBRUSH& brush)
{
    if (!HDC || LCANCEL || !HDCOUT || rect.size() < 4) return;
    // Each edge is truncated and then made an int; empty or inverted rectangles draw nothing.
    // Example: {10.7, 5, 20, 15} fills rows 10 to 19 and columns 5 to 14.
    const int top = int(px(rect[0])), left = int(px(rect[1])), bottom = int(px(rect[2])), right = int(px(rect[3]));
    if (right <= left || bottom <= top) return;
    HDCOUT->fillRect(QRect(left, top, right - left, bottom - top), toQColor(brush.NCOLOR));
}

} // namespace velt::reports
