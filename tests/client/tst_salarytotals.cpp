// 员工工资汇总 against a real server: the pay of the staff of the department chosen in the tree with the totals row,
// 提成奖惩 listing a member's lines of the period (and nothing on the totals row), 导出 behind its right, and the
// menu command that opens it.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "commission/CommissionForms.h"
#include "commission/Oa_dispatchdetail2.h"
#include "commission/Oa_salarytotal.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "shell/Main.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int payAdministrator = 20;
constexpr int payClerk = 21; // may browse the pay totals, not export them
constexpr int wagesDepartment = 81;
constexpr int otherWagesDepartment = 82;
constexpr int earner = 811; // the member with lines; 812 to 815 have none
constexpr int otherEarner = 821;

// Steps back from the first of the current month, so month lengths don't matter: on 31 March,
// monthsBack 1 gives 1 February, and January goes back into the previous year.
QString wagesMonthStart(int monthsBack = 0)
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-monthsBack).toString(u"yyyy-MM-dd"_s);
}

// The time is appended as it is, so a caller passes its own leading space, as in " 18:30:00".
QString wagesToday(const QString &time = {})
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s) + time;
}

// The text must be a valid amount in Latin-1 characters, because the parse result is dereferenced
// without a check.
QVariant wagesMoney(const char *text)
{
    return QVariant::fromValue(*Money::parse(QString::fromLatin1(text)));
}

// The list's rows as "field|field|…" of the named fields, amounts as their decimal text, the totals row's empty key
// as "".
QStringList wagesRows(const ListView &list, const QStringList &fields)
{
    // Goes by view row, so the lines come out in displayed order; sourceRow() maps each one to the
    // data set row that holds its values.
    QStringList lines;
    const DataSetModel *rows = list.rows();
    for (int viewRow = 0; viewRow < list.count(); ++viewRow) {
        QStringList cells;
        for (const QString &field : fields) {
            const QVariant value = rows->value(list.sourceRow(viewRow), field);
            // The exact type check keeps a value that could merely be converted to Money, such as
            // a staff id, out of the amount branch; it is written by its own toString().
            cells << (value.canConvert<Money>() && value.metaType() == QMetaType::fromType<Money>()
                    ? value.value<Money>().toString()
                    : value.toString());
        }
        lines << cells.join(u'|');
    }
    return lines;
}

// The row is given by its place in the data set, not on screen. If no view row maps to it, the
// current row stays as it was.
void selectWagesRow(ListView &list, int sourceRow)
{
    for (int viewRow = 0; viewRow < list.count(); ++viewRow) {
        if (list.sourceRow(viewRow) == sourceRow)
            list.setCurrentRow(viewRow);
    }
}
} // namespace

// Checks the pay totals form against one server that all the tests share. initTestCase() starts it
// and stores two departments, their staff and the earner's lines; init() then resets the client
// and logs the administrator in before each test. The tests only read those records, so the
// expected sums can be worked out from the seed data. Dialogs opened by a command are answered by
// handlers that must be queued before the command is triggered.
class SalaryTotalListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void departmentTreeChoosesTheStaff();
    void linesOfAStaffRowAndNothingOnTheTotals();
    void exportWritesTheListBehindItsRight();
    void menuCommandOpensIt();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // The tests read the list straight after this returns, so they rely on show() having filled
    // it. The caller owns the form, which goes when the test's scope ends.
    std::unique_ptr<TForm_OA_SalaryTotal> shownList()
    {
        auto list = std::make_unique<TForm_OA_SalaryTotal>();
        list->show();
        return list;
    }

    // Declared before m_client, which is handed its raw pointer in init(); members are destroyed
    // in reverse order, so the client goes first.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SalaryTotalListTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, payAdministrator, payClerk);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (?, '工资甲部', 'GZJB', 0), "
         "(?, '工资乙部', 'GZYB', 0)"_s,
        { wagesDepartment, otherWagesDepartment });
    // Staff 811 to 815: 3000 for the earner and 1000 for each of the other four make the 7000 of
    // base pay expected in the totals row.
    for (int staff = earner; staff <= earner + 4; ++staff) {
        exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, absepay, useflag) "
             "VALUES (?, ?, ?, ?, ?, 0)"_s,
            { staff, u"G%1"_s.arg(staff), u"员工%1"_s.arg(staff), wagesDepartment,
                wagesMoney(staff == earner ? "3000" : "1000") });
    }
    // 816 belongs to the first department but has useflag 1. Neither its row nor its 900 may turn
    // up in the list, which the expected rows and the sum of 7000 prove.
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, absepay, useflag) VALUES "
         "(?, 'G821', '员工821', ?, ?, 0), (816, 'G816', '离职816', ?, ?, 1)"_s,
        { otherEarner, otherWagesDepartment, wagesMoney("2000"), wagesDepartment, wagesMoney("900") });
    // This month's lines of the earner (one of today with a time of day) and one of last month.
    exec(u"INSERT INTO ac_dispatchdetail (dispatchdetailid, billtype, referbilltype, referbillid, staffid, billdate, "
         "amt, remark, billstate) VALUES (1, 0, 20, 0, ?, ?, ?, '月初提成', 1), (2, 0, 20, 0, ?, ?, ?, '今日提成', 1), "
         "(3, 1, 20, 0, ?, ?, ?, '罚款', 1), (4, 0, 20, 0, ?, ?, ?, '上月', 1)"_s,
        { earner, wagesMonthStart(), wagesMoney("100"), earner, wagesToday(u" 18:30:00"_s), wagesMoney("20.5"), earner,
            wagesToday(), wagesMoney("-5"), earner, wagesMonthStart(1), wagesMoney("999") });
    // The clerk gets this right alone, so the list opens for him while the export is refused.
    ClientFixture::grant(*m_server, 40, payClerk, { u"2102002"_s });
    registerCommissionForms();
}

