// TCOMBOBOX: filling, picking, REFRESH / SET and the list operations.
#include "ui/combobox.h"
#include "util/strfmt.h"

#include "ui/dialog.h"
#include "ui/registry.h"
#include "ui/syscolor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace velt {

// a.valid becomes CARGO, the control's valid callback, which runs only on confirm. A bound
// variable that does not hold text is reset to an empty string, so fill() and refreshIfStale() can
// always read text from it. The dialog's ACONTROLS holds the shared_ptr, and the returned raw
// pointer stays valid only while the dialog keeps the control.
TCOMBOBOX* TCOMBOBOX::REDEFINE(int id, SetGet getset, TDIALOG& dialog, const Args& a, std::source_location where)
{
    auto c = std::shared_ptr<TCOMBOBOX>(new TCOMBOBOX());
    c->bind(dialog, id, where);
    c->BSETGET = std::move(getset);
    if (c->BSETGET && !c->VARGET().isText()) c->VARPUT(Value(std::string()));
    c->AITEMS = a.items;
    c->CARGO = a.valid;
    c->BCHANGE = a.change;
    c->NCLRTEXT = a.textColour;
    c->NCLRPANE = a.backColour;
    c->CMSG = a.message;
    c->BWHEN = a.when;
    c->CPICTURE = a.picture;
    c->BEDITCHANGE = a.editChange;
    c->NLIMIT = a.length;
    c->CVARNAME = a.varname;
    c->BCLOSEUP = a.closeUp;
    dialog.ACONTROLS.push_back(c);
    return c.get();
}

QComboBox* TCOMBOBOX::combo() const { return qobject_cast<QComboBox*>(HWND); }

// The same colours go into the Active and Inactive groups, so the box looks the same whether or
// not its dialog is active. A negative NCLRTEXT or NCLRPANE selects the system colour.
QWidget* TCOMBOBOX::createWidget(QWidget* parent, const TemplateItem& item)
{
    QWidget* w = makeItemWidget(parent, item);
    auto* cb = qobject_cast<QComboBox*>(w);
    cb->setEditable(false);
    cb->setMaxVisibleItems(12);
    QPalette pal = cb->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        QColor text = toQColor(NCLRTEXT >= 0 ? NCLRTEXT : GETSYSCOLOR(syscolor::WINDOWTEXT));
        QColor back = toQColor(NCLRPANE >= 0 ? NCLRPANE : GETSYSBGCOLOR());
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Button, back);
    }
    cb->setPalette(pal);
    // activated fires only when the user makes a choice. Qt's 0-based index becomes the 1-based
    // position that pick() expects, and the control is looked up through its widget when the
    // signal arrives.
    QObject::connect(cb, &QComboBox::activated, cb, [cb](int index) {
        if (auto* self = dynamic_cast<TCOMBOBOX*>(windowFromHandle(cb))) runEvent([&] { self->pick(index + 1); });
    });
    return w;
}

void TCOMBOBOX::classInit()
{
    if (QComboBox* cb = combo()) {
        // The template gives the height of the open list; the box itself
        // keeps its natural height.
        QRect g = cb->geometry();
        // Only the height is replaced; position and width stay as the template set them.
        cb->setGeometry(g.x(), g.y(), g.width(), cb->sizeHint().height());
        syncGeometry();
    }
    fill();
}

// Entries are compared after right-trimming, so "ABC  " matches "ABC". Returns the 0-based index
// of the first match, or -1 if there is none.
int TCOMBOBOX::indexOf(const std::string& text) const
{
    std::string t = velt::rtrimmed(text);
    for (size_t i = 0; i < AITEMS.size(); ++i)
        if (velt::rtrimmed(AITEMS[i]) == t) return int(i);
    return -1;
}

// The value is first cut to NLIMIT: with NLIMIT 3, "ABCDE" becomes "ABC". If the list lacks it,
// the value is put at the front, trimmed, so the variable's value is always one of the entries and
// shown_ is its index.
void TCOMBOBOX::fill()
{
    std::string v = VARGET().text();
    if (NLIMIT > 0 && v.size() > size_t(NLIMIT)) v.resize(size_t(NLIMIT));
    if (indexOf(v) < 0) AITEMS.insert(AITEMS.begin(), velt::rtrimmed(v));
    showItems();
    shown_ = indexOf(v);
    if (QComboBox* cb = combo()) cb->setCurrentIndex(shown_);
}

void TCOMBOBOX::showItems()
{
    QComboBox* cb = combo();
    if (!cb) return;
    // The box is cleared and rebuilt with signals blocked.
    QSignalBlocker block(cb);
    cb->clear();
    for (const std::string& s : AITEMS) cb->addItem(QString::fromStdString(s));
}

