// Dialogs: lifecycle, confirm and cancel rules, binding errors, helpers.
#include "support/ui/dialog_script.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/say.h"
#include "ui/syscolor.h"
#include "ui/tget.h"
#include "util/errors.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;
using velt::test::widgetOf;

namespace {

// The test form over TESTDLG: description 101, date 102, price 103, notes 104
// (enabled by a flag), "Avanti" 301, "Conferma" 201, "Annulla" 202.
struct Form {
    // The bound values start blank at fixed widths, and typing is expected to keep the width: "x"
    // typed into desc leaves it as "x" followed by 19 spaces.
    Value desc = std::string(20, ' ');
    Value date = Date();
    Value price = 0.0;
    Value notes = std::string(10, ' ');
    // ask is handed to __VALID by the dialog's valid callback in run(); no Form test changes it
    // from true.
    bool ask = true;
    // Read by the when callback of 104. Tests set it before run(), and the confirm test expects a
    // disabled field to be left out of the confirm checks.
    bool notesEnabled = true;
    // Set by the action of 301 and read by that button's when callback, so one click is enough to
    // grey the button out.
    bool atEnd = false;
    // Counts only the times the action of 301 really ran; a click from code while its when is
    // false leaves it unchanged.
    int actions = 0;
    // Empty unless a test sets it. It is read when bind() builds the binding of 104, so tests
    // assign it before run().
    std::function<bool(TCONTROL&)> notesValid;
    // Only the template is loaded here; no control is bound until bind() runs.
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};

    Form() {}
    // Tests call this once per Form, directly or through run(): redefining an id that is already
    // bound abandons the program, as the duplicate-id test shows. The order of the calls is the
    // binding order that the confirm checks follow, with the date checked before the price.
    void bind()
    {
        // Every edit sets LMODIFY. Because of this, Esc after a change asks "Annullo le
        // modifiche?", while Esc with no change closes the dialog at once.
        auto modified = [this](int, int, TWINDOW&) { dlg.LMODIFY = true; };
        TGET::REDEFINE(101, bindVar(desc), dlg, {.change = modified, .varname = "cDesc"});
        TGET::REDEFINE(102, bindVar(date), dlg, {.change = modified, .varname = "dData"});
        // With this picture, a price of 1000.0 set in code is expected to show as "******" and to
        // fail the confirm with "Numero troppo grande.".
        TGET::REDEFINE(103, bindVar(price), dlg, {.picture = "@E 999.99", .change = modified, .varname = "nPrezzo"});
        TGET::REDEFINE(104, bindVar(notes), dlg,
                       {.valid = notesValid, .when = [this] { return notesEnabled; }, .change = modified});
        // The last argument is the when callback. After the first action sets atEnd it returns
        // false, so the button greys out.
        TBUTTON::REDEFINE(301, [this](TBUTTON&) { ++actions; atEnd = true; }, dlg, {}, [this] { return !atEnd; });
        // "Conferma" ends with 1, which becomes NRESULT. "Annulla" calls END() with no value, and
        // the tests expect 2 from it, the same as Esc.
        TBUTTON::REDEFINE(201, [this](TBUTTON&) { dlg.CARGO = 1; dlg.END(1); }, dlg);
        TBUTTON::REDEFINE(202, [this](TBUTTON&) { dlg.CARGO = 2; dlg.END(); }, dlg);
    }
    // Binds, shows the dialog modally and returns only after it has closed, with the result that
    // END set.
    int run()
    {
        bind();
        // resize16 applies the widening that WideningMultipliesWidthAndLeftEdgesOnly measures. The
        // valid callback runs each time the dialog is about to close.
        dlg.ACTIVATE({.centered = true, .valid = [this](TWINDOW&) { return __VALID(dlg, ask); }, .resize16 = true});
        return dlg.NRESULT;
    }
};

