// The main window: its four menus item by item, the button bar in four
// groups, the inventories and expense notes opened from the menu and the
// article list, the information box, and a run from the
// window's initialisation to the exit routine (private directory made, then
// gone).
#include "shell/app/commands.h"
#include "shell/app/infos.h"
#include "shell/app/mainwnd.h"
#include "shell/app/popnotifier.h"
#include "shell/app/startup.h"
#include "shell/app/tempdir.h"

#include "data/intent.h"
#include "data/tables.h"
#include "platform/marker.h"
#include "support/child.h"
#include "support/print/preview_capture.h"
#include "support/shop/shop.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"
#include "ui/image.h"
#include "ui/menu.h"
#include "ui/msgbar.h"
#include "ui/popmsg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace velt;
using namespace velt::shell;

namespace {

// One expected menu line: an empty prompt stands for a separator, which the first test also
// expects to carry an empty message and not to be a command.
struct Line {
    std::string prompt, message; // empty prompt: separator
};

// The menus as the shop knows them.
const std::vector<std::pair<std::string, std::vector<Line>>> kMenus = {
    {"Modifica",
     {{"Articoli...", "Gestione articoli"},
      {"Carico...", "Gestione carico articoli"},
      {"Scarico...", "Gestione scarico articoli"},
      {"Cancella...", "Cancellazione movimenti"},
      {},
      {"Fornitori...", "Gestione fornitori"},
      {"Tipi - Livello 1...", "Gestione tipi merceologici - Livello 1"},
      {"Tipi - Livello 2...", "Gestione tipi merceologici - Livello 2"},
      {"Tipi - Livello 3...", "Gestione tipi merceologici - Livello 3"},
      {"Tipi - Livello 4...", "Gestione tipi merceologici - Livello 4"},
      {"Tipi - Livello 5...", "Gestione tipi merceologici - Livello 5"},
      {"Tipi - Livello 6...", "Gestione tipi merceologici - Livello 6"},
      {},
      {"Lista etichette...", "Gestione lista etichette da stampare"},
      {},
      {"Varie...", "Gestione informazioni varie"},
      {},
      {"Parametri...", "Impostazione parametri"}}},
    {"Visualizza",
     {{"Riepilogo carico...", "Stampa riepilogo carico"},
      {"Riepilogo scarico...", "Stampa riepilogo scarico"},
      {"Inventario...", "Stampa inventario"},
      {"Inventario per gruppo...", "Stampa inventario per gruppo merceologico"},
      {"Codici a barre...", "Stampa codici a barre"}}},
    {"Servizio",
     {{"Manutenzione archivi...", "Compatta gli archivi e ricostruisce gli indici"},
      {},
      {"Imposta stampante...", "Seleziona la stampante"},
      {},
      {"Salvataggio dati...", "Salva tutti gli archivi"},
      {"Ripristino dati...", "Ricarica tutti gli archivi"}}},
    {"?", {{"Informazioni", "Visualizza informazioni sul programma"}}},
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the shared-install marker at a file the test never creates inside the temp
        // directory; TearDown clears it again.
        platform::setSharedInstallMarker((fs::path(temp.path()) / "NO_MARKER").string());
        ::setenv("TEMP", temp.path().c_str(), 1);
        // Replaces the table check with one that counts its calls and answers checkResult, so a
        // test can make the check fail and see how often it ran.
        setTableCheck([this] {
            ++checks;
            return checkResult;
        });
    }
    void TearDown() override
    {
        // Puts back a check that always passes before the fixture goes, since the lambda above
        // captures this and would dangle for later tests.
        setTableCheck([] { return true; });
        // Removes whatever private directory the test left behind, before TEMP is unset.
        removePrivateDirectory();
        ::unsetenv("TEMP");
        platform::setSharedInstallMarker("");
    }
    TMENUITEM* item(TWINDOW& wnd, size_t menu, size_t line)
    {
        // at() throws std::out_of_range for a wrong menu or line index, so a misplaced position
        // fails the test instead of reading past the list.
        return wnd.OMENU->AITEMS.at(menu)->OSUBMENU->AITEMS.at(line).get();
    }

