#include "data/createdb.h"

#include "data/dircheck.h"
#include "data/intent.h"
#include "data/manutenz.h"
#include "data/staging.h"
#include "data/notify.h"
#include "data/tables.h"
#include "data/workarea.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/marker.h"
#include "platform/process_exit.h"
#include "util/errors.h"
#include "util/numround.h"
#include "util/picture.h"
#include "util/strfmt.h"

#include <cstdio>

namespace velt::data {

namespace fs = platform::fs;

namespace {

constexpr const char* kCheckWait = "Verifica archivi in corso...";
constexpr const char* kUpdateWait = "Aggiornamento archivi in corso...";

void report(const VeltError& e)
{
    try {
        notifier().error(e);
    } catch (const Abandon&) {
    }
}

bool sameUpper(std::string_view a, std::string_view b) { return UPPER(a) == UPPER(b); }

// A number brought to the field's decimals (halves away from zero); 0 when
// it does not fit the width.
Value fitted(double v, const FieldDef& f)
{
    const double r = ROUND(v, f.decimals);
    if (!DbfTable::formatNumber(r, f.width, f.decimals))
        return Value(0.0);
    return Value(r);
}

// The number as text without leading blanks, with `decimals` decimals.
std::string numberText(double v, int decimals)
{
    auto t = DbfTable::formatNumber(ROUND(v, decimals), 40, decimals);
    return t ? std::string(LTRIM(*t)) : std::string();
}

bool isTextType(char t) { return t == 'C' || t == 'M'; }

std::string directoryPart(const std::string& name)
{
    const size_t p = name.find_last_of("/\\");
    return p == std::string::npos ? std::string() : name.substr(0, p + 1);
}

// Tables converted by the check now running (their names, for the message
// after it).
std::vector<std::string>& convertedTables()
{
    static std::vector<std::string> names;
    return names;
}

// Gives the table's files (table and memo) a second name in the folder of
// originals, stamped with today's date and time, before the conversion
// replaces them. Returns the names given.
std::vector<std::string> keepOriginals(const std::string& tableDbf)
{
    const std::string dir = fs::joinPath(fs::parentDirectory(tableDbf), kOriginalsFolder);
    fs::makeDirectories(dir);
    const long hs = platform::clock().hundredths();
    char time[48];
    std::snprintf(time, sizeof time, "_%02ld%02ld%02ld", hs / 360000, hs / 6000 % 60, hs / 100 % 60);
    const std::string base =
        fs::joinPath(dir, fs::baseName(tableDbf) + "_" + platform::clock().today().toDtos() + time);
    std::string stem = base;
    for (int n = 2; fs::exists(stem + ".DBF"); ++n)
        stem = base + "_" + std::to_string(n);
    std::vector<std::string> kept;
    for (const char* ext : {".DBF", kMemoExt}) {
        const std::string from = fs::replaceExtension(tableDbf, ext);
        if (!fs::exists(from))
            continue;
        fs::linkOrCopy(from, stem + ext);
        kept.push_back(stem + ext);
    }
    fs::syncDirectory(dir);
    return kept;
}

// Says which tables were converted and where their original files are.
void tellConverted()
{
    const auto& names = convertedTables();
    if (names.empty())
        return;
    std::string list;
    for (const auto& n : names)
        list += (list.empty() ? "" : ", ") + n;
    notifier().message((names.size() == 1 ? "L'archivio " + list + " è stato convertito"
                                          : "Gli archivi " + list + " sono stati convertiti") +
                       " alla nuova struttura.;Una copia dei file originali è nella cartella " + kOriginalsFolder + ".");
    convertedTables().clear();
}

} // namespace

std::string ADJNUM(std::string_view text)
{
    std::string s(text);
    if (s.find(',') == std::string::npos)
        return s;
    std::string out;
    for (char c : s)
        if (c != '.')
            out += c == ',' ? '.' : c;
    return out;
}

Value CONVDATO(const Value& value, const FieldDef& oldField, const FieldDef& newField)
{
    const char from = oldField.type, to = newField.type;
    if (from == to && from != 'N')
        return value;
    if (isTextType(from)) {
        const std::string& text = value.text();
        switch (to) {
        case 'M': return Value(std::string(RTRIM(text)));
        case 'D': {
            const std::string trimmed(ALLTRIM(text));
            Date d = Date::fromText(trimmed);
            if (d.isEmpty())
                d = Date::fromDtos(trimmed.substr(0, 8));
            return Value(d);
        }
        case 'N': return fitted(readNumber(ADJNUM(text)), newField);
        case 'L': {
            const std::string_view t = LTRIM(text);
            return Value(!(t.empty() || UPPER(t.substr(0, 3)) == ".F."));
        }
        case 'C': {  // a memo into a text field: its lines joined by blanks
            std::string out;
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                    out += ' ';
                    ++i;
                } else {
                    out += text[i];
                }
            }
            return Value(out);
        }
        }
    }
    if (from == 'D') {
        const Date d = value.date();
        if (to == 'N') {
            int y = 0, m = 0, dd = 0;
            d.ymd(y, m, dd);
            return fitted(d.isEmpty() ? 0.0 : double(y * 10000 + m * 100 + dd), newField);
        }
        if (to == 'L')
            return Value(!d.isEmpty());
        if (isTextType(to))
            return Value(d.isEmpty() ? std::string(8, ' ') : d.toText(false));
    }
    if (from == 'N') {
        const double n = value.number();
        if (to == 'L')
            return Value(n != 0.0);
        if (to == 'N')
            return fitted(n, newField);
        if (isTextType(to))
            return Value(n == 0.0 ? std::string() : numberText(n, oldField.decimals));
        if (to == 'D')
            return Value(Date::fromDtos(numberText(n, oldField.decimals).substr(0, 8)));
    }
    if (from == 'L') {
        const bool b = value.logical();
        if (isTextType(to))
            return Value(std::string(b ? ".T." : ""));
        if (to == 'D')
            return Value(Date());
        if (to == 'N')
            return fitted(b ? 1.0 : 0.0, newField);
    }
    return value;
}

