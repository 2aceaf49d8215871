// The record browse end to end: a list dialog over a real table in a fresh
// data directory, driven by the scripted keyboard and mouse.
#include "data/notify.h"
#include "util/strfmt.h"
#include "data/tables.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;

namespace {

// The list form over NOMI: browse 101 (one column and a filler), "Conferma"
// 201, "Annulla" 202; it counts what the browse reports.
struct ListForm {
    // The dialog comes from the "BROWSETEST" resource; the controls below are bound to its ids
    // 101, 201 and 202.
    TDIALOG dlg{TDIALOG::NewArgs{.resName = "BROWSETEST"}};
    TWBROWSE* b = nullptr;
    int changes = 0;
    std::vector<std::pair<int, int>> dblclicks; // (pixel row, pixel column)
    std::vector<int> lclicks;                   // row numbers

    ListForm()
    {
        // Each row is built from the current record: the NOME field for the 150-wide column and an
        // empty string for the zero-width filler. change counts every move the browse reports,
        // dblclick keeps its first two arguments, and lclicked keeps its fourth, the row number.
        b = TWBROWSE::REDEFINE(
            101, [](TWBROWSE&) { return std::vector<std::string>{data::FIELDGET("NOME").text(), ""}; }, dlg,
            {.headers = {"Nome", ""},
             .sizes = {150, 0},
             .change = [this](TWBROWSE&) { ++changes; },
             .dblclick = [this](int r, int c, int, TWBROWSE&) { dblclicks.emplace_back(r, c); },
             .lclicked = [this](TWBROWSE&, int, int, int, int k, int) { lclicks.push_back(k); }});
        // Typed characters go to KEYSEEKBLOCK(), the first-letter search exercised below.
        b->BKEYCHAR = KEYSEEKBLOCK();
        // Conferma stores 1 in CARGO and ends the dialog with 1; Annulla stores 2 and ends it
        // without a value.
        TBUTTON::REDEFINE(201, [this](TBUTTON&) { dlg.CARGO = 1; dlg.END(1); }, dlg);
        TBUTTON::REDEFINE(202, [this](TBUTTON&) { dlg.CARGO = 2; dlg.END(); }, dlg);
    }
    // Runs modally; the UiScript steps queued with ui.next() run inside this call.
    void run() { dlg.ACTIVATE({.centered = true}); }

    // A point inside data row k, first column, in the browse's pixels.
    QPoint cell(int k) const { return QPoint(2 + b->colLeft(1) + 10, 2 + b->rowTop(k) + 4); }
};

class BrowseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::uiApp();
        // A recording notifier stays in place for the whole test and is removed in TearDown.
        data::setNotifier(std::make_unique<data::RecordingNotifier>());
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the tables are closed while the
        // temporary data directory still exists.
        data::CLOSEALL();
        data::setNotifier(nullptr);
    }

    // NOMI with one name field, indexed by it, filled with names.
    void makeTable(const std::vector<std::string>& names)
    {
        // One character field 20 wide, so values come back padded and are trimmed before
        // comparing.
        data::DBGEN("NOMI", {{"NOME", 'C', 20, 0}});
        data::DBOPEN(true, "NOMI");
        // Indexed on the name, so the browse walks the records in name order.
        data::ORDBUILD("NOMI", "FIELD -> nome");
        for (const auto& n : names) {
            // Each record is appended, written, committed and unlocked before the next one.
            data::DBAPP();
            data::FIELDPUT("NOME", Value(n));
            data::DBCOMMIT();
            data::DBUNLOCK();
        }
        data::DBGOTOP();
        // The expected index order is a plain byte-wise sort of the names.
        sorted = names;
        std::sort(sorted.begin(), sorted.end());
    }

    static std::vector<std::string> names(int n)
    {
        std::vector<std::string> out;
        // Numbers are padded to two digits so that byte order equals number order: NOME02 sorts
        // before NOME10. This holds up to 99 names.
        for (int i = 1; i <= n; ++i) out.push_back("NOME" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        return out;
    }

    static std::vector<std::string> walkNames()
    {
        std::vector<std::string> out;
        // The record is restored afterwards, so the walk does not move the browse's current
        // record.
        uint32_t keep = data::RECNO();
        for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) out.push_back(velt::rtrimmed(data::FIELDGET("NOME").text()));
        data::DBGOTO(keep);
        return out;
    }

    // The browse shows the records at key positions p - r + 1 ... in index
    // order, as many as fit, and its selected row is the current record.
    void expectShowsTable(const TWBROWSE& b, const std::string& where)
    {
        SCOPED_TRACE(where);
        // p is the key position of the current record, r its row on screen counted from 1, R the
        // rows that fit and N the records; the top row shows key p - r + 1. With N = 12, R = 8, p
        // = 10 and r = 3, the rows show keys 8 to 12: min(8, 12 - 7) = 5 rows.
        int p = b.scrollPos(), r = b.NROWPOS, R = b.visibleRows(), N = int(sorted.size());
        ASSERT_GE(r, 1);
        ASSERT_LE(r, R);
        EXPECT_EQ(uint64_t(N), b.logicalLength());
        EXPECT_EQ(uint64_t(p), data::ORDKEYNO());
        EXPECT_EQ(velt::rtrimmed(data::FIELDGET("NOME").text()), sorted.at(size_t(p) - 1));
        const auto& rows = b.rowTexts();
        ASSERT_EQ(rows.size(), size_t(std::min(R, N - (p - r))));
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(velt::rtrimmed(rows[i].at(0)), sorted.at(size_t(p - r) + i));
    }

    test::TempDataDir dir;
    UiScript ui;
    std::vector<std::string> sorted;
};

