// The sales counter driven end to end through the scripted dialogs: codes
// scanned into the code field, the row dialogs, deleting and abandoning rows,
// the exit question, and the receipt written on confirmation.
#include "test_counter_shop.h"

#include "movements/counter_sale.h"
#include "movements/movements.h"
#include "platform/tones.h"
#include "ui/errorsys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <cstdlib>

using namespace velt;
using velt::platform::MsgButton;
using velt::platform::ToneCall;
using velt::test::UiScript;
namespace t = velt::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Tone pattern played when a scanned code finds an article: two calls, the second unlike the
// first. kNotFound below is three equal calls for a code that finds nothing. Tests compare the
// whole recorded list, so both order and count matter.
const std::vector<ToneCall> kFound{{440, 55}, {880, 55}};
const std::vector<ToneCall> kNotFound{{440, 55}, {440, 55}, {440, 55}};

// Concatenates n copies of t in order, so kFound with n = 3 gives six calls; n of zero or less
// gives an empty list.
std::vector<ToneCall> repeated(const std::vector<ToneCall>& t, int n)
{
    std::vector<ToneCall> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), t.begin(), t.end());
    return out;
}

// text trims the stored padding so a field compares with plain strings such as the article codes;
// num returns the field's numeric value.
std::string text(const t::Record& r, const char* f) { return std::string(ALLTRIM(r.at(f).text())); }
double num(const t::Record& r, const char* f) { return r.at(f).number(); }

// True while either the current sale's table or its index is in dir. It is checked inside the
// dialog to show the sale lives in the private directory, and after the counter closes to show it
// was removed.
bool saleFilesExist(const std::string& dir)
{
    return platform::fs::exists(dir + "MOVITMP.DBF") || platform::fs::exists(dir + "MOVITMP.NTX");
}

using CounterTest = t::CounterShop;

} // namespace

TEST_F(CounterTest, ThreeScansThenQuantityThreeOnOneRow)
{
    // The steps are recorded first and played by SCARICO at the end: each ui.next() is the next
    // dialog to open, in order, and each boxes().answer is the next message box.
    UiScript ui;
    Rows rows;
    std::string total, current;
    bool filesWhileOpen = false;
    auto& main = ui.next();
    for (int i = 0; i < 3; ++i) t::scan(main, t::kQuaderno);
    // F7 steps back from the last scanned row to the middle one, and F5 opens the quantity dialog
    // on it; the expected rows show the 3 landing in the second row.
    main.key("F7").key("F5");
    // The snapshot is taken before typing, so it shows the dialog proposing the row's current
    // quantity, 1.
    ui.next().snapshot().typeHere("3").key("Enter");
    // Read inside the dialog because the list, the total and the sale files exist only while the
    // counter is open.
    main.then([&](TDIALOG& d) {
            rows = t::saleList(d);
            total = t::shownTotal(d);
            current = t::currentCode(d);
            filesWhileOpen = saleFilesExist(tempDir);
        })
        .snapshot()
        .key("Esc");
    // Esc with rows in the sale raises the exit question; Ok closes the counter without writing a
    // receipt.
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();

    // Quantity 3 on the middle row: 3 × 12.34 = 37.02, rounded up to 37.10.
    const Rows expected{{t::kQuaderno, "QUADERNO A4", "1", "", "12,34", "12,34"},
                        {t::kQuaderno, "QUADERNO A4", "3", "", "12,34", "37,10"},
                        {t::kQuaderno, "QUADERNO A4", "1", "", "12,34", "12,34"}};
    EXPECT_EQ(rows, expected);
    // 12,34 + 37,10 + 12,34 = 61,78: the total adds the rounded middle row to the two scanned
    // rows, which keep their unrounded 12,34.
    EXPECT_EQ(total, "61,78");
    EXPECT_EQ(current, t::kQuaderno);
    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_EQ(ui.snapshots()[0].title, "Quantità");
    EXPECT_EQ(ui.snapshots()[0].at(101).varname, "quant");
    EXPECT_EQ(ALLTRIM(ui.snapshots()[0].at(101).text), "1");
    EXPECT_EQ(ui.snapshots()[1].title, "Scarico");
    EXPECT_EQ(ui.snapshots()[1].focusId, 101);  // the code field keeps the focus
    // Three found codes, then the exit question's own beep.
    std::vector<ToneCall> tones = repeated(kFound, 3);
    // The exit question adds one tone of its own after the six from the three scans.
    tones.push_back({880, 55});
    EXPECT_EQ(ui.services().tones().calls(), tones);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Confermi l'uscita?");
    EXPECT_EQ(ui.messages()[0].kind, 2);
    // The current sale lived in the private directory and went with the counter.
    EXPECT_TRUE(filesWhileOpen);
    EXPECT_FALSE(saleFilesExist(tempDir));
    EXPECT_TRUE(t::readTable("SCARICO").empty());
    // Leaving without confirming moves no stock; another test shows one confirmed sale bringing
    // this article to 4.
    EXPECT_EQ(num(t::articleByCode(t::kQuaderno), "GIACENZA"), 5);
    EXPECT_FALSE(data::USED());
}

