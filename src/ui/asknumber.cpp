// ASKNUMBER (see asknumber.h).
#include "ui/asknumber.h"

#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/tget.h"

namespace velt {

std::optional<double> ASKNUMBER(const NumberDialog& form, double initial)
{
    Value v = initial;
    TDIALOG dlg({.resName = form.templateName});
    TGetArgs args{.picture = form.picture, .varname = form.varname};
    // A number field refuses the minus sign while it has the focus, unless
    // its got-focus callback allows it again.
    if (form.minus) args.gotFocus = [](TWINDOW&, TWINDOW*) { TGET::LMINUS = true; };
    if (form.notZero) args.valid = [](TCONTROL& c) { return c.VARGET().number() != 0; };
    TGET::REDEFINE(101, bindVar(v), dlg, args);
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
    if (dlg.NRESULT != 1) return std::nullopt;
    return v.number();
}

} // namespace velt
