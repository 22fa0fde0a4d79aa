// The criteria the advanced queries declare their tables with: each ticked with its inputs gives its part of the
// where text, texts with their quotes doubled and bounds as the numbers they read.

#include "TestRegistry.h"
#include "templates/ConditionDialog.h"
#include "workorders/WorkOrderCriteria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Criteria;

// Checks the where text a ConditionDialog builds from a single criterion. Each data row holds a
// criterion, the values for its inputs and the fragment it has to give. The test makes a dialog
// from that criterion alone, ticks it, fills the inputs in order, presses BitBtn1 and compares
// ConditionText. A new dialog for each row keeps one row's entries out of the next.
Q_DECLARE_METATYPE(QueryCriterion)

namespace {
// Types a text into an edit box, or chooses the entry of this code in a pick (a table's entry joins as if read).
void enter(QWidget *input, const QString &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(input)) {
        edit->setText(value);
        return;
    }
    auto *box = qobject_cast<QComboBox *>(input);
    // qobject_cast also gives null for a null input, so a widget name that findChild does not find
    // fails here instead of being dereferenced.
    QVERIFY(box);
    // findData returns -1 for a code the box lacks, and setCurrentIndex(-1) would clear the
    // choice, so the entry is added first.
    if (box->findData(value.toInt()) < 0)
        box->addItem(u"条目"_s, value.toInt());
    box->setCurrentIndex(box->findData(value.toInt()));
}
}

class ConditionCriteriaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conditionText_data();
    void conditionText();
};

void ConditionCriteriaTest::conditionText_data()
{
    QTest::addColumn<QueryCriterion>("criterion");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("condition");
    // The date rows type nothing, so they expect the dialog's own bounds: the first of this month
    // and today, for example 2026-03-01 and 2026-03-17.
    const QString first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).toString(u"yyyy-MM-dd"_s);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);

    const QueryCriterion remark = like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s);
    const QueryCriterion unit = pick(u"CheckBox10"_s, u"单位"_s, u"unitid"_s, u"BoxUnit"_s, u"aa_unit"_s, u"unitid"_s);
    const QueryCriterion kind
        = words(u"CheckBox6"_s, u"单据类别"_s, u"billtype"_s, u"BoxBillType"_s, { u"送货"_s, u"拉货"_s });
    const QueryCriterion stock = range(u"CheckBox19"_s, u"良品库存"_s, u"goodstock"_s, u"Edit4"_s, u"Edit5"_s);
    const QueryCriterion maker
        = staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, u"useflag=0 and loginflag=1"_s);

    // Style 23 turns the column into yyyy-MM-dd text, so 15:30 on the last day still counts as
    // that day and meets the upper bound.
    QTest::newRow("date-time column compared by its day")
        << dates(u"CheckBox1"_s, u"更新日期"_s, day(u"updatetime"_s), 1) << QStringList()
        << u" and (convert(nvarchar,a.updatetime,23)>='%1' and convert(nvarchar,a.updatetime,23)<='%2')"_s.arg(
               first, today);
    QTest::newRow("date column") << dates(u"CheckBox28"_s, u"保外结算"_s, u"c_chargedate"_s, 11) << QStringList()
                                 << u" and (a.c_chargedate>='%1' and a.c_chargedate<='%2')"_s.arg(first, today);
    QTest::newRow("quote in the text") << remark << QStringList { u"它's"_s } << u" and (a.remark like '%它''s%')"_s;
    // A ticked criterion whose text is empty adds nothing, which leaves the bare 1=1.
    QTest::newRow("text left empty") << remark << QStringList { QString() } << QString();
    // One edit box serves two columns, the second being the first with code appended, and the
    // quote has to be doubled in both places.
    QTest::newRow("name or its code") << nameOrCode(u"CheckBox7"_s, u"客户名称"_s, u"by_customer"_s, u"Edit1"_s)
                                      << QStringList { u"某'店"_s }
                                      << u" and (a.by_customer like '%某''店%' or a.by_customercode like '%某''店%')"_s;
    QTest::newRow("table entry") << unit << QStringList { u"7"_s } << u" and (a.unitid=7)"_s;
    // In a table pick code 0 is the empty entry, whereas in a fixed word pick 0 is the first word
    // and -1 the empty one.
    QTest::newRow("empty table entry") << unit << QStringList { u"0"_s } << QString();
    QTest::newRow("staff entry") << maker << QStringList { u"12"_s } << u" and (a.opid=12)"_s;
    QTest::newRow("first fixed word") << kind << QStringList { u"0"_s } << u" and (a.billtype=0)"_s;
    QTest::newRow("empty fixed word") << kind << QStringList { u"-1"_s } << QString();
    QTest::newRow("bill state") << billState() << QStringList { u"2"_s } << u" and (a.billstate=2)"_s;
    QTest::newRow("bounds as numbers") << stock << QStringList { u" 1.50"_s, u"1e3"_s }
                                       << u" and (a.goodstock>=1.5 and a.goodstock<=1000)"_s;
    // Bounds are written from the number read, not from the typed text: 1;drop reads as 0, so the
    // lower bound becomes >=0 and the upper one stays.
    QTest::newRow("bound that reads no number")
        << stock << QStringList { u"1;drop"_s, u"5"_s } << u" and (a.goodstock>=0 and a.goodstock<=5)"_s;
    QTest::newRow("flag") << flag(u"CheckBox17"_s, u"需拉货"_s, u"pull"_s) << QStringList() << u" and (a.pull=1)"_s;
    QTest::newRow("technician line") << WorkOrderCriteria::technician(u"CheckBox22"_s, u"repairid"_s)
                                     << QStringList { u"9"_s }
                                     << u" and exists(select 1 from ir_techniciandetail x where x.repairid=a.repairid "
                                        "and x.technicianid=9)"_s;
}

void ConditionCriteriaTest::conditionText()
{
    QFETCH(QueryCriterion, criterion);
    QFETCH(QStringList, inputs);
    QFETCH(QString, condition);
    ConditionDialog dialog(u"Form_Test"_s, { criterion }, nullptr);
    dialog.criterion(criterion.box)->setChecked(true);
    // Inputs are matched by position with the object names in the criterion, so a row must not
    // give more values than the criterion names.
    for (qsizetype i = 0; i < inputs.size(); ++i)
        enter(dialog.findChild<QWidget *>(criterion.inputs.at(i)), inputs.at(i));
    dialog.findChild<QPushButton *>(u"BitBtn1"_s)->click();
    // The leading 1=1 lets each fragment start with its own " and ".
    QCOMPARE(dialog.ConditionText, u"1=1"_s + condition);
}

VELTRA_TEST_CLASS(ConditionCriteriaTest)
#include "tst_conditioncriteria.moc"