TEST_F(BrowseTest, FewerRecordsThanRowsLeaveTheRestEmpty)
{
    makeTable({"CARLO", "ANNA", "BRUNO"});
    ListForm f;
    ui.next()
        .then([&](TDIALOG&) {
            ASSERT_GT(f.b->visibleRows(), 3);
            EXPECT_EQ(f.b->rowTexts().size(), 3u);
            EXPECT_EQ(f.b->NROWPOS, 1);
            expectShowsTable(*f.b, "opened");
            // A click below the last record gives the focus only.
            f.dlg.focusNext(true);
            QTest::mouseClick(f.b->HWND, Qt::LeftButton, {}, f.cell(5));
            EXPECT_TRUE(f.b->LFOCUSED);
            EXPECT_EQ(f.b->NROWPOS, 1);
            EXPECT_TRUE(f.lclicks.empty());
        })
        .key("End")
        .then([&](TDIALOG&) {
            EXPECT_EQ(f.b->NROWPOS, 3);
            expectShowsTable(*f.b, "End");
            // A click on a row selects it and reports it.
            QTest::mouseClick(f.b->HWND, Qt::LeftButton, {}, f.cell(2));
            EXPECT_EQ(f.b->NROWPOS, 2);
            // The click reports row 2, and the current record follows it: BRUNO is second in name
            // order.
            EXPECT_EQ(f.lclicks, std::vector<int>{2});
            EXPECT_EQ(velt::rtrimmed(data::FIELDGET("NOME").text()), "BRUNO");
        })
        .key("Esc");
    f.run();
}

TEST_F(BrowseTest, MovesKeepTheRowsInStepWithTheTable)
{
    makeTable(names(40));
    ListForm f;
    // Each key, then what p and r must be (0: only the consistency check).
    struct Case {
        const char* key;
        int p, r;
    };
    // R is read in the first step, once the dialog is shown and the browse has its size.
    int R = 0;
    auto& s = ui.next();
    s.then([&](TDIALOG&) {
        R = f.b->visibleRows();
        ASSERT_GE(R, 4);
        ASSERT_LT(R, 20);
        expectShowsTable(*f.b, "opened");
    });
    // Down and Up carry the row with the record while it stays inside the page; Up at the top
    // changes nothing; End reaches key 40; PageDown from 39 stops at 40; Home returns to key 1 on
    // row 1.
    const std::vector<Case> cases = {
        {"Down", 2, 2}, {"Down", 3, 3}, {"Up", 2, 2}, {"Up", 1, 1}, {"Up", 1, 1},
        {"PageDown", 0, 0}, {"PageDown", 0, 0}, {"PageUp", 0, 0}, {"End", 40, 0}, {"Up", 39, 0},
        {"PageDown", 40, 0}, {"PageUp", 0, 0}, {"Home", 1, 1}, {"PageUp", 1, 1},
    };
    for (const Case& c : cases) {
        // c is copied into the step because the steps run later, inside f.run(), after the loop
        // has ended.
        s.key(c.key).then([&, c](TDIALOG&) {
            expectShowsTable(*f.b, c.key);
            if (c.p) {
                EXPECT_EQ(f.b->scrollPos(), c.p) << c.key;
            }
            if (c.r) {
                EXPECT_EQ(f.b->NROWPOS, c.r) << c.key;
            }
        });
    }
    s.then([&](TDIALOG&) {
        // End shows a full page with the last record on the last row.
        f.b->GOBOTTOM();
        EXPECT_EQ(f.b->NROWPOS, R);
        // Page down from one page above the end leaves no empty rows.
        f.b->THUMBPOS(40 - R);
        expectShowsTable(*f.b, "thumb");
        f.b->PAGEDOWN();
        EXPECT_EQ(f.b->rowTexts().size(), size_t(R));
        EXPECT_EQ(f.b->scrollPos(), 40);
        expectShowsTable(*f.b, "page down near the end");
        // Moving by one row inside the page reads nothing; scrolling reads one row.
        f.b->GOTOP();
        // lineCalls counts calls of the row callback. From the top, R - 1 downs only move the
        // selected row; the R-th scrolls the page by one and builds just the new bottom row.
        uint64_t calls = f.b->lineCalls();
        f.b->GODOWN();
        EXPECT_EQ(f.b->lineCalls(), calls);
        for (int i = 1; i < R; ++i) f.b->GODOWN();
        EXPECT_EQ(f.b->NROWPOS, R);
        EXPECT_EQ(f.b->lineCalls(), calls + 1);
        expectShowsTable(*f.b, "scrolled by one");
        f.b->GOTOP();
        // This second GOTOP finds the browse already at the top and is not counted as a change.
        f.b->GOTOP(); // already there: no change reported
    });
    s.key("Esc");
    f.run();
    // Only a lower bound, since the exact count depends on R.
    EXPECT_GT(f.changes, 10);
}

