// The repair forms against a real server: the fault catalogue 故障目录 with its editor, the fault picker and its
// callers' joined texts, the installation content picker, and the product-row editor 维修产品 writing into a row
// set of the test's own.

#include "ClientFixture.h"
#include "Database.h"
#include "ModalAnswers.h"
#include "Money.h"
#include "TestRegistry.h"
#include "core/Aa_tree_select1.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/TreeView.h"
#include "repair/Aa_installcontent_select1.h"
#include "repair/Aa_trouble.h"
#include "repair/Aa_trouble_edit1.h"
#include "repair/Aa_trouble_select1.h"
#include "repair/Rp_devicedetail_edit1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// The product rows of a registration as the registration holds them: the opener of the product-row editor.
class ProductRows
{
public:
    ProductRows()
    {
        DataSet rows;
        for (const char *text : { "by_brand", "by_goodstype", "by_goodsmodal", "sn1", "sn2", "trouble", "by_shop",
                 "shopno", "buyinvoiceno", "buydate", "producedate", "installdate" })
            rows.addField(QString::fromLatin1(text), DataSet::FieldType::Text);
        for (const char *number :
            { "brandid", "goodstypeid", "goodsid", "shopid", "needdelivery", "needvisit", "repeatrepair", "needqc" })
            rows.addField(QString::fromLatin1(number), DataSet::FieldType::Int);
        for (const char *amount : { "timelimit", "performancepoint" })
            rows.addField(QString::fromLatin1(amount), DataSet::FieldType::Float);
        model.setDataSet(rows);
    }

    // A shown editor on these rows: a new row, or the correction of `row`.
    std::unique_ptr<TForm_RP_Devicedetail_Edit1> editor(int row = -1)
    {
        auto dialog = std::make_unique<TForm_RP_Devicedetail_Edit1>();
        dialog->DataSource1 = &model;
        dialog->EditMode = row < 0 ? 0 : 1;
        dialog->CurrentRow = row;
        dialog->DefaultVisit = true;
        dialog->DefaultQc = true;
        dialog->show();
        return dialog;
    }

    QVariant value(int row, const QString &field) const { return model.value(row, field); }

    DataSetModel model;
};

// Types a text into a lookup box, and takes the list's first row with Enter.
void typeAndChoose(QComboBox *box, const QString &text)
{
    box->setFocus();
    box->lineEdit()->clear();
    ClientFixture::typeText(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

}

class RepairFormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void faultsTakeServerCodesAndAreDeletedOneOrAll();
    void pickerJoinsTheTickedTexts_data();
    void pickerJoinsTheTickedTexts();
    void reportedFaultIsReplacedByThePickedNames();
    void installContentPickerHandsBackTheTickedContents();
    void productRowTextLimits_data();
    void productRowTextLimits();
    void productRowsAreAppendedAndCorrected();
    void unknownModelIsOfferedToTheCatalogue();
    void modelAndCategoryFillTheirBoxes();
    void modelIsFoundByItsSpecification();
    void leavingALookupKeepsAnExactName_data();
    void leavingALookupKeepsAnExactName();
    void everyControlIsNamedAndFitsTheScreen();

private:
    void exec(const QString &sql, const QVariantList &bindings = {});
    DataSet stored(const QString &sql, const QVariantList &bindings = {});
    // Faults 1..n named 故障n with remedy 措施n, of category 81 (空调); `stopped` ones are out of use.
    void addFaults(int count, const QList<int> &stopped = {});

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void RepairFormsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
}

void RepairFormsTest::init()
{
    for (const QString &table : { u"aa_trouble"_s, u"aa_installcontent"_s, u"aa_goods"_s, u"aa_brand"_s,
             u"aa_goodstype"_s, u"aa_stafflvcfg"_s })
        exec(u"DELETE FROM "_s + table);
    const auto amount = [](const char16_t *text) { return QVariant::fromValue(*Money::parse(text)); };
    exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode, parentid, useflag, r_timelimite, "
         "r_performancepoint) VALUES (81, '空调', '01', -1, 0, ?, ?), (82, '冰箱', '02', -1, 0, ?, ?)"_s,
        { amount(u"7"), amount(u"2"), amount(u"5"), amount(u"1.5") });
    exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (83, '格力', 'GL', 0), "
         "(84, '海尔', 'HE', 0)"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