bool NEEDUPD(const std::string& table, const Structure& structure)
{
    TableGuard guard;
    DBSELECTAREA(0);
    try {
        DBOPEN(false, table, {}, true, true);
        const auto& have = area().table().fields();
        bool differs = false;
        for (const FieldDef& want : structure) {
            const FieldInfo* f = nullptr;
            for (const auto& h : have)
                if (sameUpper(h.name, want.name)) {
                    f = &h;
                    break;
                }
            if (!f || f->type != want.type || f->width != want.width || f->decimals != want.decimals) {
                differs = true;
                break;
            }
        }
        DBCLOSE();
        return differs;
    } catch (const VeltError& e) {
        report(e);
    } catch (const Abandon&) {
    }
    return false;
}

bool MODITAB(const std::string& table, const Structure& structure)
{
    const std::string work = directoryPart(table) + kTempDbf;
    const std::string workDbf = tablePath(work);
    TableGuard guard;
    DBSELECTAREA(0);
    try {
        DBGEN(work, structure);
        DbfTable out = DbfTable::open(workDbf, Access::ReadWrite, Share::Exclusive);
        // Exclusive, so nobody appends or edits while the records are copied;
        // it stays open until the converted table has taken its place.
        DBOPEN(true, table, "OLD", false, true);
        WorkArea& old = area();
        const auto& oldFields = old.table().fields();
        // Each wanted field takes the first old field whose name begins with
        // the wanted name ("DESCRIZIO" serves "DESCRIZ").
        std::vector<int> source(structure.size(), -1);
        for (size_t i = 0; i < structure.size(); ++i) {
            const std::string want = UPPER(structure[i].name);
            for (size_t j = 0; j < oldFields.size(); ++j)
                if (UPPER(oldFields[j].name).compare(0, want.size(), want) == 0) {
                    source[i] = int(j);
                    break;
                }
        }
        std::string rec;
        old.scan([&](uint32_t) {
            const char* src = old.buffer();
            if (DbfTable::isDeleted(src))
                return;
            rec = out.blankRecord();
            for (size_t i = 0; i < structure.size(); ++i) {
                if (source[i] < 0)
                    continue;
                const FieldInfo& of = oldFields[size_t(source[i])];
                out.putValue(rec.data(), int(i),
                             CONVDATO(old.table().getValue(src, source[i]), of, out.fields()[i]));
            }
            out.appendRecord(rec.data());
        });
        out.flush();
        out.close();
        // The original files are kept where the user can find them; the
        // index files built on the old table go before the new one comes in.
        const std::vector<std::string> kept = keepOriginals(tablePath(table));
        std::vector<std::string> staleIndexes;
        if (const TableSpec* def = directoryPart(table).empty() ? findTable(table) : nullptr)
            for (const IndexFile& ix : def->indexes)
                staleIndexes.push_back(indexPath(ix.file));
        const bool ok = replaceTableFiles(workDbf, tablePath(table), platform::isSharedInstall(), {}, staleIndexes);
        DBCLOSE("OLD");
        if (ok) {
            convertedTables().push_back(UPPER(fs::lastComponent(table)));
        } else {
            for (const std::string& k : kept)
                fs::removeFile(k);
        }
        return ok;
    } catch (const VeltError& e) {
        // Named after the table: the work file means nothing to the user.
        const bool onWork = e.file() == workDbf || e.file() == fs::replaceExtension(workDbf, kMemoExt);
        report(onWork ? namingTable(e, tablePath(table)) : e);
    } catch (const Abandon&) {
    }
    try {
        fs::removeFile(workDbf);
        fs::removeFile(fs::replaceExtension(workDbf, kMemoExt));
    } catch (const VeltError& e) {
        report(e);
    }
    return false;
}

