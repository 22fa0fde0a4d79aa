/*
 * Reads print layouts from XML and writes them back. parseLayout walks the report element and lets
 * readPage, readBand and readObject fill the Layout, while writeLayout goes the same way in
 * reverse; readLayout and saveLayout add the file access around them. The reading helpers share
 * one stream reader, and each must leave it at the end of its own element for the caller's loop to
 * find the next sibling. Missing attributes fall back to defaults, whereas unknown band kinds,
 * unknown objects and broken XML are refused with a MessageError.
 */
#include "Layout.h"

#include "MessageError.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {
namespace {
// The order must match BandKind, because a position in this list is cast to the enum and back:
// "master" is at index 3, as BandKind::Master is. A new kind has to go into both at the same
// place.
const QStringList bandNames = { u"title"_s, u"pageheader"_s, u"columnheader"_s, u"master"_s, u"detail"_s,
    u"groupheader"_s, u"groupfooter"_s, u"footer"_s, u"summary"_s, u"pagefooter"_s };
// Tied to the order of ObjectKind in the same way; the names are also the XML element names.
const QStringList objectNames = { u"text"_s, u"line"_s, u"rect"_s, u"picture"_s, u"barcode"_s, u"checkbox"_s };

struct AlignName
{
    const char16_t *name;
    Qt::Alignment align;
};
const AlignName alignNames[] = { { u"left", Qt::AlignLeft }, { u"center", Qt::AlignHCenter },
    { u"right", Qt::AlignRight }, { u"justify", Qt::AlignJustify } };

// A missing attribute and one that is not a number are treated alike: a page width of "abc"
// quietly becomes the fallback.
double number(const QXmlStreamAttributes &attributes, QLatin1StringView name, double fallback)
{
    bool ok = false;
    const double value = attributes.value(name).toDouble(&ok);
    return ok ? value : fallback;
}

bool flag(const QXmlStreamAttributes &attributes, QLatin1StringView name, bool fallback = false)
{
    // A present attribute counts as set only when it is exactly "1", so "true" reads as false; the
    // fallback is for an absent one.
    return attributes.hasAttribute(name) ? attributes.value(name) == u"1" : fallback;
}

Qt::Alignment alignmentOf(const QXmlStreamAttributes &attributes)
{
    Qt::Alignment align = Qt::AlignLeft;
    for (const AlignName &entry : alignNames) {
        if (attributes.value("align"_L1) == QStringView(entry.name))
            align = entry.align;
    }
    const QStringView vertical = attributes.value("valign"_L1);
    // Vertical centring is the result for a missing or unknown valign, as left is for align.
    return align | (vertical == u"top" ? Qt::AlignTop : vertical == u"bottom" ? Qt::AlignBottom : Qt::AlignVCenter);
}

QString alignName(Qt::Alignment align)
{
    for (const AlignName &entry : alignNames) {
        // The mask removes the vertical part, which would otherwise keep the combined flags from
        // equalling a table entry.
        if ((align & Qt::AlignHorizontal_Mask) == entry.align)
            return QString::fromUtf16(entry.name);
    }
    return u"left"_s;
}

QString valignName(Qt::Alignment align)
{
    return align & Qt::AlignTop ? u"top"_s : align & Qt::AlignBottom ? u"bottom"_s : u"middle"_s;
}

LayoutObject readObject(QXmlStreamReader &xml, ObjectKind kind)
{
    const QXmlStreamAttributes a = xml.attributes();
    LayoutObject object;
    object.kind = kind;
    object.name = a.value("name"_L1).toString();
    object.rect = QRectF(number(a, "x"_L1, 0), number(a, "y"_L1, 0), number(a, "w"_L1, 0), number(a, "h"_L1, 0));
    object.file = a.value("file"_L1).toString();
    // An absent font keeps the struct's default, while an empty one would replace it.
    if (a.hasAttribute("font"_L1))
        object.font = a.value("font"_L1).toString();
    object.size = number(a, "size"_L1, object.size);
    object.bold = flag(a, "bold"_L1);
    object.italic = flag(a, "italic"_L1);
    object.align = alignmentOf(a);
    object.frame = a.value("frame"_L1).toString();
    object.frameWidth = number(a, "framewidth"_L1, object.frameWidth);
    object.wrap = flag(a, "wrap"_L1);
    object.stretch = flag(a, "stretch"_L1);
    object.format = a.value("format"_L1).toString();
    if (a.hasAttribute("type"_L1))
        object.barcodeType = a.value("type"_L1).toString();
    object.showBarcodeText = flag(a, "showtext"_L1, true);
    const QString value = a.value("value"_L1).toString();
    // A text object keeps its content between the tags, the other kinds in the value attribute.
    // Both branches end at the object's closing tag, which readBand needs to step to the next
    // object. A child element inside a text object raises a reader error that parseLayout reports.
    object.text = kind == ObjectKind::Text ? xml.readElementText() : value;
    if (kind != ObjectKind::Text)
        xml.skipCurrentElement();
    return object;
}

LayoutBand readBand(QXmlStreamReader &xml)
{
    const QXmlStreamAttributes a = xml.attributes();
    LayoutBand band;
    const qsizetype kind = bandNames.indexOf(a.value("kind"_L1).toString());
    // Checked before the cast, since -1 is no BandKind. A band without a kind attribute ends up
    // here too.
    if (kind < 0)
        throw MessageError(u"报表文件有未知的区域：%1"_s.arg(a.value("kind"_L1)));
    band.kind = BandKind(kind);
    band.height = number(a, "height"_L1, band.height);
    band.dataset = int(number(a, "dataset"_L1, 0));
    band.newPage = flag(a, "newpage"_L1);
    band.masterField = a.value("masterfield"_L1).toString();
    band.detailField = a.value("detailfield"_L1).toString();
    band.condition = a.value("condition"_L1).toString();
    // Stops at the band's closing tag but also on malformed XML, so a normal return does not prove
    // the band is complete; parseLayout checks for that.
    while (xml.readNextStartElement()) {
        const qsizetype objectKind = objectNames.indexOf(xml.name().toString());
        if (objectKind < 0)
            throw MessageError(u"报表文件有未知的对象：%1"_s.arg(xml.name()));
        band.objects.append(readObject(xml, ObjectKind(objectKind)));
    }
    return band;
}

// The current values of the layout serve as fallbacks, so attributes left out keep the struct's
// defaults. Width and height are stored unturned, whatever the orientation.
void readPage(const QXmlStreamAttributes &a, Layout &layout)
{
    layout.pageWidth = number(a, "width"_L1, layout.pageWidth);
    layout.pageHeight = number(a, "height"_L1, layout.pageHeight);
    layout.landscape = flag(a, "landscape"_L1);
    layout.marginLeft = number(a, "left"_L1, layout.marginLeft);
    layout.marginTop = number(a, "top"_L1, layout.marginTop);
    layout.marginRight = number(a, "right"_L1, layout.marginRight);
    layout.marginBottom = number(a, "bottom"_L1, layout.marginBottom);
}

QString text(double value)
{
    // Ten significant digits keep saved lengths short, with 12.5 written as "12.5".
    // QString::number ignores the locale, so the decimal point is one that number() can read back.
    return QString::number(value, 'g', 10);
}

void writeObject(QXmlStreamWriter &xml, const LayoutObject &object)
{
    xml.writeStartElement(objectKindName(object.kind));
    if (!object.name.isEmpty())
        xml.writeAttribute(u"name"_s, object.name);
    xml.writeAttribute(u"x"_s, text(object.rect.x()));
    xml.writeAttribute(u"y"_s, text(object.rect.y()));
    xml.writeAttribute(u"w"_s, text(object.rect.width()));
    xml.writeAttribute(u"h"_s, text(object.rect.height()));
    if (object.kind == ObjectKind::Text) {
        xml.writeAttribute(u"font"_s, object.font);
        xml.writeAttribute(u"size"_s, text(object.size));
        xml.writeAttribute(u"bold"_s, object.bold ? u"1"_s : u"0"_s);
        xml.writeAttribute(u"italic"_s, object.italic ? u"1"_s : u"0"_s);
        xml.writeAttribute(u"align"_s, alignName(object.align));
        xml.writeAttribute(u"valign"_s, valignName(object.align));
        xml.writeAttribute(u"frame"_s, object.frame);
        xml.writeAttribute(u"wrap"_s, object.wrap ? u"1"_s : u"0"_s);
        xml.writeAttribute(u"stretch"_s, object.stretch ? u"1"_s : u"0"_s);
        if (!object.format.isEmpty())
            xml.writeAttribute(u"format"_s, object.format);
        // Has to follow the attributes, because the writer closes the start tag once content is
        // written.
        xml.writeCharacters(object.text);
    } else {
        if (object.kind == ObjectKind::Barcode) {
            xml.writeAttribute(u"type"_s, object.barcodeType);
            xml.writeAttribute(u"showtext"_s, object.showBarcodeText ? u"1"_s : u"0"_s);
        }
        if (!object.file.isEmpty())
            xml.writeAttribute(u"file"_s, object.file);
        if (!object.text.isEmpty())
            xml.writeAttribute(u"value"_s, object.text);
        if (object.kind == ObjectKind::Line || object.kind == ObjectKind::Rect)
            xml.writeAttribute(u"framewidth"_s, text(object.frameWidth));
    }
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter &xml, const LayoutBand &band)
{
    xml.writeStartElement(u"band"_s);
    xml.writeAttribute(u"kind"_s, bandKindName(band.kind));
    xml.writeAttribute(u"height"_s, text(band.height));
    // Data set 0, no new page and empty strings are left out, as readBand gives the same values
    // when the attributes are absent.
    if (band.dataset > 0)
        xml.writeAttribute(u"dataset"_s, QString::number(band.dataset));
    if (band.newPage)
        xml.writeAttribute(u"newpage"_s, u"1"_s);
    if (!band.masterField.isEmpty()) {
        xml.writeAttribute(u"masterfield"_s, band.masterField);
        xml.writeAttribute(u"detailfield"_s, band.detailField);
    }
    if (!band.condition.isEmpty())
        xml.writeAttribute(u"condition"_s, band.condition);
    for (const LayoutObject &object : band.objects)
        writeObject(xml, object);
    xml.writeEndElement();
}
}

