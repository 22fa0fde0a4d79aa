// 短信查询 over 1,000,000 short messages driven against a real server: opened on the operator's messages of today
// and paged, the folders 收件箱, 发件箱 and their months clicked, and searches within a folder by a whole number and
// by part of one; before, how the backend reads each folder's page and count. Prints the figures; asserts nothing.
// Runs on the backend CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   smsquerybench [rows]      (default 1000000)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "SqlFragmentTranslator.h"
#include "kit/TreeView.h"
#include "office/Oa_sms_query1.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Messages 1..count, 1,000 a day back from today: every fourth one received (billstate 3), the others queued by the
// administrator, to numbers 139… of the message's number.
void fillMessages(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM oa_sms"_s);
    Transaction transaction(set);
    const QString day = daysBackFromToday(set, 1000);
    set.exec(u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, recdate, opid, remark) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, '139' || (10000000 + i), '短信' || i, '客户' || (i % 1000), "
             "CASE WHEN i % 4 = 0 THEN 3 ELSE 1 END, "_s
            + day + u" || ' 09:00:00', CASE WHEN i % 4 = 0 THEN "_s + day
            + u" || ' 09:05:00' END, CASE WHEN i % 4 = 0 THEN NULL ELSE %1 END, '1/1' FROM n"_s.arg(
                formBenchAdministrator),
        { count, count, count });
    transaction.commit();
    // As the autovacuum leaves messages written over the years: marked visible to every reader, which a count from
    // an index alone needs (the figures of a table just filled read its rows).
    if (set.dialect() == SqlDialect::PostgreSQL) {
        set.exec(u"VACUUM ANALYZE oa_sms"_s);
        set.exec(u"ANALYZE"_s);
    }
    settleLog(set);
}

void clickFolder(TForm_OA_Sms_Query1 &form, const QString &what, int folder)
{
    measurePage(what, form, [&] {
        form.TreeView1->selectKey(folder + 1);
        form.TreeView1Click();
    });
}

void search(TForm_OA_Sms_Query1 &form, const QString &what, int folder, int field, const QString &text)
{
    form.TreeView1->selectKey(folder + 1);
    form.ComboBox1->setCurrentIndex(field);
    measurePage(u"%1 \"%2\" (查询)"_s.arg(what, text), form, [&] {
        form.Edit1->setText(text);
        form.SpeedButton3->click();
    });
}

// How the backend reads the first page and the count of each folder as the administrator's form asks for them, and
// how long each takes in the database alone.
void reportFolderPlans(const ServerProcess &server)
{
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(
        AccountSchema::catalog(), set.dialect(), Caller::operatorOf(formBenchAdministrator, true));
    const QString view = u"v_oa_sms a"_s;
    const QStringList folders { u"收件箱"_s, u"收件箱 / 今天"_s, u"收件箱 / 昨天"_s, u"收件箱 / 本月"_s, u"发件箱"_s,
        u"发件箱 / 今天"_s, u"发件箱 / 昨天"_s, u"发件箱 / 本月"_s };
    for (int folder = 0; folder < folders.size(); ++folder) {
        const QString condition = TForm_OA_Sms_Query1::folderFilter(folder, formBenchAdministrator);
        reportPageAndCount(set, folders.at(folder),
            translator.page(view, u"*"_s, condition, u"smsid desc"_s, 30, { u"smsid"_s, false, std::nullopt }),
            translator.count(view, condition));
    }
    const QString searched = u"(a.mobile like '%13%' or a.content like '%13%' or a.linkman like '%13%') "_s
        + TForm_OA_Sms_Query1::folderSuffix(1, formBenchAdministrator);
    reportPageAndCount(set, u"收件箱 / 今天: 模糊查询 \"13\""_s,
        translator.page(view, u"*"_s, searched, u"smsid desc"_s, 30, { u"smsid"_s, false, std::nullopt }),
        translator.count(view, searched));
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 short messages"_s.arg(rows), [&] { fillMessages(server, rows); });
    reportFolderPlans(server);
    TForm_OA_Sms_Query1 form;
    QElapsedTimer made;
    made.start();
    openAndWalkPages(form, QSize(1200, 700), made);
    clickFolder(form, u"收件箱"_s, 0);
    clickFolder(form, u"发件箱"_s, 4);
    clickFolder(form, u"收件箱 / 本月"_s, 3);
    clickFolder(form, u"发件箱 / 本月"_s, 7);
    const int middle = rows / 2 + 1;
    search(form, u"发件箱: whole number"_s, 4, 0, u"139%1"_s.arg(10000000 + middle));
    search(form, u"收件箱 / 今天: 模糊查询"_s, 1, 3, u"13"_s);
    search(form, u"发件箱: part of a number"_s, 4, 0, u"%1"_s.arg(10000000 + middle).right(5));
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
