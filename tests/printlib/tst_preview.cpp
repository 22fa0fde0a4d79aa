// The preview window on a prepared report of three pages: page navigation, the three zooms and the PDF export.

#include "Layout.h"
#include "PdfText.h"
#include "PreviewWindow.h"
#include "ReportEngine.h"
#include "TestRegistry.h"

#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace Inkvell;

namespace {
// The master band starts a new page for each of the three rows, so WX1, WX2 and WX3 stand on pages
// 1, 2 and 3. data[0] is the set that dataset="1" and frxDBDataset1 refer to.
PreparedReport threePages()
{
    DataSets data;
    data[0] = DataSet({ { u"billcode"_s, DataSet::FieldType::Text } });
    for (const QString &code : { u"WX1"_s, u"WX2"_s, u"WX3"_s })
        data[0].appendRow({ code });
    const auto layout
        = std::make_shared<const Layout>(parseLayout(QByteArray(R"(<report><page width="148" height="105"/>
        <band kind="master" height="10" dataset="1" newpage="1"><text x="0" y="0" w="60" h="10">派工单 [frxDBDataset1."billcode"]</text></band>
        </report>)")));
    return prepareReport(layout, data, {});
}

// Finds the button by its object name, which must exist because the result is used at once. The
// tests check the window right after the click, so a button's effect may not be deferred to the
// event loop.
void click(PreviewWindow &window, const QString &name)
{
    window.findChild<QToolButton *>(name)->click();
}
}

class PreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void navigationAndZoom();
    void exportsEveryPage();
};

void PreviewTest::navigationAndZoom()
{
    const PreparedReport report = threePages();
    PreviewWindow window(report);
    window.show();
    QCOMPARE(window.view()->pageCount(), 3);
    QCOMPARE(window.currentPage(), 1);
    click(window, u"NextPage"_s);
    QCOMPARE(window.currentPage(), 2);
    click(window, u"LastPage"_s);
    QCOMPARE(window.currentPage(), 3);
    QCOMPARE(window.findChild<QLabel *>(u"PageLabel"_s)->text(), u"第 3 / 3 页"_s);
    click(window, u"PriorPage"_s);
    QCOMPARE(window.currentPage(), 2);
    click(window, u"FirstPage"_s);
    QCOMPARE(window.currentPage(), 1);
    click(window, u"PageWidth"_s);
    QCOMPARE(window.view()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    click(window, u"ActualSize"_s);
    QCOMPARE(window.view()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    // CustomZoom alone does not tell the size; the factor 1.0 is what makes it the actual size.
    QCOMPARE(window.view()->zoomFactor(), 1.0);
    click(window, u"WholePage"_s);
    QCOMPARE(window.view()->zoomMode(), QPrintPreviewWidget::FitInView);
    // findChildren searches nested widgets too, so a button added later without an accessible name
    // fails here, and the message gives its object name.
    for (QToolButton *button : window.findChildren<QToolButton *>())
        QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
}

void PreviewTest::exportsEveryPage()
{
    const PreparedReport report = threePages();
    PreviewWindow window(report);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"preview.pdf"_s);
    // The window is not shown in this test: the export has to work from the report alone.
    QVERIFY(window.exportPdf(path));
    QCOMPARE(pdfPages(path), 3);
    // WX3 comes from the last row, so finding it shows that the export ran to the last page.
    QVERIFY(squeezed(pdfText(path)).contains(squeezed(u"派工单 WX3"_s)));
}

VELTRA_TEST_CLASS(PreviewTest)
#include "tst_preview.moc"