// The pointers lead into the layout's own list, in file order, and become invalid when bands are
// added or removed or the layout is destroyed.
QList<const LayoutBand *> Layout::bandsOf(BandKind kind) const
{
    QList<const LayoutBand *> found;
    for (const LayoutBand &band : bands) {
        if (band.kind == kind)
            found.append(&band);
    }
    return found;
}

const LayoutBand *Layout::firstOf(BandKind kind) const
{
    // Null when the layout has no band of the kind.
    return bandsOf(kind).value(0, nullptr);
}

QSizeF Layout::paperSize() const
{
    return landscape ? QSizeF(pageHeight, pageWidth) : QSizeF(pageWidth, pageHeight);
}

QRectF Layout::printArea() const
{
    // Margins belong to the sides of the turned page. The defaults give an area of 190 by 277 mm
    // upright and 277 by 190 mm in landscape.
    const QSizeF paper = paperSize();
    return QRectF(
        marginLeft, marginTop, paper.width() - marginLeft - marginRight, paper.height() - marginTop - marginBottom);
}

QString bandKindName(BandKind kind)
{
    return bandNames.value(int(kind));
}

QString objectKindName(ObjectKind kind)
{
    return objectNames.value(int(kind));
}

Layout parseLayout(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    Layout layout;
    if (!xml.readNextStartElement() || xml.name() != u"report")
        throw MessageError(u"报表文件格式不对：缺少 report 元素"_s);
    layout.printer = xml.attributes().value("printer"_L1).toString();
    // At least one copy: a value of 0 or below becomes 1.
    layout.copies = std::max(1, int(number(xml.attributes(), "copies"_L1, 1)));
    while (xml.readNextStartElement()) {
        if (xml.name() == u"page") {
            readPage(xml.attributes(), layout);
            // readPage looks at attributes alone, so the element still has to be passed over.
            xml.skipCurrentElement();
        } else if (xml.name() == u"band") {
            layout.bands.append(readBand(xml));
        } else {
            // Unknown elements directly under report are ignored, unlike those inside a band.
            xml.skipCurrentElement();
        }
    }
    // The loops end on a syntax error just as they do at the end of the report. Without this check
    // a file cut off halfway would be accepted with part of its bands.
    if (xml.hasError())
        throw MessageError(u"报表文件格式不对：第%1行：%2"_s.arg(xml.lineNumber()).arg(xml.errorString()));
    return layout;
}

