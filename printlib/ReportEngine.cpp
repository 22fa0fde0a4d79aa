/*
 * Turns a layout with its data into pages of placed objects, then draws those pages on a paint
 * device. Builder walks the bands in order, sets the current rows and the rows that totals cover
 * in a shared Scope, and evaluates an object's content as its band is placed. The result is in
 * millimetres, so the same pages serve printer, PDF and preview; PagePainter scales them to the
 * device's resolution. The total page count is unknown while building, so a mark stands in the
 * text until a page is painted or its texts are read. Items point into the layout, which
 * PreparedReport therefore shares.
 */
#include "ReportEngine.h"

#include "Barcode.h"
#include "Expressions.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {
namespace {
constexpr double mmPerInch = 25.4;
// Text is measured at this fixed resolution, so the page breaks do not depend on the output
// device. It is also the resolution of exported PDFs.
constexpr double measureDpi = 600;
constexpr double textPadding = 0.5; // mm inside a text object's frame
// Absorbs rounding in sums of heights, so a band that exactly fills the page is not pushed to the
// next one.
constexpr double fitTolerance = 0.01; // mm

QFont fontOf(const LayoutObject &object)
{
    QFont font(object.font);
    font.setPointSizeF(object.size);
    font.setBold(object.bold);
    font.setItalic(object.italic);
    // Glyphs that shaping substitutes lose their characters in the PDF's text (digits after letters would not be found
    // or copied); the layouts' scripts need no shaping.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Measuring and painting both use these flags; if they differed, a stretched text could wrap into
// more lines than its height allows. A stretching object wraps even when wrap is off.
int textFlags(const LayoutObject &object)
{
    return int(object.align) | (object.wrap || object.stretch ? int(Qt::TextWordWrap) : 0);
}

// The height in mm that a text needs in the object's width.
double textHeight(const LayoutObject &object, const QString &text)
{
    // Built once and kept. It is never drawn on; it only gives the font metrics 600 dots per inch,
    // which is 23622 dots per metre.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(measureDpi / mmPerInch * 1000));
        image.setDotsPerMeterY(qRound(measureDpi / mmPerInch * 1000));
        return image;
    }();
    const QFontMetricsF metrics(fontOf(object), &device);
    // A 40 mm object leaves 39 mm for text, about 921 dots. paintText takes the same padding off
    // left and right.
    const double width = (object.rect.width() - 2 * textPadding) * measureDpi / mmPerInch;
    // Most cells hold one short line: only a text that does not fit is laid out line by line.
    const bool oneLine = !text.contains(u'\n') && metrics.horizontalAdvance(text) <= width;
    const double height
        = oneLine ? metrics.height() : metrics.boundingRect(QRectF(0, 0, width, 1e6), textFlags(object), text).height();
    return height * mmPerInch / measureDpi + 2 * textPadding;
}

bool plainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}

// An expression in the object's text wins over its file and must yield the encoded image bytes. A
// file is read only by a bare name inside the folder. Otherwise the result is a null image, which
// paintPicture skips.
QImage pictureOf(const LayoutObject &object, const Scope &scope, const QString &folder)
{
    if (!object.text.isEmpty())
        return QImage::fromData(evaluate(object.text, scope).toByteArray());
    if (plainFileName(object.file))
        return QImage(QDir(folder).filePath(object.file));
    return QImage();
}

// Empty, "0" and "false" in any case are unchecked, also with spaces around them; other text
// counts as checked.
bool isChecked(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    return !text.isEmpty() && text != u"0" && text.compare(u"false"_s, Qt::CaseInsensitive) != 0;
}

// "[x]" becomes "x", and text without the outer brackets passes unchanged, so a condition may be
// written either way.
QString expressionOf(const QString &text)
{
    return text.startsWith(u'[') && text.endsWith(u']') ? text.mid(1, text.size() - 2) : text;
}

// Lays the bands out on pages, row by row.
class Builder
{
public:
    // The layout and fixed texts are held by reference and the data by pointer, so all three must
    // outlive the builder.
    Builder(const Layout &layout, const DataSets &data, const FixedTexts &fixed, const QString &folder)
        : m_layout(layout), m_fixed(fixed), m_folder(folder), m_area(layout.printArea())
    {
        // Must come before the loop, because allRows reads the data through the scope.
        m_scope.data = &data;
        for (int set = 0; set < dataSetCount; ++set)
            m_scope.totalled[set] = allRows(set);
    }

