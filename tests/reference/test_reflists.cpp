// The supplier and merchandise-type windows, driven end to end through the
// scripted dialogs against real tables in a temporary data directory.
#include "data/dictionary.h"
#include "data/notify.h"
#include "data/tables.h"
#include "reference/reference.h"
#include "support/child.h"
#include "support/tempdir.h"
#include "support/ui/dialog_script.h"
#include "ui/wbrowse.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using namespace velt;
using velt::platform::MsgButton;
using velt::test::UiScript;

namespace {

void makeTable(const std::string& name, const std::vector<std::string>& values = {})
{
    data::TableGuard guard;
    const data::TableSpec* def = data::findTable(name);
    data::DBGEN(name, def->fields);
    data::DBOPEN(true, name, {}, false);
    for (const std::string& v : values) {
        data::DBAPP();
        data::FIELDPUT(1, Value(v));
    }
    data::DBCOMMIT();
    for (const data::IndexFile& ix : def->indexes) data::ORDBUILD(ix.file, ix.keyText);
}

// The names of a table in name order, trailing blanks removed, deleted
// records left out.
std::vector<std::string> names(const std::string& name)
{
    data::TableGuard guard;
    data::DBOPEN(true, name, "CHECK", true); // also while a window has it open
    data::ORDADD(data::findTable(name)->indexes.at(0).file);
    std::vector<std::string> out;
    for (data::DBGOTOP(); !data::DBEOF(); data::DBSKIP(1)) {
        std::string s = data::FIELDGET(1).text();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> shownRows(TDIALOG& d)
{
    std::vector<std::string> out;
    for (const auto& row : static_cast<TWBROWSE*>(ITEM(d, 101))->rowTexts()) {
        std::string s = row.empty() ? std::string() : row[0];
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out.push_back(s);
    }
    return out;
}

struct RefLists : ::testing::Test {
    velt::test::TempDataDir dir;
    data::RecordingNotifier* note = nullptr;
    std::unique_ptr<data::Notifier> previous;

    void SetUp() override
    {
        auto n = std::make_unique<data::RecordingNotifier>();
        note = n.get();
        previous = data::setNotifier(std::move(n));
        makeTable("FORNITOR", {"VERDI SPA", "BIANCHI SRL", "ROSSI & C."});
        makeTable("TIPI3", {"SCARPE"});
        makeTable("TIPI1");
    }
    void TearDown() override
    {
        data::CLOSEALL();
        data::setNotifier(std::move(previous));
    }
};

} // namespace

TEST_F(RefLists, SupplierListInNameOrderAndAddingThenCancellingLeavesItAsItWas)
{
    UiScript ui;
    std::vector<std::string> shown, duringEdit;
    ui.next()
        .snapshot()
        .then([&](TDIALOG& d) { shown = shownRows(d); })
        .click(202)
        .then([&](TDIALOG& d) { shown.push_back(std::to_string(shownRows(d).size())); })
        .click(201);
    ui.next().then([&](TDIALOG&) { duringEdit = names("FORNITOR"); }).key("Esc");
    FORNITORI();
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_EQ(ui.snapshots()[0].title, "Fornitori");
    EXPECT_EQ(shown, (std::vector<std::string>{"BIANCHI SRL", "ROSSI & C.", "VERDI SPA", "3"}));
    // While the edit was open the blank record was there, first in name order.
    EXPECT_EQ(duringEdit, (std::vector<std::string>{"", "BIANCHI SRL", "ROSSI & C.", "VERDI SPA"}));
    EXPECT_EQ(names("FORNITOR"), (std::vector<std::string>{"BIANCHI SRL", "ROSSI & C.", "VERDI SPA"}));
    EXPECT_FALSE(data::USED()); // the window closed its table
}

TEST_F(RefLists, SupplierNamesAreStoredAsTypedAndMayRepeat)
{
    UiScript ui;
    std::vector<std::string> shown;
    ui.next().click(202).click(202).then([&](TDIALOG& d) { shown = shownRows(d); }).click(201);
    ui.next().typeHere("neri & figli").key("Enter");
    ui.next().typeHere("neri & figli").key("Enter");
    FORNITORI();
    std::vector<std::string> expected{"BIANCHI SRL", "ROSSI & C.", "VERDI SPA", "neri & figli", "neri & figli"};
    EXPECT_EQ(names("FORNITOR"), expected);
    EXPECT_EQ(shown, expected); // redrawn in name order
}

TEST_F(RefLists, TypeNamesAreStoredInCapitalsInTheWindowOfTheirLevel)
{
    UiScript ui;
    ui.next().snapshot().click(202).click(201);
    ui.next().typeHere("borse sera").key("Enter");
    TIPI(3);
    EXPECT_EQ(ui.snapshots().at(0).title, "Tipi merceologici - Livello 3");
    EXPECT_EQ(names("TIPI3"), (std::vector<std::string>{"BORSE SERA", "SCARPE"}));
    EXPECT_TRUE(names("TIPI1").empty());
}

TEST_F(RefLists, AnEmptyNameIsRefusedAndTheEditStaysOpen)
{
    UiScript ui;
    ui.boxes().answer(MsgButton::Ok);
    bool openAfterRefusal = false;
    ui.next().click(202).click(201);
    ui.next().key("Enter").then([&](TDIALOG& d) { openAfterRefusal = !d.ended(); }).key("Esc");
    TIPI(3);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages()[0].text, "Campo non valido.");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(names("TIPI3"), std::vector<std::string>{"SCARPE"});
}

TEST_F(RefLists, EnterOnARowRenamesItAndAnUnchangedEditWritesNothing)
{
    UiScript ui;
    std::vector<std::string> shown;
    // The list opens on BIANCHI SRL: Enter edits it in place (as a double
    // click would), "Modifica" edits the row selected.
    ui.next().key("Enter").then([&](TDIALOG& d) { shown = shownRows(d); }).click(203).click(201);
    ui.next().typeHere("ZANETTI").key("Enter");
    ui.next().key("Enter"); // confirmed unchanged
    FORNITORI();
    EXPECT_EQ(shown, (std::vector<std::string>{"ROSSI & C.", "VERDI SPA", "ZANETTI"}));
    EXPECT_EQ(names("FORNITOR"), (std::vector<std::string>{"ROSSI & C.", "VERDI SPA", "ZANETTI"}));
}

TEST_F(RefLists, DeletionAsksAndAnEmptyListDisablesModifyAndDelete)
{
    UiScript ui;
    note->answers = {false, true};
    ui.next().click(204).click(204).snapshot().click(201);
    TIPI(3);
    EXPECT_EQ(names("TIPI3"), std::vector<std::string>{});
    ASSERT_EQ(ui.snapshots().size(), 1u);
    EXPECT_FALSE(ui.snapshots()[0].at(203).enabled);
    EXPECT_FALSE(ui.snapshots()[0].at(204).enabled);
    EXPECT_TRUE(ui.snapshots()[0].at(202).enabled);
}

// The other copies of the program, started by the tests below: each one's
// supplier window appends ten names ("<VELT_REFLIST_NAME> 0" to "... 9")
// while the test's own window and the other copies do the same.
TEST_F(RefLists, DISABLED_OtherCopyAppends)
{
    const char* go = std::getenv("VELT_REFLIST_CHILD");
    const char* who = std::getenv("VELT_REFLIST_NAME");
    ASSERT_NE(go, nullptr);
    ASSERT_NE(who, nullptr);
    data::CLOSEALL();
    ASSERT_EQ(chdir(go), 0);
    UiScript ui;
    auto& main = ui.next();
    // Every window is open before any appends.
    main.then([&](TDIALOG&) {
        velt::test::touchFile(std::string(go) + "/" + who + ".ready");
        ASSERT_TRUE(velt::test::waitForFile(std::string(go) + "/parent.ready", 20000));
    });
    for (int i = 0; i < 10; ++i) {
        main.click(202);
        ui.next().typeHere(std::string(who) + " " + std::to_string(i)).key("Enter");
    }
    main.click(201);
    FORNITORI();
}

namespace {

// This copy and the copies named `others` (real processes) append ten
// suppliers each in place at the same time: afterwards every name typed is
// in the table, and nothing else was added.
void appendInSeveralCopies(velt::test::TempDataDir& dir, const std::vector<std::string>& others)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string where = dir.path();
    std::vector<velt::test::Child> children;
    for (const std::string& who : others)
        children.push_back(velt::test::Child::run([&] {
            setenv("VELT_REFLIST_CHILD", where.c_str(), 1);
            setenv("VELT_REFLIST_NAME", who.c_str(), 1);
            execl(self, self, "--gtest_also_run_disabled_tests", "--gtest_filter=RefLists.DISABLED_OtherCopyAppends",
                  static_cast<char*>(nullptr));
            return 98;
        }));
    UiScript ui;
    auto& main = ui.next();
    main.then([&](TDIALOG&) {
        velt::test::touchFile(dir.file("parent.ready"));
        for (const std::string& who : others) ASSERT_TRUE(velt::test::waitForFile(dir.file(who + ".ready"), 20000));
    });
    for (int i = 0; i < 10; ++i) {
        main.click(202);
        ui.next().typeHere("questa cassa " + std::to_string(i)).key("Enter");
    }
    main.click(201);
    FORNITORI();
    for (auto& c : children) EXPECT_EQ(c.wait(), 0);
    std::vector<std::string> all = names("FORNITOR");
    EXPECT_EQ(all.size(), 3u + 10u * (others.size() + 1));
    std::vector<std::string> everyone = others;
    everyone.push_back("questa cassa");
    for (const std::string& who : everyone)
        for (int i = 0; i < 10; ++i)
            EXPECT_NE(std::find(all.begin(), all.end(), who + " " + std::to_string(i)), all.end()) << who << " " << i;
}

} // namespace

