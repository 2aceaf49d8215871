// TMULTIGET: binding, display, line breaks, text limit and focus.
#include "ui/mget.h"
#include "util/strfmt.h"

#include "ui/dialog.h"
#include "ui/syscolor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>

#include <algorithm>

namespace velt {

namespace {

// Characters of a widget text as stored: a line break takes two.
int storedLength(const QString& s) { return int(s.size() + s.count(QChar('\n'))); }

// The widget: Tab focus selects the whole text (a click leaves the caret
// where clicked); every insertion from the clipboard or a drop keeps the
// field's limit.
class MultiEdit : public QPlainTextEdit {
public:
    // f_ is the field whose insertLimited receives every paste and drop, so the field's length
    // limit applies to them.
    MultiEdit(TMULTIGET* f, QWidget* parent) : QPlainTextEdit(parent), f_(f) {}

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
            e->reason() == Qt::ShortcutFocusReason || e->reason() == Qt::OtherFocusReason)
            selectAll();
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        // A read-only field or a payload without text inserts nothing; plain text goes through
        // insertLimited, which turns CR breaks into LF and cuts the text to the room left.
        if (isReadOnly() || !source->hasText()) return;
        f_->insertLimited(source->text().toStdString());
    }

private:
    TMULTIGET* f_;
};

} // namespace

// Creates the field, binds it to control id of the dialog and copies the arguments; the dialog's
// ACONTROLS keeps the shared pointer, and the caller gets a raw pointer to the same object.
TMULTIGET* TMULTIGET::REDEFINE(int id, SetGet getset, TDIALOG& dialog, const Args& a, std::source_location where)
{
    auto g = std::shared_ptr<TMULTIGET>(new TMULTIGET());
    g->bind(dialog, id, where);
    g->BSETGET = std::move(getset);
    // A bound variable that does not hold text is replaced with an empty string, so REFRESH and
    // GETTEXT always work on text.
    if (g->BSETGET && !g->VARGET().isText()) g->VARPUT(Value(std::string()));
    g->NCLRTEXT = a.textColour;
    g->NCLRPANE = a.backColour;
    g->OFONT = a.font;
    g->CMSG = a.message;
    g->BWHEN = a.when;
    g->LREADONLY = a.readonly;
    g->CARGO = a.valid;
    g->BCHANGE = a.change;
    // A zero or negative length means no limit: NLIMIT 0 makes room() return -1.
    g->NLIMIT = a.length > 0 ? a.length : 0;
    g->CVARNAME = a.varname;
    g->BGOTFOCUS = a.gotFocus;
    g->BLOSTFOCUS = a.lostFocus;
    dialog.ACONTROLS.push_back(g);
    return g.get();
}

QPlainTextEdit* TMULTIGET::edit() const { return qobject_cast<QPlainTextEdit*>(HWND); }

