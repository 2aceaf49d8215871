// velt_printdemo [printer]: records a three-page document (texts in three
// fonts, right-aligned and clipped amounts, rules, a box, a shaded band) on
// the selected printer, or the one named, and opens the preview on it.
#include "data/tables.h"
#include "platform/fs.h"
#include "platform/qt/realservices.h"
#include "reports/printer.h"
#include "util/numfmt.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace velt;
using namespace velt::reports;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    platform::installRealServices();
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array; the
    // program exits with status 1 if the directory cannot be created.
    char tmpl[] = "/tmp/velt-printdemo-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    data::setPrivateTempDir(std::string(tmpl) + "/");
    std::optional<std::string> printer;
    // With no argument, printer stays empty and the job goes to the selected printer.
    if (argc > 1) printer = argv[1];
    {
        TPRINTER job("Documento di prova", true, false, printer);
        TFONT title = BINDFONT(job, "Arial", 0, -14, true);
        TFONT body = BINDFONT(job, "Arial", 0, -10);
        TFONT mono = BINDFONT(job, "Courier New", 0, -9);
        // Rows are spaced at 1.6 times the body font height.
        const double w = job.NHORZRES(), h = job.NVERTRES(), line = body.NHEIGHT * 1.6;
        const double left = w * 0.06, right = w * 0.94;
        for (int page = 1; page <= 3; ++page) {
            job.STARTPAGE();
            job.SAY(h * 0.04, left, "Documento di prova", title);
            job.SAY(h * 0.04, right, "Pagina " + std::to_string(page) + " di 3", body, {.align = 1});
            job.LINE(h * 0.04 + title.NHEIGHT * 1.5, left, h * 0.04 + title.NHEIGHT * 1.5, right);
            double row = h * 0.1;
            job.FILLRECT({row - 4, left, row + line - 4, right}, {.NCOLOR = 0xDDDDDD});
            job.SAY(row, left + 10, "Codice", body);
            job.SAY(row, left + w * 0.2, "Descrizione", body);
            // The amount column is 15% of the page wide and ends 10 units before the right margin,
            // and its text is right-aligned within it.
            job.SAY(row, right - w * 0.15 - 10, "Prezzo", body, {.width = w * 0.15, .align = 1});
            row += line;
            for (int i = 1; i <= 25; ++i, row += line) {
                // n runs across pages, so page 2 starts at n = 26.
                const int n = (page - 1) * 25 + i;
                job.SAY(row, left + 10, "80" + std::to_string(1000000000 + n * 7919), mono);
                job.SAY(row, left + w * 0.2, "Articolo di prova numero " + std::to_string(n) +
                                                 (n % 5 == 0 ? " con una descrizione troppo lunga per la sua casella" : ""),
                        body, {.width = w * 0.45});
                job.SAY(row, right - w * 0.15 - 10, ENSTR(n * 1.25, 10), body, {.width = w * 0.15, .align = 1});
            }
            // The box starts just above the header band and ends 4 units below the last row,
            // because row has already moved one line past it.
            job.BOX(h * 0.1 - 8, left, row + 4, right);
            job.SAY(h * 0.95, w / 2, "- " + std::to_string(page) + " -", body, {.align = 2});
            job.ENDPAGE();
        }
        job.ENDPRINT();
    }
    // The temp directory is removed only after the job's scope has closed.
    platform::fs::removeTree(tmpl);
    return 0;
}
