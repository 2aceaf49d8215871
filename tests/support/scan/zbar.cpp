// zbarimg and pdftoppm run as child processes (see zbar.h).
#include "support/scan/zbar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

#include <cstdio>
#include <map>

namespace velt::test {

namespace {

// Wraps the text in single quotes for the shell and turns each quote inside it into '\'' (close,
// escaped quote, reopen), so it's becomes 'it'\''s' and a file name can never split the command.
std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command's standard output; its exit status in `status`.
std::string run(const std::string& command, int& status)
{
    // Collects the command's whole standard output through popen; `status` is the wait status from
    // pclose, which callers read with WIFEXITED/WEXITSTATUS, or -1 with empty output when the pipe
    // could not open.
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

// The text of the attribute `name='...'` after `from`.
std::string attribute(const std::string& xml, size_t from, const std::string& name)
{
    // Finds name=' at or after `from` and returns the text up to the next single quote; when there
    // is no such attribute the result is empty.
    const std::string key = name + "='";
    const size_t b = xml.find(key, from);
    if (b == std::string::npos) return {};
    const size_t e = xml.find('\'', b + key.size());
    return xml.substr(b + key.size(), e - b - key.size());
}

} // namespace

std::vector<std::vector<ScannedSymbol>> scanFiles(const std::vector<std::string>& files)
{
    // One list per input file, so result i always belongs to files[i]; with no files zbarimg is
    // never started.
    std::vector<std::vector<ScannedSymbol>> out(files.size());
    if (files.empty()) return out;
    // All files go to one zbarimg run; its error output is thrown away and only the exit status is
    // checked.
    std::string cmd = "zbarimg --nodbus --xml -q";
    for (const auto& f : files) cmd += " " + quoted(f);
    int status = 0;
    const std::string xml = run(cmd + " 2>/dev/null", status);
    // Exit status 4 means that no symbol was found in any image.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 4)) {
        ADD_FAILURE() << "zbarimg could not run (status " << status << ")";
        return out;
    }
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < files.size(); ++i) index[files[i]] = i;
    // files.size() means no known source: symbols are dropped until a source tag whose href equals
    // one of the given names exactly.
    size_t current = files.size();
    // Walks every tag in order: a source tag chooses the list that the symbol tags after it are
    // appended to.
    for (size_t pos = 0; (pos = xml.find('<', pos)) != std::string::npos; ++pos) {
        if (xml.compare(pos, 8, "<source ") == 0) {
            auto it = index.find(attribute(xml, pos, "href"));
            current = it == index.end() ? files.size() : it->second;
        } else if (xml.compare(pos, 8, "<symbol ") == 0 && current < files.size()) {
            // The symbol's data is the CDATA section after its tag; 9 is the length of the CDATA
            // opening.
            const size_t d = xml.find("<![CDATA[", pos);
            const size_t e = xml.find("]]>", d);
            out[current].push_back({attribute(xml, pos, "type"), xml.substr(d + 9, e - d - 9)});
        }
    }
    return out;
}

std::vector<std::vector<ScannedSymbol>> scanCells(const QImage& image, const std::vector<QRect>& cells,
                                                  const std::string& workDir)
{
    std::vector<std::string> files;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Only the part of the cell inside the image is copied, so a cell hanging over the edge
        // gives a smaller picture.
        const QRect r = cells[i].intersected(image.rect());
        const std::string f = workDir + "/cell" + std::to_string(i) + ".png";
        // A white frame around the cell gives every symbol a quiet zone also
        // where the cell cuts close to it.
        QImage cell(r.size() + QSize(40, 40), QImage::Format_Grayscale8);
        cell.fill(Qt::white);
        {
            QPainter p(&cell);
            p.drawImage(QPoint(20, 20), image, r);
        }
        if (!cell.save(QString::fromStdString(f))) ADD_FAILURE() << "cannot write " << f;
        files.push_back(f);
    }
    return scanFiles(files);
}

std::vector<QRect> gridCells(const QRectF& area, int rows, int columns)
{
    std::vector<QRect> cells;
    // Cell sizes are kept fractional and each cell is rounded outward to whole pixels, so
    // neighbours can share a pixel but never leave a gap: 100 pixels over 3 columns gives w =
    // 33.33, and the second cell spans 33.33 to 66.67, which becomes 33 to 67.
    const double w = area.width() / columns, h = area.height() / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells.push_back(QRectF(area.x() + c * w, area.y() + r * h, w, h).toAlignedRect());
    return cells;
}

std::vector<QImage> renderPdf(const std::string& pdf, int dpi, const std::string& workDir)
{
    const std::string prefix = workDir + "/page";
    int status = 0;
    // pdftoppm writes one page-N.png per page under the prefix; its messages are merged into the
    // output, which is ignored.
    run("pdftoppm -gray -png -r " + std::to_string(dpi) + " " + quoted(pdf) + " " + quoted(prefix) + " 2>&1", status);
    if (status != 0) ADD_FAILURE() << "pdftoppm failed on " << pdf;
    std::vector<QImage> pages;
    QDir dir(QString::fromStdString(workDir));
    // Every file matching page-*.png in workDir becomes a page, in name order.
    const QStringList names = dir.entryList({"page-*.png"}, QDir::Files, QDir::Name);
    // pdftoppm numbers pages with as many digits as the last page needs, so
    // the names sort in page order.
    for (const QString& n : names) pages.push_back(QImage(dir.filePath(n)));
    return pages;
}

} // namespace velt::test
