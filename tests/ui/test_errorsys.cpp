// DEFERROR's decision table, the report text and its mail address, the
// system-lock hook before messages, and the recovery points RECOVER and
// guardEvent.
#include "data/dbf.h"
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/scripted.h"
#include "ui/errorsys.h"
#include "ui/popmsg.h"
#include "support/tempdir.h"
#include "util/numround.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>

using namespace velt;
using platform::MsgButton;

namespace {
// Creates one QApplication on the first call and returns the same one afterwards. argc and argv
// are static because QApplication keeps referring to them for as long as it exists.
QApplication& app()
{
    static int argc = 1;
    static char name[] = "test_errorsys";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// The hook records how many boxes had been shown when it ran. This lets a test prove that it ran
// before the message. The starting value of 99 cannot be mistaken for a real count of 0.
class ErrorSys : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        NETERR(false);
        setBeforeErrorMessageHook([this] {
            ++hookCalls;
            boxesWhenHookRan = s.boxes().shown().size();
        });
    }
    // The hook is removed so that it cannot refer to a fixture that has been destroyed.
    void TearDown() override { setBeforeErrorMessageHook({}); }
    platform::ScriptedServices s;
    int hookCalls = 0;
    size_t boxesWhenHookRan = 99;
};

// Everything except the three codes and the file is fixed, so the decision table depends only on
// os, sub and gen. The table expects the bare default name to appear in capitals, as ARTICOLI.DBF.
VeltError err(int os, int sub, int gen, std::string file = "articoli.dbf")
{
    return VeltError("errore", {os, sub, gen}, std::move(file), "open", "DBFCDX");
}

enum class Act { Abandon, Continue, SoftFail, Report };

// Folds every result into Act: any action other than Continue counts as SoftFail, and a thrown
// Abandon counts as Abandon. Other exceptions pass through to the test.
Act run(const VeltError& e, bool softOk)
{
    try {
        ErrorAction a = DEFERROR(e, softOk);
        return a == ErrorAction::Continue ? Act::Continue : Act::SoftFail;
    } catch (const Abandon&) {
        return Act::Abandon;
    }
}
} // namespace

// A path under the current directory is cut down to its bare name. A path outside it is kept
// whole, with its spaces and dots.
TEST_F(ErrorSys, FilesAreNamedAsOnTheDisk)
{
    // An index opened by its full path: its bare name, not the path in capitals.
    const std::string here = platform::fs::currentDirectory();
    EXPECT_EQ(errorMessage(err(0, 2016, 0, here + "/DESCRIZ.NTX")), "Spazio sul disco DESCRIZ.NTX insufficiente.");
    EXPECT_EQ(errorMessage(err(0, 2016, 0, "/media/chiavetta/Copia del 07.zip")),
              "Spazio sul disco /media/chiavetta/Copia del 07.zip insufficiente.");
}

