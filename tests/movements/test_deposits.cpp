// Deposits at the counter, end to end: the identifier given with F2, the
// deposit receipt printed on the selected printer at confirmation, the
// check that an identifier is not used twice on one day, the settlement with
// F3, and what the sales summary makes of deposits before and after it.
#include "test_counter_shop.h"

#include "movements/counter_sale.h"
#include "movements/movements.h"
#include "platform/file.h"
#include "platform/qt/printers.h"
#include "reports/pagefile.h"
#include "reports/printer.h"
#include "reports/preview.h"
#include "reports/riepilog.h"
#include "reports/textgrid.h"

#include <QWidget>

#include <algorithm>
#include <cerrno>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;
namespace t = velt::test;
using velt::test::kToday;

namespace {

std::string text(const t::Record& r, const char* f) { return std::string(ALLTRIM(r.at(f).text())); }
double num(const t::Record& r, const char* f) { return r.at(f).number(); }

class Deposits : public t::CounterShop {
protected:
    void SetUp() override
    {
        CounterShop::SetUp();
        t::uiApp();
        auto p = std::make_unique<platform::ScriptedPrinters>();
        printers = p.get();
        printers->add({});
        previous_ = platform::setPrinters(std::move(p));
    }
    void TearDown() override
    {
        platform::setPrinters(std::move(previous_));
        CounterShop::TearDown();
    }

    static void setToday(Date d) { platform::setClock(std::make_unique<platform::FixedClock>(d)); }

    // The texts of every page of a printed document, blanks trimmed, empty
    // ones left out.
    std::vector<std::string> printed(size_t doc) const
    {
        std::vector<std::string> out;
        for (const auto& page : printers->documents().at(doc)->pages)
            for (const auto& d : platform::drawnTexts(*page))
                if (!ALLTRIM(d.text).empty()) out.emplace_back(ALLTRIM(d.text));
        return out;
    }
    // The texts on the line of the first text equal to `label`.
    std::vector<std::string> lineOf(size_t doc, const std::string& label) const
    {
        const auto texts = platform::drawnTexts(*printers->documents().at(doc)->pages.at(0));
        auto at = std::find_if(texts.begin(), texts.end(), [&](const auto& d) { return ALLTRIM(d.text) == label; });
        if (at == texts.end()) return {"<" + label + " missing>"};
        std::vector<std::string> out;
        for (const auto& d : texts)
            if (d.y == at->y && !ALLTRIM(d.text).empty()) out.emplace_back(ALLTRIM(d.text));
        return out;
    }

    // The words of every page of the sales summary over one day, asked
    // through its dialog.
    std::vector<std::string> salesSummary(Date day)
    {
        std::vector<std::string> out;
        reports::TPREVIEW::setShownHook([&](reports::TPREVIEW& pv) {
            for (const auto& f : pv.ODEVICE->AMETA)
                for (const auto& d : platform::drawnTexts(reports::loadPageFile(f)))
                    if (!ALLTRIM(d.text).empty()) out.emplace_back(ALLTRIM(d.text));
            pv.close();
        });
        UiScript ui;
        ui.next().type(101, day.toText()).type(102, day.toText()).click(201);
        reports::RIEPSCARICO();
        reports::TPREVIEW::setShownHook(nullptr);
        return out;
    }
    // The words from `label` to the end.
    static std::vector<std::string> from(const std::vector<std::string>& w, const std::string& label)
    {
        auto at = std::find(w.begin(), w.end(), label);
        return {at, w.end()};
    }

    platform::ScriptedPrinters* printers = nullptr;

private:
    std::unique_ptr<platform::Printers> previous_;
};

// F2 with an identifier at the counter of the fixture's shop (the answer
// to the question is queued by the caller).
void giveDeposit(UiScript& ui, t::DialogActions& main, const std::string& ident)
{
    main.key("F2");
    ui.next().typeHere(ident).key("Enter");
}

// The identifiers of the rows of the current sale: "[ROSSI][]".
std::string saleIdents()
{
    std::string s;
    for (const auto& r : movements::saleRows()) s += "[" + std::string(ALLTRIM(r.acconto)) + "]";
    return s;
}

} // namespace