void RepairFormsTest::exec(const QString &sql, const QVariantList &bindings)
{
    ClientFixture::exec(*m_server, sql, bindings);
}

DataSet RepairFormsTest::stored(const QString &sql, const QVariantList &bindings)
{
    return ClientFixture::stored(*m_server, sql, bindings);
}

void RepairFormsTest::addFaults(int count, const QList<int> &stopped)
{
    for (int key = 1; key <= count; ++key) {
        exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, repairmeasure, goodstypeid, useflag) "
             "VALUES (?, ?, ?, ?, 81, ?)"_s,
            { key, u"GZ%1"_s.arg(key, 4, 10, QChar(u'0')), u"故障%1"_s.arg(key), u"措施%1"_s.arg(key),
                stopped.contains(key) ? 1 : 0 });
    }
}

// A new fault takes a code of the server's numbering; without 系统默认编号 an empty code is refused. 删除 takes the
// selected fault only, 全部删除 every fault of the table, each after its question.
void RepairFormsTest::faultsTakeServerCodesAndAreDeletedOneOrAll()
{
    addFaults(2);
    TForm_AA_Trouble list;
    list.show();
    QCOMPARE(list.ListView1->count(), 2);
    QVERIFY(list.N4 && !list.tickAllAction->isVisible());

    TForm_AA_Trouble_Edit1 editor(&list);
    editor.EditMode = 0;
    editor.OwnerList = list.ListView1;
    editor.writeRow = [&list](int key, int row) { return list.writeRecordRow(key, row); };
    editor.show();
    QVERIFY(editor.codeBox()->isChecked());
    editor.edit(u"name"_s)->setText(u"不制冷"_s);
    editor.edit(u"repairmeasure"_s)->setText(u"加氟"_s);
    QVERIFY(editor.SaveRecord(0));
    const DataSet saved = stored(u"SELECT tablecode, repairmeasure FROM aa_trouble WHERE name = '不制冷'"_s);
    QCOMPARE(saved.rowCount(), 1);
    QVERIFY2(saved.value(0, 0).toString().startsWith(u"GZ"_s), qPrintable(saved.value(0, 0).toString()));
    QCOMPARE(saved.value(0, 1).toString(), u"加氟"_s);
    QCOMPARE(list.ListView1->count(), 3);
    QVERIFY(editor.codeBox()->isChecked());

    editor.codeBox()->setChecked(false);
    editor.edit(u"name"_s)->setText(u"漏水"_s);
    {
        ModalAnswers refusal;
        refusal.answerMessage();
        QVERIFY(!editor.SaveRecord(0));
        QTRY_VERIFY(refusal.allAnswered());
        QCOMPARE(refusal.messages(), QStringList { u"编号不能为空！"_s });
    }
    editor.BitBtn3->click(); // 取消退出: no change question

    list.ListView1->setCurrentRow(0);
    {
        ModalAnswers one;
        one.answerMessage(QMessageBox::Yes);
        list.SpBtDeleteClick();
        QTRY_VERIFY(one.allAnswered());
        QCOMPARE(one.messages(), QStringList { u"是否确定删除数据？"_s });
    }
    QCOMPARE(list.ListView1->count(), 2);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_trouble WHERE troubleid = 1"_s).value(0, 0).toInt(), 0);

    // Every fault goes, also those the list does not show.
    exec(u"INSERT INTO aa_trouble (troubleid, tablecode, name, useflag) VALUES (90, 'X90', '别类', 0)"_s);
    ModalAnswers all;
    all.answerMessage(QMessageBox::Yes);
    list.N4Click();
    QTRY_VERIFY(all.allAnswered());
    QCOMPARE(all.messages(), QStringList { u"是否确定删除所有数据？"_s });
    QVERIFY(all.unexpected().isEmpty());
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_trouble"_s).value(0, 0).toInt(), 0);
}

void RepairFormsTest::pickerJoinsTheTickedTexts_data()
{
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("joined");
    QTest::newRow("names in list order") << QList<int> { 2, 0 } << u"name"_s << u"故障1、故障4"_s;
    QTest::newRow("remedies") << QList<int> { 1, 2 } << u"repairmeasure"_s << u"措施2、措施4"_s;
    QTest::newRow("nothing ticked") << QList<int> {} << u"name"_s << QString();
}