// Takes the pixel in the widget's middle column, dy rows below it. QRect::bottom() is the last row
// inside the widget, so dy = 1 is the first row under the field.
QColor pixelUnder(const QImage& img, QWidget* w, int dy)
{
    QRect g = w->geometry();
    return img.pixelColor(g.left() + g.width() / 2, g.bottom() + dy);
}

} // namespace

// Esc with nothing edited: the dialog is expected to close with 2, to show no message box and to
// have been shown only once.
TEST(Dialog, EscWithoutChangesClosesAtOnce)
{
    UiScript ui;
    ui.next().key("Esc");
    Form f;
    EXPECT_EQ(f.run(), 2);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(ui.dialogsShown(), 1);
}

// Box answers are used in order. The first Esc gets No, so the dialog stays open; the snapshot
// taken between the two presses must still show focus and the text "12" on 103. The second Esc
// gets Yes and closes the dialog.
TEST(Dialog, EscAfterAChangeAsksAndNoKeepsItOpenWhereItWas)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::No);
    ui.boxes().answer(MsgButton::Yes);
    ui.next().type(103, "12").key("Esc").snapshot().key("Esc");
    Form f;
    EXPECT_EQ(f.run(), 2);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Annullo le modifiche?");
    EXPECT_EQ(ui.messages()[0].kind, 5);
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].focusId, 103);
    EXPECT_EQ(ui.snapshots()[0].at(103).text, "12");
}

// "31/02/24" is typed into the date, and "Conferma" is refused with one warning. Because the field
// was edited, the Esc that follows asks the cancel question instead of repeating the confirm
// checks.
TEST(Dialog, InvalidDateIsMarkedRedAndEscAfterwardsIsACancel)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);  // "Data non valida."
    ui.boxes().answer(MsgButton::Yes); // "Annullo le modifiche?"
    QWidget* dateWidget = nullptr;
    ui.next()
        .type(102, "31/02/24")
        .then([&](TDIALOG& d) { dateWidget = test::widgetOf(d, 102); })
        .click(201)
        .snapshot()
        .key("Esc");
    Form f;
    EXPECT_EQ(f.run(), 2);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Data non valida.");
    EXPECT_EQ(ui.messages()[0].kind, 1);
    EXPECT_EQ(ui.messages()[0].title, "Attenzione");
    EXPECT_EQ(ui.messages()[1].text, "Annullo le modifiche?"); // not the checks again
    // The typed text stays, the variable holds the empty date, focus on the field.
    EXPECT_EQ(ui.snapshots()[0].at(102).text, "31/02/24");
    EXPECT_EQ(ui.snapshots()[0].focusId, 102);
    // The typed text is not a valid date, so the bound variable must hold the empty date.
    EXPECT_TRUE(f.date.date().isEmpty());
    // While the message showed, the strip under the field was red, and only then.
    ASSERT_EQ(ui.messageGrabs().size(), 2u);
    ASSERT_TRUE(dateWidget);
    const QImage& during = ui.messageGrabs()[0];
    EXPECT_EQ(pixelUnder(during, dateWidget, 1), QColor(255, 0, 0));
    EXPECT_EQ(pixelUnder(during, dateWidget, 2), QColor(255, 0, 0));
    EXPECT_NE(pixelUnder(during, dateWidget, 3), QColor(255, 0, 0));
    EXPECT_NE(pixelUnder(ui.messageGrabs()[1], dateWidget, 1), QColor(255, 0, 0));
}

