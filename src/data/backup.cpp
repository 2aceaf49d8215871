/*
 * Saves the data files into a zip archive and restores them from one, each chosen through a file
 * dialog. SALVA lists the files with backupFiles, asks for a destination and zips them while a
 * wait message is shown. RICARICA asks for confirmation and for an archive, extracts it, then runs
 * MANUTENZIONE and reindexUsers in that order, stopping at the first failure. Each reports success
 * through a notifier message only after every step has succeeded.
 */
#include "data/backup.h"

#include "data/dictionary.h"
#include "data/manutenz.h"
#include "data/notify.h"
#include "data/tables.h"
#include "data/zip.h"
#include "platform/clock.h"
#include "platform/filedialogs.h"
#include "platform/fs.h"
#include "platform/process_exit.h"
#include "platform/wildexp.h"
#include "util/errors.h"

namespace velt::data {

namespace fs = platform::fs;

namespace {

// Both dialogs start in the current directory and offer only zip files.
platform::FileDialogRequest zipDialog(bool save, const std::string& title)
{
    platform::FileDialogRequest r;
    r.save = save;
    r.title = title;
    r.startDir = fs::currentDirectory();
    r.filters = {{"File ZIP (*.zip)", {"*.zip"}}};
    return r;
}

// A name that already has an extension is kept as typed; "dati" becomes "dati.zip".
std::string withZip(const std::string& name) { return fs::hasExtension(name) ? name : name + ".zip"; }

// Rebuilds USERS.NTX over a restored USERS table; on failure the index is
// deleted and the program ends.
bool reindexUsers()
{
    const TableSpec& users = usersTable();
    // Without a USERS table there is nothing to rebuild, and that counts as success.
    if (!fs::exists(tablePath(users.name)))
        return true;
    try {
        TableGuard guard;
        DBSELECTAREA(0);
        DBOPEN(false, users.name, {}, false, false);
        // Each index in the USERS spec is rebuilt from its key text.
        for (const auto& ix : users.indexes)
            ORDBUILD(ix.file, ix.keyText);
        DBCLOSE();
        return true;
    } catch (const VeltError& e) {
        // The handler shows the error; an abandon it raises, or one raised by the rebuild itself,
        // leads on to the cleanup below.
        try {
            notifier().error(e);
        } catch (const Abandon&) {
        }
    } catch (const Abandon&) {
    }
    // Each index file is removed and removal failures are ignored, so no half-built index is left
    // behind; then the program ends with code 1.
    for (const auto& ix : users.indexes)
        try {
            fs::removeFile(indexPath(ix.file));
        } catch (const VeltError&) {
        }
    platform::endProgram(1);
    return false;
}

} // namespace

std::string defaultArchiveName()
{
    std::string date = platform::clock().today().toText(false);
    // Slashes are removed so that the date adds no path separators to the file name.
    std::erase(date, '/');
    return "Salvataggio archivi " + fs::baseName(platform::programPath()) + " del " + date + ".zip";
}

std::vector<std::string> backupFiles()
{
    std::vector<std::string> out;
    for (auto& name : platform::WILDEXP({"*.DB?"}))
        if (!name.empty() && name.front() != kTempMark)  // a work file of this program, not data
            out.push_back(std::move(name));
    return out;
}

bool SALVA()
{
    const std::vector<std::string> files = backupFiles();
    platform::FileDialogRequest r = zipDialog(true, "Salvataggio dati");
    r.proposedName = defaultArchiveName();
    const auto chosen = platform::fileDialogs().choose(r);
    if (!chosen)
        return false;
    notifier().showWait("Compressione in corso...");
    const bool ok = ZIP(withZip(*chosen), files);
    notifier().closeWait();
    if (ok)
        notifier().message("Salvataggio completato.");
    return ok;
}

bool RICARICA()
{
    // The confirmation comes before the file dialog, so declining it asks for nothing else.
    if (!notifier().confirm("Spegnere tutti i terminali.;;Continuo l'operazione?"))
        return false;
    const auto chosen = platform::fileDialogs().choose(zipDialog(false, "Ripristina dati da"));
    if (!chosen)
        return false;
    notifier().showWait("Decompressione in corso...");
    const bool ok = UNZIP(withZip(*chosen));
    notifier().closeWait();
    if (!ok)
        return false;
    // The restored tables are in place and their old index files gone: a
    // maintenance that fails here runs again at the next start.
    if (!MANUTENZIONE(false)) {
        notifier().message("I dati sono stati ripristinati, ma la ricostruzione degli indici non è riuscita.;"
                           "Sarà ripetuta al prossimo avvio del programma.");
        return false;
    }
    if (!reindexUsers())
        return false;
    notifier().message("Ripristino completato.");
    return true;
}

} // namespace velt::data
