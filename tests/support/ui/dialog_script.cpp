// The scripted-dialog harness.
#include "support/ui/dialog_script.h"

#include "ui/button.h"
#include "ui/registry.h"
#include "ui/say.h"
#include "ui/tget.h"
#include "util/strfmt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace velt::test {

// The lambda runs once per process, so every caller shares the same application.
QApplication& uiApp()
{
    static QApplication* app = [] {
        // A test that made its own application keeps it.
        if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
        // Offscreen is used only when the environment does not already choose a platform.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals.
        static int argc = 1;
        static char name[] = "velt-test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv); // lives until the program ends
    }();
    return *app;
}

std::string testTemplatesDir()
{
    if (const char* src = std::getenv("VELT_TEST_SRC"); src && *src) return std::string(src) + "/ui/templates";
    std::string here = __FILE__; // .../tests/support/ui/dialog_script.cpp
    // Cuts the last three path parts: /src/tests/support/ui/dialog_script.cpp becomes /src/tests.
    for (int i = 0; i < 3; ++i) here.erase(here.rfind('/'));
    return here + "/ui/templates";
}

namespace {

// Set by the UiScript constructor and cleared by its destructor; the dialog-shown hook hands each
// dialog to it.
UiScript* g_script = nullptr;

// Before each message box goes to the inner boxes, grabs the innermost dialog's window, or stores
// a null image when there is none, so grabs_[i] always matches messages()[i].
class GrabbingBoxes : public platform::MessageBoxes {
public:
    GrabbingBoxes(platform::MessageBoxes* inner, std::vector<QImage>* grabs) : inner_(inner), grabs_(grabs) {}
    platform::MsgButton show(const platform::MessageBoxRequest& r) override
    {
        TDIALOG* d = TDIALOG::innermost();
        grabs_->push_back(d && d->HWND ? d->HWND->grab().toImage() : QImage());
        return inner_->show(r);
    }

private:
    platform::MessageBoxes* inner_;
    std::vector<QImage>* grabs_;
};

// A missing id records a failure and returns null; callers then skip their action.
TCONTROL* findControl(TDIALOG& d, int id)
{
    TCONTROL* c = ITEM(d, id);
    if (!c) ADD_FAILURE() << "no control " << id << " in dialog \"" << d.CCAPTION << "\"";
    return c;
}

TCONTROL* findControl(TDIALOG& d, const std::string& varname)
{
    for (const auto& c : d.ACONTROLS)
        if (c->CVARNAME == varname) return c.get();
    ADD_FAILURE() << "no control named " << varname << " in dialog \"" << d.CCAPTION << "\"";
    return nullptr;
}

// For Latin-1 characters the upper-case code equals Qt's key code ('a' gives Key_A); others get
// Key_unknown, while the typed text still carries the character.
Qt::Key keyOfChar(QChar ch)
{
    QChar u = ch.toUpper();
    if (u.unicode() < 0x100) return Qt::Key(u.unicode());
    return Qt::Key_unknown;
}

// Each character goes to whatever has the focus at that moment, so when the focus moves mid-text
// the rest lands in the new control; `w` is used only when nothing has the focus.
void typeInto(QWidget* w, const std::string& text)
{
    for (QChar ch : QString::fromStdString(text)) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::sendKeyEvent(QTest::Click, target, keyOfChar(ch), QString(ch), Qt::NoModifier);
    }
}

// Gives the widget the focus with the Tab reason, then calls takeFocus when the control's own flag
// is still unset, so its focus handling runs even when the widget already had Qt's focus.
void focusAsTab(TCONTROL* c)
{
    if (!c || !c->HWND) return;
    if (!c->HWND->isEnabled()) {
        ADD_FAILURE() << "control " << c->NID << " is disabled";
        return;
    }
    if (QApplication::focusWidget() != c->HWND) c->HWND->setFocus(Qt::TabFocusReason);
    if (!c->LFOCUSED) c->takeFocus();
}

