/*
 * Sorts errors into the response the user gets and carries it out. decide maps a VeltError to one
 * of four rows by checking its OS, sub and general codes in a fixed order. DEFERROR then acts on
 * that row: it shows a message and abandons the command, lets the work continue, records a soft
 * failure in the NETERR flag, or offers an email report and ends the program. RECOVER and
 * guardEvent wrap a body around this handling. RECOVER turns each handled failure into false,
 * while guardEvent hands the resulting exception back as an exception_ptr.
 */
#include "ui/errorsys.h"

#include "platform/fs.h"
#include "platform/msgboxes.h"
#include "platform/process_exit.h"
#include "platform/shellopen.h"
#include "ui/popmsg.h"
#include "util/strfmt.h"

namespace velt {

namespace {

// A function-local static, so there is one flag per process; the two NETERR overloads read and set
// it, and nothing here clears it.
bool& netErr()
{
    static bool f = false;
    return f;
}

// Message shows its text and abandons the command, Continue lets the work go on, SoftFail sets
// NETERR, and Report offers the mailed report and ends the program.
enum class Row { Message, Continue, SoftFail, Report };

struct Decision {
    Row row;
    std::string message; // for Row::Message
};

// The file as the user finds it: one of the data directory by its bare name
// in capitals, as the data layer names every file it makes; any other by its
// path as given (a case-sensitive disk has no upper-cased copy of it).
std::string shownFile(const std::string& file)
{
    const std::string shown = platform::fs::shownName(file);
    return shown.find('/') == std::string::npos ? UPPER(shown) : shown;
}

// The first matching test wins, so an error with subcode DiskFull and OS code AccessDenied gives
// the disk-space message. With softOk false, the two soft cases fall through to Report.
Decision decide(const VeltError& e, bool softOk)
{
    const std::string FILE = shownFile(e.file());
    namespace os = oscode;
    const int osc = e.osCode(), sub = e.subCode(), gen = e.genCode();
    auto msg = [](std::string m) { return Decision{Row::Message, std::move(m)}; };
    if (osc == os::NotReady) return msg("Disco " + FILE + " non pronto.");
    if (osc == os::BadMedium || osc == 31) return msg("Disco " + FILE + " non formattato.");
    if (osc == os::WriteProtected) return msg("Disco " + FILE + " protetto da scrittura.");
    if (osc == os::DirectoryFull) return msg("Directory " + FILE + " piena.");
    if (sub == subcode::DiskFull) return msg("Spazio sul disco " + FILE + " insufficiente.");
    if (osc == os::AccessDenied) return msg("Impossibile accedere al file " + FILE + ".");
    if (osc == os::PathNotFound) return msg("Percorso " + FILE + " non trovato.");
    if (osc == os::FileNotFound) return msg("Impossibile aprire il file " + FILE + ".");
    if (sub == subcode::Corrupted || gen == gencode::Corrupted) return msg("Il file " + FILE + " risulta corrotto.");
    if (gen == gencode::Report) return msg(errorReportText(e));
    if (gen == gencode::ZeroDivide) return {Row::Continue, {}};
    if (softOk && gen == gencode::OpenFailed && osc == os::SharingViolation) return {Row::SoftFail, {}};
    if (softOk && gen == gencode::AppendLock) return {Row::SoftFail, {}};
    return {Row::Report, {}};
}

// "velt::ErrorAction velt::TDIALOG::ACTIVATE(int)" -> "TDIALOG::ACTIVATE"
std::string routineName(const char* signature)
{
    std::string s = signature ? signature : "";
    size_t paren = s.find('(');
    if (paren == std::string::npos) paren = s.size();
    // Counts angle brackets while scanning backwards from the parenthesis, so a space inside
    // template arguments of the name, as in "f<a, b>", does not cut it.
    int depth = 0;
    size_t start = 0;
    for (size_t i = paren; i-- > 0;) {
        char c = s[i];
        if (c == '>') ++depth;
        else if (c == '<') --depth;
        else if (c == ' ' && depth == 0) {
            start = i + 1;
            break;
        }
    }
    std::string name = s.substr(start, paren - start);
    for (const char* ns : {"velt::", "{anonymous}::"})
        while (name.rfind(ns, 0) == 0) name.erase(0, std::string(ns).size());
    return name.empty() ? "???" : name;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // p moves past the inserted text, so a replacement that contains the searched text, as "%" to
    // "%25", is not replaced again.
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
}

// Characters that would end or garble the body of the address: "%" would
// start a false escape and "#" would cut the body off.
std::string escapeForMail(std::string s)
{
    // "%" goes first; otherwise the "%" of "%26" and "%23" would itself become "%25".
    replaceAll(s, "%", "%25");
    replaceAll(s, "&", "%26");
    replaceAll(s, "#", "%23");
    return s;
}

[[noreturn]] void reportAndEnd(const std::string& report)
{
    runBeforeErrorMessageHook();
    // Only a logical true answer opens the mail address; either way the program then ends with
    // exit code 1.
    Value ok = POPMSG(report + ";;Inviare rapporto di errore via email?", 2);
    if (ok.logical()) platform::shell().open(errorMailAddress(report, platform::programPath()));
    platform::endProgram(1);
    // Only a test's program end comes back here: unwind the command.
    throw Abandon{};
}

} // namespace

bool NETERR() { return netErr(); }
void NETERR(bool flag) { netErr() = flag; }

std::string errorMessage(const VeltError& e)
{
    // softOk is true, so sharing and append-lock failures give an empty string; any row other than
    // Message does too.
    Decision d = decide(e, true);
    return d.row == Row::Message ? d.message : std::string();
}

std::string errorReportText(const VeltError& e)
{
    // For example, a severe error of subsystem X, subcode 5, description "bad", file "A.DBF" reads
    // "Error X/5  bad: A.DBF;Function: ...  Line: ...".
    std::string t = e.severe() ? "Error " : "Warning ";
    t += e.subsystem().empty() ? "???" : e.subsystem();
    t += "/";
    t += e.subCode() ? std::to_string(e.subCode()) : "???";
    if (!e.description().empty()) t += "  " + e.description();
    // The file takes precedence; the operation is shown only when there is no file.
    if (!e.file().empty()) t += ": " + e.file();
    else if (!e.operation().empty()) t += ": " + e.operation();
    t += ";Function: " + routineName(e.where().function_name()) + "  Line: " + std::to_string(e.where().line());
    return t;
}

std::string errorMailAddress(const std::string& reportText, const std::string& programPath)
{
    std::string body = escapeForMail(reportText);
    // Done after escaping; otherwise the "%" of each "%0d%0a" would become "%25". Each ";" becomes
    // a CR LF line break in the mail body.
    replaceAll(body, ";", "%0d%0a");
    return "mailto:?subject=Rapporto di errore&body=Applicazione: " + escapeForMail(programPath) + "%0d%0a%0d%0a" + body;
}

// The Message row never returns (it throws Abandon), and neither does Report.
ErrorAction DEFERROR(const VeltError& e, bool softOk)
{
    Decision d = decide(e, softOk);
    switch (d.row) {
    case Row::Message:
        runBeforeErrorMessageHook();
        POPMSG(d.message, 1);
        throw Abandon{};
    case Row::Continue: return ErrorAction::Continue;
    case Row::SoftFail: NETERR(true); return ErrorAction::SoftFail;
    case Row::Report: break;
    }
    reportAndEnd(errorReportText(e));
}

void DEFERROR(const std::exception& e, std::source_location where)
{
    if (auto* v = dynamic_cast<const VeltError*>(&e)) {
        DEFERROR(*v);
        throw Abandon{}; // it let the work go on, but that work has already unwound
    }
    // Any other exception becomes a severe VeltError of subsystem "VELT" with its what() text and
    // the caller's location, and is always reported.
    reportAndEnd(errorReportText(VeltError(e.what(), {}, {}, {}, "VELT", true, where)));
}

bool RECOVER(const std::function<void()>& body, std::source_location where)
{
    // ScriptError passes through untouched. Every other failure ends in false, including the
    // Abandon that DEFERROR or reportAndEnd throw, which is caught here.
    try {
        body();
        return true;
    } catch (const platform::ScriptError&) {
        throw;
    } catch (const Abandon&) {
        return false;
    } catch (const VeltError& e) {
        try {
            DEFERROR(e);
        } catch (const Abandon&) {
        }
        return false;
    } catch (const std::exception& e) {
        try {
            DEFERROR(e, where);
        } catch (const Abandon&) {
        }
        return false;
    } catch (...) {
        try {
            reportAndEnd(errorReportText(VeltError("unknown exception", {}, {}, {}, "VELT", true, where)));
        } catch (const Abandon&) {
        }
        return false;
    }
}

// Returns nullptr when the body finishes or DEFERROR lets the work continue. Otherwise it returns
// the exception, including an Abandon thrown by DEFERROR, so it can be carried out of the event
// and thrown again.
std::exception_ptr guardEvent(const std::function<void()>& body)
{
    try {
        body();
        return nullptr;
    } catch (const platform::ScriptError&) {
        return std::current_exception();
    } catch (const VeltError& e) {
        try {
            DEFERROR(e);
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace velt