TEST_F(RefLists, TwoCopiesAppendingAtOnceLoseNoName) { appendInSeveralCopies(dir, {"altra cassa"}); }

TEST_F(RefLists, FourCopiesAppendingAtOnceLoseNoName)
{
    appendInSeveralCopies(dir, {"seconda cassa", "terza cassa", "quarta cassa"});
}

// Pictures of the supplier list for a person to look at, run by hand under
// a real X server: VELT_SHOTS=<dir> xvfb-run ... --gtest_also_run_disabled_tests
// --gtest_filter=RefLists.DISABLED_Pictures (writes list.png and edit.png).
TEST_F(RefLists, DISABLED_Pictures)
{
    const char* out = std::getenv("VELT_SHOTS");
    ASSERT_NE(out, nullptr);
    std::vector<std::string> many;
    const char* first[] = {"Alberti", "Bassi", "Colombo", "De Luca", "Esposito", "Ferrari", "Galli", "Greco"};
    const char* kind[] = {"S.r.l.", "S.p.A.", "& Figli", "Ingrosso", "Tessuti"};
    for (int i = 0; i < 40; ++i) many.push_back(std::string(first[i % 8]) + " " + kind[i % 5] + " " + std::to_string(i + 1));
    data::CLOSEALL();
    makeTable("FORNITOR", many);
    auto shoot = [out](const std::string& name) {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        QTest::qWait(300);
        std::string cmd = std::string("import -window root ") + out + "/" + name;
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    };
    UiScript ui;
    ui.next().key("End Up Up").then([&](TDIALOG&) { shoot("list.png"); }).key("Enter").click(201);
    ui.next().typeHere("Ghezzi Vittorio").then([&](TDIALOG&) { shoot("edit.png"); }).key("Esc");
    ui.boxes().answer(MsgButton::Yes);
    FORNITORI();
}