TEST_F(CounterTest, APrefixTakesTheFirstCodeBeginningWithItAndAnUnknownCodeAddsNothing)
{
    UiScript ui;
    Rows afterPrefix, afterUnknown;
    // Starts non-empty so the empty-string check fails if the callback never runs.
    std::string codeAfterUnknown = "x";
    size_t tonesAfterEmpty = 0;
    auto& main = ui.next();
    // The prefix 12 resolves to the penna article, the first code beginning with it, giving one
    // row at its list price.
    t::scan(main, "12").then([&](TDIALOG& d) { afterPrefix = t::saleList(d); });
    // 999 matches nothing: no row is added, the not-found tones play and the code field is
    // cleared.
    t::scan(main, "999").then([&](TDIALOG& d) {
        afterUnknown = t::saleList(d);
        codeAfterUnknown = std::string(ALLTRIM(t::UiScript::shoot(d).at(101).text));
    });
    // An empty field and Enter: nothing at all.
    main.key("Enter").then([&](TDIALOG&) { tonesAfterEmpty = ui.services().tones().calls().size(); });
    // Leaving the field another way accepts nothing: the code stays typed.
    main.typeHere(t::kGomma).key("Tab").then([&](TDIALOG& d) { afterUnknown.push_back({t::currentCode(d)}); });
    // Button 201 leaves the counter; with a row in the sale it asks the exit question, answered Ok
    // below.
    main.click(201);
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();

    const Rows one{{t::kPenna, "PENNA BLU", "1", "", "9,99", "9,99"}};
    EXPECT_EQ(afterPrefix, one);
    Rows unknown = one;
    unknown.push_back({t::kPenna});
    EXPECT_EQ(afterUnknown, unknown);
    EXPECT_EQ(codeAfterUnknown, "");
    // Expected tones in order: found for the prefix, then not-found for 999. The empty Enter adds
    // none, so the count taken then is exactly these five.
    std::vector<ToneCall> tones = kFound;
    tones.insert(tones.end(), kNotFound.begin(), kNotFound.end());
    EXPECT_EQ(tonesAfterEmpty, tones.size());
    tones.push_back({880, 55});  // "Confermi l'uscita?"
    EXPECT_EQ(ui.services().tones().calls(), tones);
}

// A scanner delivers codes faster than they are handled: every key of three
// scans is in the input queue before the first Enter is handled.
TEST_F(CounterTest, ScansQueuedFasterThanTheyAreHandledEachGiveTheirRow)
{
    UiScript ui;
    Rows rows;
    auto& main = ui.next();
    main.then([&](TDIALOG& d) {
        // 101 is the code field. The keys are posted rather than sent, so all of them wait in the
        // queue together.
        QWidget* code = t::widgetOf(d, 101);
        for (const char* c : {t::kGomma, t::kQuaderno, t::kGomma}) {
            // Each digit becomes Qt::Key_0 plus its value, so '8' gives Key_8. The codes are taken
            // to hold only digits, with the character itself as the event text.
            for (const char* p = c; *p; ++p)
                QCoreApplication::postEvent(code, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + (*p - '0'),
                                                                Qt::NoModifier, QString(QChar(*p))));
            // A Return after each code ends that scan.
            QCoreApplication::postEvent(code, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        }
        // Handles the whole queue in one call; three separate rows show that no scan was lost or
        // merged while an earlier Enter was being handled.
        QCoreApplication::processEvents();
        rows = t::saleList(d);
    });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at(0), t::kGomma);
    EXPECT_EQ(rows[1].at(0), t::kQuaderno);
    EXPECT_EQ(rows[2].at(0), t::kGomma);
}