// F2 stamps the rows present; a row scanned after it has no identifier, yet
// the receipt is a deposit through its first row: every movement carries the
// identifier and the deposit receipt lists every row, printed straight on
// the selected printer.
TEST_F(Deposits, TheFirstRowsIdentifierMakesTheReceiptADepositAndPrintsItsReceipt)
{
    UiScript ui;
    std::vector<std::string> rowIdents;
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    t::scan(main, t::kGomma).key("F5");
    ui.next().typeHere("3").key("Enter");
    main.key("F2");
    ui.next().snapshot().typeHere("ROSSI").key("Enter");
    t::scan(main, t::kMatita).then([&](TDIALOG&) {
        for (const auto& r : movements::saleRows()) rowIdents.emplace_back(ALLTRIM(r.acconto));
    });
    main.click(203).key("Esc");
    ui.boxes().answer(MsgButton::No);
    movements::SCARICO();

    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Acconto");
    EXPECT_EQ(ui.snapshots()[0].at(101).varname, "ident");
    EXPECT_EQ(ALLTRIM(ui.snapshots()[0].at(101).text), "");
    EXPECT_EQ(rowIdents, (std::vector<std::string>{"ROSSI", "ROSSI", ""}));

    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 3u);
    for (const auto& s : sales) {
        EXPECT_EQ(text(s, "ACCONTO"), "ROSSI");
        EXPECT_EQ(num(s, "SCARICO"), 1);
        EXPECT_FALSE(s.at("CONTANTI").logical());
    }
    // The goods left the stock like any sale.
    EXPECT_EQ(num(t::articleByCode(t::kGomma), "GIACENZA"), 7);

    ASSERT_EQ(printers->documents().size(), 1u);
    EXPECT_EQ(printers->documents()[0]->title, "Stampa acconto");
    EXPECT_TRUE(printers->documents()[0]->ended);
    const auto p = printed(0);
    const std::vector<std::string> head(p.begin(), p.begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"STAMPA ACCONTO", "11/12/26", "PAG. 1", "Id acconto: ROSSI",
                                              "Data: 11/12/26"}));
    EXPECT_EQ(lineOf(0, "QUADERNO A4"),
              (std::vector<std::string>{t::kQuaderno, "QUADERNO A4", "1", "0", "12,34", "12,34"}));
    EXPECT_EQ(lineOf(0, "GOMMA"), (std::vector<std::string>{t::kGomma, "GOMMA", "3", "0", "1,50", "4,50"}));
    EXPECT_EQ(lineOf(0, "MATITA"), (std::vector<std::string>{t::kMatita, "MATITA", "1", "0", "0,80", "0,80"}));
    // The grand total line: 12.34 + 4.50 + 0.80.
    EXPECT_EQ(p.back(), "17,64");
    EXPECT_EQ(p.at(p.size() - 2), "TOTALE");
}

TEST_F(Deposits, AnEmptyIdentifierClearsTheDepositAndCancelKeepsIt)
{
    UiScript ui;
    std::vector<std::string> seen;
    auto idents = [&](TDIALOG&) { seen.push_back(saleIdents()); };
    auto& main = ui.next();
    t::scan(main, t::kQuaderno);
    t::scan(main, t::kPenna);
    giveDeposit(ui, main, "ROSSI");
    main.then(idents).key("F2");
    ui.next().typeHere("VERDI").key("Esc");
    main.then(idents).key("F2");
    ui.next().key("Enter");
    main.then(idents).click(203).key("Esc");
    ui.boxes().answer(MsgButton::Yes);
    movements::SCARICO();

    EXPECT_EQ(seen, (std::vector<std::string>{"[ROSSI][ROSSI]", "[ROSSI][ROSSI]", "[][]"}));
    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 2u);
    EXPECT_EQ(text(sales[0], "ACCONTO"), "");
    EXPECT_EQ(text(sales[1], "ACCONTO"), "");
    EXPECT_TRUE(printers->documents().empty());  // no deposit, no receipt
}