    test::TempDataDir data;
    test::TempDataDir temp{false};
    test::UiScript ui;
    // Number of times the table check ran; a run through INITMAINWINDOW is expected to call it
    // exactly once.
    int checks = 0;
    bool checkResult = true;
};

} // namespace

TEST_F(MainWindowTest, TheFourMenusHoldExactlyTheirItemsAndSeparators)
{
    auto wnd = BUILDMAINWINDOW();
    EXPECT_EQ(wnd->CTITLE(), "VELT - Gestione Articoli");
    // Building the main window must leave the global TMENU::AMENUS() list empty.
    EXPECT_TRUE(TMENU::AMENUS().empty());
    ASSERT_EQ(wnd->OMENU->AITEMS.size(), kMenus.size());
    for (size_t m = 0; m < kMenus.size(); ++m) {
        const auto& title = wnd->OMENU->AITEMS[m];
        EXPECT_EQ(title->CPROMPT, kMenus[m].first);
        ASSERT_TRUE(title->OSUBMENU) << kMenus[m].first;
        const auto& items = title->OSUBMENU->AITEMS;
        ASSERT_EQ(items.size(), kMenus[m].second.size()) << kMenus[m].first;
        for (size_t i = 0; i < items.size(); ++i) {
            const Line& want = kMenus[m].second[i];
            SCOPED_TRACE(kMenus[m].first + " line " + std::to_string(i));
            EXPECT_EQ(items[i]->isSeparator(), want.prompt.empty());
            EXPECT_EQ(items[i]->CPROMPT, want.prompt);
            EXPECT_EQ(items[i]->CMSG, want.message);
            EXPECT_EQ(items[i]->isCommand(), !want.prompt.empty());
        }
    }
}

TEST_F(MainWindowTest, HighlightingAnItemShowsItsDescriptionOnTheMessageBar)
{
    auto wnd = BUILDMAINWINDOW();
    ASSERT_TRUE(wnd->OMSGBAR);
    item(*wnd, 2, 0)->action()->hover();
    EXPECT_EQ(wnd->OMSGBAR->shownMessage(), "Compatta gli archivi e ricostruisce gli indici");
    item(*wnd, 0, 17)->action()->hover();
    EXPECT_EQ(wnd->OMSGBAR->shownMessage(), "Impostazione parametri");
}

TEST_F(MainWindowTest, TheBarShowsEightButtonsInFourGroups)
{
    auto wnd = BUILDMAINWINDOW();
    ASSERT_TRUE(wnd->OBAR);
    wnd->HWND->resize(1000, 700);
    // The window is sized first so that ADJUST lays the bar out against a known width.
    wnd->OBAR->ADJUST();
    auto buttons = wnd->OBAR->buttons();
    struct Want {
        const char* bitmap;
        const char* caption;
        const char* tooltip;
        int x;
    };
    // Within a group the buttons step by 55, so the 56-pixel buttons overlap by one; a new group
    // adds 8, a step of 63. For example, Cancella at 173 plus 63 puts Riepilogo carico at 236.
    // That gives the groups {Articoli}, {Carico, Scarico, Cancella}, {Riepilogo carico, Riepilogo
    // scarico} and {Barre, Etichette}.
    const Want want[] = {{"ARTICOLI", "Articoli", "Articoli", 0},
                         {"CARICO", "Carico", "Carico", 63},
                         {"SCARICO", "Scarico", "Scarico", 118},
                         {"CANCELLA", "Cancella", "Cancella movimenti", 173},
                         {"RIEPCARICO", "Carico", "Riepilogo carico", 236},
                         {"RIEPSCARICO", "Scarico", "Riepilogo scarico", 291},
                         {"BARRE", "Barre", "Codici a barre", 354},
                         {"ETICHETTE", "Etichette", "Lista etichette", 409}};
    ASSERT_EQ(buttons.size(), std::size(want));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(want[i].bitmap);
        EXPECT_EQ(buttons[i]->CRESNAME, want[i].bitmap);
        EXPECT_FALSE(buttons[i]->bitmap().isNull());
        EXPECT_EQ(buttons[i]->CCAPTION, want[i].caption);
        EXPECT_EQ(buttons[i]->CTOOLTIP, want[i].tooltip);
        // buttonOffset must agree with where the button widget actually sits.
        EXPECT_EQ(wnd->OBAR->buttonOffset(i), want[i].x);
        ASSERT_TRUE(buttons[i]->HWND);
        EXPECT_EQ(buttons[i]->HWND->x(), want[i].x);
        EXPECT_EQ(buttons[i]->HWND->width(), 56);
    }
    EXPECT_EQ(wnd->OBAR->thickness(), 62);
}

