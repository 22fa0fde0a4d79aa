// 客户目录 over 1,000,000 customers, driven headless against a real server on the backend the environment chooses
// (VELTRA_TEST_BACKEND): the time from each action to the drawn rows for opening with the first page, 下一页, a search
// by name and by spell code, and 高级查询 with three criteria. Prints the figures; asserts nothing.
//   customerbench [rows]      (default 1000000)

#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
#include "customers/Aa_customer.h"
#include "customers/Aa_customergroupcondition.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The numbers 1..count as rows of column i, in the backend's own way.
QString numbersUpTo(SqlDialect dialect)
{
    return dialect == SqlDialect::PostgreSQL
        ? u"SELECT i FROM generate_series(1, ?) AS n(i)"_s
        : u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) SELECT i FROM n"_s;
}

// Customers 1..count (codes KH…, names 客户…, spell codes kh…, phones 139…) in ten categories, every other one a
// member.
void fillCustomers(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    // The search postings of a million codes, names and phones are written all over their indexes: a bulk load keeps
    // them in memory.
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(u"PRAGMA cache_size = -2000000"_s);
    set.exec(u"DELETE FROM aa_company"_s);
    set.exec(u"DELETE FROM aa_customertype"_s);
    Transaction transaction(set);
    for (int type = 1; type <= 10; ++type) {
        set.exec(u"INSERT INTO aa_customertype (customertypeid, name, levelcode, parentid, useflag) "
                 "VALUES (?, ?, ?, -1, 0)"_s,
            { type, u"类别%1"_s.arg(type), u"%1"_s.arg(type, 3, 10, QChar(u'0')) });
    }
    set.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, phone, customertypeid, customer, "
             "memberflag, useflag) SELECT i, 'KH' || i, '客户' || i, 'kh' || i, '139' || i, 1 + i % 10, 1, i % 2, 0 "
             "FROM ("_s
            + numbersUpTo(set.dialect()) + u") AS numbers"_s,
        { count });
    transaction.commit();
    // As the autovacuum daemon does after so many new rows: counts then read the index alone.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE aa_company"_s);
    settleLog(set);
}

void drawn(TForm_AA_Customer &form)
{
    form.ListView1->viewport()->repaint();
    QApplication::processEvents();
}

void tell(const QString &what, const QElapsedTimer &timer, const TForm_AA_Customer &form)
{
    report(u"%1: %2 ms (page %3, %4 rows shown)"_s.arg(what)
               .arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.CurrentPage)
               .arg(form.ListView1->count()));
}

template<typename Step> void measure(const QString &what, TForm_AA_Customer &form, Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    drawn(form);
    tell(what, timer, form);
}

void search(TForm_AA_Customer &form, const QString &what, const QString &keyword)
{
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(u"按名称查询"_s));
    form.Edit1->setText(keyword);
    measure(what, form, [&] { form.SpeedButton3->click(); });
}

// 客户名称 and 联系电话 containing a text, and members only; the time runs from 确定 to the drawn rows.
void advancedQuery(TForm_AA_Customer &form, int rows)
{
    QElapsedTimer timer;
    ModalAnswers answers;
    answers.add([&](QWidget *shown) {
        auto *dialog = qobject_cast<TForm_AA_CustomerGroupCondition *>(shown);
        if (!dialog)
            return;
        for (const QString &box : { u"CheckBox7"_s, u"CheckBox5"_s, u"CheckBox20"_s })
            dialog->criterion(box)->setChecked(true);
        dialog->findChild<QLineEdit *>(u"Edit1"_s)->setText(u"客户%1"_s.arg(rows / 3));
        dialog->findChild<QLineEdit *>(u"Edit4"_s)->setText(u"139%1"_s.arg(rows / 3));
        timer.start();
        dialog->findChild<QPushButton *>(u"BitBtn1"_s)->click();
    });
    form.SpeedButton4->click();
    drawn(form);
    tell(u"高级查询 with three criteria"_s, timer, form);
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 customers"_s.arg(rows), [&] { fillCustomers(server, rows); });
    QElapsedTimer timer;
    timer.start();
    TForm_AA_Customer form;
    form.resize(1000, 700);
    form.show();
    waitUntilExposed(form);
    drawn(form);
    tell(u"open with the first page"_s, timer, form);
    measure(u"下一页"_s, form, [&] { form.SpBtNext->click(); });
    measure(u"下一页"_s, form, [&] { form.SpBtNext->click(); });
    search(form, u"按名称查询, a name"_s, u"客户%1"_s.arg(rows / 2));
    search(form, u"按名称查询, a spell code"_s, u"kh%1"_s.arg(rows / 2 + 1));
    search(form, u"按名称查询, a part of many names"_s, u"户1234"_s);
    measure(u"下一页 of the search"_s, form, [&] { form.SpBtNext->click(); });
    advancedQuery(form, rows);
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