Layout readLayout(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw MessageError(u"报表文件不存在或丢失！"_s);
    return parseLayout(file.readAll());
}

QByteArray writeLayout(const Layout &layout)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"report"_s);
    xml.writeAttribute(u"printer"_s, layout.printer);
    xml.writeAttribute(u"copies"_s, QString::number(layout.copies));
    xml.writeStartElement(u"page"_s);
    xml.writeAttribute(u"width"_s, text(layout.pageWidth));
    xml.writeAttribute(u"height"_s, text(layout.pageHeight));
    xml.writeAttribute(u"landscape"_s, layout.landscape ? u"1"_s : u"0"_s);
    xml.writeAttribute(u"left"_s, text(layout.marginLeft));
    xml.writeAttribute(u"top"_s, text(layout.marginTop));
    xml.writeAttribute(u"right"_s, text(layout.marginRight));
    xml.writeAttribute(u"bottom"_s, text(layout.marginBottom));
    xml.writeEndElement();
    for (const LayoutBand &band : layout.bands)
        writeBand(xml, band);
    // Also closes the report element, which is still open at this point.
    xml.writeEndDocument();
    return bytes;
}

void saveLayout(const Layout &layout, const QString &path)
{
    QSaveFile file(path);
    // Without a temporary file beside the target, open fails here instead of overwriting the
    // layout in place.
    file.setDirectWriteFallback(false);
    const QByteArray bytes = writeLayout(layout);
    // The order matters: commit replaces the old file and is reached only after all bytes were
    // accepted. If a step fails, the previous layout stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw MessageError(u"无法保存报表文件：%1"_s.arg(path));
}

}