TEST_F(MainWindowTest, InventoriesAndExpenseNotesOpenFromTheMenuAndTheArticleList)
{
    test::makeShopTables();
    test::addArticles({{.codneg = "11", .descrizio = "PENNA"}}); // the list's "Inventario" needs an article
    test::PreviewCapture cap;
    auto wnd = BUILDMAINWINDOW();
    std::vector<std::string> titles;
    auto title = [&](TDIALOG& d) { titles.push_back(d.CTITLE()); };
    // Scripted dialogs are taken in the order they open. Inventario and Inventario per gruppo open
    // none, so the first script serves "Varie...", the second the article list and the third the
    // "Varie" that the list opens.
    ui.next().then(title).click(201);                 // menu "Varie..."
    ui.next().click(206).click(213).click(201);       // the article list's "Inventario" and "Varie"
    ui.next().then(title).click(201);
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 1, 2)->NID)); // "Inventario..."
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 1, 3)->NID)); // "Inventario per gruppo..."
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 0, 15)->NID)); // "Varie..."
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 0, 0)->NID)); // "Articoli..."
    std::vector<std::string> documents;
    for (const auto& p : cap.previews) documents.push_back(p.title);
    // The two menu inventories and the one started from the article list; both "Varie" commands
    // open no preview.
    EXPECT_EQ(documents, (std::vector<std::string>{"Stampa inventario", "Stampa inventario per gruppo",
                                                   "Stampa inventario"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Varie - 0 di 0", "Varie - 0 di 0"}));
    // No message box may appear on any of these paths.
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(MainWindowTest, TheLabelCommandsOpenFromTheMenuTheBarAndTheArticleList)
{
    test::makeShopTables({"ARTICOLI"});
    auto wnd = BUILDMAINWINDOW();
    std::vector<std::string> titles;
    auto title = [&](TDIALOG& d) { titles.push_back(d.CTITLE()); };
    // Order of the script: menu "Lista etichette", menu "Codici a barre", bar button 7, bar button
    // 6, then the article list from bar button 0, then the label list it opens.
    ui.next().then(title).click(201);                 // menu "Lista etichette..."
    ui.next().then(title).click(202);                 // menu "Codici a barre..."
    ui.next().then(title).click(201);                 // bar "Etichette"
    ui.next().then(title).click(202);                 // bar "Barre"
    ui.next().click(212).click(201);                  // the article list's "Etichette"
    ui.next().then(title).click(201);
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 0, 13)->NID));
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 1, 4)->NID));
    // Buttons 7, 6 and 0 are Etichette, Barre and Articoli in the bar order checked above.
    wnd->OBAR->buttons().at(7)->CLICK();
    wnd->OBAR->buttons().at(6)->CLICK();
    wnd->OBAR->buttons().at(0)->CLICK();
    EXPECT_EQ(titles, (std::vector<std::string>{"Lista etichette", "Codici a barre", "Lista etichette",
                                                "Codici a barre", "Lista etichette"}));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(MainWindowTest, InformationBoxShowsTitleVersionAndPicture)
{
    bool picture = false;
    ui.next()
        .then([&](TDIALOG& d) {
            // dynamic_cast yields null when item 101 is not a TIMAGE, which leaves picture false
            // instead of crashing.
            auto* img = dynamic_cast<TIMAGE*>(ITEM(d, 101));
            picture = img && img->CRESNAME == "ORLU" && img->image().width() == 100 &&
                      img->image().height() == 100;
        })
        .snapshot()
        .click(201);
    // The script is queued before the window exists; it runs only when the "Informazioni" command
    // opens its dialog.
    auto wnd = BUILDMAINWINDOW();
    EXPECT_TRUE(wnd->OMENU->COMMAND(item(*wnd, 3, 0)->NID));
    ASSERT_EQ(ui.snapshots().size(), 1u);
    const auto& shot = ui.snapshots()[0];
    EXPECT_EQ(shot.at(102).text, "VELT - Gestione Articoli");
    EXPECT_EQ(shot.at(103).text, "Versione: 1.08");
    EXPECT_EQ(shot.at(201).text, "&Chiudi");
    EXPECT_TRUE(picture);
    EXPECT_EQ(ui.dialogsShown(), 1);
}