// Only faults in use are offered; 确定 hands back the ticked rows' names or remedies joined by "、" in list order,
// and with nothing ticked an empty text.
void RepairFormsTest::pickerJoinsTheTickedTexts()
{
    QFETCH(QList<int>, ticked);
    QFETCH(QString, field);
    QFETCH(QString, joined);
    addFaults(4, { 3 });
    TForm_AA_Trouble_Select1 picker;
    QTimer::singleShot(0, &picker, [&picker, ticked] {
        QCOMPARE(picker.ListView1->count(), 3);
        for (const int row : ticked)
            picker.ListView1->setTicked(row, true);
        picker.ToolButton1->click();
    });
    QCOMPARE(picker.exec(), 1);
    QCOMPARE(JoinChosenTexts(picker, field), joined);
}

// The product-row editor's "..." replaces 报称故障 by the picked names (emptying it when nothing is ticked); a
// picker closed without 确定 leaves it.
void RepairFormsTest::reportedFaultIsReplacedByThePickedNames()
{
    addFaults(3);
    ProductRows rows;
    auto editor = rows.editor();
    const auto pick = [&editor](const QList<int> &ticks, bool confirm) {
        ModalAnswers answers;
        answers.add([ticks, confirm](QWidget *shown) {
            auto *picker = qobject_cast<TForm_AA_Trouble_Select1 *>(shown);
            QVERIFY(picker);
            for (const int row : ticks)
                picker->ListView1->setTicked(row, true);
            (confirm ? picker->ToolButton1 : picker->ToolButton4)->click();
        });
        editor->SpeedButton1Click();
        QVERIFY(answers.allAnswered());
        QVERIFY(answers.unexpected().isEmpty());
    };
    editor->Edit15->setText(u"原有"_s);
    pick({ 0, 2 }, true);
    QCOMPARE(editor->Edit15->text(), u"故障1、故障3"_s);
    pick({ 1 }, false);
    QCOMPARE(editor->Edit15->text(), u"故障1、故障3"_s);
    pick({}, true);
    QCOMPARE(editor->Edit15->text(), QString());
}

// The installation content picker lists the contents in use, by category, and hands back the ticked contents:
// their keys and names.
void RepairFormsTest::installContentPickerHandsBackTheTickedContents()
{
    exec(u"INSERT INTO aa_installcontent (installcontentid, name, namecode, goodstypeid, useflag) VALUES "
         "(1, '挂机安装', 'GJAZ', 81, 0), (2, '柜机安装', 'GJAZ', 81, 0), (3, '旧机拆除', 'JJCC', 82, 1), "
         "(4, '冰箱调平', 'BXTP', 82, 0)"_s);
    TForm_AA_Installcontent_Select1 picker;
    QTimer::singleShot(0, &picker, [&picker] {
        QCOMPARE(picker.ListView1->count(), 3);
        picker.Edit1->setText(u"安装"_s);
        picker.SpeedButton3->click();
        QCOMPARE(picker.ListView1->count(), 2);
        picker.ListView1->setTicked(0, true);
        picker.ListView1->setTicked(1, true);
        picker.ToolButton1->click();
    });
    QCOMPARE(picker.exec(), 1);
    QCOMPARE(picker.chosenKeys(), (QList<int> { 1, 2 }));
    QCOMPARE(JoinChosenTexts(picker, u"name"_s), u"挂机安装、柜机安装"_s);
}

void RepairFormsTest::productRowTextLimits_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("序列号1 of 100") << u"Edit4"_s << 100 << QString();
    QTest::newRow("序列号1 of 101") << u"Edit4"_s << 101 << u"序列号1太长！"_s;
    QTest::newRow("序列号2 of 101") << u"Edit9"_s << 101 << u"序列号2太长！"_s;
    QTest::newRow("报称故障 of 500") << u"Edit15"_s << 500 << QString();
    QTest::newRow("报称故障 of 501") << u"Edit15"_s << 501 << u"报称故障太长！"_s;
    QTest::newRow("商场单号 of 51") << u"Edit5"_s << 51 << u"商场单号太长！"_s;
    QTest::newRow("购机发票 of 51") << u"Edit10"_s << 51 << u"购机发票太长！"_s;
    QTest::newRow("no brand") << QString() << 0 << u"产品品牌不能为空，请重新选择！"_s;
}