bool CREATEDB(const std::vector<std::string>& names, const std::vector<Structure>& structures,
              const std::vector<std::vector<std::string>>& indexFiles)
{
    notifier().showWait(kCheckWait);
    bool needMaintenance = false, stoppedTills = false;
    convertedTables().clear();
    try {
        // A restore interrupted after all its files were checked is
        // completed, one that was not is undone; an interrupted maintenance
        // runs again.
        if (recoverRestore(fs::currentDirectory()))
            needMaintenance = true;
        if (maintenanceInterrupted())
            needMaintenance = true;
        // A sale or a load that a till stopped in the middle of is made whole
        // (or undone) first, on the tables as they were when it began.
        recoverIntents();
        // A till that stopped without ending may have cut a commit between
        // its record and its index pages: then every index is checked
        // against its table, not only counted.
        stoppedTills = beginSession();
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string file = tablePath(names[i]);
            recoverTableFiles(file);
            if (!fs::exists(file)) {
                notifier().showWait(kUpdateWait);
                DBGEN(names[i], structures[i]);
                needMaintenance = true;
                continue;  // made with the wanted structure
            }
            if (NETUSED(names[i]))
                continue;
            if (NEEDUPD(names[i], structures[i])) {
                notifier().showWait(kUpdateWait);
                if (!MODITAB(names[i], structures[i])) {
                    notifier().closeWait();
                    return false;
                }
                needMaintenance = true;
            }
        }
        for (const auto& files : indexFiles)
            for (const auto& ix : files)
                if (!fs::exists(indexPath(ix)))
                    needMaintenance = true;
        // An index out of step with its table (a crash, a table saved again
        // by another program) is rebuilt like a missing one; a table another
        // copy has open is left alone, like its structure.
        for (size_t i = 0; i < names.size() && !needMaintenance; ++i)
            if (i < indexFiles.size() && !indexFiles[i].empty() && !NETUSED(names[i]) &&
                !(stoppedTills ? indexesAgree(names[i]) : indexCountsAgree(names[i], indexFiles[i])))
                needMaintenance = true;
        if (stoppedTills && !needMaintenance)
            endStoppedSessions();
    } catch (const VeltError& e) {
        report(e);
        notifier().closeWait();
        return false;
    } catch (const Abandon&) {
        notifier().closeWait();
        return false;
    }
    notifier().closeWait();
    tellConverted();
    if (needMaintenance && MANUTENZIONE(false) && stoppedTills)
        endStoppedSessions();
    return true;
}

bool AGGIORNADATABASE()
{
    std::vector<std::string> names;
    std::vector<Structure> structures;
    std::vector<std::vector<std::string>> indexFiles;
    for (const TableSpec& t : catalogue()) {
        names.push_back(t.name);
        structures.push_back(t.fields);
        std::vector<std::string> files;
        for (const auto& ix : t.indexes)
            files.push_back(ix.file);
        indexFiles.push_back(std::move(files));
    }
    if (CREATEDB(names, structures, indexFiles))
        return true;
    platform::endProgram(1);
    return false;
}

} // namespace velt::data
