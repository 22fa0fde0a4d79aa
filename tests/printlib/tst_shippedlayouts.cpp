// Every shipped layout on sample data: it reads, its pages stay on the paper, and its PDF holds the title, the bill
// and the Chinese texts. With VELTRA_SHOTS_DIR set, the PDFs are kept there to be looked at.

#include "Layout.h"
#include "Money.h"
#include "PdfText.h"
#include "PrintJob.h"
#include "ReportEngine.h"
#include "TestPaths.h"
#include "TestRegistry.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Inkvell;

namespace {
using Type = DataSet::FieldType;

// Money counts in ten-thousandths here: amount(32990000) is the 3299.00 that the goods label row
// expects, and amount(300000) is 30.00. A new sample amount has to be scaled the same way.
QVariant amount(qint64 units)
{
    return QVariant::fromValue(Money::fromUnits(units));
}

// Two bills: a head each with every field the layouts print, their goods lines and service lines.
DataSets sampleData()
{
    DataSets data;
    // The order of these names is the order in which the head rows below give their values. A
    // field added here needs its value at the same place in appendRow, between billid and sprice.
    const QStringList texts { u"billcode"_s, u"billdate"_s, u"customername"_s, u"linkman"_s, u"phone"_s, u"adr"_s,
        u"brandname"_s, u"goodsname"_s, u"goodsmodal"_s, u"sn1"_s, u"trouble"_s, u"installcontent"_s, u"remark"_s,
        u"buydate"_s, u"customerphone"_s, u"customeradr"_s, u"name"_s, u"unitname"_s, u"barcode"_s };
    data[0].addField(u"billid"_s, Type::Int);
    for (const QString &field : texts)
        data[0].addField(field, Type::Text);
    data[0].addField(u"sprice"_s, Type::Decimal);
    for (int bill = 1; bill <= 2; ++bill) {
        // One value for each field in the order added above: billid, the nineteen texts, then
        // sprice. The two heads differ just in billid and billcode (WX0001 and WX0002), so the
        // bill number is what tells their pages apart.
        data[0].appendRow({ bill, u"WX000%1"_s.arg(bill), u"2026-12-15 09:30:00"_s, u"杭州百家电器有限公司"_s,
            u"王小明"_s, u"13800000000"_s, u"浙江省杭州市西湖区文一西路998号海创园18幢"_s, u"海尔"_s, u"滚筒洗衣机"_s,
            u"XQG80-B1426"_s, u"SN2026001"_s, u"开机后不进水，显示E1故障代码，需上门检查进水阀和水压开关"_s,
            u"挂壁安装，需打孔"_s, u"顾客下午在家"_s, u"2025-06-01"_s, u"0571-88888888"_s, u"杭州市上城区"_s,
            u"美的空调KFR-35GW"_s, u"台"_s, u"690123456789"_s, amount(32990000) });
    }
    data[1] = DataSet({ { u"billid"_s, Type::Int }, { u"goodscode"_s, Type::Text }, { u"goodsname"_s, Type::Text },
        { u"goodsmodal"_s, Type::Text }, { u"qty"_s, Type::Decimal }, { u"newprice"_s, Type::Decimal },
        { u"amt"_s, Type::Decimal } });
    // Both bills get the same twelve lines, tied to their head by billid. A line's amount is its
    // quantity times 12.50, so a bill comes to 12.50 * (1 + 2 + ... + 12) = 12.50 * 78 = 975.00,
    // the total that the settlement row looks for.
    for (int bill = 1; bill <= 2; ++bill) {
        for (int line = 1; line <= 12; ++line) {
            // The code is padded with zeros to four digits, P0001 to P0012, while name and model
            // carry the plain number. The expected texts name number 12: it shows that the last
            // line was printed, whereas a search for number 1 would also be met by 10, 11 or 12.
            data[1].appendRow({ bill, u"P%1"_s.arg(line, 4, 10, QChar(u'0')), u"进水阀组件%1"_s.arg(line),
                u"JSF-%1"_s.arg(line), amount(10000 * line), amount(125000), amount(125000 * line) });
        }
    }
    data[2] = DataSet({ { u"billid"_s, Type::Int }, { u"servicename"_s, Type::Text }, { u"newamt"_s, Type::Decimal } });
    // Only bill 1 has a service line, so the batch layouts also meet a bill with goods lines and
    // no services.
    data[2].appendRow({ 1, u"上门费"_s, amount(300000) });
    return data;
}
}