struct KeyName {
    const char* name;
    Qt::Key key;
};
const KeyName kKeys[] = {
    {"Tab", Qt::Key_Tab},       {"Enter", Qt::Key_Return}, {"Esc", Qt::Key_Escape},   {"Space", Qt::Key_Space},
    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},    {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right},
    {"Home", Qt::Key_Home},     {"End", Qt::Key_End},      {"Delete", Qt::Key_Delete}, {"Backspace", Qt::Key_Backspace},
    {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
};

// Strips Shift+, Ctrl+ and Alt+ prefixes in any order, then takes a key name from the table, an
// F-number or a single character.
void pressKey(const std::string& keyText)
{
    Qt::KeyboardModifiers mods;
    std::string rest = keyText;
    for (;;) {
        if (rest.rfind("Shift+", 0) == 0) { mods |= Qt::ShiftModifier; rest.erase(0, 6); }
        else if (rest.rfind("Ctrl+", 0) == 0) { mods |= Qt::ControlModifier; rest.erase(0, 5); }
        else if (rest.rfind("Alt+", 0) == 0) { mods |= Qt::AltModifier; rest.erase(0, 4); }
        else break;
    }
    Qt::Key key = Qt::Key_unknown;
    QString text;
    for (const KeyName& k : kKeys)
        if (rest == k.name) key = k.key;
    // "F5" gives Key_F1 + 5 - 1, which is Key_F5.
    if (key == Qt::Key_unknown && rest.size() >= 2 && rest[0] == 'F') key = Qt::Key(Qt::Key_F1 + std::atoi(rest.c_str() + 1) - 1);
    if (key == Qt::Key_unknown && rest.size() == 1) {
        QChar ch = QChar::fromLatin1(rest[0]);
        key = keyOfChar(ch);
        // With Ctrl the text is the control character: 'V' is 0x56, and 0x56 & 0x1F gives 0x16;
        // with Alt the plain character is put back on the next line.
        text = (mods & (Qt::ControlModifier | Qt::AltModifier)) ? QString(QChar(ch.toUpper().unicode() & 0x1F))
                                                               : QString(ch);
        if (mods & Qt::AltModifier) text = QString(ch);
    }
    // These keys carry the text a terminal would send; Shift+Tab becomes Backtab with empty text.
    if (key == Qt::Key_Return) text = "\r";
    if (key == Qt::Key_Escape) text = QString(QChar(27));
    if (key == Qt::Key_Tab && !(mods & Qt::ShiftModifier)) text = "\t";
    if (key == Qt::Key_Space) text = " ";
    if (key == Qt::Key_Backspace) text = "\b";
    if (key == Qt::Key_Tab && (mods & Qt::ShiftModifier)) key = Qt::Key_Backtab;
    if (key == Qt::Key_unknown) {
        ADD_FAILURE() << "unknown key " << keyText;
        return;
    }
    // The key goes to the focus widget, or to the active window when nothing has the focus.
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    if (!target) {
        ADD_FAILURE() << "no window to press " << keyText << " in";
        return;
    }
    QTest::sendKeyEvent(QTest::Click, target, key, text, mods);
}

} // namespace

// ---- DialogShot ----------------------------------------------------------------

const ControlShot& DialogShot::at(int id) const
{
    for (const ControlShot& c : controls)
        if (c.id == id) return c;
    ADD_FAILURE() << "snapshot has no control " << id;
    // A static empty shot keeps the returned reference valid after the failure has been recorded.
    static ControlShot none;
    return none;
}

