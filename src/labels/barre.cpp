// BARRE: the barcode dialog. It is shown again after every confirmation
// until "Fine"; the labels collect into a sheet batch that is printed
// whenever it is full, and the last, partial sheet after a question when
// the dialog closes. The code and the number typed stay for the next
// showing when the code is not found.
#include "labels/labels.h"

#include "articles/articles.h"
#include "data/tables.h"
#include "labels/sheet.h"
#include "shell/config/saveto.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "ui/tget.h"

#include <optional>

namespace velt::labels {

namespace {

struct BarcodeValues {
    Value codneg = Value(std::string(13, ' '));
    Value quant = Value(0.0);
};

// Shows the dialog over v; true when confirmed.
bool showForm(BarcodeValues& v)
{
    TDIALOG dlg({.resName = "BARRE"});
    articles::SHOPCODEGET(101, bindVar(v.codneg), dlg, "codneg");
    TGET* quant = COUNTGET(102, bindVar(v.quant), dlg, "quant");
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    articles::PICKERBUTTON(203, dlg, [&] { v.codneg = data::FIELDGET("CODNEG"); }, quant);
    dlg.ACTIVATE({.centered = true, .valid = [&](TWINDOW&) { return __VALID(dlg, false); }, .resize16 = true});
    return dlg.NRESULT == 1;
}

// The description of the article with this shop code, read on a handle of
// its own; nothing when no article has it.
std::optional<std::string> description(const std::string& code)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "BARRE", true);
    data::ORDADD("CODNEG");
    if (!data::DBSEEK(Value(code))) return std::nullopt;
    return data::FIELDGET("DESCRIZIO").text();
}

} // namespace

void BARRE()
{
    // The sheets use the settings as the file holds them now.
    CommandSettings own;
    loadSettings();

    BarcodeValues v;
    SheetBatch batch;
    while (showForm(v)) {
        const auto descr = description(v.codneg.text());
        if (!descr) {
            POPMSG("Codice negozio non trovato.", 1);
            continue;
        }
        addLabels(batch, v.codneg.text(), *descr, long(v.quant.number()));
        v = BarcodeValues{};
    }
    if (!batch.empty() && POPMSG("Confermi la stampa?", 2).logical()) STAMPABARRE(batch);
}

} // namespace velt::labels
