// The layout designer on a copy of a shipped layout: the data sets' fields and AmtToCN are offered, an object is
// added, moved, sized and edited through its properties, and the saved file is what the next print reads.

#include "Designer.h"
#include "Layout.h"
#include "PrintJob.h"
#include "ReportEngine.h"
#include "TestPaths.h"
#include "TestRegistry.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;
using namespace Inkvell;

namespace {
// Searches the designer's whole widget tree for the first editor of the given type with this
// accessible name. Returns null when none has it, and the tests use the result at once, so a name
// passed here must match the designer's own wording.
template<typename Editor> Editor *editor(const LayoutDesigner &designer, const QString &name)
{
    for (Editor *each : designer.findChildren<Editor *>()) {
        if (each->accessibleName() == name)
            return each;
    }
    return nullptr;
}

// Keeps the order of the rows, since the comparison with the expected list depends on it.
QStringList listed(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}
}

class DesignerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsAndFunctionListed();
    void editedLayoutIsPrintedNext();
    void deletedObjectIsGone();
};

void DesignerTest::fieldsAndFunctionListed()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"rp_dispatch.xml"_s);
    // Working on a copy leaves the shipped layout untouched. QFile::copy does not overwrite, so
    // the target must not exist yet, which the fresh temporary folder ensures.
    QVERIFY(QFile::copy(TestPaths::printLayouts(QStringLiteral("rp_dispatch.xml")), path));
    DataSets data;
    // Indexes count from 0 and the listed names from 1: data[0] appears as frxDBDataset1 and
    // data[2] as frxDBDataset3. data[1] has no fields and so adds no row between them.
    data[0] = DataSet({ { u"billcode"_s, DataSet::FieldType::Text } });
    data[2] = DataSet({ { u"amt"_s, DataSet::FieldType::Decimal } });
    LayoutDesigner designer(path, data);
    QCOMPARE(listed(designer.fieldList()),
        (QStringList {
            u"frxDBDataset1.billcode"_s, u"frxDBDataset3.amt"_s, u"小写金额转大写：AmtToCN(dAmt: Double): String"_s }));
    // Row 2 is the function, which follows the two field rows.
    QCOMPARE(designer.fieldList()->item(2)->toolTip(), u"小写金额转大写的函数"_s);
    // The bands of the layout, each with its objects.
    QCOMPARE(designer.bandTree()->topLevelItemCount(), 3);
    QCOMPARE(designer.bandTree()->topLevelItem(1)->text(0), u"master"_s);
    QVERIFY(designer.bandTree()->topLevelItem(1)->childCount() > 5);
}

void DesignerTest::editedLayoutIsPrintedNext()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"rp_dispatch.xml"_s);
    QVERIFY(QFile::copy(TestPaths::printLayouts(QStringLiteral("rp_dispatch.xml")), path));
    DataSets data;
    data[0] = DataSet({ { u"billcode"_s, DataSet::FieldType::Text } });
    data[0].appendRow({ u"WX7"_s });
    {
        // The designer lives in this block only, so it is gone before the file is read back and
        // nothing but the saved file carries the edits over.
        LayoutDesigner designer(path, data);
        const int band = designer.addBand(BandKind::Summary, 12);
        // addObject returns the new object's index within the band. select makes it the object
        // that the property editors change, so it has to come before the edits below.
        designer.select(band, designer.addObject(band, ObjectKind::Text, QRectF(0, 0, 30, 6), u"文本"_s));
        QLineEdit *text = editor<QLineEdit>(designer, u"内容"_s);
        text->setText(u"复核："_s);
        // A field double-clicked in the list joins the text.
        Q_EMIT designer.fieldList()->itemDoubleClicked(designer.fieldList()->item(0));
        // setValue emits valueChanged but not editingFinished, so the signal that leaving the box
        // would send is emitted by hand.
        const auto set = [&](const QString &name, double value) {
            QDoubleSpinBox *box = editor<QDoubleSpinBox>(designer, name);
            box->setValue(value);
            Q_EMIT box->editingFinished();
        };
        set(u"左"_s, 100); // moved
        set(u"上"_s, 2);
        set(u"宽"_s, 80); // sized
        set(u"高"_s, 8);
        QVERIFY(designer.save());
    }
    const auto layout = std::make_shared<const Layout>(readLayout(path));
    const LayoutObject &added = layout->bands.last().objects.last();
    QCOMPARE(added.rect, QRectF(100, 2, 80, 8));
    // The double click appended the field as an expression after the typed text. With the single
    // row WX7 the summary band then prints 复核：WX7.
    QCOMPARE(added.text, u"复核：[frxDBDataset1.\"billcode\"]"_s);
    QVERIFY(prepareReport(layout, data, {}).pageTexts(0).contains(u"复核：WX7"_s));
}

void DesignerTest::deletedObjectIsGone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"aa_goodslabel.xml"_s);
    QVERIFY(QFile::copy(TestPaths::printLayouts(QStringLiteral("aa_goodslabel.xml")), path));
    // Counted before the edit, so the test holds however many objects the shipped layout has in
    // its first band.
    const qsizetype before = readLayout(path).bands[0].objects.size();
    {
        LayoutDesigner designer(path, DataSets());
        // Selects the first object of the first band, which is what the delete button then
        // removes.
        designer.select(0, 0);
        for (QPushButton *button : designer.findChildren<QPushButton *>()) {
            if (button->text() == u"删除对象"_s)
                button->click();
        }
        QVERIFY(designer.save());
    }
    QCOMPARE(readLayout(path).bands[0].objects.size(), before - 1);
}

VELTRA_TEST_CLASS(DesignerTest)
#include "tst_designer.moc"