DialogShot UiScript::shoot(TDIALOG& d)
{
    DialogShot s;
    s.title = d.HWND ? d.HWND->windowTitle().toStdString() : d.CCAPTION;
    // focusId is set only when the focus widget is a control of this dialog; focus on the dialog
    // itself or elsewhere leaves it 0.
    if (TWINDOW* f = windowOf(QApplication::focusWidget()); f && f != &d)
        if (auto* c = dynamic_cast<TCONTROL*>(f); c && c->dialog() == &d) s.focusId = c->NID;
    for (const auto& c : d.ACONTROLS) {
        ControlShot cs;
        cs.id = c->NID;
        cs.varname = c->CVARNAME;
        cs.cls = c->className();
        cs.enabled = c->HWND && c->HWND->isEnabled();
        cs.visible = c->HWND && c->HWND->isVisible();
        // Text source by kind: the edit text of a TGET, the label of a TSAY, the caption of a Qt
        // button, and the control's caption for anything else.
        if (auto* g = dynamic_cast<TGET*>(c.get())) cs.text = g->GETTEXT();
        else if (auto* l = dynamic_cast<TSAY*>(c.get())) cs.text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c->HWND)) cs.text = b->text().toStdString();
        else cs.text = c->CCAPTION;
        s.controls.push_back(cs);
    }
    return s;
}

// ---- DialogActions ----------------------------------------------------------------

DialogActions& DialogActions::type(int id, const std::string& text)
{
    // The id and the text are captured by value because the step runs later, once the dialog has
    // been shown.
    return then([id, text](TDIALOG& d) {
        TCONTROL* c = findControl(d, id);
        focusAsTab(c);
        if (c && c->HWND) typeInto(c->HWND, text);
    });
}

DialogActions& DialogActions::type(const std::string& varname, const std::string& text)
{
    return then([varname, text](TDIALOG& d) {
        TCONTROL* c = findControl(d, varname);
        focusAsTab(c);
        if (c && c->HWND) typeInto(c->HWND, text);
    });
}

DialogActions& DialogActions::typeHere(const std::string& text)
{
    return then([text](TDIALOG& d) { typeInto(d.HWND, text); });
}

DialogActions& DialogActions::key(const std::string& keys)
{
    // Keys are split on blanks and pressed in order, each as a full press and release.
    return then([keys](TDIALOG&) {
        std::istringstream in(keys);
        std::string k;
        while (in >> k) pressKey(k);
    });
}

DialogActions& DialogActions::click(int id)
{
    return then([id](TDIALOG& d) {
        TCONTROL* c = findControl(d, id);
        if (!c || !c->HWND) return;
        QWidget* w = c->HWND;
        // Clicks the centre of the widget with the left button, without modifiers.
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    });
}

DialogActions& DialogActions::snapshot()
{
    // The owner is captured so the snapshot goes into its shots, in the order the snapshot steps
    // run across dialogs.
    UiScript* owner = owner_;
    return then([owner](TDIALOG& d) { owner->shots_.push_back(UiScript::shoot(d)); });
}

DialogActions& DialogActions::then(Step step)
{
    // Returns *this so steps can be chained.
    steps_.push_back(std::move(step));
    return *this;
}

// ---- UiScript ----------------------------------------------------------------

UiScript::UiScript()
{
    uiApp();
    addTemplateDirectory(testTemplatesDir());
    // Message boxes pass through the grabbing wrapper to the scripted boxes; the previous service
    // is restored in the destructor.
    previousBoxes_ = platform::setMessageBoxes(std::make_unique<GrabbingBoxes>(&services_.boxes(), &grabs_));
    g_script = this;
    TDIALOG::setShownHook([](TDIALOG& d) {
        if (g_script) g_script->run(d);
    });
}

UiScript::~UiScript()
{
    TDIALOG::setShownHook(nullptr);
    g_script = nullptr;
    platform::setMessageBoxes(std::move(previousBoxes_));
    clearTemplateDirectories();
    // Scripts left over mean fewer dialogs opened than were scripted.
    if (!scripts_.empty()) ADD_FAILURE() << scripts_.size() << " scripted dialog(s) never opened";
}