// Trace: the first confirm fails on the date only, although the price fails too. The second
// confirm fails on the price, and focus moves to 103, which shows "******". The third confirm
// passes, because notes is disabled and its failing valid is never called. The third queued Ok is
// never used.
TEST(Dialog, ConfirmChecksRunInBindingOrderSkippingDisabledFields)
{
    UiScript ui;
    for (int i = 0; i < 3; ++i) ui.boxes().answer(MsgButton::Ok);
    ui.next()
        .type(102, "30/02/24")
        .click(201) // date and price both fail: only the date is reported
        .type(102, "29/02/24")
        .click(201) // price 1000 set in code does not fit "999.99"
        .snapshot()
        .type(103, "5")
        .type(101, "x")
        .click(201); // notes would fail, but they are disabled
    Form f;
    // The price is set in code before run(), so it appears only when confirm checks it against
    // "999.99".
    f.price = 1000.0;
    f.notesEnabled = false;
    f.notesValid = [](TCONTROL&) { return false; };
    EXPECT_EQ(f.run(), 1);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Data non valida.");
    EXPECT_EQ(ui.messages()[1].text, "Numero troppo grande.");
    EXPECT_EQ(ui.snapshots()[0].focusId, 103);
    EXPECT_EQ(ui.snapshots()[0].at(103).text, "******");
    EXPECT_FALSE(ui.snapshots()[0].at(104).enabled);
    EXPECT_EQ(f.date.date(), Date::fromYMD(2024, 2, 29));
    EXPECT_EQ(f.price.number(), 5.0);
    EXPECT_EQ(f.desc.text(), "x" + std::string(19, ' '));
}

// The valid callback reads the bound variable, which is expected to hold the typed text already
// when the check runs. "no" is refused with the generic text and focus on 104; "ok" lets the
// second confirm end with 1.
TEST(Dialog, ValidCallbackFailureSaysCampoNonValido)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    ui.next().type(104, "no").click(201).snapshot().type(104, "ok").click(201);
    Form f;
    f.notesValid = [&f](TCONTROL&) { return f.notes.text().substr(0, 2) == "ok"; };
    EXPECT_EQ(f.run(), 1);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    EXPECT_EQ(ui.snapshots()[0].focusId, 104);
}

// The first snapshot sees 301 enabled. The click runs its action, and the next snapshot already
// sees the button greyed, with no other event in between. CLICK() from code is then expected to do
// nothing, so actions stays 1.
TEST(Dialog, WhenCallbacksAfterClicksAndFromCode)
{
    UiScript ui;
    int actionsBeforeCodeClick = -1;
    ui.next()
        .snapshot()
        .click(301) // the action reaches the end: the button greys at once
        .snapshot()
        .then([&](TDIALOG& d) {
            // This marks only that the step ran before the checks below.
            actionsBeforeCodeClick = 1;
            ITEM(d, 301)->CLICK(); // its when is false now: nothing happens
        })
        .key("Esc");
    Form f;
    f.run();
    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_TRUE(ui.snapshots()[0].at(301).enabled);
    EXPECT_FALSE(ui.snapshots()[1].at(301).enabled);
    EXPECT_EQ(actionsBeforeCodeClick, 1);
    EXPECT_EQ(f.actions, 1);
}

// 301 is redefined with the trailing true argument, and its click changes the flag without 101
// being greyed. The click on 202 changes the flag too, and there the when of 101 is evaluated
// again, so the second snapshot sees 101 disabled.
TEST(Dialog, CancelButtonDoesNotReevaluateWhens)
{
    UiScript ui;
    bool flag = true;
    Value v = std::string(5, ' ');
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    TGET::REDEFINE(101, bindVar(v), dlg, {.when = [&] { return flag; }});
    TBUTTON::REDEFINE(301, [&](TBUTTON&) { flag = false; }, dlg, {}, {}, {}, std::nullopt, true);
    TBUTTON::REDEFINE(202, [&](TBUTTON&) { flag = false; }, dlg); // 202: re-evaluates
    // forceEnd closes the dialog from the script, because neither button here calls END.
    ui.next().click(301).snapshot().click(202).snapshot().then([&](TDIALOG& d) { d.forceEnd(); });
    dlg.ACTIVATE({});
    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_TRUE(ui.snapshots()[0].at(101).enabled);
    EXPECT_FALSE(ui.snapshots()[1].at(101).enabled);
}

