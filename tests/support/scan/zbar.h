#pragma once
// Reads back printed barcodes with an independent decoder, zbarimg (Debian
// package zbar-tools), for the tests of everything that prints a symbol.
//
// zbarimg does not tell where on an image it found a symbol, so the order
// of the symbols is given by cutting the image into cells (one label of a
// sheet, one symbol of a test page) and decoding each cell on its own.
#include <QImage>
#include <QRect>

#include <ostream>
#include <string>
#include <vector>

namespace velt::test {

struct ScannedSymbol {
    std::string type;  // "EAN-13", "CODE-128", "I2/5", ...
    std::string data;
    friend bool operator==(const ScannedSymbol&, const ScannedSymbol&) = default;
    // How a failing test shows it.
    friend void PrintTo(const ScannedSymbol& s, std::ostream* os) { *os << s.type << ":" << s.data; }
};

// The symbols zbarimg finds in each image file; one list per file, in the
// order of the files. A decoder that cannot run fails the test.
std::vector<std::vector<ScannedSymbol>> scanFiles(const std::vector<std::string>& files);

// The image cut into the cells (parts outside the image are dropped), each
// decoded on its own; one list per cell. The cell images are written into
// `workDir`.
std::vector<std::vector<ScannedSymbol>> scanCells(const QImage& image, const std::vector<QRect>& cells,
                                                  const std::string& workDir);

// The cells of a grid of `rows` × `columns` equal cells over `area`, row
// by row.
std::vector<QRect> gridCells(const QRectF& area, int rows, int columns);

// Pages of a PDF file rendered by pdftoppm at `dpi` (grey), one image per
// page in page order; the files go into `workDir`.
std::vector<QImage> renderPdf(const std::string& pdf, int dpi, const std::string& workDir);

} // namespace velt::test