void SalaryTotalListTest::init()
{
    // Emptied before the login, so that each test's session starts with no rows in this table.
    ClientFixture::exec(*m_server, u"DELETE FROM aa_stafflvcfg"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(payAdministrator, u"pw20"_s));
}

// Shown, the list has this month's pay of every member of staff in use; a department node keeps to its staff,
// without lines at their base pay, the last day's timed line counted, ending with the totals row; 全部 lists all again.
void SalaryTotalListTest::departmentTreeChoosesTheStaff()
{
    const auto list = shownList();
    QCOMPARE(list->DateTimePicker1->date().toString(u"yyyy-MM-dd"_s), wagesMonthStart());
    QCOMPARE(list->DateTimePicker2->date(), QDate::currentDate());
    // Counted in the database because the fixture's own operators are staff as well; the list adds
    // one row for the totals.
    const int inUse
        = ClientFixture::stored(*m_server, u"SELECT count(*) FROM aa_staff WHERE useflag = 0"_s).value(0, 0).toInt();
    QCOMPARE(list->ListView1->count(), inUse + 1);
    QCOMPARE(list->StatusBar1->panelText(0), u"总记录：%1"_s.arg(inUse + 1));

    QVERIFY(list->TreeView1->selectKey(wagesDepartment));
    // The test calls the click handler itself in place of a mouse click, after the node has been
    // selected.
    list->TreeView1Click();
    const QStringList fields { u"tablecode"_s, u"by_department"_s, u"absepay"_s, u"by_commission"_s, u"by_reward"_s,
        u"by_total"_s, u"staffid"_s };
    // For the earner 100 + 20.5 = 120.5 commission and -5 reward, so 3000 + 120.5 - 5 = 3115.5.
    // Last month's 999 stays out. The totals row adds the other four: 7000 + 120.5 - 5 = 7115.5.
    QCOMPARE(wagesRows(*list->ListView1, fields),
        (QStringList { u"G811|工资甲部|3000|120.5|-5|3115.5|811"_s, u"G812|工资甲部|1000|0|0|1000|812"_s,
            u"G813|工资甲部|1000|0|0|1000|813"_s, u"G814|工资甲部|1000|0|0|1000|814"_s,
            u"G815|工资甲部|1000|0|0|1000|815"_s, u"-|-|7000|120.5|-5|7115.5|"_s }));
    // The record count includes the totals row: five staff and one.
    QCOMPARE(list->StatusBar1->panelText(0), u"总记录：6"_s);
    QCOMPARE(list->StatusBar1->panelText(3), u"当前行：1"_s);

    QVERIFY(list->TreeView1->selectKey(otherWagesDepartment));
    list->TreeView1Click();
    QCOMPARE(wagesRows(*list->ListView1, fields),
        (QStringList { u"G821|工资乙部|2000|0|0|2000|821"_s, u"-|-|2000|0|0|2000|"_s }));
    QVERIFY(list->TreeView1->selectKey(TreeModel::rootKey));
    list->TreeView1Click();
    QCOMPARE(list->ListView1->count(), inUse + 1);

    // A period before the lines: the base pay alone.
    QVERIFY(list->TreeView1->selectKey(wagesDepartment));
    list->TreeView1Click();
    // Both ends move to the same day two years back, then the button reloads the list. Staff
    // without lines in the period must still be listed, so the count stays at 6.
    list->DateTimePicker1->setDate(QDate::currentDate().addYears(-2));
    list->DateTimePicker2->setDate(QDate::currentDate().addYears(-2));
    list->SpeedButton5->click();
    QCOMPARE(wagesRows(*list->ListView1, fields).value(0), u"G811|工资甲部|3000|0|0|3000|811"_s);
    QCOMPARE(list->ListView1->count(), 6);
}