// Traced cases: 12.34 rises to 12.40; 10.00 less 15% is exactly 8.50; 9.99 less 10% is 8.991,
// raised to 9.00; 12.30 stays as it is; 99 × 999.99 = 98999.01 becomes 98999.10; -2 × 1.25 is
// -2.50; 0.99 less 99% is 0.0099, raised to 0.10.
TEST(CounterRowTotal, RoundsTheDiscountedAmountUpToTenCents)
{
    struct Case {
        double q, prezzo, sconto, totale;
    } cases[] = {
        {1, 12.34, 0, 12.40}, {1, 10.00, 15, 8.50}, {1, 9.99, 10, 9.00}, {1, 9.99, 50, 5.00},
        {1, 12.30, 0, 12.30}, {3, 2.50, 0, 7.50},   {1, 12.01, 0, 12.10}, {99, 999.99, 0, 98999.10},
        {-2, 1.25, 0, -2.50}, {0, 5.00, 0, 0},      {1, 0.99, 99, 0.10},
    };
    // The streamed text names the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(movements::rowTotal(c.q, c.prezzo, c.sconto), c.totale)
            << c.q << " x " << c.prezzo << " -" << c.sconto << "%";
}

TEST_F(CounterTest, QuantityAndDiscountRoundTheRowTotalAndZeroIsRefused)
{
    UiScript ui;
    std::vector<std::string> seen;
    bool stillOpen = false;
    auto& main = ui.next();
    // A freshly scanned row shows the plain price, 12,34, as its total.
    t::scan(main, t::kQuaderno).then([&](TDIALOG& d) { seen.push_back(t::saleList(d).at(0).at(5)); });
    main.key("F5");
    // Zero is refused and the dialog stays; 1 is taken.
    ui.next().typeHere("0").key("Enter").then([&](TDIALOG& d) { stillOpen = !d.ended(); }).typeHere("1").key("Enter");
    // Once quantity 1 is accepted the total is recomputed by the rounding rule, so 12,34 becomes
    // 12,40.
    main.then([&](TDIALOG& d) { seen.push_back(t::saleList(d).at(0).at(5)); });
    t::scan(main, t::kPenna).key("F6");
    ui.next().snapshot().typeHere("50").key("Enter");
    main.then([&](TDIALOG& d) {
        // Column 3 is the discount and column 5 the total: 9.99 less 50% is 4.995, raised to 5,00,
        // and the counter total becomes 12,40 + 5,00 = 17,40.
        seen.push_back(t::saleList(d).at(1).at(3) + " " + t::saleList(d).at(1).at(5));
        seen.push_back(t::shownTotal(d));
    });
    // The discount dialog cancelled: nothing changes.
    main.key("F6");
    // Esc after typing 20 leaves the row's discount and total as they were.
    ui.next().typeHere("20").key("Esc");
    main.then([&](TDIALOG& d) { seen.push_back(t::saleList(d).at(1).at(5)); });
    main.key("Esc");
    // Answers go to the boxes in the order they appear: first the refusal of 0, then the exit
    // question.
    ui.boxes().answer(MsgButton::Ok);  // "Campo non valido."
    ui.boxes().answer(MsgButton::Ok);  // "Confermi l'uscita?"
    movements::SCARICO();

    EXPECT_EQ(seen, (std::vector<std::string>{"12,34", "12,40", "50 5,00", "17,40", "5,00"}));
    EXPECT_TRUE(stillOpen);
    ASSERT_GE(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Sconto");
    EXPECT_EQ(ui.snapshots()[0].at(101).varname, "scont");
}

TEST_F(CounterTest, AHandTypedTotalStaysUntilQuantityOrDiscountChangeAndMayBeNegative)
{
    UiScript ui;
    std::vector<std::string> seen;
    auto& main = ui.next();
    // F12 opens the total dialog, whose field proposes the row's current total, 12,34, as the
    // snapshot checks.
    t::scan(main, t::kQuaderno).key("F12");
    ui.next().snapshot().typeHere("20").key("Enter");
    t::scan(main, t::kGomma).key("F12");
    // A negative total is kept: -5,00 on the gomma row gives a counter total of 20,00 - 5,00 =
    // 15,00.
    ui.next().typeHere("-5").key("Enter");
    main.then([&](TDIALOG& d) {
        auto rows = t::saleList(d);
        seen.push_back(rows.at(0).at(5) + " " + rows.at(1).at(5) + " " + t::shownTotal(d));
    });
    // Back on the first row: a discount recomputes it by the formula.
    main.key("F7").key("F6");
    ui.next().typeHere("10").key("Enter");
    main.then([&](TDIALOG& d) {
        auto rows = t::saleList(d);
        seen.push_back(rows.at(0).at(5) + " " + rows.at(1).at(5) + " " + t::shownTotal(d));
    });
    // And a quantity on the second row does the same (its minus refused).
    main.key("F8").key("F5");
    ui.next().typeHere("-2").key("Enter");
    main.then([&](TDIALOG& d) {
        auto rows = t::saleList(d);
        seen.push_back(rows.at(0).at(5) + " " + rows.at(1).at(5) + " " + t::shownTotal(d));
    });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();

    EXPECT_EQ(seen, (std::vector<std::string>{"20,00 -5,00 15,00", "11,20 -5,00 6,20", "11,20 3,00 14,20"}));
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Totale");
    EXPECT_EQ(ALLTRIM(ui.snapshots()[0].at(101).text), "12,34");
}

TEST_F(CounterTest, ConfirmingWritesNumberedReceiptsAndLowersTheStock)
{
    UiScript ui;
    Rows afterCancel, afterConfirm;
    std::string totalAfterConfirm;
    // Starts true so the disabled check fails if the callback never runs.
    bool deleteEnabled = true;
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    t::scan(main, t::kPenna);
    // Button 203 confirms the sale by first asking whether payment is in cash. Cancel, the first
    // answer, keeps both rows.
    main.click(203).then([&](TDIALOG& d) { afterCancel = t::saleList(d); });
    // The second confirmation is answered Yes: the rows become receipt 1 paid in cash, the list
    // empties, the total shows 0,00 and delete button 202 is disabled.
    main.click(203).then([&](TDIALOG& d) {
        afterConfirm = t::saleList(d);
        totalAfterConfirm = t::shownTotal(d);
        deleteEnabled = t::UiScript::shoot(d).at(202).enabled;
    });
    // A third article at quantity 3, confirmed and answered No, becomes receipt 2 with CONTANTI
    // false: 3 × 2.00 = 6.00.
    t::scan(main, t::kLow).key("F5");
    ui.next().typeHere("3").key("Enter");
    main.click(203);
    // With no rows, Esc closes the counter without a question, so only the three cash questions
    // appear.
    main.key("Esc");  // an empty sale closes without a question
    ui.boxes().answer(MsgButton::Cancel);
    ui.boxes().answer(MsgButton::Yes);
    ui.boxes().answer(MsgButton::No);
    movements::SCARICO();

    EXPECT_EQ(afterCancel.size(), 2u);  // Cancel kept the sale
    EXPECT_TRUE(afterConfirm.empty());
    EXPECT_EQ(totalAfterConfirm, "0,00");
    EXPECT_FALSE(deleteEnabled);
    ASSERT_EQ(ui.messages().size(), 3u);
    for (const auto& m : ui.messages()) {
        EXPECT_EQ(m.text, "Pagamento in contanti?");
        EXPECT_EQ(m.kind, 3);
    }

    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 3u);
    // Both rows of one confirmation share receipt number 1. Each keeps its own code, description,
    // quantity, price and total, stored with today's date.
    EXPECT_EQ(num(sales[0], "SCARICO"), 1);
    EXPECT_EQ(text(sales[0], "CODICE"), t::kQuaderno);
    EXPECT_EQ(text(sales[0], "DESCRIZIO"), "QUADERNO A4");
    EXPECT_EQ(num(sales[0], "QUANTITA"), 1);
    EXPECT_EQ(num(sales[0], "PREZZO"), 12.34);
    EXPECT_EQ(num(sales[0], "TOTALE"), 12.34);
    EXPECT_EQ(sales[0].at("DATA").date(), t::counterToday());
    EXPECT_TRUE(sales[0].at("CONTANTI").logical());
    EXPECT_EQ(text(sales[0], "ACCONTO"), "");
    EXPECT_EQ(num(sales[1], "SCARICO"), 1);
    EXPECT_EQ(text(sales[1], "CODICE"), t::kPenna);
    EXPECT_TRUE(sales[1].at("CONTANTI").logical());
    // The second receipt, paid by card: 3 × 2.00.
    EXPECT_EQ(num(sales[2], "SCARICO"), 2);
    EXPECT_EQ(num(sales[2], "QUANTITA"), 3);
    EXPECT_EQ(num(sales[2], "TOTALE"), 6.00);
    EXPECT_FALSE(sales[2].at("CONTANTI").logical());

    // Each sold quantity comes off the stock, so quaderno goes from 5 to 4.
    EXPECT_EQ(num(t::articleByCode(t::kQuaderno), "GIACENZA"), 4);
    // Stock 0 goes below zero; −98 less 3 stops at −99, the field's lowest.
    EXPECT_EQ(num(t::articleByCode(t::kPenna), "GIACENZA"), -1);
    EXPECT_EQ(num(t::articleByCode(t::kLow), "GIACENZA"), -99);
    // Gomma was never sold and keeps 10.
    EXPECT_EQ(num(t::articleByCode(t::kGomma), "GIACENZA"), 10);
}

