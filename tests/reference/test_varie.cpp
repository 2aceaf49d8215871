// The expense notes window, driven through the scripted dialogs: notes
// added with a negative amount and a memo text that survives maintenance,
// the search with its flag and supplier, clearing what a search shows, the
// printed list with its total, and the question on cancelling a changed
// note.
#include "data/manutenz.h"
#include "data/tables.h"
#include "reference/reference.h"
#include "support/print/preview_capture.h"
#include "support/shop/shop.h"
#include "support/shop/shop_test.h"
#include "support/ui/dialog_script.h"
#include "ui/combobox.h"
#include "util/strfmt.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::DialogActions;
using velt::test::UiScript;

namespace {

struct Note {
    Date data;
    std::string fornitore;
    double importo;
    bool si;
    std::string note;
};

struct Varie : velt::test::ShopTest {
    void SetUp() override
    {
        ShopTest::SetUp();
        velt::test::makeShopTables();
        velt::test::addNames("FORNITOR", {"BIANCHI", "ROSSI"});
    }
    void addNotes(const std::vector<Note>& notes)
    {
        data::TableGuard g;
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "VARIE", "V", true);
        data::ORDADD("VARIE");
        for (const Note& n : notes) {
            data::DBAPP();
            data::FIELDPUT("DATA", Value(n.data));
            data::FIELDPUT("FORNITORE", Value(n.fornitore));
            data::FIELDPUT("IMPORTO", Value(n.importo));
            data::FIELDPUT("SI", Value(n.si));
            data::FIELDPUT("NOTE", Value(n.note));
            data::DBCOMMIT();
            data::DBUNLOCK();
        }
    }
    // Fornitore and amount of every live note, in record order.
    std::vector<std::pair<std::string, double>> notes()
    {
        std::vector<std::pair<std::string, double>> out;
        for (const auto& r : velt::test::readTable("VARIE"))
            out.push_back({rtrimmed(r.at("FORNITORE").text()), r.at("IMPORTO").number()});
        return out;
    }
};

const Date d1 = Date::fromYMD(2026, 11, 2), d2 = Date::fromYMD(2026, 11, 20), d3 = Date::fromYMD(2026, 12, 1);
const std::vector<Note> kNotes = {
    {d1, "ROSSI", 100.5, true, "fattura 12\r\npagata"},
    {d2, "ROSSI", -20, false, ""},
    {d2, "BIANCHI", 1234.5, true, ""},
    {d3, "rossi", 7, true, ""},
};

// A step that picks a supplier in the combo box by its name.
std::function<void(TDIALOG&)> pick(int id, std::string name)
{
    return [id, name](TDIALOG& d) {
        auto* c = static_cast<TCOMBOBOX*>(ITEM(d, id));
        const auto it = std::find(c->AITEMS.begin(), c->AITEMS.end(), name);
        ASSERT_NE(it, c->AITEMS.end()) << name;
        c->pick(int(it - c->AITEMS.begin()) + 1);
    };
}

} // namespace

TEST_F(Varie, NotesAddedWithANegativeAmountAndAMemoThatSurvivesMaintenance)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok); // "Campo non valido." for the empty date
    ui.next().click(202).click(202).snapshot().click(201);
    ui.next()
        .snapshot()
        .then(pick(102, "ROSSI"))
        .type(103, "-12,5")
        .click(104)
        .type(105, "prima riga")
        .key("Enter")
        .typeHere("seconda")
        .click(201);
    ui.next().type(101, "").key("Delete").click(201).type(101, "011226").type(103, "3").click(201);
    reference::VARIE();
    ASSERT_EQ(ui.snapshots().size(), 2u);
    EXPECT_EQ(ui.snapshots()[0].title, "Aggiungi");
    EXPECT_EQ(ui.snapshots()[0].at(101).text, "11/12/26");
    EXPECT_EQ(ui.snapshots()[1].title, "Varie - 2 di 2");
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");

    auto check = [&] {
        const auto rows = velt::test::readTable("VARIE");
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].at("DATA").date(), velt::test::kToday);
        EXPECT_EQ(rtrimmed(rows[0].at("FORNITORE").text()), "ROSSI");
        EXPECT_EQ(rows[0].at("IMPORTO").number(), -12.5);
        EXPECT_TRUE(rows[0].at("SI").logical());
        EXPECT_EQ(rows[0].at("NOTE").text(), "prima riga\r\nseconda");
        EXPECT_EQ(rows[1].at("DATA").date(), Date::fromYMD(2026, 12, 1));
        EXPECT_EQ(rows[1].at("IMPORTO").number(), 3);
    };
    check();
    // A note deleted before the maintenance moves the memo of the others.
    addNotes({{d1, "X", 1, false, "da togliere"}});
    {
        data::TableGuard g;
        data::DBSELECTAREA(0);
        data::DBOPEN(false, "VARIE", "V", true);
        data::DBGOTO(3);
        data::DBLOCK(true);
        data::DBDEL();
        data::DBUNLOCK();
    }
    ASSERT_TRUE(data::MANUTENZIONE(false));
    check();
}