void TCOMBOBOX::SETITEMS(const std::vector<std::string>& list)
{
    AITEMS = list;
    fill();
}

// Text not yet in the list is added at position 1. Neither the bound variable nor BCHANGE is
// touched; only the shown entry changes.
void TCOMBOBOX::SET(const std::string& text)
{
    int i = indexOf(text);
    if (i < 0) {
        AITEMS.insert(AITEMS.begin(), velt::rtrimmed(text));
        if (QComboBox* cb = combo()) {
            QSignalBlocker block(cb);
            cb->insertItem(0, QString::fromStdString(AITEMS.front()));
        }
        i = 0;
    }
    shown_ = i;
    if (QComboBox* cb = combo()) {
        QSignalBlocker block(cb);
        cb->setCurrentIndex(i);
    }
}

void TCOMBOBOX::REFRESH() { SET(VARGET().text()); }

// position is 1-based; out-of-range values are ignored. Only the display moves; the variable is
// not written.
void TCOMBOBOX::SELECT(int position)
{
    if (position < 1 || size_t(position) > AITEMS.size()) return;
    shown_ = position - 1;
    if (QComboBox* cb = combo()) {
        QSignalBlocker block(cb);
        cb->setCurrentIndex(shown_);
    }
}

void TCOMBOBOX::MODIFY(const std::string& text, int position)
{
    if (position < 1 || size_t(position) > AITEMS.size()) return;
    AITEMS[size_t(position) - 1] = text;
    if (QComboBox* cb = combo()) cb->setItemText(position - 1, QString::fromStdString(text));
}

// The position is clamped: below 1 inserts at the front, and past the end appends (5 items,
// position 9 gives index 5). shown_ moves with its entry when the insert lands at or before it.
void TCOMBOBOX::INSERT(const std::string& text, int position)
{
    size_t at = position < 1 ? 0 : std::min(size_t(position) - 1, AITEMS.size());
    AITEMS.insert(AITEMS.begin() + long(at), text);
    if (shown_ >= int(at)) ++shown_;
    if (QComboBox* cb = combo()) {
        QSignalBlocker block(cb);
        cb->insertItem(int(at), QString::fromStdString(text));
    }
}

// Reads the widget's text while it exists; otherwise it falls back to AITEMS[shown_], or empty
// when nothing is shown.
std::string TCOMBOBOX::GETTEXT() const
{
    if (QComboBox* cb = combo()) return cb->currentText().toStdString();
    return shown_ >= 0 && size_t(shown_) < AITEMS.size() ? AITEMS[size_t(shown_)] : std::string();
}

// The result is 1-based, so 0 means no entry is shown.
int TCOMBOBOX::position() const
{
    if (QComboBox* cb = combo()) return cb->currentIndex() + 1;
    return shown_ + 1;
}

// The user-choice path. It validates the 1-based position, moves the display, writes the entry's
// trimmed text to the bound variable and then calls BCHANGE.
void TCOMBOBOX::pick(int position)
{
    if (position < 1 || size_t(position) > AITEMS.size()) return;
    // Choosing the entry already shown changes nothing.
    if (position - 1 == shown_) return;
    SELECT(position);
    VARPUT(Value(GETTEXT()));
    VARPUT(Value(velt::rtrimmed(AITEMS[size_t(position) - 1])));
    if (BCHANGE) BCHANGE(*this, VARGET());
}

// Type-to-select. The search starts after the shown entry and wraps around. With "Alfa", "Beta"
// and "Bravo" and "Beta" shown, typing b picks "Bravo", and typing b again picks "Beta". Any
// printable non-space key returns true even when nothing matches, so the widget's own search never
// runs.
bool TCOMBOBOX::filterKey(QKeyEvent& e)
{
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    QString t = e.text();
    if (t.size() != 1 || !t[0].isPrint() || t[0] == QChar(' ') || AITEMS.empty()) return false;
    QString letter = t.toUpper();
    size_t n = AITEMS.size();
    size_t from = shown_ < 0 ? 0 : size_t(shown_) + 1;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (from + k) % n;
        if (QString::fromStdString(AITEMS[i]).toUpper().startsWith(letter)) {
            pick(int(i) + 1);
            break;
        }
    }
    return true;
}

void TCOMBOBOX::beforeCheck()
{
    // Runs before the confirm checks, so they see the shown text (trimmed) in the variable.
    if (HWND && BSETGET) VARPUT(Value(velt::rtrimmed(GETTEXT())));
}

void TCOMBOBOX::refreshIfStale()
{
    // A focused box is skipped, so a choice the user is making is not overwritten. The comparison
    // ignores trailing spaces on both sides.
    if (!HWND || LFOCUSED) return;
    if (velt::rtrimmed(VARGET().text()) != velt::rtrimmed(GETTEXT())) REFRESH();
}

} // namespace velt