TEST_F(ErrorSys, DecisionTable)
{
    struct Row {
        int os, sub, gen;
        bool softOk;
        const char* message; // nullptr: no box
        Act act;
    };
    const Row rows[] = {
        {21, 0, 0, false, "Disco ARTICOLI.DBF non pronto.", Act::Abandon},
        {27, 0, 0, false, "Disco ARTICOLI.DBF non formattato.", Act::Abandon},
        {31, 0, 0, false, "Disco ARTICOLI.DBF non formattato.", Act::Abandon},
        {19, 0, 0, false, "Disco ARTICOLI.DBF protetto da scrittura.", Act::Abandon},
        {82, 0, 0, false, "Directory ARTICOLI.DBF piena.", Act::Abandon},
        {0, 2016, 0, false, "Spazio sul disco ARTICOLI.DBF insufficiente.", Act::Abandon},
        {5, 0, 0, false, "Impossibile accedere al file ARTICOLI.DBF.", Act::Abandon},
        {3, 0, 0, false, "Percorso ARTICOLI.DBF non trovato.", Act::Abandon},
        {2, 0, 0, false, "Impossibile aprire il file ARTICOLI.DBF.", Act::Abandon},
        {0, 1012, 0, false, "Il file ARTICOLI.DBF risulta corrotto.", Act::Abandon},
        {0, 0, 32, false, "Il file ARTICOLI.DBF risulta corrotto.", Act::Abandon},
        // first matching row wins: the OS code comes before the sub-code
        {21, 2016, 32, false, "Disco ARTICOLI.DBF non pronto.", Act::Abandon},
        {0, 0, 5, false, nullptr, Act::Continue},
        {32, 0, 21, true, nullptr, Act::SoftFail},
        {0, 0, 40, true, nullptr, Act::SoftFail},
    };
    // For each row, the boxes and NETERR are reset, and an Ok is queued only if a box is expected.
    // Afterwards NETERR must be set exactly for SoftFail rows, and errorMessage must give the same
    // text as the box.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.os << "/" << r.sub << "/" << r.gen);
        s.boxes().clear();
        NETERR(false);
        if (r.message) s.boxes().answer(MsgButton::Ok);
        EXPECT_EQ(run(err(r.os, r.sub, r.gen), r.softOk), r.act);
        if (r.message) {
            ASSERT_EQ(s.boxes().shown().size(), 1u);
            EXPECT_EQ(s.boxes().shown()[0].kind, 1);
            EXPECT_EQ(s.boxes().shown()[0].text, r.message);
            EXPECT_EQ(errorMessage(err(r.os, r.sub, r.gen)), r.message);
        } else {
            EXPECT_TRUE(s.boxes().shown().empty());
        }
        EXPECT_EQ(NETERR(), r.act == Act::SoftFail);
    }
    EXPECT_FALSE(s.end().code()); // none of these ends the program
}

// The hook runs once, while no box has been shown yet. An error that shows no message must not
// call it again.
TEST_F(ErrorSys, SystemLockIsReleasedBeforeTheMessage)
{
    s.boxes().answer(MsgButton::Ok);
    EXPECT_EQ(run(err(5, 0, 0), false), Act::Abandon);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(boxesWhenHookRan, 0u);
    EXPECT_EQ(run(err(0, 0, 5), false), Act::Continue); // no message, no release
    EXPECT_EQ(hookCalls, 1);
}

// Dividing by zero gives 0.0 both outside and inside RECOVER, which returns true because its body
// finishes.
TEST_F(ErrorSys, DivisionByZeroYieldsZeroWithoutMessage)
{
    EXPECT_EQ(DIV(7, 0), 0.0);
    EXPECT_TRUE(RECOVER([] { EXPECT_EQ(DIV(-3.5, 0), 0.0); }));
    EXPECT_TRUE(s.boxes().shown().empty());
}

TEST_F(ErrorSys, ReportText)
{
    const int line = __LINE__ + 1;
    VeltError e("Argument error", {0, 1081, 1001}, "", "+", "BASE", true);
    EXPECT_EQ(errorReportText(e),
              "Error BASE/1081  Argument error: +;Function: ErrorSys_ReportText_Test::TestBody  Line: " +
                  std::to_string(line));
    VeltError w("", {0, 0, 99}, "prezzi.dbf", "write", "", false);
    const std::string t = errorReportText(w);
    EXPECT_EQ(t.substr(0, t.find(";")), "Warning \?\?\?/\?\?\?: prezzi.dbf"); // file wins over operation
}

// The body starts with the program path, followed by two CRLFs written as %0d%0a. Each ";" in the
// report becomes a CRLF, and &, % and # are percent-encoded, in the path as well; the subject is
// left as it is.
TEST_F(ErrorSys, MailAddress)
{
    EXPECT_EQ(errorMailAddress("Error X/1  a & b;Function: F  Line: 3", "/opt/velt/velt"),
              "mailto:?subject=Rapporto di errore&body=Applicazione: /opt/velt/velt%0d%0a%0d%0a"
              "Error X/1  a %26 b%0d%0aFunction: F  Line: 3");
    // characters that would end or garble the body
    EXPECT_EQ(errorMailAddress("100% #1", "/a#b"),
              "mailto:?subject=Rapporto di errore&body=Applicazione: /a%23b%0d%0a%0d%0a100%25 %231");
}

