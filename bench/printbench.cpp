// The print library's speed: a 100-line bill prepared and its first page drawn as the preview draws it (goal under
// 300 ms), the same bill exported to PDF (under 500 ms), and a batch of 200 dispatch slips to PDF (under 5 s).
// Run with QT_QPA_PLATFORM=offscreen; the shipped layouts are read from the source tree.

#include "Money.h"
#include "PrintJob.h"
#include "ReportEngine.h"
#include "TestPaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace Inkvell;

namespace {
using Type = DataSet::FieldType;

DataSet heads(int count)
{
    DataSet rows({ { u"billid"_s, Type::Int }, { u"billcode"_s, Type::Text }, { u"billdate"_s, Type::Text },
        { u"customername"_s, Type::Text }, { u"linkman"_s, Type::Text }, { u"phone"_s, Type::Text },
        { u"adr"_s, Type::Text }, { u"goodsname"_s, Type::Text }, { u"trouble"_s, Type::Text } });
    for (int bill = 1; bill <= count; ++bill) {
        rows.appendRow({ bill, u"WX%1"_s.arg(bill, 6, 10, QChar(u'0')), u"2026-12-15 09:30:00"_s,
            u"杭州百家电器有限公司"_s, u"王小明"_s, u"13800000000"_s, u"浙江省杭州市西湖区文一西路998号"_s,
            u"滚筒洗衣机"_s, u"开机不进水，显示E1"_s });
    }
    return rows;
}

DataSet lines(int count)
{
    DataSet rows({ { u"billid"_s, Type::Int }, { u"goodscode"_s, Type::Text }, { u"goodsname"_s, Type::Text },
        { u"goodsmodal"_s, Type::Text }, { u"qty"_s, Type::Decimal }, { u"newprice"_s, Type::Decimal },
        { u"amt"_s, Type::Decimal } });
    for (int line = 1; line <= count; ++line) {
        rows.appendRow({ 1, u"P%1"_s.arg(line), u"进水阀组件%1"_s.arg(line), u"JSF-%1"_s.arg(line),
            QVariant::fromValue(Money::fromInt(line)), QVariant::fromValue(Money::fromUnits(125000)),
            QVariant::fromValue(Money::fromUnits(125000 * line)) });
    }
    return rows;
}

std::shared_ptr<const Layout> shipped(const char *file)
{
    return std::make_shared<const Layout>(readLayout(TestPaths::printLayouts(QString::fromLatin1(file))));
}

void line(const char *what, qint64 ms, int goal)
{
    std::printf("%-44s %6lld ms  (goal < %d ms)\n", what, static_cast<long long>(ms), goal);
}
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    DataSets bill;
    bill[0] = heads(1);
    bill[1] = lines(100);
    const FixedTexts texts { u"百家电器销售单"_s, u"联系电话：传真：邮编：地址："_s, true };

    // The first preview of a session also loads the fonts; later ones do not.
    QElapsedTimer timer;
    for (const char *what : { "100-line bill: first preview (fonts loaded)", "100-line bill: preview" }) {
        timer.start();
        const PreparedReport shown = prepareReport(shipped("ss_sale.xml"), bill, texts);
        QImage page(QSize(794, 1123), QImage::Format_RGB32); // A4 at 96 dpi, as the preview shows it
        page.fill(Qt::white);
        QPainter painter(&page);
        shown.paintPage(painter, 0, 96);
        painter.end();
        line(what, timer.elapsed(), 300);
    }
    const PreparedReport report = prepareReport(shipped("ss_sale.xml"), bill, texts);

    timer.restart();
    report.exportPdf(folder.filePath(u"bill.pdf"_s));
    line("100-line bill: export to PDF", timer.elapsed(), 500);

    DataSets batch;
    batch[0] = heads(200);
    timer.restart();
    const PreparedReport slips = prepareReport(shipped("rp_dispatch_batch.xml"), batch, texts);
    slips.exportPdf(folder.filePath(u"slips.pdf"_s));
    line("200 dispatch slips: prepare and export to PDF", timer.elapsed(), 5000);
    std::printf("pages: bill %d, slips %d\n", report.pageCount(), slips.pageCount());
    return 0;
}