    // Meant for one run per builder, since pages and scope are not cleared. Without a master band
    // the details run once over their whole set. The summary comes after the details and sees
    // totals over every row.
    QList<PreparedPage> run()
    {
        startPage();
        place(m_layout.firstOf(BandKind::ReportTitle));
        if (const LayoutBand *master = m_layout.firstOf(BandKind::Master))
            runMaster(*master);
        else
            runDetails(nullptr);
        // The summary's totals cover whole data sets, not the rows of the last master.
        resetTotals();
        for (const LayoutBand *band : m_layout.bandsOf(BandKind::Summary))
            place(band);
        finishPage();
        return m_pages;
    }

private:
    struct Measured
    {
        QList<PreparedItem> items;
        double height = 0;
    };

    const DataSet &data(int set) const { return (*m_scope.data)[set]; }

    QList<int> allRows(int set) const
    {
        QList<int> rows;
        for (int row = 0; row < data(set).rowCount(); ++row)
            rows.append(row);
        return rows;
    }

    void resetTotals()
    {
        for (int set = 0; set < dataSetCount; ++set)
            m_scope.totalled[set] = allRows(set);
    }

    // Layouts count data sets from 1 and the arrays from 0: 1 gives 0 and 5 gives 4. Any other
    // number gives -1, meaning the band has no data set.
    static int setOf(const LayoutBand &band)
    {
        return band.dataset >= 1 && band.dataset <= dataSetCount ? band.dataset - 1 : -1;
    }

    void runMaster(const LayoutBand &master)
    {
        const int set = setOf(master);
        // A master without a data set still runs once, with the row 0 as a mere placeholder. A
        // master whose set is empty prints nothing, and its details are skipped too.
        const QList<int> rows = set < 0 ? QList<int> { 0 } : allRows(set);
        for (const int row : rows) {
            // Set before the page break, so headers on the new page already show this row.
            if (set >= 0)
                m_scope.current[set] = row;
            // The first row is exempt, so the title and the first master share a page.
            if (master.newPage && row != rows.first())
                breakPage();
            place(&master);
            runDetails(&master);
        }
    }

    // Picks the detail rows belonging to the current master row, in their stored order. Without a
    // master data set or a master field there is no link and all rows are returned.
    QList<int> linkedRows(const LayoutBand &detail, const LayoutBand *master) const
    {
        const int set = setOf(detail);
        if (set < 0)
            return {};
        const int masterSet = master ? setOf(*master) : -1;
        if (masterSet < 0 || detail.masterField.isEmpty())
            return allRows(set);
        // Keys are compared as text, so a number 7 on one side matches the text "7" on the other.
        const QString key = data(masterSet).value(m_scope.current[masterSet], detail.masterField).toString();
        QList<int> rows;
        for (int row = 0; row < data(set).rowCount(); ++row) {
            if (data(set).value(row, detail.detailField).toString() == key)
                rows.append(row);
        }
        return rows;
    }

    void runDetails(const LayoutBand *master)
    {
        const LayoutBand *detail = m_layout.firstOf(BandKind::Detail);
        if (!detail || setOf(*detail) < 0)
            return;
        const int set = setOf(*detail);
        const QList<int> rows = linkedRows(*detail, master);
        runGroups(*detail, rows);
        // Totals narrow to this master's rows for the footers alone and are widened again
        // afterwards. Footers are placed even when no row is linked.
        m_scope.totalled[set] = rows;
        for (const LayoutBand *footer : m_layout.bandsOf(BandKind::Footer))
            place(footer);
        m_scope.totalled[set] = allRows(set);
    }

    // Places the detail rows, opening a group whenever the header's condition changes from one row
    // to the next. Rows are not sorted: keys A, A, B, A make three groups. Without a group header,
    // no group footers are placed either.
    void runGroups(const LayoutBand &detail, const QList<int> &rows)
    {
        const int set = setOf(detail);
        const LayoutBand *header = m_layout.firstOf(BandKind::GroupHeader);
        QList<int> group;
        QString key;
        // Starts again for each master row but runs on across groups.
        int line = 0;
        for (const int row : rows) {
            // Must precede the condition, which is evaluated for the current row.
            m_scope.current[set] = row;
            const QString rowKey = header ? evaluate(expressionOf(header->condition), m_scope).toString() : QString();
            // The empty-group test opens the first group even when its key is an empty string,
            // equal to the initial key.
            if (header && (group.isEmpty() || rowKey != key)) {
                closeGroup(set, group);
                place(header);
                group.clear();
                key = rowKey;
            }
            group.append(row);
            m_scope.line = ++line;
            place(&detail);
        }
        // The loop closes a group only when the next one begins, so the last is closed here.
        if (header)
            closeGroup(set, group);
    }