TEST_F(MainWindowTest, ARunMakesThePrivateDirectoryAfterTheCheckAndClosingRemovesIt)
{
    // Leftovers of a crashed run: its private directory and a file it made
    // in the data directory.
    const std::string mark(1, '\x7F');
    // A private directory of an earlier run with a file inside it, and a leftover index in the
    // data directory, both carrying the same leading mark.
    fs::path crashed = fs::path(temp.path()) / (mark + "202612010000001_1");
    fs::create_directory(crashed);
    std::ofstream(crashed / "USER").close();
    std::ofstream(data.file(mark + "VIEW1.NTX")).close();
    // PROCESSINIT must sweep away both leftovers before any window is built.
    PROCESSINIT(data.path(), temp.path());
    EXPECT_FALSE(fs::exists(crashed));
    EXPECT_FALSE(fs::exists(data.file(mark + "VIEW1.NTX")));
    auto wnd = BUILDMAINWINDOW();
    std::string during;
    // The init callback runs inside ACTIVATE. END is posted with a zero timer, so it runs from the
    // event loop once init has returned, and only then does ACTIVATE return.
    wnd->ACTIVATE({.show = "MAXIMIZED", .init = [&](TWINDOW& w) {
                       EXPECT_TRUE(INITMAINWINDOW(w));
                       during = ACS_TEMP();
                       // The user closes the window: no question.
                       QTimer::singleShot(0, [&w] { w.END(); });
                   }});
    // The table check ran once, and the private directory existed while the window was up.
    EXPECT_EQ(checks, 1);
    ASSERT_FALSE(during.empty());
    EXPECT_TRUE(fs::is_directory(during));
    EXPECT_TRUE(ui.messages().empty());
    // Ending the program must give exit code 0, delete the private directory and leave ACS_TEMP
    // empty.
    platform::endProgram(0);
    EXPECT_EQ(ui.services().end().code(), 0);
    EXPECT_FALSE(fs::exists(during));
    EXPECT_EQ(ACS_TEMP(), "");
}

// A till that ends normally leaves no session behind: otherwise the next
// start takes it for a till that stopped in the middle of a commit and
// checks every index against its table, record by record.
TEST_F(MainWindowTest, EndingTheProgramEndsItsSessionInTheDataDirectory)
{
    // Counts the .RUN files in the data directory, taken here as the open sessions.
    auto sessions = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(data.path()))
            if (e.path().extension() == ".RUN") ++n;
        return n;
    };
    PROCESSINIT(data.path(), temp.path());
    // After PROCESSINIT and beginSession the data directory holds exactly one .RUN file, and
    // endProgram must remove it.
    EXPECT_FALSE(data::beginSession());
    EXPECT_EQ(sessions(), 1);
    platform::endProgram(0);
    EXPECT_EQ(ui.services().end().code(), 0);
    EXPECT_EQ(sessions(), 0);
}