TEST_F(BrowseTest, FirstLetterSearchWalksThroughTheRecordsThatBeginWithIt)
{
    // In byte order the digit names come first: 123, 200, ALFA, BETA, RAGNO, RANA, ROSA, SALE,
    // TOPO.
    makeTable({"ALFA", "BETA", "RAGNO", "RANA", "ROSA", "SALE", "TOPO", "200", "123"});
    ListForm f;
    std::vector<std::string> seen;
    // Each step records the name the search landed on.
    auto note = [&](TDIALOG&) { seen.push_back(velt::rtrimmed(data::FIELDGET("NOME").text())); };
    ui.next()
        .typeHere("r").then(note).typeHere("R").then(note).typeHere("r").then(note).typeHere("r").then(note)
        .then([&](TDIALOG&) {
            expectShowsTable(*f.b, "after R");
            int changes = f.changes;
            // No key begins with Z: nothing moves.
            f.b->GODOWN();
            // The count is taken after the GODOWN, so only a change made by the search would show.
            changes = f.changes;
            KEYSEEK(*f.b, 'z');
            // The GODOWN landed on RANA, and the search for z leaves it there.
            EXPECT_EQ(velt::rtrimmed(data::FIELDGET("NOME").text()), "RANA");
            EXPECT_EQ(f.changes, changes);
        })
        .typeHere("2").then(note)
        .key("Esc");
    f.run();
    // Upper and lower case find the same names; each further R moves to the next name beginning
    // with it and, after ROSA, wraps back to RAGNO; "2" finds 200.
    EXPECT_EQ(seen, (std::vector<std::string>{"RAGNO", "RANA", "ROSA", "RAGNO", "200"}));
}

TEST_F(BrowseTest, StabilizeAfterDeletingTheLastRecordSelectsTheNewLast)
{
    makeTable(names(12));
    ListForm f;
    ui.next()
        .key("End")
        .then([&](TDIALOG&) {
            // Deleting the last record, selected by End, and stabilizing selects the new last one,
            // NOME11, on row 11 or on the last visible row if fewer fit.
            data::DBDEL();
            sorted.pop_back();
            STABILIZE(*f.b);
            EXPECT_EQ(velt::rtrimmed(data::FIELDGET("NOME").text()), "NOME11");
            EXPECT_EQ(f.b->NROWPOS, std::min(11, f.b->visibleRows()));
            expectShowsTable(*f.b, "after delete");
            // The first record deleted: the one after it is selected.
            f.b->GOTOP();
            data::DBDEL();
            sorted.erase(sorted.begin());
            STABILIZE(*f.b);
            EXPECT_EQ(velt::rtrimmed(data::FIELDGET("NOME").text()), "NOME02");
            expectShowsTable(*f.b, "after deleting the first");
        })
        .key("Esc");
    f.run();
}