// An identifier names one deposit of one day: given again the same day it is
// refused and the rows keep what they had; an ordinary sale or a deposit of
// another day does not take it; the next day it is free.
TEST_F(Deposits, AnIdentifierUsedTodayIsRefusedAndAcceptedTomorrow)
{
    t::addRecords("SCARICO", {{{"SCARICO", Value(1)}, {"DATA", Value(kToday.addDays(-1))},
                               {"CODICE", Value(std::string(t::kGomma))}, {"ACCONTO", Value(std::string("BIANCHI"))}}});
    std::vector<std::string> seen;
    auto idents = [&](TDIALOG&) { seen.push_back(saleIdents()); };
    {
        UiScript ui;
        auto& main = ui.next();
        t::scan(main, t::kGomma);
        giveDeposit(ui, main, "ROSSI");
        main.click(203);
        t::scan(main, t::kMatita).click(203);  // an ordinary sale too
        t::scan(main, t::kQuaderno);
        giveDeposit(ui, main, "VERDI");
        main.then(idents);
        giveDeposit(ui, main, "ROSSI");
        main.then(idents);
        giveDeposit(ui, main, "BIANCHI");
        main.then(idents).click(203).key("Esc");
        ui.boxes().answer(MsgButton::Yes);
        ui.boxes().answer(MsgButton::Yes);
        ui.boxes().answer(MsgButton::Ok);
        ui.boxes().answer(MsgButton::Yes);
        movements::SCARICO();
        ASSERT_EQ(ui.messages().size(), 4u);
        EXPECT_EQ(ui.messages()[2].text, "Identificativo già esistente.");
        EXPECT_EQ(ui.messages()[2].kind, 1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"[VERDI]", "[VERDI]", "[BIANCHI]"}));

    setToday(kToday.addDays(1));
    {
        UiScript ui;
        auto& main = ui.next();
        t::scan(main, t::kPenna);
        giveDeposit(ui, main, "ROSSI");
        main.click(203).key("Esc");
        ui.boxes().answer(MsgButton::Yes);
        movements::SCARICO();
        EXPECT_EQ(ui.messages().size(), 1u);
    }
    auto sales = t::readTable("SCARICO");
    ASSERT_EQ(sales.size(), 5u);
    EXPECT_EQ(text(sales[4], "ACCONTO"), "ROSSI");
    EXPECT_EQ(sales[4].at("DATA").date(), kToday.addDays(1));
    EXPECT_EQ(printers->documents().size(), 3u);  // ROSSI, BIANCHI, ROSSI again
}

// Settling takes the identifier and the day of the sale: a wrong day finds
// nothing, the right one moves the deposit's movements to today with no
// identifier and changes nothing else; a second settlement finds nothing.
// Empty fields are refused in the dialog, and F3 works on an empty sale.
TEST_F(Deposits, ASettlementFindsTheDepositByIdentifierAndDayOnce)
{
    const Date saleDay = kToday.addDays(-3);
    {
        setToday(saleDay);
        UiScript ui;
        auto& main = ui.next();
        t::scan(main, t::kQuaderno);
        t::scan(main, t::kGomma);
        giveDeposit(ui, main, "ROSSI");
        main.click(203);
        t::scan(main, t::kMatita).click(203).key("Esc");
        ui.boxes().answer(MsgButton::No);
        ui.boxes().answer(MsgButton::Yes);
        movements::SCARICO();
    }
    const auto before = t::readTable("SCARICO");
    const double stock = num(t::articleByCode(t::kQuaderno), "GIACENZA");
    setToday(kToday);

    UiScript ui;
    bool stillOpen = false;
    auto& main = ui.next();
    main.key("F3");
    ui.next().snapshot().click(201).then([&](TDIALOG& d) { stillOpen = !d.ended(); }).key("Esc");
    main.key("F3");
    ui.next().type(101, "ROSSI").type(102, saleDay.addDays(1).toText()).click(201);
    main.key("F3");
    ui.next().type(101, "ROSSI").type(102, saleDay.toText()).click(201);
    main.key("F3");
    ui.next().type(101, "ROSSI").type(102, saleDay.toText()).click(201);
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();

    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Rientro acconto");
    EXPECT_EQ(ui.snapshots()[0].at(101).varname, "ident");
    EXPECT_EQ(ui.snapshots()[0].at(102).varname, "data");
    EXPECT_TRUE(stillOpen);
    std::vector<std::string> said;
    for (const auto& m : ui.messages()) said.push_back(m.text);
    EXPECT_EQ(said, (std::vector<std::string>{"Campo non valido.", "Identificativo non trovato.",
                                              "Identificativo non trovato."}));

    const auto after = t::readTable("SCARICO");
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool deposit = i < 2;
        EXPECT_EQ(after[i].at("DATA").date(), deposit ? kToday : saleDay);
        EXPECT_EQ(text(after[i], "ACCONTO"), "");
        for (const char* f : {"SCARICO", "QUANTITA", "PREZZO", "TOTALE"}) EXPECT_EQ(num(after[i], f), num(before[i], f));
        EXPECT_EQ(after[i].at("CONTANTI").logical(), before[i].at("CONTANTI").logical());
    }
    EXPECT_EQ(num(t::articleByCode(t::kQuaderno), "GIACENZA"), stock);

    // The date index followed the change: today's movements are found there.
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "SCARICO", "SCARICO", true);
    data::ORDADD("SCARICO");
    data::ORDSCOPE(0, Value(kToday));
    data::ORDSCOPE(1, Value(kToday));
    EXPECT_EQ(data::ORDKEYCOUNT(), 2u);
}