TEST_F(MainWindowTest, AFailedTableCheckEndsTheProgramWithoutAPrivateDirectory)
{
    // A failing table check makes INITMAINWINDOW return false. ACTIVATE returns without the test
    // calling END, and nothing is created under the temp directory.
    checkResult = false;
    auto wnd = BUILDMAINWINDOW();
    bool ready = true;
    wnd->ACTIVATE({.show = "MAXIMIZED", .init = [&](TWINDOW& w) { ready = INITMAINWINDOW(w); }});
    EXPECT_FALSE(ready);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(ACS_TEMP(), "");
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// Another copy has a table open; the maintenance chosen from the menu waits
// for it with "Spegnere tutti i terminali...". Meanwhile the main window is
// disabled, and its close box does not take the window (and the menu whose
// item is still running) away: the window closes once the maintenance is
// over.
TEST_F(MainWindowTest, ClosingTheWindowDuringATableWaitWaitsForTheCommand)
{
    test::makeShopTables();
    const std::string held = data.file("held"), release = data.file("release");
    // The child process opens ARTICOLI and signals "held". It then waits up to 30 s for "release"
    // before closing all tables, and returns 2 if the release never comes.
    auto other = test::Child::run([&] {
        data::setNotifier(nullptr);
        data::DBOPEN(true, "ARTICOLI", "", true);
        test::touchFile(held);
        if (!test::waitForFile(release, 30000)) return 2;
        data::CLOSEALL();
        return 0;
    });
    // The menu command must not start until the child really holds the table.
    ASSERT_TRUE(test::waitForFile(held, 10000));
    installPopMsgNotifier();
    // Queued before the window exists; it answers the confirmation that maintenance asks before it
    // starts.
    ui.boxes().answer(platform::MsgButton::Ok); // "Confermi l'operazione?"

    auto wnd = BUILDMAINWINDOW();
    QPointer<QWidget> window = wnd->HWND;
    bool sawWait = false, disabledDuringWait = false, aliveAfterClose = false;
    QTimer watch;
    watch.setInterval(20);
    // Polls every 20 ms for the wait message shown by the pop-message notifier; sawWait makes the
    // body run only once.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (sawWait || CURMSG() != std::optional<std::string>("Spegnere tutti i terminali...")) return;
        sawWait = true;
        disabledDuringWait = window && !window->isEnabled();
        // Closing while the command still waits must leave the window alive and visible. Only
        // afterwards is the child released, so the maintenance can finish.
        window->close(); // the close box of the window manager
        QCoreApplication::processEvents();
        // The QPointer is checked first because the close may already have deleted the widget.
        aliveAfterClose = !window.isNull() && window->isVisible();
        test::touchFile(release);
    });
    wnd->ACTIVATE({.show = "NORMAL", .init = [&](TWINDOW&) {
                       watch.start();
                       // Triggered from a zero timer so that the command runs inside the event
                       // loop started by ACTIVATE, not inside init.
                       QTimer::singleShot(0, [&] { item(*wnd, 2, 0)->action()->trigger(); });
                   }});
    watch.stop();
    // Removes the notifier again so that later tests see no pop-message wait text.
    data::setNotifier(nullptr);
    // 0 means the child got the release within its 30 s.
    EXPECT_EQ(other.wait(), 0);
    EXPECT_TRUE(sawWait);
    EXPECT_TRUE(disabledDuringWait);
    EXPECT_TRUE(aliveAfterClose);
    // The QPointer becomes null once the widget is deleted, which shows the deferred close did
    // take effect.
    EXPECT_TRUE(window.isNull()); // closed after the command
    EXPECT_FALSE(CURMSG());
    // The only message is the confirmation answered above; the wait itself adds no box.
    EXPECT_EQ(ui.messages().size(), 1u);
}