// Texts up to their limits (counted in characters) are kept whole; one more is refused with the box's message, and
// nothing reaches the rows. A product without a brand is refused whatever else is filled.
void RepairFormsTest::productRowTextLimits()
{
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(QString, refusal);
    ProductRows rows;
    auto editor = rows.editor();
    if (!box.isEmpty())
        typeAndChoose(editor->BoxBrand, u"格力"_s);
    const QString text(length, u'序');
    if (!box.isEmpty())
        editor->findChild<QLineEdit *>(box)->setText(text);
    ModalAnswers answers;
    if (!refusal.isEmpty())
        answers.answerMessage();
    QCOMPARE(editor->SaveProductRow(false), refusal.isEmpty());
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
    QCOMPARE(rows.model.rowCount(), refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty()) {
        const QString field = box == u"Edit4"_s ? u"sn1"_s : u"trouble"_s;
        QCOMPARE(rows.value(0, field).toString(), text);
        QCOMPARE(rows.value(0, u"brandid"_s).toInt(), 83);
    }
}

// 保存新增 appends a row and clears the form for the next product with the mode's flags; a blank date is saved as
// null; a number box with letters saves 0; 保存新增 while correcting a row appends, 保存退出 corrects in place.
void RepairFormsTest::productRowsAreAppendedAndCorrected()
{
    ProductRows rows;
    auto editor = rows.editor();
    QVERIFY(editor->CheckBox2->isChecked() && editor->CheckBox4->isChecked() && !editor->CheckBox1->isChecked());
    typeAndChoose(editor->BoxBrand, u"海尔"_s);
    QCOMPARE(editor->brandId(), 84);
    editor->Edit4->setText(u"SN-1"_s);
    editor->MaskEdit1->setDate(QDate(2026, 3, 4));
    editor->Edit12->setText(u"abc"_s);
    editor->BitBtn1->click();
    QCOMPARE(rows.model.rowCount(), 1);
    QCOMPARE(rows.value(0, u"by_brand"_s).toString(), u"海尔"_s);
    QCOMPARE(rows.value(0, u"buydate"_s).toString(), u"2026-03-04"_s);
    QVERIFY(rows.value(0, u"producedate"_s).isNull());
    QCOMPARE(rows.value(0, u"timelimit"_s).toDouble(), 0.0);
    QCOMPARE(rows.value(0, u"needvisit"_s).toInt(), 1);
    QVERIFY(editor->Edit4->text().isEmpty() && editor->brandId() == 0 && editor->CheckBox2->isChecked());

    editor->SpeedButton6Click();
    QCOMPARE(editor->EditMode, 1);
    QCOMPARE(editor->Edit4->text(), u"SN-1"_s);
    QCOMPARE(editor->MaskEdit1->date(), QDate(2026, 3, 4));
    editor->Edit4->setText(u"SN-2"_s);
    editor->BitBtn1->click();
    QCOMPARE(rows.model.rowCount(), 2);
    QCOMPARE(rows.value(0, u"sn1"_s).toString(), u"SN-1"_s);
    QCOMPARE(rows.value(1, u"sn1"_s).toString(), u"SN-2"_s);

    editor->SpeedButton6Click();
    QCOMPARE(editor->CurrentRow, 1);
    editor->Edit9->setText(u"第二"_s);
    editor->BitBtn2->click();
    QCOMPARE(rows.model.rowCount(), 2);
    QCOMPARE(rows.value(1, u"sn2"_s).toString(), u"第二"_s);
    QVERIFY(!editor->isVisible());
}

