#pragma once

// A print layout of Inkvell, kept as an XML file in the client's Print/ folder. Lengths are millimetres.
//
//   <report printer="" copies="1">
//     <page width="210" height="297" landscape="0" left="10" top="10" right="10" bottom="10"/>
//     <band kind="master" height="20" dataset="1" newpage="1">
//       <text name="Title" x="0" y="0" w="190" h="8" size="14" bold="1" align="center">…[frxDBDataset1."billno"]</text>
//       <line x="0" y="9" w="190" h="0"/>  <rect …/>  <picture … file="" field=""/>
//       <barcode … type="code128" value="[…]"/>  <checkbox … value="[…]"/>
//     </band>
//   </report>
//
// Bands print in this order: report title once; page header and column header at the top of every page; each row of
// the master data set (with its detail rows, group headers and footers, and its footer); the summary once; the page
// footer at the bottom of every page.

#include <QList>
#include <QRectF>
#include <QString>

namespace Inkvell {

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    Master,
    Detail,
    GroupHeader,
    GroupFooter,
    Footer,
    Summary,
    PageFooter
};

enum class ObjectKind { Text, Line, Rect, Picture, Barcode, CheckBox };

struct LayoutObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect; // mm, relative to the band
    QString text; // text with [expressions]; the value of a bar code or check box; the field of a picture
    QString file; // picture file in the Print/ folder
    QString font = QStringLiteral("Noto Sans CJK SC");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QString frame; // sides drawn: any of "l", "t", "r", "b"
    double frameWidth = 0.2; // mm
    bool wrap = false;
    bool stretch = false;
    QString format; // "number:#,##0.00" or "date:yyyy-MM-dd"
    QString barcodeType = QStringLiteral("code128"); // or "ean13"
    bool showBarcodeText = true;
};

struct LayoutBand
{
    BandKind kind = BandKind::Detail;
    double height = 10; // mm
    int dataset = 0; // 1 to 5 for master and detail bands; 0 for none
    bool newPage = false; // master: every row starts a page
    QString masterField; // detail: rows whose detailField equals the master row's masterField
    QString detailField;
    QString condition; // group header and footer: the expression that groups the detail rows
    QList<LayoutObject> objects;
};

struct Layout
{
    double pageWidth = 210;
    double pageHeight = 297;
    bool landscape = false;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    QString printer; // empty: the default printer
    int copies = 1;
    QList<LayoutBand> bands;

    QList<const LayoutBand *> bandsOf(BandKind kind) const;
    const LayoutBand *firstOf(BandKind kind) const;
    // The page size as printed, with the orientation applied.
    QSizeF paperSize() const;
    QRectF printArea() const;
};

// Reads a layout; an unreadable or malformed file is refused with a message in Chinese.
Layout readLayout(const QString &path);
Layout parseLayout(const QByteArray &xml);
QByteArray writeLayout(const Layout &layout);
// Writes beside the file and renames over it only when written whole.
void saveLayout(const Layout &layout, const QString &path);

QString bandKindName(BandKind kind);
QString objectKindName(ObjectKind kind);

}
