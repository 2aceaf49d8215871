// SHOPCODEGET: the shop-code field of the forms (see articles.h).
#include "articles/articles.h"
#include "ui/dialog.h"
#include "ui/tget.h"

namespace velt::articles {

// Makes a shop-code field that, unlike the search dialog's code field, rejects a blank code before
// PUTEAN13 checks it.
TGET* SHOPCODEGET(int id, SetGet var, TDIALOG& dialog, const std::string& varname, ChangeBlock change)
{
    return TGET::REDEFINE(id, std::move(var), dialog,
                          {.picture = "9999999999999",
                           .valid = [](TCONTROL& c) {
                               auto& field = static_cast<TGET&>(c);
                               const std::string text = field.textValue().text();
                               // Text that is empty or all blanks fails here without calling
                               // PUTEAN13.
                               return text.find_first_not_of(' ') != std::string::npos && PUTEAN13(field);
                           },
                           .change = std::move(change),
                           .varname = varname,
                           .lostFocus = [&dialog](TWINDOW& w, TWINDOW*) {
                               PUTEAN13(static_cast<TGET&>(w));
                               REFRESHALL(dialog);
                           }});
}

} // namespace velt::articles
