// The report engine on data sets made here: master and detail bands with a new page per master row, groups, totals,
// page breaks with repeated headers, stretching texts, formats, bar codes and the PDF that comes out.

#include "Barcode.h"
#include "Layout.h"
#include "MessageError.h"
#include "Money.h"
#include "PdfText.h"
#include "PrintJob.h"
#include "ReportEngine.h"
#include "TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Inkvell;

namespace {
using Type = DataSet::FieldType;

// Bill ids run from 1 to count with the codes WX1, WX2 and so on; the ids match those that lines()
// gives its rows.
DataSet bills(int count)
{
    DataSet rows({ { u"billid"_s, Type::Int }, { u"billcode"_s, Type::Text } });
    for (int bill = 1; bill <= count; ++bill)
        rows.appendRow({ bill, u"WX%1"_s.arg(bill) });
    return rows;
}

// `perBill` lines of each bill, amounts 10, 20, ... in groups of two lines ("A", "A", "B", "B", ...).
DataSet lines(int bills, int perBill)
{
    DataSet rows({ { u"billid"_s, Type::Int }, { u"groupname"_s, Type::Text }, { u"amt"_s, Type::Decimal } });
    for (int bill = 1; bill <= bills; ++bill) {
        for (int line = 0; line < perBill; ++line)
            rows.appendRow(
                { bill, QString(QChar(u'A' + line / 2)), QVariant::fromValue(Money::fromInt(10 * (line + 1))) });
    }
    return rows;
}

// Wraps a fragment of bands into a whole report and reads it with the real parser, so the tests
// state just the bands they are about. The page is upright A4 unless another is given.
std::shared_ptr<const Layout> layoutOf(
    const QString &bands, const QString &page = u"<page width=\"210\" height=\"297\"/>"_s)
{
    return std::make_shared<const Layout>(parseLayout((u"<report>"_s + page + bands + u"</report>"_s).toUtf8()));
}

// One bill per page, with its lines joined through billid. The footer closes each bill and the
// summary the whole report, so the same SUM expression gives a bill's total in one and the grand
// total in the other.
const QString masterDetail = uR"(
  <band kind="pageheader" height="10"><text x="0" y="0" w="100" h="10">维修单 [frxDBDataset1."billcode"]</text></band>
  <band kind="master" height="10" dataset="1" newpage="1"><text x="0" y="0" w="100" h="10">单号 [frxDBDataset1."billcode"]</text></band>
  <band kind="detail" height="8" dataset="2" masterfield="billid" detailfield="billid">
    <text x="0" y="0" w="20" h="8">[Line#]</text><text x="20" y="0" w="40" h="8" format="number:#,##0.00">[frxDBDataset2."amt"]</text></band>
  <band kind="footer" height="8"><text x="0" y="0" w="190" h="8" format="number:#,##0.00">小计 [SUM(frxDBDataset2."amt")] [AmtToCN(SUM(frxDBDataset2."amt"))]</text></band>
  <band kind="summary" height="8"><text x="0" y="0" w="100" h="8" format="number:#,##0.00">总计 [SUM(frxDBDataset2."amt")]</text>
    <text x="100" y="0" w="90" h="8">共[COUNT(frxDBDataset2)]行</text></band>
  <band kind="pagefooter" height="8"><text x="0" y="0" w="190" h="8">第 [Page#] 页 / 共 [TotalPages#] 页</text></band>
)"_s;
}

// Keeps no state between tests: each one builds its data sets and layout from the helpers above
// and hands them straight to the engine. Most compare the prepared texts or items; only
// pdfHoldsThePages goes on to write a PDF.
class ReportEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newPagePerMasterRow();
    void groupsAndTheirTotals();
    void longDetailBreaksPages_data();
    void longDetailBreaksPages();
    void stretchedTextGrowsItsBand();
    void fixedTextsReplaceTitleAndMyinfo();
    void contactLine_data();
    void contactLine();
    void formats_data();
    void formats();
    void barcodes_data();
    void barcodes();
    void layoutFileRoundTrip();
    void malformedLayout_data();
    void malformedLayout();
    void layoutFileNames_data();
    void layoutFileNames();
    void pdfHoldsThePages();
};