TEST_F(CounterTest, DeletingAndAbandoningRowsAskFirstAndTouchNoStock)
{
    UiScript ui;
    std::vector<std::string> seen;
    bool enabledWhenEmpty = true;
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    t::scan(main, t::kPenna);
    t::scan(main, t::kGomma);
    // Summarises each code as its first two characters plus those from position 12 on, then the
    // current row's first two characters and the total, e.g. "128 807 > 80 13,84".
    auto codes = [&](TDIALOG& d) {
        std::string s;
        for (const auto& r : t::saleList(d)) s += r.at(0).substr(0, 2) + r.at(0).substr(12) + " ";
        seen.push_back(s + "> " + t::currentCode(d).substr(0, 2) + " " + t::shownTotal(d));
    };
    // The middle row deleted: the one after it becomes current.
    main.click(209).click(202).then(codes);
    // Cancel at the question deletes nothing.
    main.click(202).then(codes);
    // The last row deleted: the new last one becomes current.
    main.click(202).then(codes);
    // After the deletions only quaderno remains; adding matita gives 13,14, so matita's row is
    // 0,80.
    t::scan(main, t::kMatita);
    // Button 204 abandons the whole sale after asking. Cancel keeps both rows the first time; Ok
    // empties the list the second time, leaving 0,00 and no current code.
    main.click(204).then(codes).click(204).then(codes).then([&](TDIALOG& d) {
        auto s = t::UiScript::shoot(d);
        // With the list empty, buttons 202, 203, 204, 207 and 208 must all be disabled.
        enabledWhenEmpty = s.at(202).enabled || s.at(203).enabled || s.at(204).enabled || s.at(207).enabled ||
                           s.at(208).enabled;
    });
    // Leaving an empty sale asks nothing, so the five answers below belong, in order, to the three
    // deletion and two abandon questions.
    main.click(201);
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Cancel);
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Cancel);
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();

    EXPECT_EQ(seen, (std::vector<std::string>{"128 807 > 80 13,84", "128 807 > 80 13,84", "128 > 12 12,34",
                                              "128 115 > 11 13,14", "> "+ std::string() + " 0,00"}));
    EXPECT_FALSE(enabledWhenEmpty);
    std::vector<std::string> asked;
    for (const auto& m : ui.messages()) asked.push_back(m.text);
    EXPECT_EQ(asked, (std::vector<std::string>{"Confermi la cancellazione?", "Confermi la cancellazione?",
                                               "Confermi la cancellazione?", "Confermi l'annullamento?",
                                               "Confermi l'annullamento?"}));
    // Neither deleting nor abandoning writes a receipt or moves stock, so penna stays at 0.
    EXPECT_TRUE(t::readTable("SCARICO").empty());
    EXPECT_EQ(num(t::articleByCode(t::kPenna), "GIACENZA"), 0);
}