    // Does nothing for an empty group, as on the first row. By now the current row may belong to
    // the next group, so it is moved back to this group's last row for the footers, and restored
    // for the header that follows.
    void closeGroup(int set, const QList<int> &group)
    {
        if (group.isEmpty())
            return;
        const int current = m_scope.current[set];
        m_scope.current[set] = group.last();
        m_scope.totalled[set] = group;
        for (const LayoutBand *footer : m_layout.bandsOf(BandKind::GroupFooter))
            place(footer);
        m_scope.totalled[set] = allRows(set);
        m_scope.current[set] = current;
    }

    PreparedItem prepare(const LayoutObject &object) const
    {
        PreparedItem item;
        // Points into the layout's own band, so the item is valid only while the layout lives.
        item.object = &object;
        item.rect = object.rect;
        // The fixed texts replace the layout's text only in text objects with these exact names;
        // other kinds with the same name are evaluated as usual.
        if (object.kind == ObjectKind::Text && m_fixed.set && object.name == u"Title")
            item.text = m_fixed.title;
        else if (object.kind == ObjectKind::Text && m_fixed.set && object.name == u"Myinfo")
            item.text = m_fixed.myinfo;
        else if (object.kind == ObjectKind::Text || object.kind == ObjectKind::Barcode)
            item.text = expandText(object.text, object.format, m_scope);
        else if (object.kind == ObjectKind::CheckBox)
            item.checked = isChecked(evaluate(expressionOf(object.text), m_scope));
        else if (object.kind == ObjectKind::Picture)
            item.image = pictureOf(object, m_scope, m_folder);
        return item;
    }

    // Evaluates the band for the current scope and finds its real height without placing it.
    // Rectangles stay relative to the band, and a band never gets lower than the layout says.
    Measured measure(const LayoutBand &band) const
    {
        Measured measured;
        measured.height = band.height;
        for (const LayoutObject &object : band.objects) {
            PreparedItem item = prepare(object);
            if (object.kind == ObjectKind::Text && object.stretch)
                item.rect.setHeight(std::max(object.rect.height(), textHeight(object, item.text)));
            measured.height = std::max(measured.height, item.rect.bottom());
            measured.items.append(item);
        }
        // Objects that reach the band's bottom grow with it, so the frames of a table row stay even.
        for (PreparedItem &item : measured.items) {
            // In a 6 mm band where one cell needs 11 mm, the other cells that end at 6 mm are
            // extended to 11. The test uses the layout's rectangle, not the stretched one. Lines
            // are left out because a new bottom would make a horizontal line slant.
            if (item.object->kind != ObjectKind::Line && item.object->rect.bottom() >= band.height - fitTolerance)
                item.rect.setBottom(measured.height);
        }
        return measured;
    }

    void put(const Measured &measured, double y)
    {
        // Each item is copied, as moving it from band to page coordinates changes its rectangle.
        for (PreparedItem item : measured.items) {
            item.rect.translate(m_area.left(), y);
            m_pages.last().items.append(item);
        }
    }

    double footerHeight() const
    {
        const LayoutBand *footer = m_layout.firstOf(BandKind::PageFooter);
        return footer ? footer->height : 0;
    }

    // Places a band at the current height, on a new page when it would run into the page footer.
    // With the area ending at 287 mm and a 10 mm footer, the limit is 277.01: an 8 mm band at 270
    // would end at 278 and moves on. A null band is ignored, so callers can pass firstOf directly.
    void place(const LayoutBand *band)
    {
        if (!band)
            return;
        Measured measured = measure(*band);
        // On a page that holds only headers a break would gain nothing, so a band too tall for any
        // page is placed there anyway.
        if (m_y + measured.height > m_area.bottom() - footerHeight() + fitTolerance && !m_fresh) {
            breakPage();
            // Measured again because texts such as the page number may have changed with the page.
            measured = measure(*band);
        }
        put(measured, m_y);
        m_y += measured.height;
        m_fresh = false;
    }

    void startPage()
    {
        // Comes first, since put writes to the last page and the page number is the count so far.
        m_pages.append(PreparedPage());
        m_scope.page = int(m_pages.size());
        m_y = m_area.top();
        m_fresh = false;
        for (const BandKind kind : { BandKind::PageHeader, BandKind::ColumnHeader }) {
            for (const LayoutBand *band : m_layout.bandsOf(kind))
                place(band);
        }
        // Set after the headers, because place clears it for each band.
        m_fresh = true;
    }