TEST_F(BrowseTest, EnterDoesWhatADoubleClickDoes)
{
    makeTable(names(5));
    ListForm f;
    ui.next()
        .key("Down Enter")
        .then([&](TDIALOG&) {
            // Enter reports a double click at pixel row and column 0, since no pointer is
            // involved.
            ASSERT_EQ(f.dblclicks.size(), 1u);
            EXPECT_EQ(f.dblclicks[0], std::make_pair(0, 0));
            QTest::mouseDClick(f.b->HWND, Qt::LeftButton, {}, f.cell(4));
            ASSERT_EQ(f.dblclicks.size(), 2u);
            EXPECT_EQ(f.b->NROWPOS, 4); // the first click of it selected the row
            EXPECT_EQ(velt::rtrimmed(data::FIELDGET("NOME").text()), "NOME04");
            // Below the last record a double click does nothing.
            QTest::mouseDClick(f.b->HWND, Qt::LeftButton, {}, f.cell(7));
            EXPECT_EQ(f.dblclicks.size(), 2u);
        })
        .key("Esc");
    f.run();
}

TEST_F(BrowseTest, WheelAndScrollBarMoveLikeTheKeys)
{
    makeTable(names(40));
    ListForm f;
    ui.next()
        .then([&](TDIALOG&) {
            auto* bar = f.b->HWND->findChild<QScrollBar*>();
            ASSERT_NE(bar, nullptr);
            // The scroll bar's range ends at the record count, 40, and its value follows the key
            // position.
            EXPECT_EQ(bar->maximum(), 40);
            QPoint at = f.cell(2);
            // An angle delta of -240 is two notches downward, and the browse moves two records:
            // from key 1 to 3.
            QWheelEvent down(at, f.b->HWND->mapToGlobal(at), {}, QPoint(0, -240), Qt::NoButton, {},
                             Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.b->HWND, &down);
            EXPECT_EQ(f.b->scrollPos(), 3);
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            // A page step moves visibleRows() records, a single step one.
            EXPECT_EQ(f.b->scrollPos(), 3 + f.b->visibleRows());
            EXPECT_EQ(bar->value(), f.b->scrollPos());
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            EXPECT_EQ(f.b->scrollPos(), 2 + f.b->visibleRows());
            expectShowsTable(*f.b, "scroll bar");
            f.b->THUMBPOS(35);
            // Key 35 lies on the last page, which shows keys 41 - R to 40, so it sits on row 35 -
            // (41 - R) + 1 = R - 5.
            EXPECT_EQ(f.b->NROWPOS, f.b->visibleRows() - 5);
            expectShowsTable(*f.b, "thumb near the end");
        })
        .key("Esc");
    f.run();
}

TEST_F(BrowseTest, EmptyTableShowsNoRowsAndIgnoresMoves)
{
    makeTable({});
    ListForm f;
    ui.next()
        .key("Down End PageDown Home")
        .then([&](TDIALOG&) {
            // After the moves there are still no rows and no length, and the table stays at end of
            // file.
            EXPECT_TRUE(f.b->rowTexts().empty());
            EXPECT_EQ(f.b->logicalLength(), 0u);
            EXPECT_TRUE(data::DBEOF());
        })
        .key("Esc");
    f.run();
}

// A change repaints only the rows it touched: after each one, what the
// window shows of the list is what painting the whole list would show.
TEST_F(BrowseTest, AfterEachChangeTheScreenShowsWhatAWholeRepaintWould)
{
    makeTable(names(30));
    ListForm f;
    auto append = [&](const std::string& name) {
        data::DBAPP();
        data::FIELDPUT("NOME", Value(name));
        data::DBCOMMIT();
        data::DBUNLOCK();
    };
    // Each change is named so a mismatch is reported by name; together they cover a move inside
    // the page, adding, renaming and deleting the selected record, a move that scrolls every row,
    // deleting the last record, and a change of focus.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"down one", [&] { f.b->GODOWN(); }},
        {"a record added and selected", [&] { append("NOME03A"); STABILIZE(*f.b); }},
        {"the selected record renamed", [&] {
             data::DBLOCK(true);
             data::FIELDPUT("NOME", Value("NOME03B"));
             data::DBCOMMIT();
             data::DBUNLOCK();
             STABILIZE(*f.b);
         }},
        {"the selected record deleted", [&] { data::DBDEL(); STABILIZE(*f.b); }},
        {"to the end (every row scrolls)", [&] { f.b->GOBOTTOM(); }},
        {"the last record deleted", [&] { data::DBDEL(); STABILIZE(*f.b); }},
        {"up one", [&] { f.b->GOUP(); }},
        {"focus away", [&] { f.dlg.focusNext(true); }},
        {"to the top", [&] { f.b->GOTOP(); }},
    };
    ui.next()
        .then([&](TDIALOG&) {
            QWidget* w = f.b->HWND;
            // The backing store holds what the window last put on screen; its paint device must be
            // a QImage so a region of it can be copied.
            QBackingStore* store = w->window()->backingStore();
            ASSERT_NE(store, nullptr);
            auto* shown = dynamic_cast<QImage*>(store->paintDevice());
            ASSERT_NE(shown, nullptr);
            for (const auto& [what, change] : changes) {
                // A throwing change is recorded as a failure and the loop goes on with the next
                // one.
                try {
                    change();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << what << ": " << e.what();
                }
                // Lets the pending repaint reach the backing store before comparing.
                QCoreApplication::processEvents();
                const QRect at(w->mapTo(w->window(), QPoint(0, 0)), w->size());
                const QImage onScreen = shown->copy(at).convertToFormat(QImage::Format_RGB32);
                // grab() paints the whole browse afresh; both images are converted to RGB32 so the
                // comparison is of pixels alone.
                const QImage whole = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_TRUE(onScreen == whole) << what;
            }
        })
        .key("Esc");
    f.run();
}