DialogActions& UiScript::next()
{
    // Each script lives on the heap, so the reference returned stays valid while more scripts are
    // queued.
    scripts_.push_back(std::make_unique<DialogActions>());
    scripts_.back()->owner_ = this;
    return *scripts_.back();
}

const std::vector<platform::MessageBoxRequest>& UiScript::messages() const { return services_.boxes().shown(); }

void UiScript::run(TDIALOG& d)
{
    // Every shown dialog is counted, scripted or not.
    ++shown_;
    if (scripts_.empty()) {
        ADD_FAILURE() << "dialog \"" << d.CCAPTION << "\" opened without a script";
        d.forceEnd();
        return;
    }
    // Scripts are taken first in, first out, in dialog opening order.
    std::unique_ptr<DialogActions> script = std::move(scripts_.front());
    scripts_.pop_front();

    // The offscreen platform activates a shown window; type only once it has.
    QElapsedTimer t;
    t.start();
    // Waits up to 3000 ms for activation, handling events in 5 ms slices.
    while (d.HWND && QApplication::activeWindow() != d.HWND && t.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // When the dialog has no window or has already ended, its script is used up without running
    // and without a failure.
    if (!d.HWND || d.ended()) return;
    if (QApplication::activeWindow() != d.HWND) ADD_FAILURE() << "dialog \"" << d.CCAPTION << "\" never became active";

    // Before each step the dialog is checked for having ended, and events are handled after it, so
    // the next step sees its effects such as focus moves or closing.
    for (size_t i = 0; i < script->steps_.size(); ++i) {
        if (d.ended()) {
            ADD_FAILURE() << "dialog \"" << d.CCAPTION << "\" ended with " << script->steps_.size() - i
                          << " step(s) of its script left";
            return;
        }
        script->steps_[i](d);
        QCoreApplication::processEvents();
    }
    if (!d.ended()) {
        ADD_FAILURE() << "dialog \"" << d.CCAPTION << "\" still open after its script";
        // Ending it keeps the command under test from waiting forever on an open dialog.
        d.forceEnd();
    }
}

QWidget* widgetOf(TDIALOG& d, int id)
{
    TCONTROL* c = ITEM(d, id);
    // Null when the id is unknown or the control has no widget.
    return c ? c->HWND : nullptr;
}

std::vector<std::string> cutTexts(TWBROWSE& b)
{
    std::vector<std::string> cut;
    // With no widget the result is a single marker, so a check for an empty list fails.
    if (!b.HWND) return {"no list shown"};
    const QFontMetrics fm(b.OFONT ? b.OFONT->qfont() : TFONT("Segoe UI", 13).qfont());
    // The drawing rooms of the browse: a title has its column less 6
    // pixels, a cell its column less 3; the scroll bar keeps 21 pixels
    // of the client area (the widget less its 2-pixel edges).
    const int barLeft = b.HWND->width() - 4 - 21;
    const size_t columns = b.ACOLSIZES.size();
    // Fewer drawn columns than sizes adds one entry without a column name.
    if (size_t(b.drawnColumns()) < columns) cut.push_back("columns not drawn");
    auto fits = [&](const std::string& text, int room) {
        return fm.horizontalAdvance(QString::fromStdString(text)) <= room;
    };
    for (size_t c = 0; c < columns; ++c) {
        const int width = b.ACOLSIZES[c];
        const std::string title = c < b.AHEADERS.size() ? std::string(ALLTRIM(b.AHEADERS[c])) : std::string();
        // A column whose right edge passes barLeft + 1 is reported by its title.
        if (b.colLeft(int(c) + 1) + width > barLeft + 1) cut.push_back("under the bar: " + title);
        // An 80-pixel column leaves 74 pixels for its title and 77 for each cell.
        if (!fits(title, width - 6)) cut.push_back(title);
        for (const auto& row : b.rowTexts())
            if (c < row.size() && !fits(std::string(ALLTRIM(row[c])), width - 3)) cut.push_back(row[c]);
    }
    return cut;
}

} // namespace velt::test