// The report is shown in a box of kind 1 and the error abandons, but the program's end is not
// requested.
TEST_F(ErrorSys, GeneralCode1001ShowsTheReportAndAbandons)
{
    s.boxes().answer(MsgButton::Ok);
    VeltError e = reportError("Numero troppo grande", "ARTICOLI");
    EXPECT_EQ(run(e, false), Act::Abandon);
    ASSERT_EQ(s.boxes().shown().size(), 1u);
    EXPECT_EQ(s.boxes().shown()[0].kind, 1);
    EXPECT_EQ(s.boxes().shown()[0].text, popMsgText(errorReportText(e)));
    EXPECT_FALSE(s.end().code());
}

// A separate ScriptedServices is used for each answer. With either answer the box offers the mail
// after ";;", one tone plays, the program's end is requested once and RECOVER returns false. Only
// Ok opens the mail address.
TEST_F(ErrorSys, OtherErrorsOfferTheMailAndEndTheProgram)
{
    VeltError e = err(32, 0, 21); // a sharing violation where no soft failure is allowed
    for (MsgButton answer : {MsgButton::Ok, MsgButton::Cancel}) {
        SCOPED_TRACE(int(answer));
        platform::ScriptedServices t;
        t.boxes().answer(answer);
        EXPECT_FALSE(RECOVER([&] { throw e; }));
        ASSERT_EQ(t.boxes().shown().size(), 1u);
        EXPECT_EQ(t.boxes().shown()[0].kind, 2);
        EXPECT_EQ(t.boxes().shown()[0].text,
                  popMsgText(errorReportText(e) + ";;Inviare rapporto di errore via email?"));
        EXPECT_EQ(t.tones().calls().size(), 1u);
        if (answer == MsgButton::Ok)
            EXPECT_EQ(t.shell().opened(),
                      std::vector<std::string>{errorMailAddress(errorReportText(e), platform::programPath())});
        else
            EXPECT_TRUE(t.shell().opened().empty());
        EXPECT_EQ(t.end().count(), 1);
    }
}