// ---- in-place editing ------------------------------------------------------------------

TEST_F(BrowseTest, EdcolNewThenEscRemovesTheBlankRecord)
{
    makeTable({"BETA", "ALFA", "GAMMA"});
    ListForm f;
    bool result = true;
    uint32_t records = 0;
    ui.next()
        .key("Down")
        .then([&](TDIALOG&) {
            records = data::LASTREC();
            // With true, EDCOL adds a blank record and opens an editor over it; the second script
            // below drives that editor.
            result = EDCOL(*f.b, true);
        })
        .then([&](TDIALOG&) {
            EXPECT_FALSE(result);
            EXPECT_EQ(walkNames(), sorted);
            EXPECT_EQ(data::ORDKEYCOUNT(), 3u);
            // The blank record stays in the table, flagged deleted, so LASTREC grows by one while
            // the index still counts 3 keys and the walk shows only the original names.
            EXPECT_EQ(data::LASTREC(), records + 1); // the blank one, flagged deleted
            expectShowsTable(*f.b, "after cancel");
        })
        .key("Esc");
    // The blank name sorts first, so the new row is at the top.
    ui.next().then([&](TDIALOG&) {
        // The editor sits over the new, empty row at the top.
        EXPECT_EQ(f.b->NROWPOS, 1);
        EXPECT_EQ(velt::rtrimmed(f.b->rowTexts().at(0).at(0)), "");
    }).key("Esc");
    f.run();
    // Esc on an untouched new row cancels without any question.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(BrowseTest, EdcolConfirmsAValueAndRefusesAnEmptyOne)
{
    makeTable({"BETA", "ALFA", "GAMMA"});
    ListForm f;
    // Each of the four EDCOL calls opens an editor driven, in the same order, by the ui.next()
    // lines below; the box answers are used in the order the boxes appear.
    bool added = false, empty = true, renamed = false, kept = true;
    ui.next()
        .then([&](TDIALOG&) { added = EDCOL(*f.b, true); })
        .then([&](TDIALOG&) { empty = EDCOL(*f.b, true); })
        .then([&](TDIALOG&) {
            // Rename ALFA (the first row) to ZETA: it moves to its place.
            f.b->GOTOP();
            // With false the current record is edited in place; the typed name replaces ALFA,
            // which then sorts last as ZETA.
            renamed = EDCOL(*f.b, false);
        })
        .then([&](TDIALOG&) { kept = EDCOL(*f.b, false); })
        .key("Esc");
    ui.next().typeHere("DELTA").key("Enter");                 // added
    // Enter on the empty value is refused with a message, answered OK; Esc then cancels with no
    // question, since nothing was typed.
    ui.next().key("Enter").key("Esc");                        // empty: refused, then cancelled
    ui.boxes().answer(MsgButton::Ok);
    ui.next().typeHere("ZETA").key("Enter");                  // renamed
    // Esc after a change asks whether to cancel the changes; Yes cancels, and EDCOL returns false.
    ui.next().typeHere("OMEGA").key("Esc");                   // changed, then cancelled
    ui.boxes().answer(MsgButton::Yes);
    f.run();
    EXPECT_TRUE(added);
    EXPECT_FALSE(empty);
    EXPECT_TRUE(renamed);
    EXPECT_FALSE(kept);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    EXPECT_EQ(ui.messages()[1].text, "Annullo le modifiche?");
    // walkNames reads the selected work area, so NOMI is selected first.
    data::DBSELECTAREA("NOMI");
    // DELTA was added, ALFA became ZETA, and OMEGA was discarded.
    EXPECT_EQ(walkNames(), (std::vector<std::string>{"BETA", "DELTA", "GAMMA", "ZETA"}));
}

} // namespace
