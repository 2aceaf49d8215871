// RIEPCARICO and RIEPSCARICO: the dialogs, the movements of the period and
// the pages of the two summaries.
#include "reports/riepilog.h"

#include "articles/articles.h"
#include "data/tables.h"
#include "reports/printer.h"
#include "reports/textgrid.h"
#include "ui/button.h"
#include "ui/combobox.h"
#include "ui/dialog.h"
#include "ui/tget.h"
#include "util/numfmt.h"
#include "util/strfmt.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace velt::reports {

namespace {

using Cents = int64_t;
Cents cents(double v) { return std::llround(v * 100); }
double euros(Cents c) { return double(c) / 100; }

std::optional<SummaryRequest> ask(const std::string& resName)
{
    // An empty first item, so a supplier once chosen can be taken back.
    std::vector<std::string> suppliers = articles::AFORNIT();
    suppliers.insert(suppliers.begin(), std::string());
    Value dal = Date(), al = Date(), fornit = std::string();

    TDIALOG dlg({.resName = resName});
    TGET::REDEFINE(101, bindVar(dal), dlg, {.varname = "dDataDal"});
    TGET::REDEFINE(102, bindVar(al), dlg, {.varname = "dDataAl"});
    TCOMBOBOX::REDEFINE(103, bindVar(fornit), dlg, {.items = suppliers, .varname = "cFornit"});
    CONFIRMBUTTON(201, dlg);
    CANCELBUTTON(202, dlg);
    dlg.ACTIVATE({.valid = [&](TWINDOW&) { return __VALID(dlg, false); }});
    if (dlg.NRESULT != 1) return std::nullopt;
    return SummaryRequest{dal.date(), al.date(), std::string(RTRIM(fornit.text()))};
}

// One summary being printed: the movement table open in a free slot over
// the period (and the supplier's view), and its preview job on the grid.
class Summary {
public:
    Summary(const std::string& table, const SummaryRequest& rq, const std::string& document)
        : rq_(rq)
    {
        data::DBSELECTAREA(0);
        data::DBOPEN(false, table, table, true);
        data::ORDADD(table);
        if (!rq.from.isEmpty()) data::ORDSCOPE(0, Value(rq.from));
        if (!rq.to.isEmpty()) data::ORDSCOPE(1, Value(rq.to));
        if (!rq.from.isEmpty() && !rq.to.isEmpty())
            period_ = "DAL " + rq.from.toText() + " AL " + rq.to.toText();
        else if (!rq.from.isEmpty())
            period_ = "DAL " + rq.from.toText();
        else if (!rq.to.isEmpty())
            period_ = "FINO AL " + rq.to.toText();
        if (!rq.supplier.empty()) supplierView();
        data::DBGOTOP();
        job_.emplace(document, true);
        font_ = BINDFONT(*job_, "Courier New", 0, -10);
        if (ready()) job_->STARTPAGE();
    }

    // False on an inert or cancelled job: nothing more to print.
    bool ready() const { return job_->HDC && !job_->LCANCEL; }
    const std::string& period() const { return period_; }
    TPRINTER& job() { return *job_; }

    // The current text row in whole rows.
    int row() const { return int(std::lround(textGrid().row / (job_->NVERTRES() / 66.0))); }
    void newPage()
    {
        job_->ENDPAGE();
        job_->STARTPAGE();
    }

    // Printing on the grid: a new line, a call at a column of the same line,
    // a value ending at its column plus its length, an empty line.
    void line(const std::string& t) { PRINTTXT(t, *job_, font_); }
    void at(double col, const std::string& t) { PRINTTXT(t, *job_, font_, {.col = col}); }
    void right(double col, const std::string& t) { PRINTTXT(t, *job_, font_, {.col = col, .right = true}); }
    void blank() { PRINTTXT(std::vector<std::string>{}, *job_, font_); }