// A deposit is listed in the sales summary of its day with its identifier
// and counted in no amount; once settled it counts among the sales of the
// day of settlement, as cash or card by its payment.
TEST_F(Deposits, TheSummaryCountsADepositOnlyFromItsSettlement)
{
    t::addArticles({{.codneg = "8000000000011", .descrizio = "RISMA", .preacq = 2.00, .preven = 5.00, .giacenza = 9}});
    {
        UiScript ui;
        auto& main = ui.next();
        t::scan(main, t::kGomma).click(203);        // 1,50 cash
        t::scan(main, "8000000000011");
        t::scan(main, t::kQuaderno);
        giveDeposit(ui, main, "ROSSI");
        main.click(203).key("Esc");                 // 17,34 by card, on deposit
        ui.boxes().answer(MsgButton::Yes);
        ui.boxes().answer(MsgButton::No);
        movements::SCARICO();
    }
    const auto today = salesSummary(kToday);
    // The deposit's rows show the identifier where the total would be.
    const std::vector<std::string> depositRow{"8000000000011", "RISMA", "1", "0", "5,00", "ROSSI"};
    EXPECT_NE(std::search(today.begin(), today.end(), depositRow.begin(), depositRow.end()), today.end());
    EXPECT_EQ(std::count(today.begin(), today.end(), "ROSSI"), 2);
    EXPECT_EQ(from(today, "TOTALE DEL PERIODO"),
              (std::vector<std::string>{"TOTALE DEL PERIODO", "Media: 0%", "Totale acquisto:", "0,00", "1,50",
                                        "TOTALE CONTANTI", "1,50", "TOTALE POS", "0,00"}));

    const Date next = kToday.addDays(1);
    setToday(next);
    {
        UiScript ui;
        auto& main = ui.next();
        main.key("F3");
        ui.next().type(101, "ROSSI").type(102, kToday.toText()).click(201);
        main.key("Esc");
        movements::SCARICO();
        EXPECT_TRUE(ui.messages().empty());
    }
    // The purchase cost is the price the article has when the summary is
    // printed, not the one it had when sold.
    {
        data::TableGuard guard;
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
        data::ORDADD("CODNEG");
        ASSERT_TRUE(data::DBSEEKEXACT(Value(std::string("8000000000011"))));
        data::DBLOCK(true);
        data::FIELDPUT("PREACQ", Value(3.00));
        data::DBCOMMIT();
        data::DBUNLOCK();
    }
    // The day of the sale keeps only the cash sale; the settlement's day has
    // the deposit's two rows by card: 5,00 + 12,34, now bought at 3,00.
    const auto saleDay = salesSummary(kToday);
    EXPECT_EQ(std::count(saleDay.begin(), saleDay.end(), "ROSSI"), 0);
    EXPECT_EQ(from(saleDay, "TOTALE DEL PERIODO").at(4), "1,50");
    const auto settled = salesSummary(next);
    EXPECT_EQ(std::count(settled.begin(), settled.end(), "ROSSI"), 0);
    EXPECT_EQ(from(settled, "TOTALE DEL PERIODO"),
              (std::vector<std::string>{"TOTALE DEL PERIODO", "Media: 478%", "Totale acquisto:", "3,00", "17,34",
                                        "TOTALE CONTANTI", "0,00", "TOTALE POS", "17,34"}));
}