TEST_F(CounterTest, TheExitQuestionComesOnlyWithRowsAndCancelKeepsTheCounter)
{
    UiScript ui;
    bool open = false;
    int focus = 0;
    auto& main = ui.next();
    t::scan(main, t::kGomma);
    // With a row present, 201 asks the exit question. Cancel keeps the counter open, with the
    // focus on the code field.
    main.click(201).then([&](TDIALOG& d) {
        open = !d.ended();
        focus = t::UiScript::shoot(d).focusId;
    });
    // Clicking the list gives the focus straight back to the code field.
    main.click(102).then([&](TDIALOG& d) { focus = focus * 1000 + t::UiScript::shoot(d).focusId; });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Cancel);
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
    EXPECT_TRUE(open);
    EXPECT_EQ(focus, 101101);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, "Confermi l'uscita?");
    EXPECT_TRUE(t::readTable("SCARICO").empty());
}

TEST_F(CounterTest, ThePickerAddsTheArticleChosenAndTheStockLoadOpensOverTheCounter)
{
    UiScript ui;
    Rows rows;
    int focusAfterLoad = 0;
    auto& main = ui.next();
    // Description order: ARTICOLO IN ROSSO, GOMMA, MATITA ...; Down picks GOMMA.
    main.click(205);
    // Down moves from the first entry to GOMMA, and the picker's 201 adds it as a row at quantity
    // 1.
    ui.next().snapshot().key("Down").click(201);
    // A cancelled picker adds nothing.
    main.click(205);
    // 202 closes the second picker without adding a row.
    ui.next().click(202);
    // 206 opens the stock load dialog titled Carico over the counter. Its 202 closes it, and the
    // focus comes back to code field 101.
    main.click(206);
    ui.next().snapshot().click(202);
    main.then([&](TDIALOG& d) {
        rows = t::saleList(d);
        focusAfterLoad = t::UiScript::shoot(d).focusId;
    });
    main.click(201);
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();

    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_EQ(ui.snapshots()[1].title, "Carico");
    EXPECT_EQ(rows, (Rows{{t::kGomma, "GOMMA", "1", "", "1,50", "1,50"}}));
    EXPECT_EQ(focusAfterLoad, 101);
    // A picked article plays the same two found tones as a scan; the exit question adds the third.
    EXPECT_EQ(ui.services().tones().calls().size(), 3u);  // found, then the exit question
}