// A model the catalogue does not hold is offered for adding when the box is left. Declined, it is kept as text with
// goods id 0 and not offered again until typed anew; accepted, it becomes a goods item with a code of the goods
// numbering, the chosen brand and category, and the row names it.
void RepairFormsTest::unknownModelIsOfferedToTheCatalogue()
{
    ProductRows rows;
    auto editor = rows.editor();
    typeAndChoose(editor->BoxBrand, u"格力"_s);
    ClientFixture::typeText(editor->BoxGoodsmodal->lineEdit(), u"KFR-35"_s);
    {
        ModalAnswers declined;
        declined.answerMessage(QMessageBox::No);
        editor->BoxGoodsmodalExit();
        QTRY_VERIFY(declined.allAnswered());
        QCOMPARE(declined.messages(), QStringList { u"该产品型号在产品目录中不存在，是否新增到产品目录中？"_s });
        editor->BoxGoodsmodalExit(); // asks nothing: an unexpected question would be noted
        QVERIFY(declined.unexpected().isEmpty());
    }
    QVERIFY(editor->SaveProductRow(true));
    QCOMPARE(rows.value(0, u"by_goodsmodal"_s).toString(), u"KFR-35"_s);
    QCOMPARE(rows.value(0, u"goodsid"_s).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM aa_goods"_s).value(0, 0).toInt(), 0);

    typeAndChoose(editor->BoxBrand, u"格力"_s);
    ClientFixture::typeText(editor->BoxGoodsmodal->lineEdit(), u"KFR-72"_s);
    ModalAnswers accepted;
    accepted.answerMessage(QMessageBox::Yes);
    editor->BoxGoodsmodalExit();
    QTRY_VERIFY(accepted.allAnswered());
    const DataSet goods = stored(u"SELECT goodsid, tablecode, goodsmodal, name, brandid, updateopid FROM aa_goods"_s);
    QCOMPARE(goods.rowCount(), 1);
    QVERIFY2(goods.value(0, 1).toString().startsWith(u"CP"_s), qPrintable(goods.value(0, 1).toString()));
    QCOMPARE(goods.value(0, 2).toString(), u"KFR-72"_s);
    QCOMPARE(goods.value(0, 3).toString(), u"KFR-72"_s);
    QCOMPARE(goods.value(0, 4).toInt(), 83);
    QCOMPARE(goods.value(0, 5).toInt(), 20);
    QCOMPARE(editor->goodsId(), goods.value(0, 0).toInt());
    QVERIFY(editor->SaveProductRow(true));
    QCOMPARE(rows.value(1, u"goodsid"_s).toInt(), goods.value(0, 0).toInt());
}

// A goods category brings its time limit and performance points (the tree's root: 0 and 0); a chosen model brings
// its brand and category over those chosen before, and leaves the time limit and points as they are.
void RepairFormsTest::modelAndCategoryFillTheirBoxes()
{
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodsmodal, brandid, goodstypeid) "
         "VALUES (91, 'CP91', 'BCD-190', 'BCD', 'BCD-190', 84, 82)"_s);
    ProductRows rows;
    auto editor = rows.editor();
    TreeView *tree = editor->GoodsTypeTree->TreeView1;
    Q_EMIT tree->keyActivated(81);
    QCOMPARE(editor->goodsTypeId(), 81);
    QCOMPARE(editor->BoxGoodstype->currentText(), u"空调"_s);
    QCOMPARE(editor->Edit12->text(), u"7"_s);
    QCOMPARE(editor->Edit14->text(), u"2"_s);

    // The model list keeps to the chosen brand and category: this model is of neither.
    typeAndChoose(editor->BoxBrand, u"格力"_s);
    editor->BoxGoodsmodal->setFocus();
    ClientFixture::typeText(editor->BoxGoodsmodal->lineEdit(), u"BCD"_s);
    auto *list = editor->findChild<LookupListFrame *>();
    QVERIFY(list);
    QCOMPARE(list->ClientDataSet1().rowCount(), 0);

    Q_EMIT tree->keyActivated(0);
    QCOMPARE(editor->goodsTypeId(), 0);
    QVERIFY(editor->BoxGoodstype->currentText().isEmpty());
    QCOMPARE(editor->Edit12->text(), u"0"_s);
    QCOMPARE(editor->Edit14->text(), u"0"_s);

    typeAndChoose(editor->BoxBrand, u"海尔"_s);
    editor->Edit12->setText(u"4"_s);
    editor->Edit14->setText(u"9"_s);
    typeAndChoose(editor->BoxGoodsmodal, u"bcd"_s);
    QCOMPARE(editor->goodsId(), 91);
    QCOMPARE(editor->BoxGoodsmodal->currentText(), u"BCD-190"_s);
    QCOMPARE(editor->brandId(), 84);
    QCOMPARE(editor->BoxBrand->currentText(), u"海尔"_s);
    QCOMPARE(editor->goodsTypeId(), 82);
    QCOMPARE(editor->BoxGoodstype->currentText(), u"冰箱"_s);
    QCOMPARE(editor->Edit12->text(), u"4"_s);
    QCOMPARE(editor->Edit14->text(), u"9"_s);
    QVERIFY(editor->SaveProductRow(false));
    QCOMPARE(rows.value(0, u"goodsid"_s).toInt(), 91);
    QCOMPARE(rows.value(0, u"goodstypeid"_s).toInt(), 82);
    QCOMPARE(rows.value(0, u"performancepoint"_s).toDouble(), 9.0);
}