// 提成奖惩 on a staff row opens his lines of the period, each department's (the tree's is not handed on), with their
// own totals row; on the totals row nothing opens.
void SalaryTotalListTest::linesOfAStaffRowAndNothingOnTheTotals()
{
    const auto list = shownList();
    QVERIFY(list->TreeView1->selectKey(wagesDepartment));
    list->TreeView1Click();
    // Data set row 0 is the earner; row 5, used further down, is the totals row after the five
    // staff.
    selectWagesRow(*list->ListView1, 0);
    // The handler copies what it needs into these, since the dialog is closed before the
    // comparisons run.
    QStringList shown;
    QString panel;
    QString where;
    QString title;
    {
        ModalAnswers answers;
        answers.add([&](QWidget *modal) {
            auto *detail = qobject_cast<TForm_OA_Dispatchdetail2 *>(modal);
            // A failed QVERIFY here returns from the lambda only; the test function itself goes
            // on.
            QVERIFY(detail);
            title = detail->windowTitle();
            where = detail->Where;
            shown = wagesRows(*detail->ListView1, { u"remark"_s, u"amt"_s, u"dispatchdetailid"_s });
            panel = detail->StatusBar1->panelText(0);
            // Closed last, once everything has been read; the check after trigger() does not wait,
            // so the dialog has to be finished by then.
            detail->close();
        });
        list->N9->trigger();
        QVERIFY(answers.allAnswered());
        QCOMPARE(answers.unexpected(), QStringList());
    }
    QCOMPARE(title, u"提成奖惩明细"_s);
    QVERIFY2(!where.contains(u"departmentid"_s), qPrintable(where));
    QCOMPARE(shown, (QStringList { u"月初提成|100|1"_s, u"今日提成|20.5|2"_s, u"罚款|-5|3"_s, u"-|115.5|"_s }));
    QCOMPARE(panel, u"总记录：4"_s);

    selectWagesRow(*list->ListView1, 5);
    // With no answer queued, any dialog that opens is recorded as unexpected. The short wait below
    // gives a late one time to appear.
    ModalAnswers silent;
    list->N9->trigger();
    QTest::qWait(50);
    QCOMPARE(silent.unexpected(), QStringList());
}

// 导出Excel writes the list as shown, the totals row too; an operator without the export right is told so.
void SalaryTotalListTest::exportWritesTheListBehindItsRight()
{
    // The handler looks for the file name box among the dialog's child widgets, which a native
    // dialog does not have.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    // Restores the setting even when a failed check leaves the test early.
    const auto nativeAgain = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
    QTemporaryDir folder;
    const QString path = folder.filePath(u"工资.csv"_s);
    {
        // This scope destroys the administrator's form before the client is reset for the clerk.
        const auto list = shownList();
        QVERIFY(list->TreeView1->selectKey(otherWagesDepartment));
        list->TreeView1Click();
        ModalAnswers answers;
        answers.add([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(name);
            name->setText(path);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        list->exportAction->trigger();
        QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }, 2000));
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(u"G821"_s) && text.contains(u"合计"_s) && text.count(u"2000"_s) >= 2, qPrintable(text));

    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(payClerk, u"pw21"_s));
    const auto list = shownList();
    // More than the totals row alone: the clerk does see the staff, so the refusal that follows
    // concerns the export only.
    QCOMPARE(list->ListView1->count() > 1, true);
    ModalAnswers answers;
    answers.answerMessage();
    list->exportAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return answers.allAnswered(); }, 2000));
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->员工工资汇总中添加【导出】权限！"_s });
}

void SalaryTotalListTest::menuCommandOpensIt()
{
    auto window = ClientFixture::openMainWindow(payAdministrator);
    QVERIFY(window);
    QCOMPARE(ClientFixture::commandOpens(*window, u"N175"_s), u"Form_OA_SalaryTotal"_s);
}

void SalaryTotalListTest::everyControlIsNamedAndFitsTheScreen()
{
    const auto list = shownList();
    QCOMPARE(ClientFixture::unnamedControls(list.get()), QStringList());
    // The frame geometry includes the window's title bar and borders, so the whole window has to
    // fit 1366 by 768.
    QVERIFY(list->frameGeometry().width() <= 1366 && list->frameGeometry().height() <= 768);
    TForm_OA_Dispatchdetail2 detail;
    // Set before show(), which reads the lines. It names the staff member but no dates.
    detail.Where = u"1=1 and a.staffid=811"_s;
    detail.show();
    QCOMPARE(ClientFixture::unnamedControls(&detail), QStringList());
    QVERIFY(detail.frameGeometry().width() <= 1366 && detail.frameGeometry().height() <= 768);
    // All four of the earner's lines, last month's included, and the totals row make 5, against 4
    // when the period applies.
    QCOMPARE(detail.StatusBar1->panelText(0), u"总记录：5"_s);
}

VELTRA_TEST_CLASS(SalaryTotalListTest)
#include "tst_salarytotals.moc"
