// TGET: binding, display, focus and text-to-value.
#include "ui/tget.h"
#include "util/strfmt.h"

#include "ui/dialog.h"
#include "ui/registry.h"
#include "ui/syscolor.h"
#include "util/cp1252.h"

#include <QLineEdit>

namespace velt {

namespace {

// Trims blanks on both ends: rtrimmed first, then leading spaces; an all-blank text gives "".
std::string trim(std::string s)
{
    s = velt::rtrimmed(std::move(s));
    size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

} // namespace

// Creates the field, binds it and stores the arguments; the dialog's ACONTROLS keeps the shared
// pointer and the caller gets a raw one.
TGET* TGET::REDEFINE(int id, SetGet getset, TDIALOG& dialog, const Args& a, std::source_location where)
{
    auto g = std::shared_ptr<TGET>(new TGET());
    g->bind(dialog, id, where);
    g->BSETGET = std::move(getset);
    // Only a nil variable becomes an empty string; numbers, dates and logicals keep their type.
    if (g->BSETGET && g->VARGET().isNil()) g->VARPUT(Value(std::string()));
    g->CPICTURE = a.picture;
    // The date picture is chosen after the nil step, from the variable's type.
    if (g->CPICTURE.empty() && g->VARGET().isDate()) g->CPICTURE = "99/99/9999";
    g->CARGO = a.valid;
    g->NCLRTEXT = a.textColour;
    g->NCLRPANE = a.backColour;
    g->OFONT = a.font;
    // A password field with no font gets Arial 14.
    if (!g->OFONT && a.password) g->OFONT = std::make_shared<TFONT>("Arial", 14);
    g->CMSG = a.message;
    g->BWHEN = a.when;
    g->BCHANGE = a.change;
    g->LREADONLY = a.readonly;
    g->LPASSWORD = a.password;
    g->CVARNAME = a.varname;
    g->BGOTFOCUS = a.gotFocus;
    g->BLOSTFOCUS = a.lostFocus;
    dialog.ACONTROLS.push_back(g);
    return g.get();
}

QLineEdit* TGET::edit() const { return qobject_cast<QLineEdit*>(HWND); }

std::string TGET::GETTEXT() const
{
    QLineEdit* e = edit();
    return e ? e->text().toStdString() : std::string();
}

QWidget* TGET::createWidget(QWidget* parent, const TemplateItem& item)
{
    TemplateItem single = item;
    // The multiline style is removed as well, so makeItemWidget makes a QLineEdit, which the cast
    // below relies on.
    single.className = "EDIT"; // a dialog built in code gives items without a class
    single.style &= ~tplstyle::EditMultiline;
    QWidget* w = makeItemWidget(parent, single);
    auto* e = qobject_cast<QLineEdit*>(w);
    // The colours of an enabled field; a disabled one keeps the greyed look.
    // A read-only field shows on the dialog's face, so it does not look
    // like a place to type.
    const int pane = NCLRPANE >= 0 ? NCLRPANE : LREADONLY ? GETSYSCOLOR(syscolor::BTNFACE) : GETSYSBGCOLOR();
    QPalette pal = e->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Text, toQColor(NCLRTEXT >= 0 ? NCLRTEXT : GETSYSCOLOR(syscolor::WINDOWTEXT)));
        pal.setColor(group, QPalette::Base, toQColor(pane));
    }
    e->setPalette(pal);
    return w;
}

void TGET::classInit()
{
    QLineEdit* e = edit();
    if (!e) return;
    e->setReadOnly(LREADONLY);
    // Nothing to do in a read-only field: the focus and the selection stay
    // where the user can act.
    if (LREADONLY) e->setFocusPolicy(Qt::NoFocus);
    if (LPASSWORD) e->setEchoMode(QLineEdit::Password);
    // Every change goes through the editor, which keeps the text limit.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setAcceptDrops(false);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The widget is emptied before the editor's text is copied out.
    e->clear();
    // The editor takes the variable, the picture and the flags, and copyOut puts its text and
    // caret into the widget.
    ed_.bind(VARGET(), Picture(CPICTURE), LREADONLY, LPASSWORD);
    copyOut();
}

