// The command table of the main window.
#include "shell/app/commands.h"

#include "data/backup.h"
#include "articles/articles.h"
#include "data/manutenz.h"
#include "labels/labels.h"
#include "movements/movements.h"
#include "reference/reference.h"
#include "reports/inventory.h"
#include "reports/printer.h"
#include "reports/riepilog.h"
#include "shell/app/infos.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "util/errors.h"

namespace velt::shell {

void PARAMETRI(); // parametr.cpp

namespace {

// Every name starts as NOTYETAVAILABLE and the assignments below replace it, so removing one of
// them brings the placeholder message back.
std::map<std::string, Command> programCommands()
{
    std::map<std::string, Command> c;
    for (const char* name : {"ARTICOLI", "CARICO", "SCARICO", "CANCELLA", "FORNITORI", "TIPI1", "TIPI2", "TIPI3",
                             "TIPI4", "TIPI5", "TIPI6", "ETICHETTE", "VARIE", "RIEPCARICO", "RIEPSCARICO",
                             "INVENTARIO", "INVGRUPPO", "BARRE", "STAMPANTE"})
        c[name] = NOTYETAVAILABLE;
    c["MANUTENZIONE"] = [] { data::MANUTENZIONE(true); };
    c["SALVATAGGIO"] = [] { data::SALVA(); };
    c["RIPRISTINO"] = [] { data::RICARICA(); };
    c["PARAMETRI"] = PARAMETRI;
    c["FORNITORI"] = FORNITORI;
    c["ARTICOLI"] = articles::ARTICOLI;
    c["CARICO"] = movements::CARICO;
    c["SCARICO"] = movements::SCARICO;
    c["CANCELLA"] = movements::CANCELLA;
    c["ETICHETTE"] = labels::ETICHETTE;
    // The catalogue's own table gets its ETICHETTE, CARICO, VARIE and INVENTARIO entries here, so
    // they exist only once commands() has first been called.
    articles::catalogueCommands()["ETICHETTE"] = labels::ETICHETTE;
    c["BARRE"] = labels::BARRE;
    articles::catalogueCommands()["CARICO"] = movements::CARICOART;
    c["INVENTARIO"] = [] { reports::INVENTARIO(); };
    c["INVGRUPPO"] = reports::INVGRUPPO;
    c["VARIE"] = reference::VARIE;
    articles::catalogueCommands()["VARIE"] = reference::VARIE;
    articles::catalogueCommands()["INVENTARIO"] = [] { reports::INVENTARIO(true); };
    // level is captured by value, so each TIPIn entry calls TIPI with its own level from 1 to 6.
    for (int level = 1; level <= 6; ++level) c["TIPI" + std::to_string(level)] = [level] { TIPI(level); };
    c["RIEPCARICO"] = reports::RIEPCARICO;
    c["RIEPSCARICO"] = reports::RIEPSCARICO;
    c["STAMPANTE"] = [] { reports::TPRINTER::PSETUP(); };
    c["INFOS"] = [] { INFOS(kProgramTitle, kProgramVersion); };
    return c;
}

} // namespace

std::map<std::string, Command>& commands()
{
    // A function-local static, built once on the first call and shared by every caller; a test
    // that changes an entry changes it for the rest of the process.
    static std::map<std::string, Command> table = programCommands();
    return table;
}

void RUNCOMMAND(const std::string& name)
{
    RECOVER([&] {
        auto it = commands().find(name);
        // An entry with an empty function counts as unknown too. The error is thrown inside
        // RECOVER, so it takes the same path as a failing command.
        if (it == commands().end() || !it->second) throw reportError("Comando sconosciuto: " + name);
        it->second();
    });
}

} // namespace velt::shell