// A picture of the counter with a few rows for a person to look at:
// VELT_SHOTS=<dir> ... --gtest_also_run_disabled_tests
// --gtest_filter=CounterTest.DISABLED_Picture (writes counter.png).
TEST_F(CounterTest, DISABLED_Picture)
{
    // The directory that receives the picture; the test fails at once when the variable is unset.
    const char* out = std::getenv("VELT_SHOTS");
    ASSERT_NE(out, nullptr);
    UiScript ui;
    auto& main = ui.next();
    // Four rows, a 10% discount on the third and a quantity of 4 on the fourth, plus a partial
    // code left typed, so the picture shows each kind of value.
    for (const char* c : {t::kQuaderno, t::kPenna, t::kGomma, t::kMatita}) t::scan(main, c);
    main.key("F7").key("F6");
    ui.next().typeHere("10").key("Enter");
    main.key("F8").key("F5");
    ui.next().typeHere("4").key("Enter");
    main.typeHere("80012").then([&](TDIALOG& d) {
        // Handles pending events several times before the grab, so the picture shows the latest
        // state.
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        EXPECT_TRUE(d.HWND->grab().save(QString::fromStdString(std::string(out) + "/counter.png")));
    });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
}

TEST_F(CounterTest, WhenTheCurrentSaleCannotBeCreatedTheCounterDoesNotOpen)
{
    // Points the private directory at a path that does not exist, so the current sale's files
    // cannot be created.
    data::setPrivateTempDir(dir.path() + "/MISSING/");
    UiScript ui;
    // RECOVER reports that SCARICO did not finish normally, and no dialog was opened before the
    // failure.
    const bool finished = RECOVER([] { movements::SCARICO(); });
    EXPECT_FALSE(finished);
    EXPECT_EQ(ui.dialogsShown(), 0);
    // The table layer's disk check told the user why.
    std::vector<std::string> said;
    // Keeps only messages and errors from the notifier; exactly one is expected, the disk check,
    // with an empty title.
    for (const auto& e : note->events)
        if (e.kind == data::NotifyEvent::Message || e.kind == data::NotifyEvent::Error) said.push_back(e.text + "|" + e.title);
    EXPECT_EQ(said, std::vector<std::string>{"Disco non pronto.|"});
    EXPECT_FALSE(data::USED());
}