// Widget state into the editor: text, caret and selection; no selection (start -1) is passed as
// start 0, length 0.
void TGET::copyIn() const
{
    QLineEdit* e = edit();
    if (!e) return;
    int start = e->selectionStart();
    int len = e->selectionLength();
    ed_.setState(e->text().toStdString(), size_t(e->cursorPosition()), start < 0 ? 0 : size_t(start),
                 start < 0 ? 0 : size_t(len));
}

// Editor state into the widget; the text is set only when it differs.
void TGET::copyOut() const
{
    QLineEdit* e = edit();
    if (!e) return;
    QString t = QString::fromStdString(ed_.text());
    if (e->text() != t) e->setText(t);
    int start = int(ed_.selectionStart()), len = int(ed_.selectionLength()), cur = int(ed_.cursor());
    if (len > 0) {
        // A caret at the selection's start is kept by selecting backwards: start 2, length 3,
        // caret 2 gives setSelection(5, -3).
        if (cur == start) e->setSelection(start + len, -len);
        else e->setSelection(start, len);
    } else {
        e->setCursorPosition(cur);
    }
}

bool TGET::invalidDateText(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c != '/') digits += c;
    // A date text of only slashes and blanks is an empty date, not an invalid one: "  /  /    "
    // gives false.
    if (trim(digits).empty()) return false;
    bool ok = true;
    Date::fromText(text, &ok);
    return !ok;
}

void TGET::REFRESH()
{
    if (!edit()) return;
    // copyIn first, so the editor has the widget's caret and selection before show rewrites the
    // text.
    copyIn();
    ed_.show(VARGET());
    copyOut();
}

Value TGET::textValue() const
{
    copyIn();
    Value v = VARGET();
    // Asterisks are no number the user typed (they cannot be typed).
    if (v.isNumber() && isOverflowText(trim(ed_.text()))) return v;
    return ed_.value(v);
}

void TGET::gotFocus(TWINDOW* other)
{
    // beginEdit comes first, so the show below uses the picture as it is while editing.
    ed_.beginEdit();
    TCONTROL::gotFocus(other);
    if (!edit()) return;
    copyIn();
    ed_.show(VARGET());
    ed_.selectAll();
    copyOut();
}

void TGET::lostFocus(TWINDOW* other)
{
    // The value is written before the base class runs its lost-focus work, so that work sees it;
    // endEdit and REFRESH then show it with the full picture.
    if (BSETGET && HWND) VARPUT(textValue());
    TCONTROL::lostFocus(other);
    ed_.endEdit();
    REFRESH();
}

std::optional<std::string> TGET::checkFailure() const
{
    Value v = VARGET();
    copyIn();
    return ed_.confirmFailure(v);
}

void TGET::refreshIfStale()
{
    if (!HWND) return;
    Value v = VARGET();
    std::string shown = GETTEXT(), expected;
    switch (v.type()) {
    // A number is expected as TRANSFORM gives it with the picture in use.
    case ValueType::Number: expected = TRANSFORM(v, ed_.picture()); break;
    case ValueType::Date:
        // An invalid date is left as typed and not refreshed away.
        if (invalidDateText(shown)) return;
        // An empty date is expected as 8 blanks, which rtrimmed makes equal to a blank field.
        expected = v.date().isEmpty() ? std::string(8, ' ') : v.date().toText();
        break;
    default: expected = v.text(); break;
    }
    // Trailing blanks are ignored on both sides.
    if (velt::rtrimmed(expected) != velt::rtrimmed(shown)) REFRESH();
}

bool TGET::filterKey(QKeyEvent& e) { return TGET_EDITKEY(*this, e); }

TGET* COUNTGET(int id, SetGet var, TDIALOG& dialog, const std::string& varname, ChangeBlock change,
               std::source_location where)
{
    return TGET::REDEFINE(id, std::move(var), dialog,
                          {.picture = "999",
                           .valid = [](TCONTROL& c) { return static_cast<TGET&>(c).textValue().number() > 0; },
                           .change = std::move(change),
                           .varname = varname},
                          where);
}

} // namespace velt
