#pragma once

// Turns a layout and its data sets into pages, and paints the pages to a printer, a PDF or a preview.
//
// Texts hold expressions in brackets, evaluated for the current rows:
//   [frxDBDataset1."billno"]            a field of the current row of data set 1 (the data sets are frxDBDataset1..5)
//   [SUM(frxDBDataset2."amount")]       the total over the rows in scope (the master's details in its footer, the
//                                       group in a group footer, every row in the summary); [COUNT(frxDBDataset2)]
//   [AmtToCN(<expression>)]             the amount in Chinese capital money words
//   [Page#] [TotalPages#] [Date] [Time] [Line#]
// The text objects named "Title" and "Myinfo" take the texts of the print call when they are given.

#include "DataSet.h"
#include "Layout.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace Inkvell {

constexpr int dataSetCount = 5;
using DataSets = std::array<DataSet, dataSetCount>;

// One object placed on a page, its texts evaluated.
struct PreparedItem
{
    const LayoutObject *object = nullptr;
    QRectF rect; // mm on the page
    QString text; // the text shown; may hold the total-pages mark
    bool checked = false;
    QImage image;
};

struct PreparedPage
{
    QList<PreparedItem> items;
};

class PreparedReport
{
public:
    std::shared_ptr<const Layout> layout;
    QString folder; // where pictures are read from
    QList<PreparedPage> pages;

    int pageCount() const { return int(pages.size()); }
    // Paints one page on a painter of a device with this resolution (dots per inch), its top left at the origin.
    void paintPage(QPainter &painter, int page, double dpi) const;
    // Prints every page to the device, a page each.
    bool print(QPagedPaintDevice &device) const;
    // Sets the device's page size and margins for the layout's paper.
    void setupDevice(QPagedPaintDevice &device) const;
    // Writes the pages as a PDF file.
    bool exportPdf(const QString &path) const;
    // All texts of a page, for tests and searches.
    QStringList pageTexts(int page) const;
};

// The fixed texts of the print call: the "Title" and "Myinfo" objects take them (when set).
struct FixedTexts
{
    QString title;
    QString myinfo;
    bool set = false;
};

PreparedReport prepareReport(std::shared_ptr<const Layout> layout, const DataSets &data, const FixedTexts &fixed,
    const QString &folder = QString());

// Formats a value as a text object's format says ("number:#,##0.00", "date:yyyy-MM-dd").
QString formatValue(const QVariant &value, const QString &format);

}