// The second REDEFINE of 101 must throw Abandon at once, show one error box and request the
// program's end, before any dialog is shown.
TEST(Dialog, DuplicateIdStopsTheProgramBeforeAnythingShows)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    Value a = std::string("a"), b = std::string("b");
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    TGET::REDEFINE(101, bindVar(a), dlg);
    // The expected message names the line of the REDEFINE call, which is the next line.
    int line = __LINE__ + 1;
    EXPECT_THROW(TGET::REDEFINE(101, bindVar(b), dlg), Abandon);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, 1);
    EXPECT_EQ(ui.messages()[0].text,
              "Duplicate id 101\nFunction: TestBody  Line: " + std::to_string(line));
    EXPECT_EQ(ui.services().end().count(), 1);
    EXPECT_EQ(ui.dialogsShown(), 0);
}

// Both faults are expected to show up at ACTIVATE, not at REDEFINE. Each case uses a new UiScript,
// so the message, end and shown counts start again from zero.
TEST(Dialog, MissingTemplateAndMissingIdEndTheProgram)
{
    struct Case {
        std::string resName;
        int id;
        std::string text;
    };
    const Case cases[] = {
        {"NOSUCHDLG", 101, "Resource not found: NOSUCHDLG"},
        {"TESTDLG", 999, "Id not found: 999\nFunction: TestBody  Line: "},
    };
    for (const Case& c : cases) {
        UiScript ui;
        ui.boxes().answer(MsgButton::Ok);
        Value v = std::string("a");
        TDIALOG dlg{TDIALOG::NewArgs{.resName = c.resName}};
        TGET::REDEFINE(c.id, bindVar(v), dlg);
        EXPECT_THROW(dlg.ACTIVATE({}), Abandon);
        ASSERT_EQ(ui.messages().size(), 1u);
        // Only the start of the text is compared, because the line in the second case depends on
        // where the check happens.
        EXPECT_EQ(ui.messages()[0].text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(ui.services().end().count(), 1);
        EXPECT_EQ(ui.dialogsShown(), 0);
        EXPECT_EQ(TDIALOG::shownCount(), 0);
    }
}

// Uses the ONEFIELD template, where Enter after typing "5" must confirm with 1 and store 5 under
// the picture "999".
TEST(Dialog, OneFieldWithDefaultButtonConfirmsOnEnter)
{
    UiScript ui;
    ui.next().type(101, "5").key("Enter");
    Value qty = 1.0;
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "ONEFIELD"}};
    TGET::REDEFINE(101, bindVar(qty), dlg, {.picture = "999"});
    TBUTTON::REDEFINE(201, [&](TBUTTON&) { dlg.CARGO = 1; dlg.END(1); }, dlg);
    TBUTTON::REDEFINE(202, [&](TBUTTON&) { dlg.CARGO = 2; dlg.END(); }, dlg);
    dlg.ACTIVATE({.valid = [&](TWINDOW&) { return __VALID(dlg, false); }});
    EXPECT_EQ(dlg.NRESULT, 1);
    EXPECT_EQ(qty.number(), 5.0);
}

// When the when callback refuses, the dialog is never built: init does not run, the result is 2
// and nothing is visible or counted as shown.
TEST(Dialog, WhenFalseShowsNothingAndGivesTwo)
{
    UiScript ui;
    bool initRan = false;
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    dlg.ACTIVATE({.init = [&](TWINDOW&) { initRan = true; }, .when = [] { return false; }});
    EXPECT_EQ(dlg.NRESULT, 2);
    EXPECT_FALSE(initRan);
    EXPECT_FALSE(dlg.LVISIBLE);
    EXPECT_EQ(ui.dialogsShown(), 0);
    EXPECT_EQ(TDIALOG::shownCount(), 0);
}