// RECOVER returns true when its body finishes and false when the body abandons, with no box.
TEST_F(ErrorSys, RecoverEndsAbandonsAndReportsForeignExceptions)
{
    EXPECT_TRUE(RECOVER([] {}));
    EXPECT_FALSE(RECOVER([] { throw Abandon{}; }));
    EXPECT_TRUE(s.boxes().shown().empty());

    s.boxes().answer(MsgButton::Ok);
    bool after = false;
    // The file error stops the body before the assignment, and the message names the file in
    // capitals.
    EXPECT_FALSE(RECOVER([&] {
        throw fileError(oscode::AccessDenied, "movi.dbf");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(s.boxes().shown().back().text, "Impossibile accedere al file MOVI.DBF.");

    s.boxes().answer(MsgButton::Cancel);
    // A standard exception gets a report that starts with its what() text, and the Cancel answer
    // still ends the program once.
    EXPECT_FALSE(RECOVER([] { throw std::out_of_range("vector::at"); }));
    EXPECT_EQ(s.boxes().shown().back().text.rfind("Error VELT/???  vector::at\nFunction: ", 0), 0u);
    EXPECT_EQ(s.end().count(), 1);

    // a test's own scripting fault is not swallowed
    EXPECT_THROW(RECOVER([] { POPMSG("non previsto", 1); }), platform::ScriptError);
}

// guardEvent returns null when nothing is thrown. For the disk-full error it shows the message and
// returns the Abandon. Rethrowing that inside RECOVER must not show a second box.
TEST_F(ErrorSys, GuardEventShowsTheMessageAndKeepsTheAbandon)
{
    EXPECT_EQ(guardEvent([] {}), nullptr);
    s.boxes().answer(MsgButton::Ok);
    std::exception_ptr p = guardEvent([] { throw diskFull("SCARICO.DBF"); });
    EXPECT_EQ(s.boxes().shown().back().text, "Spazio sul disco SCARICO.DBF insufficiente.");
    ASSERT_TRUE(p);
    EXPECT_THROW(std::rethrow_exception(p), Abandon);
    // what comes back out of a dialog reaches the recovery point as an abandon
    EXPECT_FALSE(RECOVER([&] { std::rethrow_exception(p); }));
    EXPECT_EQ(s.boxes().shown().size(), 1u);

    // The standard exception is returned unchanged. The zero-divide error is absorbed and gives
    // null.
    std::exception_ptr q = guardEvent([] { throw std::logic_error("boom"); });
    EXPECT_THROW(std::rethrow_exception(q), std::logic_error);
    EXPECT_EQ(guardEvent([] { throw VeltError("zero", {0, 0, gencode::ZeroDivide}); }), nullptr);
}

// A large table is read through a mapping of its file. Another program cuts
// the file while this one has it open (its header still counts every
// record): reading a record that is gone gives the damaged-file message
// naming the table instead of ending the process, the records still in the
// file read on, and once the other program has finished (count and end
// byte written) the table opens and reads again.
TEST_F(ErrorSys, TableCutUnderItsMappingGivesTheDamagedFileMessage)
{
    // 40000 records with one 100-byte field are written and then closed. Each name is written from
    // byte 1 onwards, over blanks, leaving byte 0 as blankRecord() made it.
    test::TempDataDir dir;
    const std::string path = dir.file("GRANDE.DBF");
    constexpr uint32_t kRecords = 40000, kKept = 1000;   // 4 MB: mapped
    {
        auto w = data::DbfTable::create(path, {{"NOME", 'C', 100, 0}}, platform::Share::Exclusive);
        std::string rec = w.blankRecord();
        for (uint32_t i = 1; i <= kRecords; ++i) {
            std::string t = "R" + std::to_string(i);
            std::fill(rec.begin() + 1, rec.end(), ' ');
            std::memcpy(rec.data() + 1, t.data(), t.size());
            w.appendRecord(rec.data());
        }
    }
    // name() reads one record and returns its field up to the first space, for example "R25000".
    auto r = data::DbfTable::open(path, platform::Access::Read, platform::Share::Shared);
    std::string buf(r.recordLength(), '\0');
    auto name = [&](uint32_t recno) {
        r.readRecord(recno, buf.data());
        std::string t(r.fieldBytes(buf.data(), 0));
        return t.substr(0, t.find(' '));
    };
    ASSERT_EQ(name(25000), "R25000");

    // cut is the header plus 1000 records. The file is truncated there through a second handle,
    // while the header still counts 40000 records.
    const uint64_t cut = r.headerLength() + uint64_t(kKept) * r.recordLength();
    platform::File::open(path, platform::Access::ReadWrite, platform::Share::None).truncate(cut);
    s.boxes().answer(MsgButton::Ok);
    // Record 25000 now lies beyond the end of the file. Reading it must give the damaged-file box
    // through RECOVER instead of ending the process, while record 1000, the last one kept, still
    // reads.
    EXPECT_FALSE(RECOVER([&] { name(25000); }));
    ASSERT_EQ(s.boxes().shown().size(), 1u);
    EXPECT_EQ(s.boxes().shown()[0].text, popMsgText("Il file GRANDE.DBF risulta corrotto."));
    EXPECT_EQ(name(kKept), "R" + std::to_string(kKept));

    {
        auto other = platform::File::open(path, platform::Access::ReadWrite, platform::Share::None);
        // The count is written little-endian at offset 4: 1000 is 3 × 256 + 232, so the bytes are
        // 232 and 3, followed by two zeros.
        const unsigned char count[4] = {kKept & 0xFF, kKept >> 8, 0, 0};
        other.writeAt(4, count, 4);
        other.writeAt(cut, "\x1A", 1);
    }
    // Reopening is expected to pick up the new count of 1000. The record then reads with no
    // further box.
    r.close();
    r = data::DbfTable::open(path, platform::Access::Read, platform::Share::Shared);
    EXPECT_EQ(r.recordCount(), kKept);
    EXPECT_EQ(name(kKept), "R" + std::to_string(kKept));
    EXPECT_EQ(s.boxes().shown().size(), 1u);
}