// A typed model finds the goods by their 规格型号 too, and the product row keeps the model picked, not the goods name.
void RepairFormsTest::modelIsFoundByItsSpecification()
{
    exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodsmodal, brandid, goodstypeid) "
         "VALUES (92, 'CP92', '空调柜机', 'KTGJ', 'KFR-72LW', 83, 81)"_s);
    ProductRows rows;
    auto editor = rows.editor();
    editor->BoxGoodsmodal->setFocus();
    ClientFixture::typeText(editor->BoxGoodsmodal->lineEdit(), u"KFR"_s);
    const QList<LookupListFrame *> frames = editor->findChildren<LookupListFrame *>();
    const auto shown = std::find_if(frames.cbegin(), frames.cend(), [](const QWidget *f) { return f->isVisible(); });
    QVERIFY(shown != frames.cend());
    QCOMPARE((*shown)->ClientDataSet1().rowCount(), 1);
    QTest::keyClick(editor->BoxGoodsmodal->lineEdit(), Qt::Key_Return);
    QCOMPARE(editor->goodsId(), 92);
    QCOMPARE(editor->BoxGoodsmodal->currentText(), u"KFR-72LW"_s);
    QVERIFY(editor->SaveProductRow(false));
    QCOMPARE(rows.value(0, u"by_goodsmodal"_s).toString(), u"KFR-72LW"_s);
}

void RepairFormsTest::leavingALookupKeepsAnExactName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("brand");
    QTest::newRow("whole name, Tab") << u"格力"_s << false << u"格力"_s << 83;
    QTest::newRow("whole name, a click on the next box") << u"海尔"_s << true << u"海尔"_s << 84;
    QTest::newRow("part of a name, Tab") << u"格"_s << false << QString() << 0;
}

// Leaving the brand box by Tab or by a click keeps a typed name that names a brand exactly, as Enter does; a part of
// a name names none and is emptied.
void RepairFormsTest::leavingALookupKeepsAnExactName()
{
    QFETCH(QString, typed);
    QFETCH(bool, byClick);
    QFETCH(QString, kept);
    QFETCH(int, brand);
    ProductRows rows;
    auto editor = rows.editor();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    editor->BoxBrand->setFocus();
    ClientFixture::typeText(editor->BoxBrand->lineEdit(), typed);
    if (byClick)
        QTest::mouseClick(editor->Edit4, Qt::LeftButton);
    else
        QTest::keyClick(editor->BoxBrand->lineEdit(), Qt::Key_Tab);
    QVERIFY(!ClientFixture::holdsFocus(editor->BoxBrand));
    QCOMPARE(editor->BoxBrand->currentText(), kept);
    QCOMPARE(editor->brandId(), brand);
}

// Every control carries an accessible name, and every window fits a screen of 1366 x 768.
void RepairFormsTest::everyControlIsNamedAndFitsTheScreen()
{
    ProductRows rows;
    auto editor = rows.editor();
    TForm_AA_Trouble list;
    list.show();
    TForm_AA_Trouble_Edit1 faultEditor(&list);
    faultEditor.OwnerList = list.ListView1;
    faultEditor.show();
    TForm_AA_Trouble_Select1 faults;
    faults.show();
    TForm_AA_Installcontent_Select1 contents;
    contents.show();
    for (QWidget *window : std::initializer_list<QWidget *> { editor.get(), &list, &faultEditor, &faults, &contents }) {
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
    }
    faults.close();
    contents.close();
}

VELTRA_TEST_CLASS(RepairFormsTest)
#include "tst_repair.moc"