void ReportEngineTest::newPagePerMasterRow()
{
    DataSets data;
    data[0] = bills(2);
    data[1] = lines(2, 3);
    // The empty last argument gives no fixed texts, so the layout's own texts stand.
    const PreparedReport report = prepareReport(layoutOf(masterDetail), data, {});
    QCOMPARE(report.pageCount(), 2);
    // Each bill on a page of its own with only its lines and its own total; the summary totals every line.
    QCOMPARE(report.pageTexts(0),
        (QStringList { u"维修单 WX1"_s, u"单号 WX1"_s, u"1"_s, u"10.00"_s, u"2"_s, u"20.00"_s, u"3"_s, u"30.00"_s,
            u"小计 60.00 陆拾圆整"_s, u"第 1 页 / 共 2 页"_s }));
    // The amounts of a bill are 10 + 20 + 30 = 60, and two bills make 120 in 6 lines. Line# starts
    // again at 1 on the second bill. The first page already says 2 pages in all, so the total must
    // be filled in once the whole report is laid out.
    QCOMPARE(report.pageTexts(1),
        (QStringList { u"维修单 WX2"_s, u"单号 WX2"_s, u"1"_s, u"10.00"_s, u"2"_s, u"20.00"_s, u"3"_s, u"30.00"_s,
            u"小计 60.00 陆拾圆整"_s, u"总计 120.00"_s, u"共6行"_s, u"第 2 页 / 共 2 页"_s }));
}

void ReportEngineTest::groupsAndTheirTotals()
{
    DataSets data;
    // Filled at index 1 because the bands name dataset="2"; data[0] stays empty, as there is no
    // master band. Five lines make the groups A with 10 and 20, B with 30 and 40, and C with 50
    // alone.
    data[1] = lines(1, 5);
    const auto layout = layoutOf(uR"(
      <band kind="groupheader" height="6" condition="[frxDBDataset2.&quot;groupname&quot;]"><text x="0" y="0" w="50" h="6">组 [frxDBDataset2."groupname"]</text></band>
      <band kind="detail" height="6" dataset="2"><text x="0" y="0" w="50" h="6">[frxDBDataset2."amt"]</text></band>
      <band kind="groupfooter" height="6"><text x="0" y="0" w="50" h="6">组计 [SUM(frxDBDataset2."amt")]</text></band>
      <band kind="summary" height="6"><text x="0" y="0" w="50" h="6">总计 [SUM(frxDBDataset2."amt")]</text></band>)"_s);
    const PreparedReport report = prepareReport(layout, data, {});
    // The sum starts again with each group: 30, 70 and 50, while the summary has 150. The last
    // group is closed before the summary although no change of group follows it.
    QCOMPARE(report.pageTexts(0),
        (QStringList { u"组 A"_s, u"10"_s, u"20"_s, u"组计 30"_s, u"组 B"_s, u"30"_s, u"40"_s, u"组计 70"_s, u"组 C"_s,
            u"50"_s, u"组计 50"_s, u"总计 150"_s }));
}

// The row counts lie on both sides of a page's capacity, so a band height counted wrongly shows up
// as a wrong number of pages.
void ReportEngineTest::longDetailBreaksPages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // A4 less 10 mm margins: 277 mm; page header 10 and footer 8 leave 259 mm, the column header 9 of it; rows of 10
    // mm.
    QTest::newRow("one page") << 25 << 1;
    QTest::newRow("one more row starts a page") << 26 << 2;
    // The column header comes back on each page, so each takes (259 - 9) / 10 = 25 rows: 26 rows
    // need a second page, and 100 fill exactly four without an empty fifth.
    QTest::newRow("hundred rows") << 100 << 4;
}