    void finishPage()
    {
        // Sits at the bottom of the print area whatever the content's height; place has kept this
        // space free, also by the footer's layout height.
        if (const LayoutBand *footer = m_layout.firstOf(BandKind::PageFooter))
            put(measure(*footer), m_area.bottom() - footer->height);
    }

    void breakPage()
    {
        // The old footer goes first, while the scope still holds the old page number and that page
        // is still the last.
        finishPage();
        startPage();
    }

    const Layout &m_layout;
    const FixedTexts &m_fixed;
    QString m_folder;
    // The printable part of the page in mm, with its left and top as the origin of the bands.
    QRectF m_area;
    Scope m_scope;
    QList<PreparedPage> m_pages;
    // Where the next band starts, in mm on the page.
    double m_y = 0;
    bool m_fresh = true; // nothing but the page's headers on the page yet
};

// Draws prepared items on one page. The painter's pen, brush and font carry over from item to
// item, so each kind sets what it needs before drawing.
class PagePainter
{
public:
    PagePainter(QPainter &painter, double dpi, int totalPages)
        : m_painter(painter), m_scale(dpi / mmPerInch), m_total(QString::number(totalPages))
    {
    }

    void paint(const PreparedItem &item, const QString &folder) const
    {
        Q_UNUSED(folder)
        const LayoutObject &object = *item.object;
        const QRectF rect = px(item.rect);
        switch (object.kind) {
        case ObjectKind::Text:
            paintText(object, rect, item.text);
            break;
        case ObjectKind::Line:
            m_painter.setPen(pen(object.frameWidth));
            m_painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case ObjectKind::Rect:
            m_painter.setPen(pen(object.frameWidth));
            // A barcode before it leaves a black brush, which would fill the rectangle.
            m_painter.setBrush(Qt::NoBrush);
            m_painter.drawRect(rect);
            break;
        case ObjectKind::Picture:
            paintPicture(rect, item.image);
            break;
        case ObjectKind::Barcode:
            paintBarcode(object, rect, item.text);
            break;
        case ObjectKind::CheckBox:
            paintCheckBox(rect, item.checked);
            break;
        }
    }

private:
    QRectF px(const QRectF &mm) const
    {
        return QRectF(mm.x() * m_scale, mm.y() * m_scale, mm.width() * m_scale, mm.height() * m_scale);
    }

    QPen pen(double widthMm) const
    {
        // At least one pixel wide: 0.1 mm is 2.4 pixels at 600 dpi but only 0.4 at 96.
        QPen pen(Qt::black, std::max(widthMm * m_scale, 1.0));
        // Square ends reach half a pen width past the end points, so frame sides drawn as separate
        // lines close at the corners.
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    }

    void paintText(const LayoutObject &object, const QRectF &rect, QString text) const
    {
        // Done on a copy, so the page keeps its mark.
        text.replace(QChar(totalPagesMark), m_total);
        m_painter.setFont(fontOf(object));
        m_painter.setPen(Qt::black);
        const double padding = textPadding * m_scale;
        m_painter.drawText(rect.adjusted(padding, 0, -padding, 0), textFlags(object), text);
        paintFrame(object, rect);
    }