// Qt Test calls layoutPrints once for each row that layoutPrints_data adds; it finds the data
// function by the _data suffix, so the two names have to change together.
class ShippedLayoutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutPrints_data();
    void layoutPrints();
};

// Each row holds a layout file, the title it is printed under and phrases its PDF must contain.
// The columns are fetched by name in layoutPrints, and the values of a row must follow the order
// and types of the addColumn calls. A newly shipped layout needs a row here to be tested.
void ShippedLayoutsTest::layoutPrints_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("expected");
    // The labelled number and the customer of bill 1, for the layouts that print both; the other
    // rows list the number alone or other phrases.
    const QStringList bill { u"单号：WX0001"_s, u"杭州百家电器有限公司"_s };
    QTest::newRow("repair voucher") << u"rp_voucher.xml"_s << u"维修凭证"_s
                                    << bill + QStringList { u"显示E1故障代码"_s };
    // The batch rows ask for WX0002, which is found only if the second bill was printed too.
    QTest::newRow("repair voucher batch")
        << u"rp_voucher_batch.xml"_s << u"维修凭证(批量)"_s << QStringList { u"WX0002"_s };
    QTest::newRow("repair dispatch") << u"rp_dispatch.xml"_s << u"派工单"_s << bill + QStringList { u"服务人员签字"_s };
    QTest::newRow("repair dispatch batch")
        << u"rp_dispatch_batch.xml"_s << u"派工单(批量)"_s << QStringList { u"WX0002"_s };
    // The total of the twelve goods lines in figures and in Chinese capital numerals. Adding up
    // both bills would give 1950.00 instead, so the row also shows that the lines were kept to
    // their bill.
    QTest::newRow("repair settlement") << u"rp_settlement.xml"_s << u"客户结算单"_s
                                       << bill + QStringList { u"进水阀组件12"_s, u"975.00"_s, u"玖佰柒拾伍圆整"_s };
    QTest::newRow("repair warranty") << u"rp_warranty.xml"_s << u"维修保修卡"_s << bill + QStringList { u"保修说明"_s };
    QTest::newRow("installation dispatch")
        << u"is_dispatch.xml"_s << u"派工单"_s << bill + QStringList { u"挂壁安装"_s };
    QTest::newRow("installation dispatch batch")
        << u"is_dispatch_batch.xml"_s << u"派工单(批量)"_s << QStringList { u"WX0002"_s };
    // The service total of bill 1, from its single line of 300000 units.
    QTest::newRow("installation settlement")
        << u"is_settlement.xml"_s << u"客户结算单"_s << bill + QStringList { u"服务费合计：30.00"_s };
    QTest::newRow("purchase order") << u"pp_order.xml"_s << u"采购订单"_s
                                    << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s, u"预计到货"_s };
    QTest::newRow("purchase") << u"pp_purchase.xml"_s << u"采购单"_s
                              << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("purchase return") << u"pp_purchasereturn.xml"_s << u"采购退货单"_s
                                     << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("sales order") << u"ss_order.xml"_s << u"销售订单"_s << bill + QStringList { u"进水阀组件12"_s };
    QTest::newRow("sale") << u"ss_sale.xml"_s << u"销售单"_s << bill + QStringList { u"玖佰柒拾伍圆整"_s };
    QTest::newRow("sales return") << u"ss_salereturn.xml"_s << u"销售退货单"_s << bill;
    QTest::newRow("stock-in") << u"st_inout_in.xml"_s << u"其它入库单"_s
                              << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("stock-out") << u"st_inout_out.xml"_s << u"其它出库单"_s
                               << QStringList { u"单号：WX0001"_s, u"备注：顾客下午在家"_s };
    QTest::newRow("transfer") << u"st_allot.xml"_s << u"调拨单"_s
                              << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("stock-taking") << u"st_bal.xml"_s << u"盘点单"_s
                                  << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s, u"备注：顾客下午在家"_s };
    QTest::newRow("cost adjustment") << u"st_adjust.xml"_s << u"调价单"_s
                                     << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s, u"备注：顾客下午在家"_s };
    QTest::newRow("draw") << u"st_draw.xml"_s << u"领用单"_s << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("waste write-off") << u"st_wastemanage.xml"_s << u"废品核销单"_s
                                     << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("shortage request") << u"st_shortstock.xml"_s << u"缺件申请单"_s
                                      << QStringList { u"单号：WX0001"_s, u"进水阀组件12"_s };
    QTest::newRow("delivery") << u"ex_delivery.xml"_s << u"送货单"_s << bill + QStringList { u"JSF-12"_s };
    QTest::newRow("pick-up") << u"ex_pickup.xml"_s << u"拉货单"_s << bill;
    QTest::newRow("receipt") << u"ac_receipt.xml"_s << u"收款单"_s
                             << QStringList { u"单号：WX0001"_s, u"结算账户"_s, u"实收金额（大写）"_s };
    QTest::newRow("payment") << u"ac_payment.xml"_s << u"付款单"_s
                             << QStringList { u"单号：WX0001"_s, u"结算账户"_s, u"实付金额（大写）"_s };
    QTest::newRow("offset") << u"ac_income.xml"_s << u"应收应付对冲单"_s
                            << QStringList { u"单号：WX0001"_s, u"对冲金额"_s };
    // A label has no title, and the empty one keeps layoutPrints from looking for a heading. The
    // sample barcode has twelve digits and the label shows thirteen: the EAN-13 check digit is
    // added. For 690123456789 the weighted sum is 26 + 3 * 34 = 128, and 2 more make it a multiple
    // of ten.
    QTest::newRow("goods label") << u"aa_goodslabel.xml"_s << QString()
                                 << QStringList { u"美的空调KFR-35GW"_s, u"售价：3299.00元/台"_s, u"6901234567892"_s };
    QTest::newRow("outstanding list") << u"ac_counteract.xml"_s << u"未结应收应付"_s
                                      << QStringList { u"美的空调KFR-35GW"_s, u"王小明"_s, u"13800000000"_s };
}