void ReportEngineTest::longDetailBreaksPages()
{
    QFETCH(int, rows);
    QFETCH(int, pages);
    DataSets data;
    data[1] = lines(1, rows);
    const auto layout = layoutOf(uR"(
      <band kind="pageheader" height="10"><text x="0" y="0" w="50" h="10">抬头</text></band>
      <band kind="columnheader" height="9"><text x="0" y="0" w="50" h="9">金额</text></band>
      <band kind="detail" height="10" dataset="2"><text x="0" y="0" w="50" h="10">[Line#]</text></band>
      <band kind="pagefooter" height="8"><text x="0" y="0" w="50" h="8">[Page#]/[TotalPages#]</text></band>)"_s);
    const PreparedReport report = prepareReport(layout, data, {});
    QCOMPARE(report.pageCount(), pages);
    for (int page = 0; page < pages; ++page) {
        const QStringList texts = report.pageTexts(page);
        // Both headers must open each page, not just the first.
        QCOMPARE(texts.mid(0, 2), (QStringList { u"抬头"_s, u"金额"_s }));
        QCOMPARE(texts.last(), u"%1/%2"_s.arg(page + 1).arg(pages));
    }
    // The page footer is the last text and the last row's number stands just before it. Line# runs
    // on over the page breaks, so that number equals the row count.
    QCOMPARE(report.pageTexts(pages - 1).value(report.pageTexts(pages - 1).size() - 2), QString::number(rows));
}

void ReportEngineTest::stretchedTextGrowsItsBand()
{
    const QString bands = uR"(
      <band kind="title" height="8"><text x="0" y="0" w="40" h="8" stretch="1" frame="ltrb">%1</text>
        <text x="40" y="0" w="40" h="8" frame="ltrb">右</text></band>
      <band kind="summary" height="8"><text x="0" y="0" w="40" h="8">下</text></band>)"_s;
    // The summary's top less the title's top, and the heights of the stretched text and of its neighbour.
    const auto measure = [&](const QString &text) {
        const PreparedReport report = prepareReport(layoutOf(bands.arg(text)), DataSets(), {});
        const QList<PreparedItem> &items = report.pages[0].items;
        return QList<double> { items[2].rect.top() - items[0].rect.top(), items[0].rect.height(),
            items[1].rect.height() };
    };
    // A text that fits leaves the designed height of 8 mm as it is; stretching does not shrink or
    // pad the band.
    QCOMPARE(measure(u"短"_s), (QList<double> { 8, 8, 8 }));
    const QList<double> grown = measure(QString(60, u'长'));
    // Sixty wide characters cannot fit one line of 40 mm, and the band must become more than twice
    // its designed height. The exact height depends on the font, so just a lower bound is checked.
    QVERIFY(grown[0] > 16);
    QCOMPARE(grown[1], grown[0]);
    QCOMPARE(grown[2], grown[0]); // the neighbour's frame grows along
}

void ReportEngineTest::fixedTextsReplaceTitleAndMyinfo()
{
    const auto layout = layoutOf(uR"(<band kind="title" height="20">
        <text name="Title" x="0" y="0" w="100" h="8">样板标题</text><text name="Myinfo" x="0" y="8" w="100" h="8">样板</text>
        <text name="Other" x="0" y="16" w="100" h="4">其它</text></band>)"_s);
    // Without fixed texts the sample texts of the layout are printed.
    QCOMPARE(prepareReport(layout, DataSets(), {}).pageTexts(0), (QStringList { u"样板标题"_s, u"样板"_s, u"其它"_s }));
    // The replacement goes by object name: Title and Myinfo change, and Other keeps its text. The
    // company is given as name, phone, fax, address and zip, but the line prints the zip before
    // the address.
    const FixedTexts fixed = fixedTexts({ u"sale.xml"_s, u"销售单"_s, 1, 1, 2 },
        { u"百家电器"_s, u"0571-1"_s, u"0571-2"_s, u"文一路8号"_s, u"310000"_s });
    QCOMPARE(prepareReport(layout, DataSets(), fixed).pageTexts(0),
        (QStringList { u"百家电器销售单"_s, u"联系电话：0571-1传真：0571-2邮编：310000地址：文一路8号"_s, u"其它"_s }));
}

void ReportEngineTest::contactLine_data()
{
    QTest::addColumn<QStringList>("company"); // name, phone, fax, address, zip
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("myinfo");
    // The four labels are printed even when their fields are empty, and the title is then the
    // report's name alone.
    QTest::newRow("empty company fields")
        << QStringList { {}, {}, {}, {}, {} } << u"派工单"_s << u"联系电话：传真：邮编：地址："_s;
    QTest::newRow("zip before address") << QStringList { u"A"_s, u"1"_s, u"2"_s, u"路"_s, u"3"_s } << u"A派工单"_s
                                        << u"联系电话：1传真：2邮编：3地址：路"_s;
}

void ReportEngineTest::contactLine()
{
    QFETCH(QStringList, company);
    QFETCH(QString, title);
    QFETCH(QString, myinfo);
    // The settings contribute just the title here; the file name is left empty because no layout
    // is read.
    const FixedTexts texts
        = fixedTexts({ {}, u"派工单"_s, 4, 0, 1 }, { company[0], company[1], company[2], company[3], company[4] });
    QCOMPARE(texts.title, title);
    QCOMPARE(texts.myinfo, myinfo);
}

void ReportEngineTest::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // Money counts in units of 1/10000, so 12345675000 is 1234567.5, which the format fills up to
    // two decimals.
    QTest::newRow("amount with thousands")
        << QVariant::fromValue(Money::fromUnits(12345675000)) << u"number:#,##0.00"_s << u"1,234,567.50"_s;
    QTest::newRow("negative amount with thousands")
        << QVariant::fromValue(Money::fromUnits(-12345000)) << u"number:#,##0.00"_s << u"-1,234.50"_s;
    // The minus sign must not count as a digit when the thousands are split, or -123.0 would get a
    // comma after it.
    QTest::newRow("three digits take no separator") << QVariant(-123.0) << u"number:#,##0.0"_s << u"-123.0"_s;
    QTest::newRow("optional decimals dropped") << QVariant::fromValue(Money::fromInt(3)) << u"number:0.##"_s << u"3"_s;
    QTest::newRow("optional decimals kept") << QVariant(2.5) << u"number:0.0#"_s << u"2.5"_s;
    // When the optional decimal falls away the decimal point goes with it: 1,200 and not "1,200.".
    QTest::newRow("optional decimal of a whole number") << QVariant(1200.0) << u"number:#,##0.#"_s << u"1,200"_s;
    QTest::newRow("amount without format") << QVariant::fromValue(Money::fromUnits(125000)) << QString() << u"12.5"_s;
    QTest::newRow("date of a date-time text")
        << QVariant(u"2026-03-05 10:20:30"_s) << u"date:yyyy年MM月dd日"_s << u"2026年03月05日"_s;
    QTest::newRow("date text") << QVariant(u"2026-03-05"_s) << u"date:dd/MM/yyyy"_s << u"05/03/2026"_s;
    // A value that is no number passes through unchanged, so a text column may carry a number
    // format.
    QTest::newRow("text under a number format stays") << QVariant(u"台"_s) << u"number:0.00"_s << u"台"_s;
    // An empty value stays empty under a number format and does not become 0.00.
    QTest::newRow("empty value") << QVariant() << u"number:0.00"_s << QString();
}

void ReportEngineTest::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(formatValue(value, format), text);
}

