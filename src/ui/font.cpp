// Font mapping and dialog-unit metrics.
#include "ui/font.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace velt {

void installFontSubstitutions()
{
    // Guards the substitutions so they are installed once per process.
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* face : {"MS Sans Serif", "Segoe UI", "Arial", "MS Shell Dlg", "MS Shell Dlg 2"})
        QFont::insertSubstitution(QString::fromLatin1(face), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

std::string GETSYSFONT() { return "Segoe UI"; }

TFONT TFONT::fromPoints(const std::string& face, int points)
{
    // Pixels at 96 dots per inch: 9 points gives 12 px, and 8 points gives round(10.67) = 11 px.
    return TFONT(face, int(std::lround(points * 96.0 / 72.0)));
}

QFont TFONT::qfont() const
{
    installFontSubstitutions();
    QFont f(QString::fromStdString(CFACENAME));
    f.setBold(LBOLD);
    f.setItalic(LITALIC);
    // A height of zero or less falls back to 12 px.
    const int height = NHEIGHT > 0 ? NHEIGHT : 12;
    if (!LCELLHEIGHT && NWIDTH <= 0) {
        f.setPixelSize(height);
        return f;
    }
    // Measured once at a large size, where rounding does not matter.
    f.setPixelSize(1000);
    QFontMetricsF big(f);
    int px = height;
    // Scales so that the cell height matches the request: if the height at 1000 px is 1150, a
    // request of 23 gives round(23000 / 1150) = 20 px.
    if (LCELLHEIGHT && big.height() > 0) px = std::max(1, int(std::lround(height * 1000.0 / big.height())));
    if (NWIDTH > 0 && big.averageCharWidth() > 0) {
        double natural = big.averageCharWidth() * px / 1000.0;
        // The stretch is a percentage of the natural width: NWIDTH 6 against a natural 8 px gives
        // 75.
        f.setStretch(std::clamp(int(std::lround(NWIDTH * 100.0 / natural)), 1, 4000));
    }
    f.setPixelSize(px);
    return f;
}

static int mulDiv(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }

// baseX 6 turns 10 horizontal units into 15 px; baseY 13 turns 8 vertical units into 13 px.
int DialogUnits::x(int dlu) const { return mulDiv(dlu, baseX, 4); }
int DialogUnits::y(int dlu) const { return mulDiv(dlu, baseY, 8); }

DialogUnits dialogUnits(const QFont& f)
{
    QFontMetrics fm(f);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    DialogUnits u;
    // Average of the 52 letters, rounded half up as the dialog manager does.
    u.baseX = (fm.horizontalAdvance(letters) / 26 + 1) / 2;
    u.baseY = fm.height();
    if (u.baseX < 1) u.baseX = 1;
    if (u.baseY < 1) u.baseY = 1;
    return u;
}

} // namespace velt