// Takes one layout the whole way: read, prepared with the sample data, checked on the prepared
// pages, exported, and read back from the PDF. The QVERIFY and QCOMPARE macros return at the first
// failure, so a row reports one problem at a time and the later steps can rely on the earlier
// ones.
void ShippedLayoutsTest::layoutPrints()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QStringList, expected);
    const auto layout
        = std::make_shared<const Layout>(readLayout(TestPaths::printLayouts(QString()) + QLatin1Char('/') + file));
    const Company company { u"百家电器"_s, u"0571-1234"_s, u"0571-5678"_s, u"文一路8号"_s, u"310000"_s };
    const PreparedReport report
        = prepareReport(layout, sampleData(), fixedTexts({ file, title, 0, 0, 1 }, company), QString());
    // The paper's rectangle starts at the origin, so item positions are taken as measured from the
    // sheet's corner, not from the margins. An item that just touches the edge still counts as
    // inside.
    const QRectF paper(QPointF(0, 0), layout->paperSize());
    for (const PreparedPage &page : report.pages) {
        for (const PreparedItem &item : page.items)
            QVERIFY2(paper.contains(item.rect), qPrintable(u"%1 leaves the paper"_s.arg(item.text)));
    }
    // The folder is deleted with its contents when the function returns, so the PDF has to be read
    // back before that. A folder named by VELTRA_SHOTS_DIR is not created here and has to exist.
    QTemporaryDir folder;
    const QString shots = qEnvironmentVariable("VELTRA_SHOTS_DIR");
    const QString pdf = QDir(shots.isEmpty() ? folder.path() : shots).filePath(file + u".pdf"_s);
    QVERIFY(report.exportPdf(pdf));
    // The file must have as many pages as were prepared, so the checks on the prepared pages above
    // speak for all of the PDF.
    QCOMPARE(pdfPages(pdf), report.pageCount());
    const QString text = squeezed(pdfText(pdf));
    // The heading is looked for as one phrase, company name directly followed by title. The
    // fetched list is this call's own copy, so the prepend does not reach other rows.
    if (!title.isEmpty())
        expected.prepend(u"百家电器"_s + title);
    // Phrase and PDF text both go through squeezed(), so that they are compared in the same form.
    // On a failure the message carries the whole text that was read.
    for (const QString &phrase : expected)
        QVERIFY2(text.contains(squeezed(phrase)), qPrintable(phrase + u" not in "_s + text));
}

// The moc output is included below because a class with Q_OBJECT is defined in this source file
// and not in a header.
VELTRA_TEST_CLASS(ShippedLayoutsTest)
#include "tst_shippedlayouts.moc"
