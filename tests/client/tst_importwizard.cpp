// The spreadsheet import wizard against a real server: a goods workbook with good and bad rows imported, listed and
// logged; the same workbook again adding nothing; an import stopped between two rows; broken workbooks refused
// before anything is sent.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/Aa_intodata_excel3.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int operatorId = 20;
const QString workbookPath = TestPaths::testData(QStringLiteral("import/import.xls"));
const QString goodsSheet = u"产品"_s;

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList textLines(const QString &path)
{
    QString text = QString::fromUtf8(readBytes(path));
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// The lines of the error log without their time stamps; a line that has none stays whole, so the comparison fails.
QStringList withoutStamps(const QStringList &lines)
{
    static const QRegularExpression stamp(u"【\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d】$"_s);
    QStringList bare;
    for (const QString &line : lines)
        bare << QString(line).remove(stamp);
    return bare;
}

// The form on the mapping page of a sheet of a workbook.
void toMappingPage(TForm_AA_InToData_Excel3 &form, const QString &workbook, const QString &sheet = goodsSheet)
{
    QVERIFY(form.OpenWorkbook(workbook));
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(sheet));
    form.BitBtn2->click();
    QVERIFY(form.Panel2->isVisible());
}

// The goods sheet grown to `count` rows past its first, each a copy of the first with a code and a name of its own:
// more rows than the wizard keeps in flight.
void growGoodsSheet(TForm_AA_InToData_Excel3 &form, int count)
{
    const qsizetype code = form.SheetQuery.column(u"*编号"_s);
    const qsizetype name = form.SheetQuery.column(u"名称"_s);
    QVERIFY(code >= 0 && name >= 0);
    const QStringList first = form.SheetQuery.records.value(0);
    for (int i = 0; i < count; ++i) {
        QStringList record = first;
        record[code] = u"DR-G1%1"_s.arg(i, 2, 10, QChar(u'0'));
        record[name] = u"复制产品%1"_s.arg(i);
        form.SheetQuery.records.append(record);
    }
}

// The sheet rows of result lines ("导入成功！行(12)" or "导入失败！行(12)..."), in list order.
QList<int> sheetRows(const QStringList &lines)
{
    static const QRegularExpression number(u"行\\((\\d+)\\)"_s);
    QList<int> rows;
    for (const QString &line : lines)
        rows.append(number.match(line).captured(1).toInt());
    return rows;
}
}

class ImportWizardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void workbookPathImported();
    void staffCellsAsText();
    void repairOrdersAsNewOrHistoryBusiness_data();
    void repairOrdersAsNewOrHistoryBusiness();
    void stopBetweenRows();
    void lostServerFailsTheRestWithoutReason();
    void brokenWorkbooksRefused_data();
    void brokenWorkbooksRefused();
    void pagesCheckTheirChoices();
    void wizardFitsItsContent();
    void menuCommandOpensTheWizard();

private:
    QStringList rowLines(const QString &query) const;
    QStringList importedGoods() const;
    QString tableCounts() const;

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    QTemporaryDir m_files;
};

void ImportWizardTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, operatorId, u"张三"_s);
    ClientFixture::makeAdministrator(*m_server, operatorId);
}

void ImportWizardTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(operatorId, u"pw%1"_s.arg(operatorId)));
    QDir(QDir(m_client.home()).filePath(u"ErrorLog"_s)).removeRecursively();
    Database &set = m_server->sampleSet();
    set.exec(u"DELETE FROM aa_goods WHERE tablecode LIKE 'DR-G%'"_s);
    set.exec(u"DELETE FROM aa_staff WHERE name LIKE '导入员工%'"_s);
    set.exec(u"DELETE FROM rp_repair WHERE billcode LIKE 'DR-R%'"_s);
    for (const QString &table : { u"aa_goodstype"_s, u"aa_unit"_s })
        set.exec(u"DELETE FROM %1 WHERE name IN ('导入冰箱', '导入洗衣机', '导入热水器', '导入空调', '件', '个')"_s.arg(
            table));
}

// The rows of a query on the account set, each as its values joined by "|".
QStringList ImportWizardTest::rowLines(const QString &query) const
{
    Database &set = m_server->sampleSet();
    const DataSet rows = set.select(query);
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList values;
        for (const QVariant &value : rows.row(i))
            values << value.toString();
        lines << values.join(u'|');
    }
    return lines;
}