// The same template is opened twice, without and then with widening, and units is taken from the
// open dialog. The widths and left edges are truncated products: if units.x(200) were 300, the
// wide dialog would be int(350.004) = 350. Tops and heights stay as they are.
TEST(Dialog, WideningMultipliesWidthAndLeftEdgesOnly)
{
    UiScript ui;
    QRect narrow, wide, narrowField, wideField;
    DialogUnits units;
    for (bool widen : {false, true}) {
        Value v = std::string(5, ' ');
        TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};
        TGET::REDEFINE(101, bindVar(v), dlg);
        ui.next().then([&](TDIALOG& d) {
            (widen ? wide : narrow) = QRect(QPoint(), d.HWND->size());
            (widen ? wideField : narrowField) = test::widgetOf(d, 101)->geometry();
            units = d.units();
            d.forceEnd();
        });
        dlg.ACTIVATE({.resize16 = widen});
    }
    EXPECT_EQ(narrow.width(), units.x(200));
    EXPECT_EQ(wide.width(), int(units.x(200) * 1.16668));
    EXPECT_EQ(wide.height(), narrow.height());
    EXPECT_EQ(wideField.left(), int(units.x(60) * 1.16668));
    EXPECT_EQ(wideField.width(), int(units.x(100) * 1.16668));
    EXPECT_EQ(wideField.top(), narrowField.top());
    EXPECT_EQ(wideField.height(), narrowField.height());
}