TEST_F(CounterTest, AFailedConfirmationWritesNothingKeepsTheSaleAndCanBeRepeated)
{
    UiScript ui;
    Rows kept;
    double quadernoAfterFailure = 0, gommaAfterFailure = 0;
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    t::scan(main, t::kGomma);
    // The sales table goes missing once the stock has been lowered.
    main.then([&](TDIALOG&) { ASSERT_EQ(std::rename("SCARICO.DBF", "SCARICO.OLD"), 0); });
    // Answered Yes, this confirmation fails with an error naming SCARICO.DBF. The sale keeps both
    // rows, neither stock moves from 5 and 10, and the table is then put back.
    main.click(203).then([&](TDIALOG& d) {
        kept = t::saleList(d);
        quadernoAfterFailure = num(t::articleByCode(t::kQuaderno), "GIACENZA");
        gommaAfterFailure = num(t::articleByCode(t::kGomma), "GIACENZA");
        ASSERT_EQ(std::rename("SCARICO.OLD", "SCARICO.DBF"), 0);
    });
    // The repeated confirmation, answered Yes, succeeds. The emptied sale then closes on Esc
    // without a question.
    main.click(203).key("Esc");
    ui.boxes().answer(MsgButton::Yes);
    ui.boxes().answer(MsgButton::Ok); // the error handler's message
    ui.boxes().answer(MsgButton::Yes);
    movements::SCARICO();

    // Three boxes in order: the first cash question, the error, and the second cash question.
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_NE(ui.messages()[1].text.find("SCARICO.DBF"), std::string::npos) << ui.messages()[1].text;
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(quadernoAfterFailure, 5);
    EXPECT_EQ(gommaAfterFailure, 10);
    // Confirmed again: one receipt, the stock lowered once.
    auto sales = t::readTable("SCARICO");
    // Only the successful attempt left rows: one receipt numbered 1, with stock lowered once, 5 to
    // 4 and 10 to 9.
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(num(sales[0], "SCARICO"), 1);
    EXPECT_EQ(num(sales[1], "SCARICO"), 1);
    EXPECT_EQ(num(t::articleByCode(t::kQuaderno), "GIACENZA"), 4);
    EXPECT_EQ(num(t::articleByCode(t::kGomma), "GIACENZA"), 9);
}

// The list's scroll bar shows where the selected row is: the thumb at the
// top on the first row, at the bottom on the last.
TEST_F(CounterTest, TheScrollBarFollowsTheSelectedRow)
{
    UiScript ui;
    std::vector<std::pair<int, int>> seen; // (value, maximum) after each step
    auto bar = [&](TDIALOG& d) {
        // The scroll bar is found as a child of list widget 102, and its value and maximum are
        // recorded as they are.
        auto* b = t::widgetOf(d, 102)->findChild<QScrollBar*>();
        seen.emplace_back(b->value(), b->maximum());
    };
    auto& main = ui.next();
    for (const char* c : {t::kGomma, t::kQuaderno, t::kMatita}) t::scan(main, c);
    // After three scans the last row is selected, giving (3, 3). The two F7 presses reach the
    // first row, (1, 3), and F8 moves to the second, (2, 3).
    main.then(bar).key("F7 F7").then(bar).key("F8").then(bar);
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 3}, {1, 3}, {2, 3}}));
}

// The counter's columns read whole: titles, 40-character descriptions,
// quantity, discount, the highest price and total.
TEST_F(CounterTest, EveryColumnShowsItsLongestValuesWhole)
{
    // A 40-character description and a 999.99 price give the widest values. At quantity 99 the
    // total is 98999.10, as in the rounding cases.
    t::addArticles({{.codneg = "8005555555556", .descrizio = "QUADERNO A QUADRETTI 5MM COPERTINA ROSSA",
                     .preven = 999.99, .giacenza = 5}});
    UiScript ui;
    // Starts non-empty so the empty check fails if the callback never runs.
    std::vector<std::string> cut{"not run"};
    auto& main = ui.next();
    t::scan(main, "8005555555556").key("F5");
    ui.next().typeHere("99").key("Enter");
    // cutTexts lists the cells of sale list 102 whose text does not fit its column; none should.
    main.then([&](TDIALOG& d) { cut = t::cutTexts(*static_cast<TWBROWSE*>(ITEM(d, 102))); });
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
    EXPECT_EQ(cut, std::vector<std::string>{});
}
