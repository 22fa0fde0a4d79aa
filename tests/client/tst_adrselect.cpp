// The address picker over the city.db built with the client: cascading division lists and the composed text.

#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_adr_select1.h"
#include "core/ClientSession.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Index 0 is taken for an empty text because the lists that hold choices start with an empty item.
// Setting the index is what makes the picker refill the lists below, so callers choose from the
// top down.
void choose(QComboBox *list, const QString &text)
{
    const int index = text.isEmpty() ? 0 : list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
}
}

class AdrSelectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensAtOperatorsCity();
    void composesAddress_data();
    void composesAddress();
    void emptyProvinceEmptiesBelow();
    void unreadableDataSaidInChinese();

private:
    // Holds the good copy of city.db that the tests share. The test with unreadable data makes its
    // own directory, so this copy stays intact.
    QTemporaryDir m_home;
};

void AdrSelectTest::initTestCase()
{
    QVERIFY(QFile::copy(TestPaths::clientBinary(QStringLiteral("city.db")), m_home.filePath(u"city.db"_s)));
}

// Qt Test runs this before each test function and each data row, so an ExeDir changed by one test
// does not reach the next.
void AdrSelectTest::init()
{
    Session() = ClientSession();
    Session().ExeDir = m_home.path();
    // These two ids make the picker open at 北京市 and 市辖区.
    Session().WorkProvinceId = 11;
    Session().WorkCityId = 1101;
}

void AdrSelectTest::opensAtOperatorsCity()
{
    TForm_AA_Adr_Select1 picker;
    picker.show();
    QCOMPARE(picker.windowTitle(), u"选择地址"_s);
    QCOMPARE(picker.ComboBox1->currentText(), u"北京市"_s);
    QCOMPARE(picker.ComboBox2->currentText(), u"市辖区"_s);
    // The district list is filled but nothing in it is chosen, which is why the fourth list is
    // still empty.
    QCOMPARE(picker.ComboBox3->currentIndex(), -1);
    QVERIFY(picker.ComboBox3->findText(u"东城区"_s) > 0);
    QCOMPARE(picker.ComboBox3->itemData(0).toInt(), 0);
    QCOMPARE(picker.ComboBox4->count(), 0);
    // Every province of the mainland, behind the empty item.
    QCOMPARE(picker.ComboBox1->count(), 32);
}

void AdrSelectTest::composesAddress_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("address");
    QTest::newRow("all four and street") << QStringList { u"北京市"_s, u"市辖区"_s, u"东城区"_s, u"东华门街道"_s }
                                         << u"王府井大街1号"_s << u"北京市市辖区东城区东华门街道王府井大街1号"_s;
    // Choosing 广东省 must also drop the preset city; otherwise the address would read 广东省市辖区某路2号.
    QTest::newRow("province and street") << QStringList { u"广东省"_s } << u"某路2号"_s << u"广东省某路2号"_s;
    QTest::newRow("to the district") << QStringList { u"广东省"_s, u"广州市"_s, u"天河区"_s } << QString()
                                     << u"广东省广州市天河区"_s;
    // One empty choice, not an empty list of choices: it moves the first list off the operator's
    // province. Without it the address would start with the preset 北京市市辖区.
    QTest::newRow("nothing") << QStringList { QString() } << QString() << QString();
}

void AdrSelectTest::composesAddress()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, street);
    QFETCH(QString, address);
    TForm_AA_Adr_Select1 picker;
    picker.show();
    const std::array<QComboBox *, 4> lists { picker.ComboBox1, picker.ComboBox2, picker.ComboBox3, picker.ComboBox4 };
    // Runs from province to street office, since a lower text can be found only once the choice
    // above has filled its list. A row may give fewer than four choices, but not more.
    for (qsizetype i = 0; i < choices.size(); ++i)
        choose(lists[size_t(i)], choices[i]);
    picker.Edit1->setText(street);
    picker.BitBtn1->click();
    QVERIFY(picker.Chosen);
    QCOMPARE(picker.AddressText, address);
}

void AdrSelectTest::emptyProvinceEmptiesBelow()
{
    TForm_AA_Adr_Select1 picker;
    picker.show();
    // The picker already stands at the operator's city, so a district can be chosen at once.
    choose(picker.ComboBox3, u"东城区"_s);
    QVERIFY(picker.ComboBox4->findText(u"东华门街道"_s) > 0);
    choose(picker.ComboBox4, u"东华门街道"_s);
    // Another province: its cities, nothing below.
    choose(picker.ComboBox1, u"天津市"_s);
    // Greater than 0, because index 0 is the empty item.
    QVERIFY(picker.ComboBox2->findText(u"市辖区"_s) > 0);
    QCOMPARE(picker.ComboBox3->count(), 0);
    QCOMPARE(picker.ComboBox4->count(), 0);
    // The empty province: all three lists below are empty, without even their empty items.
    choose(picker.ComboBox1, QString());
    QCOMPARE(picker.ComboBox2->count(), 0);
    QCOMPARE(picker.ComboBox3->count(), 0);
    QCOMPARE(picker.ComboBox4->count(), 0);
    picker.BitBtn2->click();
    QVERIFY(!picker.Chosen);
}

void AdrSelectTest::unreadableDataSaidInChinese()
{
    // A city.db that is no database: one Chinese message, not SQLite's English; the street box still works.
    QTemporaryDir home;
    QFile junk(home.filePath(u"city.db"_s));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // SQLite notices a missing file header only when it first reads, so the failure comes from
    // loading the divisions.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    Session().ExeDir = home.path();
    // Set up before the picker exists, so that the answer is ready whenever the message appears.
    ModalAnswers answers;
    answers.answerMessage();
    TForm_AA_Adr_Select1 picker;
    picker.show();
    QCOMPARE(answers.messages(), QStringList { u"读取地址数据失败！"_s });
    QVERIFY(answers.unexpected().isEmpty());
    // One item remains, against 32 with a readable city.db.
    QCOMPARE(picker.ComboBox1->count(), 1);
}

VELTRA_TEST_CLASS(AdrSelectTest)
#include "tst_adrselect.moc"