void ReportEngineTest::barcodes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text"); // empty: refused
    // The digits at odd places add up to 26 and those at even places to 34, which count three
    // times: 26 + 102 = 128. The check digit 2 fills this up to 130.
    QTest::newRow("EAN-13 gets its check digit") << u"ean13"_s << u"690123456789"_s << u"6901234567892"_s;
    QTest::newRow("EAN-13 with the right check digit") << u"ean13"_s << u"6901234567892"_s << u"6901234567892"_s;
    QTest::newRow("EAN-13 with a wrong check digit") << u"ean13"_s << u"6901234567890"_s << QString();
    QTest::newRow("EAN-13 of letters") << u"ean13"_s << u"69012345678X"_s << QString();
    QTest::newRow("EAN-13 too short") << u"ean13"_s << u"12345"_s << QString();
    QTest::newRow("Code128 of text") << u"code128"_s << u"WX-2026-001"_s << u"WX-2026-001"_s;
    QTest::newRow("empty value") << u"code128"_s << QString() << QString();
}

void ReportEngineTest::barcodes()
{
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, text);
    const BarcodeBars bars = encodeBarcode(kind, value);
    QCOMPARE(bars.text, text);
    // A refusal leaves both the text and the bars empty; having just one of them would be an
    // error.
    QCOMPARE(bars.bars.isEmpty(), text.isEmpty());
    // Only 12 of the 13 digits have bars of their own, as the first is expressed through the
    // coding of the next six: 3 * 2 + 12 * 2 = 30.
    if (kind == u"ean13" && !text.isEmpty())
        QCOMPARE(bars.bars.size(), 30); // three guards of two bars and two bars a digit
}