// A sales table that cannot be read: the check of the identifier, the
// settlement and the confirmation each say which file failed (not that the
// identifier exists or was not found), change nothing, print no deposit
// receipt, and the counter stays open with its sale.
TEST_F(Deposits, AnUnreadableSalesTableIsReportedAndChangesNothing)
{
    UiScript ui;
    std::string idents;
    bool open = false;
    auto& main = ui.next();
    t::scan(main, t::kGomma);
    giveDeposit(ui, main, "ROSSI");
    main.then([&](TDIALOG&) { ASSERT_EQ(std::rename("SCARICO.DBF", "SCARICO.OLD"), 0); });
    giveDeposit(ui, main, "VERDI");
    main.key("F3");
    ui.next().type(101, "ROSSI").type(102, kToday.toText()).click(201);
    main.click(203).then([&](TDIALOG& d) {
        idents = saleIdents();
        open = !d.ended();
        ASSERT_EQ(std::rename("SCARICO.OLD", "SCARICO.DBF"), 0);
    });
    main.key("Esc");
    for (int i = 0; i < 2; ++i) ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Yes);
    ui.boxes().answer(MsgButton::Ok);
    ui.boxes().answer(MsgButton::Ok);  // "Confermi l'uscita?"
    movements::SCARICO();

    ASSERT_EQ(ui.messages().size(), 5u);
    for (size_t i : {0u, 1u, 3u})
        EXPECT_NE(ui.messages()[i].text.find("SCARICO.DBF"), std::string::npos) << ui.messages()[i].text;
    EXPECT_EQ(ui.messages()[4].text, "Confermi l'uscita?");
    EXPECT_EQ(idents, "[ROSSI]");
    EXPECT_TRUE(open);
    EXPECT_TRUE(printers->documents().empty());
    EXPECT_TRUE(t::readTable("SCARICO").empty());
    EXPECT_EQ(num(t::articleByCode(t::kGomma), "GIACENZA"), 10);
}

// A settlement is all or nothing: a write refused half way (here the second
// movement's) is reported by the file's name and leaves every movement of
// the deposit where it was, so the settlement can simply be made again.
TEST_F(Deposits, ASettlementRefusedHalfWayMovesNoMovement)
{
    const Date saleDay = kToday.addDays(-2);
    t::addRecords("SCARICO", {{{"SCARICO", Value(1)}, {"DATA", Value(saleDay)}, {"CODICE", Value(std::string(t::kGomma))},
                               {"ACCONTO", Value(std::string("ROSSI"))}},
                              {{"SCARICO", Value(1)}, {"DATA", Value(saleDay)}, {"CODICE", Value(std::string(t::kPenna))},
                               {"ACCONTO", Value(std::string("ROSSI"))}}});
    std::vector<std::string> afterFailure;
    UiScript ui;
    auto& main = ui.next();
    main.then([](TDIALOG&) {
        platform::setFileFaultHook([writes = 0](platform::FileOp op, const std::string& path, uint64_t, size_t) mutable {
            const bool scarico = op == platform::FileOp::Write && path.find("SCARICO.DBF") != std::string::npos;
            return scarico && ++writes == 2 ? EIO : 0;
        });
    });
    main.key("F3");
    ui.next().type(101, "ROSSI").type(102, saleDay.toText()).click(201);
    main.then([&](TDIALOG&) {
        platform::setFileFaultHook(nullptr);
        for (const auto& r : t::readTable("SCARICO"))
            afterFailure.push_back(r.at("DATA").date().toText() + " " + text(r, "ACCONTO"));
    });
    main.key("F3");
    ui.next().type(101, "ROSSI").type(102, saleDay.toText()).click(201);
    main.key("Esc");
    ui.boxes().answer(MsgButton::Ok);
    movements::SCARICO();
    platform::setFileFaultHook(nullptr);

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_NE(ui.messages()[0].text.find("SCARICO.DBF"), std::string::npos) << ui.messages()[0].text;
    const std::string deposit = saleDay.toText() + " ROSSI";
    EXPECT_EQ(afterFailure, (std::vector<std::string>{deposit, deposit}));
    // Made again: both settled.
    for (const auto& r : t::readTable("SCARICO")) {
        EXPECT_EQ(r.at("DATA").date(), kToday);
        EXPECT_EQ(text(r, "ACCONTO"), "");
    }
}