    void paintFrame(const LayoutObject &object, const QRectF &rect) const
    {
        if (object.frame.isEmpty())
            return;
        m_painter.setPen(pen(object.frameWidth));
        // The frame is "all" or a set of the letters l, t, r and b; "tb" draws only top and
        // bottom.
        const bool all = object.frame == u"all";
        if (all || object.frame.contains(u'l'))
            m_painter.drawLine(rect.topLeft(), rect.bottomLeft());
        if (all || object.frame.contains(u't'))
            m_painter.drawLine(rect.topLeft(), rect.topRight());
        if (all || object.frame.contains(u'r'))
            m_painter.drawLine(rect.topRight(), rect.bottomRight());
        if (all || object.frame.contains(u'b'))
            m_painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    void paintPicture(const QRectF &rect, const QImage &image) const
    {
        if (image.isNull())
            return;
        QSizeF size = image.size().toSizeF();
        // Fits the picture inside the rectangle without distortion and keeps it at the top left:
        // 200 by 100 pixels in a 30 mm square fill 30 by 15 mm.
        size.scale(rect.size(), Qt::KeepAspectRatio);
        m_painter.drawImage(QRectF(rect.topLeft(), size), image);
    }

    void paintBarcode(const LayoutObject &object, const QRectF &rect, const QString &value) const
    {
        const BarcodeBars bars = encodeBarcode(object.barcodeType, value);
        // Also keeps the divisions below from a zero size. A value that gives no bars leaves the
        // place blank, its text included.
        if (bars.bars.isEmpty() || bars.width <= 0 || bars.height <= 0)
            return;
        // The text gets a third of the height but at most 3.5 mm: 6 mm leaves 4 for the bars, 15
        // mm leaves 11.5.
        const double textSpace = object.showBarcodeText ? std::min(rect.height() / 3, 3.5 * m_scale) : 0;
        const double sx = rect.width() / bars.width;
        const double sy = (rect.height() - textSpace) / bars.height;
        // An outline would widen the bars and narrow the gaps between them.
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(Qt::black);
        for (const QRectF &bar : bars.bars)
            m_painter.drawRect(
                QRectF(rect.x() + bar.x() * sx, rect.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
        if (!object.showBarcodeText)
            return;
        QFont font(object.font);
        font.setPointSizeF(std::min(object.size, 8.0));
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        m_painter.drawText(
            QRectF(rect.x(), rect.bottom() - textSpace, rect.width(), textSpace), Qt::AlignCenter, bars.text);
    }

    void paintCheckBox(const QRectF &rect, bool checked) const
    {
        const double side = std::min(rect.width(), rect.height());
        // The box is the largest square that fits, at the left edge and centred in height: 4 by 10
        // mm gives a 4 mm box, 3 mm down.
        const QRectF box(rect.x(), rect.y() + (rect.height() - side) / 2, side, side);
        m_painter.setPen(pen(0.2));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(box);
        if (!checked)
            return;
        const QPolygonF tick { QPointF(box.left() + side * 0.2, box.top() + side * 0.5),
            QPointF(box.left() + side * 0.42, box.top() + side * 0.75),
            QPointF(box.left() + side * 0.8, box.top() + side * 0.25) };
        m_painter.setPen(pen(0.4));
        m_painter.drawPolyline(tick);
    }

    QPainter &m_painter;
    double m_scale; // device pixels per mm
    QString m_total;
};
}

// An out-of-range page draws nothing. Saving and restoring gives the caller's painter back its own
// settings.
void PreparedReport::paintPage(QPainter &painter, int page, double dpi) const
{
    if (page < 0 || page >= pageCount())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const PagePainter pagePainter(painter, dpi, pageCount());
    for (const PreparedItem &item : pages[page].items)
        pagePainter.paint(item, folder);
    painter.restore();
}

// Call it before print, because the paper must be known when painting begins. Margins are zero
// since item positions already include the layout's own.
void PreparedReport::setupDevice(QPagedPaintDevice &device) const
{
    const QPageSize size(QSizeF(layout->pageWidth, layout->pageHeight), QPageSize::Millimeter);
    device.setPageLayout(QPageLayout(size, layout->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool PreparedReport::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < pageCount(); ++page) {
        // Beginning to paint opens the first page, so a new one is asked for only from the second
        // on.
        if (page > 0 && !device.newPage())
            return false;
        paintPage(painter, page, device.logicalDpiX());
    }
    // Ending finishes the output, so its result counts as part of the printing.
    return painter.end();
}

bool PreparedReport::exportPdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setResolution(int(measureDpi));
    writer.setCreator(u"Inkvell"_s);
    setupDevice(writer);
    return print(writer);
}

// An out-of-range page gives an empty list. Barcode values are included as well as text objects,
// and the total-pages mark is replaced as in painting.
QStringList PreparedReport::pageTexts(int page) const
{
    QStringList texts;
    for (const PreparedItem &item : pages.value(page).items) {
        if (!item.text.isEmpty())
            texts.append(QString(item.text).replace(QChar(totalPagesMark), QString::number(pageCount())));
    }
    return texts;
}

PreparedReport prepareReport(
    std::shared_ptr<const Layout> layout, const DataSets &data, const FixedTexts &fixed, const QString &folder)
{
    PreparedReport report;
    report.layout = layout;
    report.folder = folder;
    // The pages hold evaluated texts and images, so the data and fixed texts are not needed once
    // this returns; the layout is.
    report.pages = Builder(*layout, data, fixed, folder).run();
    return report;
}

}