// The imported goods with their category, attribute, unit, reference price, serial-number flag and remark.
QStringList ImportWizardTest::importedGoods() const
{
    return rowLines(u"SELECT g.tablecode, g.name, t.name, g.goodsflag, u.name, g.sprice, g.checksn, g.remark "
                    "FROM aa_goods g LEFT JOIN aa_goodstype t ON t.goodstypeid = g.goodstypeid "
                    "LEFT JOIN aa_unit u ON u.unitid = g.unitid WHERE g.tablecode LIKE 'DR-G%' ORDER BY g.tablecode"_s);
}

// How many rows the tables a goods import writes hold.
QString ImportWizardTest::tableCounts() const
{
    Database &set = m_server->sampleSet();
    QStringList counts;
    for (const QString &table : { u"aa_goods"_s, u"aa_goodstype"_s, u"aa_unit"_s })
        counts << table + u"="_s + set.scalar(u"SELECT count(*) FROM %1"_s.arg(table)).toString();
    return counts.join(u' ');
}

void ImportWizardTest::workbookPathImported()
{
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    QStringList opened;
    form.OpenFile = [&opened](const QString &path) { opened << path; };
    form.show();
    QCOMPARE(form.ComboBox3->currentText(), u"产品资料"_s);
    QCOMPARE(form.ImportKind, 1);
    QVERIFY(form.OpenWorkbook(workbookPath));
    QCOMPARE(form.WorkbookConnection, workbookPath);
    QCOMPARE(form.ComboBox1->count(), 4);
    QCOMPARE(form.ComboBox1->itemText(0), goodsSheet);
    QCOMPARE(form.ComboBox1->itemText(3), u"备注页"_s);
    toMappingPage(form, workbookPath);

    // Captions equal to a field, or to it without its "*", are matched; the rest waits for the operator.
    QCOMPARE(form.ValueListEditor1->count(), int(TForm_AA_InToData_Excel3::systemFields(1).size()));
    QCOMPARE(form.mappedColumn(u"*编号"_s), u"*编号"_s);
    QCOMPARE(form.mappedColumn(u"*名称"_s), u"名称"_s);
    QCOMPARE(form.mappedColumn(u"产品类别"_s), u"产品类别"_s);
    QCOMPARE(form.mappedColumn(u"序列号管理标志"_s), u"序列号管理标志"_s);
    QCOMPARE(form.mappedColumn(u"备注"_s), QString());
    QCOMPARE(form.valueBox(0)->count(), 10);
    form.mapColumn(u"备注"_s, u"说明"_s);

    const QString before = tableCounts();
    form.BitBtn2->click();
    QVERIFY(form.Panel3->isVisible());
    const QStringList imported = { u"导入成功！行(2)"_s, u"导入成功！行(3)"_s, u"导入成功！行(7)"_s };
    const QStringList refused = { u"导入失败！行(4)名称不能为空"_s,
        u"导入失败！行(5)属性只能是配件、整机、材料或工具"_s, u"导入失败！行(6)编号重复"_s };
    QCOMPARE(form.successLines(), imported);
    QCOMPARE(form.failureLines(), refused);
    // Names and remarks trimmed, numbers and the last field of the list sent, new categories and units made.
    QCOMPARE(importedGoods(),
        (QStringList { u"DR-G001|冰箱甲|导入冰箱|1|台|1999.5|1|第一行"_s, u"DR-G002|洗衣机乙|导入洗衣机|0|件|2999|0|"_s,
            u"DR-G005|热水器戊|导入热水器|2|个|12.25|1|最后一行"_s }));
    QVERIFY(!form.BitBtn2->isEnabled());
    QVERIFY(form.BitBtn1->isEnabled());
    QVERIFY(form.BitBtn4->isEnabled());
    QVERIFY(!form.ProgressBar1->isVisible());
    const QString log = form.errorLogPath();
    QCOMPARE(QFileInfo(log).fileName(), QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u"-1.txt"_s);
    QCOMPARE(QFileInfo(log).dir().dirName(), u"ErrorLog"_s);
    QCOMPARE(withoutStamps(textLines(log)), refused);

    // The same workbook again: every row refused, nothing added; the failures appended to the same log.
    const QString afterFirst = tableCounts();
    QVERIFY(afterFirst != before);
    form.BitBtn1->click();
    QVERIFY(form.Panel2->isVisible());
    form.BitBtn2->click();
    QCOMPARE(form.successLines(), QStringList());
    const QStringList again = { u"导入失败！行(2)编号重复"_s, u"导入失败！行(3)编号重复"_s, refused.at(0),
        refused.at(1), refused.at(2), u"导入失败！行(7)编号重复"_s };
    QCOMPARE(form.failureLines(), again);
    QCOMPARE(tableCounts(), afterFirst);
    QCOMPARE(withoutStamps(textLines(log)), refused + again);

    // Exports: an empty list writes and opens nothing; the failures go to their file, which is opened.
    const QString home = m_client.home();
    form.ExportSuccess();
    QVERIFY(!QFile::exists(QDir(home).filePath(u"InDataSuccess.txt"_s)));
    form.ExportErrors();
    QCOMPARE(opened, QStringList { QDir(home).filePath(u"InDataError.txt"_s) });
    QCOMPARE(textLines(opened.value(0)), again);
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::staffCellsAsText()
{
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    form.show();
    form.ComboBox3->setCurrentIndex(form.ComboBox3->findText(u"员工资料"_s));
    toMappingPage(form, workbookPath, u"员工"_s);
    QCOMPARE(form.mappedColumn(u"*姓名"_s), u"姓名"_s);
    QCOMPARE(form.mappedColumn(u"配送员标志"_s), u"配送员标志"_s);
    form.BitBtn2->click();
    QCOMPARE(form.successLines(), (QStringList { u"导入成功！行(2)"_s, u"导入成功！行(3)"_s }));
    QCOMPARE(form.failureLines(), QStringList());
    QVERIFY(!QFile::exists(form.errorLogPath()));
    // Whole numbers arrive without a fraction or an exponent, the date cell as its day.
    QCOMPARE(rowLines(u"SELECT tablecode, name, birthday, phone, express FROM aa_staff "
                      "WHERE name LIKE '导入员工%' ORDER BY tablecode"_s),
        (QStringList { u"90001|导入员工甲|1984-11-14|13800138000|1"_s, u"90002|导入员工乙|1990-05-06|0512-1234|0"_s }));
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::repairOrdersAsNewOrHistoryBusiness_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<int>("state");
    QTest::newRow("new business waits for dispatch") << false << 0;
    QTest::newRow("history business is finished work") << true << 3;
}

void ImportWizardTest::repairOrdersAsNewOrHistoryBusiness()
{
    QFETCH(bool, history);
    QFETCH(int, state);
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    form.show();
    form.ComboBox3->setCurrentIndex(form.ComboBox3->findText(u"维修业务"_s));
    (history ? form.RadioButton2 : form.RadioButton1)->setChecked(true);
    toMappingPage(form, workbookPath, u"维修"_s);
    QCOMPARE(form.mappedColumn(u"*维修类别"_s), u"维修类别"_s);
    QCOMPARE(form.mappedColumn(u"*客户名称"_s), u"客户名称"_s);
    QCOMPARE(form.mappedColumn(u"报称故障"_s), u"报称故障"_s);
    form.BitBtn2->click();
    QCOMPARE(form.successLines(), QStringList { u"导入成功！行(2)"_s });
    QCOMPARE(form.failureLines(), QStringList { u"导入失败！行(3)维修类别只能是保外、保内、售前或免费"_s });
    QCOMPARE(QFileInfo(form.errorLogPath()).fileName(), QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u"-7.txt"_s);
    QCOMPARE(withoutStamps(textLines(form.errorLogPath())), form.failureLines());
    QCOMPARE(rowLines(u"SELECT r.billcode, r.billstate, r.billtype, r.trouble, r.phone, c.name FROM rp_repair r "
                      "JOIN aa_company c ON c.companyid = r.customerid WHERE r.billcode LIKE 'DR-R%'"_s),
        QStringList { u"DR-R001|%1|1|不制冷|13900000001|导入客户甲"_s.arg(state) });
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::stopBetweenRows()
{
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    form.show();
    toMappingPage(form, workbookPath);
    growGoodsSheet(form, 40);
    bool closedWhileImporting = true;
    // The operator stops the import as soon as the first row is listed as imported.
    connect(form.ListView3->model(), &QAbstractItemModel::rowsInserted, &form, [&form, &closedWhileImporting] {
        if (!form.BitBtn3->isEnabled())
            return;
        QVERIFY(!form.BitBtn4->isEnabled());
        QVERIFY(form.BitBtn3->isVisible());
        closedWhileImporting = form.close();
        form.BitBtn3->click();
    });
    form.BitBtn2->click();
    QVERIFY(!closedWhileImporting);
    QVERIFY(form.isVisible());
    // No row is sent after the stop; the rows sent before it are answered and listed in sheet order, as the
    // server took them: the first six as the workbook has them, then copies of the first row.
    const int sent = int(TForm_AA_InToData_Excel3::rowsInFlight);
    QStringList imported = { u"导入成功！行(2)"_s, u"导入成功！行(3)"_s, u"导入成功！行(7)"_s };
    QStringList importedCodes = { u"DR-G001"_s, u"DR-G002"_s, u"DR-G005"_s };
    for (int row = 8; row < 2 + sent; ++row) {
        imported << u"导入成功！行(%1)"_s.arg(row);
        importedCodes << u"DR-G1%1"_s.arg(row - 8, 2, 10, QChar(u'0'));
    }
    QCOMPARE(form.successLines(), imported);
    QCOMPARE(form.failureLines(),
        (QStringList { u"导入失败！行(4)名称不能为空"_s, u"导入失败！行(5)属性只能是配件、整机、材料或工具"_s,
            u"导入失败！行(6)编号重复"_s }));
    QStringList storedCodes;
    for (const QString &goods : importedGoods())
        storedCodes << goods.section(u'|', 0, 0);
    importedCodes.sort();
    QCOMPARE(storedCodes, importedCodes);
    QVERIFY(form.BitBtn4->isEnabled());
    QVERIFY(!form.BitBtn3->isVisible());
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::lostServerFailsTheRestWithoutReason()
{
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    form.show();
    toMappingPage(form, workbookPath);
    growGoodsSheet(form, 40);
    // The server goes away once the first row is imported, with the first rows in flight.
    connect(form.ListView3->model(), &QAbstractItemModel::rowsInserted, &form, [this] { m_server->stop(); });
    form.BitBtn2->click();
    QString error;
    QVERIFY2(m_server->start(ServerProcess::defaultProgram(), &error), qPrintable(error));
    QVERIFY(form.BitBtn4->isEnabled());
    // Every row is listed once, each list in sheet order. The rows in flight were stored, or not, as the server got
    // to them before it went; the ones listed as imported are stored. Every row sent after it went failed without
    // a reason.
    const QStringList successes = form.successLines();
    const QStringList failures = form.failureLines();
    QList<int> all = sheetRows(successes + failures);
    std::sort(all.begin(), all.end());
    QList<int> expected;
    for (int row = 2; row < 2 + 6 + 40; ++row)
        expected << row;
    QCOMPARE(all, expected);
    const QList<int> successRows = sheetRows(successes);
    const QList<int> failureRows = sheetRows(failures);
    QCOMPARE(successRows.value(0), 2);
    QVERIFY(std::is_sorted(successRows.begin(), successRows.end()));
    QVERIFY(std::is_sorted(failureRows.begin(), failureRows.end()));
    const int sent = int(TForm_AA_InToData_Excel3::rowsInFlight);
    for (qsizetype i = 0; i < failures.size(); ++i) {
        if (failureRows.at(i) >= 2 + sent)
            QCOMPARE(failures.at(i), u"导入失败！行(%1)"_s.arg(failureRows.at(i)));
    }
    QCOMPARE(withoutStamps(textLines(form.errorLogPath())), failures);
    // Rows answered as imported are stored (a row stored as the server went may have lost its answer).
    QStringList storedCodes;
    for (const QString &goods : importedGoods())
        storedCodes << goods.section(u'|', 0, 0);
    const QHash<int, QString> workbookCodes = { { 2, u"DR-G001"_s }, { 3, u"DR-G002"_s }, { 7, u"DR-G005"_s } };
    for (const int row : successRows)
        QVERIFY(storedCodes.contains(workbookCodes.value(row, u"DR-G1%1"_s.arg(row - 8, 2, 10, QChar(u'0')))));
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::brokenWorkbooksRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray workbook = readBytes(workbookPath);
    QByteArray badSignature = workbook;
    badSignature[0] = 'X';
    QByteArray badSectorTable = workbook;
    // The header's first sector-table entry points far past the end of the file.
    badSectorTable.replace(0x4C, 4, QByteArray("\x00\x00\x10\x00", 4));
    QByteArray badRecords = workbook;
    // The workbook stream (sector 0 at offset 512) starts with something other than its first record.
    badRecords.replace(512, 16, QByteArray(16, '\xff'));
    QByteArray badString = workbook;
    // The first shared-string cell names a string the workbook does not have.
    const qsizetype stringCell = workbook.indexOf(QByteArray("\xfd\x00\x0a\x00", 4));
    badString.replace(stringCell + 10, 4, QByteArray("\x0f\x27\x00\x00", 4));
    QTest::newRow("text renamed") << QByteArray("编号,名称\nG1,冰箱\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("zip archive") << QByteArray("PK\x03\x04", 4) + QByteArray(200, '\0');
    QTest::newRow("header only") << workbook.left(512);
    QTest::newRow("cut in half") << workbook.left(workbook.size() / 2);
    QTest::newRow("broken signature") << badSignature;
    QTest::newRow("sector table past the end") << badSectorTable;
    QTest::newRow("broken first record") << badRecords;
    QTest::newRow("shared string out of range") << badString;
}

void ImportWizardTest::brokenWorkbooksRefused()
{
    QFETCH(QByteArray, bytes);
    const QString broken = m_files.filePath(u"broken.xls"_s);
    QVERIFY(writeBytes(broken, bytes));
    const QString before = tableCounts();
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    form.show();
    // A workbook read before: its sheets go with it.
    QVERIFY(form.OpenWorkbook(workbookPath));
    answers.answerMessage();
    QVERIFY(!form.OpenWorkbook(broken));
    QCOMPARE(form.ComboBox1->count(), 0);
    QVERIFY(form.WorkbookConnection.isEmpty());
    answers.answerMessage();
    form.BitBtn2->click();
    QVERIFY(form.Panel1->isVisible());
    QCOMPARE(
        answers.messages(), (QStringList { u"您要导入的文件错误，请重新选择！"_s, u"请选择您要导入的工作表！"_s }));
    QCOMPARE(tableCounts(), before);

    // A good workbook spoiled after its sheet was chosen: refused when page 1 is left.
    const QString spoiled = m_files.filePath(u"spoiled.xls"_s);
    QVERIFY(writeBytes(spoiled, readBytes(workbookPath)));
    QVERIFY(form.OpenWorkbook(spoiled));
    form.ComboBox1->setCurrentIndex(0);
    QVERIFY(writeBytes(spoiled, bytes));
    answers.answerMessage();
    form.BitBtn2->click();
    QVERIFY(form.Panel1->isVisible());
    QCOMPARE(answers.messages().value(2), u"您要导入的文件错误，请重新选择！"_s);
    QCOMPARE(tableCounts(), before);
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::pagesCheckTheirChoices()
{
    ModalAnswers answers;
    TForm_AA_InToData_Excel3 form;
    form.show();
    QVERIFY(form.Panel1->isVisible() && form.Panel4->isVisible());
    QVERIFY(!form.Panel2->isVisible() && !form.Panel3->isVisible());
    QVERIFY(!form.BitBtn1->isEnabled());
    QVERIFY(!form.ProgressBar1->isVisible());

    // The business choice and its note belong to the work-order kinds only.
    QVERIFY(!form.RadioButton1->isVisible());
    form.ComboBox3->setCurrentIndex(form.ComboBox3->findText(u"维修业务"_s));
    QCOMPARE(form.ImportKind, 7);
    QVERIFY(form.RadioButton1->isVisible() && form.RadioButton2->isVisible() && form.Label4->isVisible());
    QVERIFY(form.RadioButton1->isChecked());
    form.ComboBox3->setCurrentIndex(form.ComboBox3->findText(u"服务项目"_s));
    QCOMPARE(form.ImportKind, 3);
    QVERIFY(!form.RadioButton1->isVisible());
    form.ComboBox3->setCurrentIndex(form.ComboBox3->findText(u"产品资料"_s));

    answers.answerMessage();
    form.BitBtn2->click();
    answers.answerMessage();
    QVERIFY(!form.OpenWorkbook(m_files.filePath(u"nowhere.xls"_s)));
    QVERIFY(form.OpenWorkbook(workbookPath));
    QCOMPARE(form.ComboBox1->currentIndex(), -1);
    answers.answerMessage();
    form.BitBtn2->click();
    QVERIFY(form.Panel1->isVisible());
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(goodsSheet));
    form.BitBtn2->click();
    QVERIFY(form.Panel2->isVisible() && !form.Panel1->isVisible() && !form.Panel4->isVisible());
    QVERIFY(form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled());

    // Delete clears the current row's column; a required field without one keeps the wizard on the mapping page.
    form.ValueListEditor1->setCurrentRow(1);
    QTest::keyClick(form.ValueListEditor1, Qt::Key_Delete);
    QCOMPARE(form.mappedColumn(u"*名称"_s), QString());
    const QString before = tableCounts();
    answers.answerMessage();
    form.BitBtn2->click();
    QVERIFY(form.Panel2->isVisible());
    QCOMPARE(tableCounts(), before);

    // Back to the first page: the choices are kept.
    form.BitBtn1->click();
    QVERIFY(form.Panel1->isVisible() && !form.BitBtn1->isEnabled() && form.BitBtn2->isEnabled());
    QCOMPARE(form.ComboBox1->currentText(), goodsSheet);
    QCOMPARE(answers.messages(),
        (QStringList { u"请选择您要导入的文件！"_s, u"您要导入的文件不存在，请重新选择！"_s,
            u"请选择您要导入的工作表！"_s, u"带*号的为必选字段，请重新选择！"_s }));
    QVERIFY(answers.unexpected().isEmpty());
}

void ImportWizardTest::wizardFitsItsContent()
{
    TForm_AA_InToData_Excel3 form;
    form.show();
    // The operator may make it larger; the first page's side panel tells the steps.
    QVERIFY(form.maximumSize().width() > form.minimumSize().width());
    QVERIFY(form.Panel4->findChild<QLabel *>()->isVisible());
    QVERIFY(!form.Panel4->findChildren<QLabel *>().last()->text().isEmpty());
    toMappingPage(form, workbookPath);

    // Every field name is shown whole, and the column boxes take the rest of the width: nothing to scroll
    // sideways, also while a box is open.
    ListView *grid = form.ValueListEditor1;
    const int widest = grid->fontMetrics().horizontalAdvance(u"允许负库存标志"_s);
    QVERIFY(grid->columnWidth(0) >= widest);
    QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    QComboBox *box = form.valueBox(12);
    QVERIFY(box->height() <= grid->rowHeight(12));
    box->showPopup();
    QCOMPARE(grid->horizontalScrollBar()->value(), 0);
    box->hidePopup();

    // A refusal too long for its column shows whole on hover.
    form.resize(form.minimumSize());
    form.BitBtn2->click();
    QVERIFY(form.Panel3->isVisible());
    ListView *refused = form.ListView2;
    const int row = refused->rowOf(0, u"导入失败！行(5)属性只能是配件、整机、材料或工具"_s);
    QVERIFY(row >= 0);
    refused->horizontalHeader()->setStretchLastSection(false);
    refused->setColumnWidth(0, 60);
    const QRect cell = refused->visualRect(refused->model()->index(row, 0));
    QHelpEvent hover(QEvent::ToolTip, cell.center(), refused->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(refused->viewport(), &hover);
    QTRY_COMPARE(QToolTip::text(), u"导入失败！行(5)属性只能是配件、整机、材料或工具"_s);
    QToolTip::hideText();
}

void ImportWizardTest::menuCommandOpensTheWizard()
{
    ModalAnswers answers;
    QString opened;
    answers.add([&opened](QWidget *modal) {
        opened = QString::fromLatin1(modal->metaObject()->className()) + u" "_s + modal->windowTitle();
        modal->close();
    });
    {
        TForm_main window;
        window.show();
        QVERIFY(window.menuItem(u"N128"_s)->isEnabled());
        window.runCommand(u"N128"_s);
    }
    FormRegistry::clear();
    QCOMPARE(opened, u"TForm_AA_InToData_Excel3 数据导入"_s);
    QVERIFY(answers.unexpected().isEmpty());
}

VELTRA_TEST_CLASS(ImportWizardTest)
#include "tst_importwizard.moc"
