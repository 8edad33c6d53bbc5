// The printout of the checks window's result: the header row, a thin rule, the findings, a thick
// closing rule; as many pages as the findings need, the header and its rule repeated on each. The
// layout is made in a design space 2450 units wide (300 units an inch on an A4 page), scaled
// uniformly onto the printable area of the page.
#pragma once
#include <QStringList>

#include <vector>

class QWidget;

namespace kf {

namespace print {
class PrintJob;
}

class StringGrid;

struct ResultPrintout {
  QStringList header;                // the printed columns' titles
  std::vector<QStringList> rows;     // the printed columns of each finding
};

// The columns 1 to 8 of the grid's header and of its numbered rows (those whose column 0 is not empty).
ResultPrintout PrintoutOf(const StringGrid& grid);

// Rows that fit under the header of a page whose height is `designHeight` design units.
int ResultRowsPerPage(double designHeight);
// Paints the printout on the job's pages, one after another; false when a page could not be begun.
bool PaintResultPrintout(print::PrintJob& job, const ResultPrintout& printout);

// Prints the grid's result on the printer in use (without a printer, to a PDF file whose proposed name
// is fileName); a missing printer or a failed job is told in an error box, a cancelled print not.
void PrintResultGrid(const StringGrid& grid, const QString& fileName);

}  // namespace kf