// Reads a layout, writes it and reads it again. The checks look at the second reading, so each
// value tested has passed through both the writer and the parser.
void ReportEngineTest::layoutFileRoundTrip()
{
    const Layout first = parseLayout(QByteArray(R"(<report printer="file:/tmp/x.pdf" copies="2">
        <page width="148" height="210" landscape="1" left="5" top="6" right="7" bottom="8"/>
        <band kind="master" height="12.5" dataset="1" newpage="1">
          <text name="Title" x="1" y="2" w="30" h="5" size="14" bold="1" align="right" frame="lb" wrap="1" stretch="1" format="number:0.00">a &lt; [b]</text>
          <barcode x="1" y="7" w="40" h="5" type="ean13" value="[frxDBDataset1.&quot;code&quot;]" showtext="0"/>
        </band>
        <band kind="detail" height="5" dataset="2" masterfield="billid" detailfield="repairid"><checkbox x="0" y="0" w="4" h="4" value="[x]"/></band>
      </report>)"));
    const Layout second = parseLayout(writeLayout(first));
    // Compares the written forms and not the source text, since the writer may order or space the
    // attributes in its own way.
    QCOMPARE(writeLayout(second), writeLayout(first));
    // The page is 148 by 210 mm with landscape set, so the paper size comes out with the sides
    // swapped.
    QCOMPARE(second.paperSize(), QSizeF(210, 148));
    QCOMPARE(second.copies, 2);
    QCOMPARE(second.printer, u"file:/tmp/x.pdf"_s);
    const LayoutObject &title = second.bands[0].objects[0];
    QCOMPARE(title.text, u"a < [b]"_s);
    // The layout says just "right"; the vertical centring is added when it is read.
    QCOMPARE(title.align, Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(title.bold && title.wrap && title.stretch);
    QCOMPARE(second.bands[0].objects[1].barcodeType, u"ean13"_s);
    QVERIFY(!second.bands[0].objects[1].showBarcodeText);
    QCOMPARE(second.bands[1].detailField, u"repairid"_s);
    QCOMPARE(second.bands[1].objects[0].kind, ObjectKind::CheckBox);
}

void ReportEngineTest::malformedLayout_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a layout") << QByteArray("<html/>") << u"报表文件格式不对：缺少 report 元素"_s;
    QTest::newRow("unknown band") << QByteArray(R"(<report><band kind="sidebar"/></report>)")
                                  << u"报表文件有未知的区域：sidebar"_s;
    QTest::newRow("unknown object") << QByteArray(R"(<report><band kind="title"><video/></band></report>)")
                                    << u"报表文件有未知的对象：video"_s;
    // The parser reports the missing end with the line number, followed by its own wording, so the
    // expected text stops after the colon.
    QTest::newRow("cut short") << QByteArray(R"(<report><band kind="title">)") << u"报表文件格式不对：第1行："_s;
}

void ReportEngineTest::malformedLayout()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    try {
        // Reaching the next line means that the layout was accepted. Only MessageError is caught
        // here, so another kind of exception would not pass for a proper refusal.
        parseLayout(xml);
        QFAIL("a malformed layout was read");
    } catch (const MessageError &error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
}

// A layout name must be a bare file name within the Print folder; whatever could lead to another
// folder is refused.
void ReportEngineTest::layoutFileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain name") << u"rp_dispatch.xml"_s << true;
    QTest::newRow("parent folder") << u"../print.db"_s << false;
    // Has no separator at all, so a check for slashes alone would let it through.
    QTest::newRow("just the parent") << u".."_s << false;
    QTest::newRow("sub folder") << u"old/rp.xml"_s << false;
    // The literal holds a single backslash. It is refused as well, although on Linux it would be
    // an ordinary character in a file name.
    QTest::newRow("backslash folder") << u"..\\rp.xml"_s << false;
    QTest::newRow("absolute path") << u"/etc/passwd"_s << false;
    QTest::newRow("no name") << QString() << false;
}

void ReportEngineTest::layoutFileNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    PrintSettings settings;
    settings.printFile = name;
    try {
        QCOMPARE(layoutPath(u"/client"_s, settings), u"/client/Print/"_s + name);
        // A bad name that came through would pass the comparison above, because the path is built
        // from the same name; this line makes it fail.
        QVERIFY(accepted);
    } catch (const MessageError &error) {
        QVERIFY(!accepted);
        QCOMPARE(error.message(), u"报表文件名无效：%1"_s.arg(name));
    }
}

// Takes the prepared pages on to a real PDF and reads its text back: one page for each of the
// three bills.
void ReportEngineTest::pdfHoldsThePages()
{
    DataSets data;
    data[0] = bills(3);
    data[1] = lines(3, 2);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"bills.pdf"_s);
    QVERIFY(prepareReport(layoutOf(masterDetail), data, {}).exportPdf(path));
    QCOMPARE(pdfPages(path), 3);
    const QString text = squeezed(pdfText(path));
    // Two lines of 10 and 20 give 30.00 a bill, and three bills make 90.00 in 6 lines. The third
    // text spans two objects of the summary band, so they must come out side by side. Both sides
    // are squeezed, because the layout has blanks that these texts leave out.
    for (const QString &expected : { u"维修单WX3"_s, u"小计30.00叁拾圆整"_s, u"总计90.00共6行"_s, u"第3页/共3页"_s })
        QVERIFY2(text.contains(squeezed(expected)), qPrintable(expected + u" not in "_s + text));
}

VELTRA_TEST_CLASS(ReportEngineTest)
#include "tst_reportengine.moc"