TEST_F(Varie, ASearchForFlaggedNotesOfASupplierIsWhatClearingDeletes)
{
    addNotes(kNotes);
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok); // "Confermi la cancellazione completa?"
    std::vector<std::string> titles;
    auto title = [&](TDIALOG& d) { titles.push_back(d.CTITLE()); };
    ui.next().then(title).click(206).then(title).click(206).then(title).click(205).then(title).click(206).then(title).click(201);
    ui.next().click(201); // no criterion, "Tutti": a view of every note
    ui.next().then(pick(103, "ROSSI")).click(105).click(201);
    ui.next().click(203); // "Tutti": every note again
    reference::VARIE();
    EXPECT_EQ(titles, (std::vector<std::string>{"Varie - 4 di 4", "Varie - 4 di 4", "Varie - 2 di 4", "Varie - 0 di 2",
                                                "Varie - 2 di 2"}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Confermi la cancellazione completa?");
    // ROSSI with the flag, in any case ("rossi"), gone; the others stay.
    EXPECT_EQ(notes(), (std::vector<std::pair<std::string, double>>{{"ROSSI", -20}, {"BIANCHI", 1234.5}}));
}

TEST_F(Varie, ThePrintedListHoldsTheSearchWithItsTotalLoweredByANegativeAmount)
{
    addNotes(kNotes);
    // The first note printed has no flag: the flag column must still hold
    // the " x " of the others.
    addNotes({{Date::fromYMD(2026, 11, 1), "BIANCHI", 0.5, false, ""}});
    velt::test::PreviewCapture cap;
    UiScript ui;
    ui.next().click(206).click(207).click(201);
    // From 01/11 to 20/11, "Tutti": the flag does not matter.
    ui.next().type(101, "011126").type(102, "201126").click(201);
    reference::VARIE();
    ASSERT_EQ(cap.previews.size(), 1u);
    EXPECT_EQ(cap.previews[0].title, "Stampa varie");
    const auto lines = cap.lines(0, 0);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "STAMPA VARIE | 11/12/26 | PAG. 1");
    EXPECT_EQ(lines[1], "DATA | FORNITORE | IMPORTO | NOTE");
    EXPECT_EQ(lines[2], "01/11/26 | BIANCHI | 0,50");
    EXPECT_EQ(lines[3], "02/11/26 | ROSSI | 100,50 | x | fattura 12 pagata"); // one line
    EXPECT_EQ(lines[4], "20/11/26 | ROSSI | -20,00");
    EXPECT_EQ(lines[5], "20/11/26 | BIANCHI | 1.234,50 | x");
    EXPECT_EQ(lines[6], "TOTALE | 1.315,50");
}

TEST_F(Varie, CancellingAChangedNoteAsksAndNoKeepsTheFormOpen)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::No);  // "Annullo le modifiche?" No: the form stays
    ui.boxes().answer(MsgButton::Yes); // then Yes: it closes
    ui.next().click(202).click(201);
    ui.next().type(103, "5").click(202).snapshot().click(202);
    reference::VARIE();
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Annullo le modifiche?");
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Aggiungi");
    EXPECT_TRUE(velt::test::readTable("VARIE").empty());
}