    void pageHeading(const std::string& title)
    {
        job_->SAYHEADER(title, font_);
        blank();
        if (!period_.empty()) {
            line(period_);
            blank();
        }
        if (!rq_.supplier.empty()) {
            line("FORNITORE: " + rq_.supplier);
            blank();
        }
        blank();
    }

    void dayHeading(Date day, const std::vector<std::pair<int, std::string>>& titles)
    {
        line("DATA: " + day.toText() + "  " + CDAY(day));
        blank();
        for (size_t i = 0; i < titles.size(); ++i) {
            if (i == 0) line(titles[i].second);
            else at(titles[i].first, titles[i].second);
        }
        PRINTLINE(*job_, std::nullopt);
        blank();
    }

    void finish()
    {
        job_->ENDPAGE();
        job_->ENDPRINT();
    }

private:
    // Only the movements of articles whose supplier begins with the chosen
    // name, in date order and within the period.
    void supplierView()
    {
        const int code = data::FIELDPOS("CODICE"), date = data::FIELDPOS("DATA");
        const std::string name = rq_.supplier;
        const int32_t from = rq_.from.julian(), to = rq_.to.julian();
        data::DBSETVIEW([=] {
            const int32_t d = data::FIELDGET(date).date().julian();
            if ((from && d < from) || (to && d > to)) return false;
            return articles::FORNITORE(std::string(RTRIM(data::FIELDGET(code).text()))).starts_with(name);
        });
    }

    data::TableGuard guard_;
    SummaryRequest rq_;
    std::string period_;
    std::optional<TPRINTER> job_;
    TFONT font_;
};

Value field(const char* name) { return data::FIELDGET(name); }
std::string text(const char* name) { return field(name).text(); }
double number(const char* name) { return field(name).number(); }

// The shared columns of a movement row: code, description, quantity.
void rowStart(Summary& s)
{
    s.line(text("CODICE"));
    s.at(12, text("DESCRIZIO"));
    s.right(44, NSTR(number("QUANTITA"), integerWidth(2, 0)));
}

const std::vector<std::pair<int, std::string>> kLoadTitles = {
    {0, "CODICE"}, {12, "DESCRIZIONE"}, {44, "QT"}, {54, "PREZZO"}, {65, "TOTALE"}};
const std::vector<std::pair<int, std::string>> kSalesTitles = {
    {0, "CODICE"}, {12, "DESCRIZIONE"}, {44, "QT"}, {48, "SC"}, {54, "PREZZO"}, {65, "TOTALE"}};

// The four amounts of a day or of the period.
struct Takings {
    Cents cost = 0, total = 0, cash = 0, card = 0;
    Takings& operator+=(const Takings& o)
    {
        cost += o.cost;
        total += o.total;
        cash += o.cash;
        card += o.card;
        return *this;
    }
};

// The markup over the purchase cost in whole percent, halves away from
// zero; 0 without a cost.
long markup(const Takings& t)
{
    if (t.cost == 0) return 0;
    return std::lround(double((t.total - t.cost) * 100) / double(t.cost));
}

void takingsBlock(Summary& s, const std::string& title, const Takings& t)
{
    s.line(title);
    s.at(18, "Media: " + std::to_string(markup(t)) + "%");
    s.at(35, "Totale acquisto:");
    s.right(45, ENSTR(euros(t.cost)));
    s.right(57, ENSTR(euros(t.total)));
    s.line("TOTALE CONTANTI");
    s.right(57, ENSTR(euros(t.cash)));
    s.line("TOTALE POS");
    s.right(57, ENSTR(euros(t.card)));
}

// Before a day: a new page when the heading would begin too low, the page
// heading on a fresh page, then the day heading.
void startDay(Summary& s, const std::string& title, Date day, const std::vector<std::pair<int, std::string>>& titles)
{
    if (s.row() >= 47) s.newPage();
    if (s.row() == 0) s.pageHeading(title);
    s.dayHeading(day, titles);
}

// Before a row: a new page when the page is full, with both headings again.
void startRow(Summary& s, const std::string& title, Date day, const std::vector<std::pair<int, std::string>>& titles)
{
    if (s.row() < 51) return;
    s.newPage();
    if (s.row() == 0) {
        s.pageHeading(title);
        s.dayHeading(day, titles);
    }
}

} // namespace

