// MOSTRA: the read-only detail view of the current article.
#include "articles/articles.h"
#include "data/tables.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/tget.h"

#include <array>

namespace velt::articles {

// Reads the current article's fields and shows them in the MOSTRA resource dialog, each control
// read-only, with only a cancel button, so nothing is written back to the record.
void MOSTRA()
{
    // At the end of the table there is no current article to read, so no dialog opens.
    if (data::DBEOF()) return;

    // Ties a control id of the resource to the field it shows and the picture that formats it.
    struct Shown {
        int id;
        const char* field;
        const char* picture;
    };
    // The purchase price and the date are not shown.
    static constexpr std::array<Shown, 14> kShown = {{{101, "CODNEG", ""},
                                                      {102, "CODFOR", ""},
                                                      {103, "DESCRIZIO", ""},
                                                      {104, "MARCA", ""},
                                                      {105, "FORNITORE", ""},
                                                      {107, "PREVEN", "@E 999.99"},
                                                      {108, "SCORTA", "999"},
                                                      {109, "GIACENZA", "999"},
                                                      {110, "TIPO1", ""},
                                                      {111, "TIPO2", ""},
                                                      {112, "TIPO3", ""},
                                                      {113, "TIPO4", ""},
                                                      {114, "TIPO5", ""},
                                                      {115, "TIPO6", ""}}};
    // The fields are read once, before the dialog opens; each control is bound to the copy at the
    // same position as its entry in kShown.
    std::array<Value, kShown.size()> values;
    for (size_t i = 0; i < kShown.size(); ++i) values[i] = data::FIELDGET(kShown[i].field);

    TDIALOG dlg({.resName = "MOSTRA"});
    for (size_t i = 0; i < kShown.size(); ++i)
        TGET::REDEFINE(kShown[i].id, bindVar(values[i]), dlg, {.picture = kShown[i].picture, .readonly = true});
    CANCELBUTTON(201, dlg);
    // The dialog's valid check runs __VALID over its controls with false as the second argument.
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
}

} // namespace velt::articles
