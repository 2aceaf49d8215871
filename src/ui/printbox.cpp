/*
 * Builds the print progress box from the PRINTDLG template: each item becomes a group box, an icon
 * button, a push button or a label, placed in dialog units of the template font. The counter label
 * 102 and the cancel button 201 are returned so the caller can show pages and react to cancelling.
 */
#include "ui/printbox.h"

#include "ui/font.h"
#include "ui/template.h"
#include "util/errors.h"

#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace velt {

namespace {
// Template texts are read as UTF-8.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
} // namespace

PrintBoxParts buildPrintBox(QDialog* dlg)
{
    std::optional<DialogTemplate> t = loadTemplate("PRINTDLG");
    if (!t) throw reportError("dialog template missing", "PRINTDLG", "PRINTDLG");
    QFont f = TFONT::fromPoints(t->fontFace, t->fontPoints).qfont();
    dlg->setFont(f);
    DialogUnits du = dialogUnits(f);
    PrintBoxParts parts;
    for (const TemplateItem& it : t->items) {
        QRect r(du.x(it.x), du.y(it.y), du.x(it.w), du.y(it.h));
        QWidget* w = nullptr;
        // The group box test comes before the plain BUTTON one, since both carry the BUTTON class.
        if (it.is("BUTTON") && (it.style & tplstyle::ButtonTypeMask) == tplstyle::ButtonGroupBox) {
            w = new QGroupBox(q(it.text), dlg);
        } else if (it.is("TBtnBmp")) {
            auto* b = new QPushButton(dlg);
            // The item text names a bitmap resource under :/bitmaps.
            b->setIcon(QIcon(QStringLiteral(":/bitmaps/%1.png").arg(q(it.text))));
            b->setFocusPolicy(Qt::NoFocus);
            w = b;
        } else if (it.is("BUTTON")) {
            auto* b = new QPushButton(q(it.text), dlg);
            if (it.id == 201) parts.cancel = b;
            w = b;
        } else {
            auto* l = new QLabel(q(it.text), dlg);
            if (it.id == 102) parts.counter = l;
            w = l;
        }
        w->setGeometry(r);
    }
    // The widgets made so far stay as children of dlg when this throws.
    if (!parts.counter || !parts.cancel) throw reportError("page counter or cancel button missing", "PRINTDLG", "PRINTDLG");
    parts.counter->setText(QString());
    dlg->setFixedSize(du.x(t->w), du.y(t->h));
    return parts;
}

} // namespace velt