double PREACQ(const std::string& code)
{
    data::TableGuard guard;
    data::DBSELECTAREA(0);
    data::DBOPEN(false, "ARTICOLI", "ARTICOLI", true);
    data::ORDADD("CODNEG");
    return data::DBSEEKEXACT(Value(std::string(RTRIM(code)))) ? data::FIELDGET("PREACQ").number() : 0.0;
}

void printLoadSummary(const SummaryRequest& rq)
{
    Summary s("CARICO", rq, "Stampa riepilogo carico");
    if (!s.ready()) return;
    const std::string title = "STAMPA RIEPILOGO CARICO ";
    Cents period = 0;
    while (!data::DBEOF() && s.ready()) {
        const Date day = field("DATA").date();
        startDay(s, title, day, kLoadTitles);
        Cents total = 0;
        while (!data::DBEOF() && field("DATA").date() == day && s.ready()) {
            startRow(s, title, day, kLoadTitles);
            rowStart(s);
            const double q = number("QUANTITA"), price = number("PREZZO");
            s.right(52, ENSTR(price, enstrWidth(integerWidth(6, 2))));
            const Cents value = std::llround(q * cents(price));
            s.right(57, ENSTR(euros(value)));
            total += value;
            data::DBSKIP();
        }
        period += total;
        s.blank();
        s.line("TOTALE DEL GIORNO");
        s.right(57, ENSTR(euros(total)));
        s.blank();
    }
    s.blank();
    s.line("TOTALE DEL PERIODO");
    s.right(57, ENSTR(euros(period)));
    s.finish();
}

void printSalesSummary(const SummaryRequest& rq)
{
    Summary s("SCARICO", rq, "Stampa riepilogo scarico");
    if (!s.ready()) return;
    const std::string title = "STAMPA RIEPILOGO SCARICO " + s.period();
    Takings period;
    while (!data::DBEOF() && s.ready()) {
        const Date day = field("DATA").date();
        startDay(s, title, day, kSalesTitles);
        Takings today;
        double receipt = number("SCARICO");
        Cents receiptTotal = 0;
        while (!data::DBEOF() && field("DATA").date() == day && s.ready()) {
            startRow(s, title, day, kSalesTitles);
            rowStart(s);
            s.right(48, NSTR(number("SCONTO"), integerWidth(2, 0)));
            s.right(52, ENSTR(number("PREZZO"), enstrWidth(integerWidth(6, 2))));
            const std::string deposit = std::string(RTRIM(text("ACCONTO")));
            if (deposit.empty()) {
                const Cents total = cents(number("TOTALE"));
                s.right(57, ENSTR(euros(total), 10));
                today.cost += std::llround(number("QUANTITA") * cents(PREACQ(text("CODICE"))));
                today.total += total;
                receiptTotal += total;
                (field("CONTANTI").logical() ? today.cash : today.card) += total;
            } else {
                // Deposits and their returns are listed, never counted.
                s.at(62, deposit);
            }
            data::DBSKIP();
            if (data::DBEOF() || field("DATA").date() != day || number("SCARICO") != receipt) {
                s.blank();
                s.at(12, "TOTALE");
                s.right(57, ENSTR(euros(receiptTotal), 10));
                receipt = data::DBEOF() ? 0 : number("SCARICO");
                receiptTotal = 0;
            }
        }
        period += today;
        s.blank();
        takingsBlock(s, "TOTALE DEL GIORNO", today);
        s.blank();
    }
    s.blank();
    takingsBlock(s, "TOTALE DEL PERIODO", period);
    s.finish();
}

void RIEPCARICO()
{
    if (const auto rq = ask("RIEPCARICO")) printLoadSummary(*rq);
}

void RIEPSCARICO()
{
    if (const auto rq = ask("RIEPSCARICO")) printSalesSummary(*rq);
}

} // namespace velt::reports
