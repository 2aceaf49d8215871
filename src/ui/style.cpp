#include "ui/style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOption>

namespace velt {

namespace {

// The platform style draws the focus of a button only after the focus was
// moved with the keyboard; the forms place it themselves, so it would never
// show. Here it shows whenever the button has the focus.
class ToolkitStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if ((pe == PE_FrameFocusRect || pe == PE_PanelButtonCommand) && (opt->state & State_HasFocus)) {
            QStyleOption* copy = nullptr;
            if (auto* f = qstyleoption_cast<const QStyleOptionFocusRect*>(opt)) copy = new QStyleOptionFocusRect(*f);
            else if (auto* b = qstyleoption_cast<const QStyleOptionButton*>(opt)) copy = new QStyleOptionButton(*b);
            if (copy) {
                copy->state |= State_KeyboardFocusChange;
                QProxyStyle::drawPrimitive(pe, copy, p, w);
                delete copy;
                return;
            }
        }
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
};

} // namespace

void installToolkitStyle()
{
    static bool done = false;
    if (done || !qApp) return;
    done = true;
    QApplication::setStyle(new ToolkitStyle);
}

} // namespace velt