// The outer dialog's action opens the inner one, and the inner action throws. The exception must
// leave both ACTIVATE calls: the code after the inner ACTIVATE never runs, both results are 2 and
// neither dialog stays shown.
TEST(Dialog, ExceptionInAnActionEndsTheDialogsAndLeavesActivate)
{
    UiScript ui;
    ui.next().click(301);                                          // outer: opens the inner dialog
    // The focus is put on 301 first, so that Space presses that button.
    ui.next().then([](TDIALOG& d) { ITEM(d, 301)->HWND->setFocus(); }).key("Space"); // inner: throws
    TDIALOG outer{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    TDIALOG inner{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    TBUTTON::REDEFINE(301, [](TBUTTON&) { throw Abandon{}; }, inner);
    bool returned = false;
    TBUTTON::REDEFINE(301, [&](TBUTTON&) {
        inner.ACTIVATE({});
        returned = true;
    }, outer);
    EXPECT_THROW(outer.ACTIVATE({}), Abandon);
    EXPECT_FALSE(returned);
    EXPECT_EQ(outer.NRESULT, 2);
    EXPECT_EQ(inner.NRESULT, 2);
    EXPECT_EQ(TDIALOG::shownCount(), 0);
    EXPECT_EQ(ui.dialogsShown(), 2);
}

// Only binds, without showing the dialog. CTL is expected to find 101 from the number 1 and
// nothing from 0 or 99. By name it matches a case-sensitive prefix, so "dD" finds "dData".
TEST(Dialog, ItemAndCtlFindControlsOrNothing)
{
    test::uiApp();
    Form f;
    f.bind();
    EXPECT_EQ(ITEM(f.dlg, 103)->CVARNAME, "nPrezzo");
    EXPECT_EQ(ITEM(f.dlg, 999), nullptr);
    EXPECT_EQ(CTL(f.dlg, 1)->NID, 101);
    EXPECT_EQ(CTL(f.dlg, 99), nullptr);
    EXPECT_EQ(CTL(f.dlg, 0), nullptr);
    EXPECT_EQ(CTL(f.dlg, "dD")->NID, 102);
    EXPECT_EQ(CTL(f.dlg, "x"), nullptr);
    EXPECT_EQ(CTL(f.dlg, "cdesc"), nullptr); // case-sensitive
}

// After a reset the ids run 101, 102 and so on up to 30000, and the next one is 100. The reset at
// the end leaves the counter as later tests expect it.
TEST(Dialog, IdCounterStartsAt101AndWrapsAfter30000To100)
{
    TCONTROL::resetIdCounter();
    EXPECT_EQ(TCONTROL::nextId(), 101);
    EXPECT_EQ(TCONTROL::nextId(), 102);
    int last = 0;
    for (int i = 103; i <= 30000; ++i) last = TCONTROL::nextId();
    EXPECT_EQ(last, 30000);
    EXPECT_EQ(TCONTROL::nextId(), 100);
    EXPECT_EQ(TCONTROL::nextId(), 101);
    TCONTROL::resetIdCounter();
}

// A non-modal ACTIVATE returns with the dialog still shown. The loop pumps events, at most 100
// passes of 10 ms, until END(1) has closed it. The valid callback must have been asked once, and
// HWND must be null afterwards.
TEST(Dialog, NonModalReturnsAtOnceAndEndsThroughItsValid)
{
    UiScript ui;
    int asked = 0;
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    ui.next().then([](TDIALOG& d) { d.END(1); });
    dlg.ACTIVATE({.valid = [&](TWINDOW&) { return ++asked > 0; }, .modal = false});
    EXPECT_EQ(TDIALOG::shownCount(), 1);
    for (int i = 0; i < 100 && TDIALOG::shownCount() > 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dlg.NRESULT, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(TDIALOG::shownCount(), 0);
    EXPECT_EQ(dlg.HWND, nullptr);
}

// Script steps go to dialogs in the order they show: the first to outer, the second to inner,
// which opens from inside outer's step. After inner closes, events are pumped until outer's window
// is active again, up to 100 passes.
TEST(Dialog, ADialogOpenedOverAnotherGivesItTheActivationBackWhenItCloses)
{
    UiScript ui;
    Form outer, inner;
    QWidget *activeAfter = nullptr, *outerWindow = nullptr;
    ui.next()
        .then([&](TDIALOG&) {
            outerWindow = outer.dlg.qdialog();
            inner.run();
            for (int i = 0; i < 100 && QApplication::activeWindow() != outer.dlg.HWND; ++i)
                QApplication::processEvents();
            activeAfter = QApplication::activeWindow();
        })
        .key("Esc");
    ui.next().key("Esc"); // the inner one
    outer.run();
    ASSERT_NE(activeAfter, nullptr);
    EXPECT_EQ(activeAfter, outerWindow);
}

// The button with the focus shows it, also when the program placed the
// focus there; a read-only field shows on the dialog's face and takes
// neither the focus nor a selection (Tab goes past it).
TEST(Dialog, TheFocusedButtonShowsItAndAReadOnlyFieldLooksAndActsReadOnly)
{
    // Each SETFOCUS is followed by processEvents so that the grab shows the repainted focus. The
    // read-only field 102 must use the button-face colour as its base, and Tab from 101 must pass
    // over it to 103.
    UiScript ui;
    QImage withFocus, withoutFocus;
    QColor shown, editable;
    int afterTab = 0;
    ui.next()
        .then([&](TDIALOG& d) {
            ITEM(d, 201)->SETFOCUS();
            QApplication::processEvents();
            withFocus = widgetOf(d, 201)->grab().toImage();
            ITEM(d, 202)->SETFOCUS();
            QApplication::processEvents();
            withoutFocus = widgetOf(d, 201)->grab().toImage();
            shown = widgetOf(d, 102)->palette().color(QPalette::Active, QPalette::Base);
            editable = widgetOf(d, 101)->palette().color(QPalette::Active, QPalette::Base);
            ITEM(d, 101)->SETFOCUS();
        })
        .key("Tab")
        .then([&](TDIALOG& d) { afterTab = d.focusedControl() ? d.focusedControl()->NID : 0; })
        .key("Esc");
    Value a = std::string(10, ' '), b = std::string("SOLO LETTURA"), c = 0.0;
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "TESTDLG"}};
    TGET::REDEFINE(101, bindVar(a), dlg);
    TGET::REDEFINE(102, bindVar(b), dlg, {.readonly = true});
    TGET::REDEFINE(103, bindVar(c), dlg, {.picture = "999"});
    TBUTTON::REDEFINE(201, [&](TBUTTON&) { dlg.END(1); }, dlg);
    TBUTTON::REDEFINE(202, [&](TBUTTON&) { dlg.END(); }, dlg);
    dlg.ACTIVATE({});
    EXPECT_NE(withFocus, withoutFocus);
    EXPECT_EQ(shown, toQColor(GETSYSCOLOR(syscolor::BTNFACE)));
    EXPECT_NE(shown, editable);
    EXPECT_EQ(afterTab, 103);
}