// Stored text to widget text: CR LF and a lone CR each become one LF, so "a\r\nb\rc" becomes
// "a\nb\nc"; a lone LF is kept as it is.
std::string TMULTIGET::toWidgetText(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Widget text back to stored form: each LF becomes CR LF, so "a\nb" (3 characters) becomes
// "a\r\nb" (4), which is why storedLength counts a break as two.
std::string TMULTIGET::toVarText(const std::string& s)
{
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

std::string TMULTIGET::GETTEXT() const
{
    QPlainTextEdit* e = edit();
    // Without a widget the text is empty.
    return e ? toVarText(e->toPlainText().toStdString()) : std::string();
}

QWidget* TMULTIGET::createWidget(QWidget* parent, const TemplateItem& item)
{
    auto* e = new MultiEdit(this, parent);
    // Tab moves to the next control instead of typing a tab character.
    e->setTabChangesFocus(true);
    // An item without a tab stop takes the focus only by a click.
    e->setFocusPolicy(item.tabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    QPalette pal = e->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        // A negative colour means the default: window text for the text, the system background for
        // the pane.
        pal.setColor(group, QPalette::Text, toQColor(NCLRTEXT >= 0 ? NCLRTEXT : GETSYSCOLOR(syscolor::WINDOWTEXT)));
        pal.setColor(group, QPalette::Base, toQColor(NCLRPANE >= 0 ? NCLRPANE : GETSYSBGCOLOR()));
    }
    e->setPalette(pal);
    // Every text change fires userChanged, including the setPlainText done by REFRESH; the
    // showing_ flag tells the two apart.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { userChanged(); });
    return e;
}

void TMULTIGET::classInit()
{
    QPlainTextEdit* e = edit();
    if (!e) return;
    e->setReadOnly(LREADONLY);
    // Typing and pasting go through the field, which keeps the limit.
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setAcceptDrops(false);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    REFRESH();
}

void TMULTIGET::REFRESH()
{
    QPlainTextEdit* e = edit();
    if (!e) return;
    // showing_ is set around setPlainText so the textChanged it fires does not run BCHANGE.
    showing_ = true;
    e->setPlainText(QString::fromStdString(toWidgetText(VARGET().text())));
    showing_ = false;
}

void TMULTIGET::userChanged()
{
    if (showing_ || !BCHANGE) return;
    TDIALOG* d = dialog();
    // The change block gets the dialog's last key, or 0 when the field has no dialog.
    int key = d ? d->lastKey() : 0;
    runEvent([&] { BCHANGE(key, 0, *this); });
}

// Returns -1 when there is no limit or no widget, else the stored characters still free, counting
// the selection as free because an insertion replaces it. Example: NLIMIT 10, text "ab\ncd" uses
// 6, selection "cd" frees 2, so room is 6.
int TMULTIGET::room() const
{
    QPlainTextEdit* e = edit();
    if (!NLIMIT || !e) return -1;
    // selectedText marks line breaks as U+2029; they are turned into LF so storedLength counts
    // them as two.
    int used = storedLength(e->toPlainText()) - storedLength(e->textCursor().selectedText().replace(QChar(0x2029), QChar('\n')));
    return std::max(0, NLIMIT - used);
}

void TMULTIGET::insertLimited(const std::string& widgetText)
{
    QPlainTextEdit* e = edit();
    if (!e || LREADONLY) return;
    QString t = QString::fromStdString(toWidgetText(widgetText));
    // With a limit, only the longest prefix that fits is kept, an LF costing two. With room 3 and
    // "a\nb": "a" uses 1, the LF brings it to 3, "b" would make 4, so "a\n" is inserted.
    if (int r = room(); r >= 0) {
        QString fit;
        int n = 0;
        for (QChar c : t) {
            int w = c == QChar('\n') ? 2 : 1;
            // The cut is at the first character that does not fit, so an LF needing two with one
            // left ends the insertion even if a later character would fit.
            if (n + w > r) break;
            fit += c;
            n += w;
        }
        t = fit;
    }
    // When nothing fits, the widget is left untouched and no change event fires.
    if (t.isEmpty()) return;
    // insertText replaces the current selection, the part room() counted as free.
    e->textCursor().insertText(t);
    e->ensureCursorVisible();
}

bool TMULTIGET::filterKey(QKeyEvent& e)
{
    if (LREADONLY || !NLIMIT) return false; // the widget refuses or accepts on its own
    // Ctrl or Alt combinations never insert text here.
    bool ctrl = e.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) {
        if (!ctrl) insertLimited("\n");
        // Enter is always consumed: a plain Enter adds one limited line break, and Ctrl or Alt
        // with Enter does nothing in the field.
        return true;
    }
    QString t = e.text();
    // Keys with no printable text, such as arrows or Backspace, go to the widget; they insert
    // nothing, so the limit is not involved.
    if (ctrl || t.isEmpty() || !t.at(0).isPrint()) return false;
    insertLimited(t.toStdString());
    return true;
}

void TMULTIGET::lostFocus(TWINDOW* other)
{
    // The text goes back to the bound variable, in CR LF form, only on leaving the field and
    // before the base class handles the focus loss.
    if (BSETGET && HWND) VARPUT(Value(GETTEXT()));
    TCONTROL::lostFocus(other);
}

void TMULTIGET::refreshIfStale()
{
    if (!HWND) return;
    // Trailing blanks are ignored, so a variable padded with blanks does not make REFRESH replace
    // the text and move the caret.
    if (velt::rtrimmed(VARGET().text()) != velt::rtrimmed(GETTEXT())) REFRESH();
}

} // namespace velt
