// The office against a real server: the 30-second notice fetch and the folders of 内部消息 over 1,000,000 notices
// (goals: a fetch under 5 ms, a folder drawn under 100 ms), a 10 MiB shared document uploaded and downloaded
// (goal: each under 1 s) and 知识库目录 over as many knowledge items, with category subtrees of a tenth of them,
// 100,000 (goal: drawn under 100 ms), a page at a time. Prints the figures; asserts nothing. Runs on the backend
// CTest's variables choose (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER).
//   officebench [notices]      (default 1000000)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "Caller.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "ModalAnswers.h"
#include "SqlFragmentTranslator.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/ListView.h"
#include "kit/PagedListForm.h"
#include "kit/TreeView.h"
#include "office/Oa_notice.h"
#include "office/Oa_sharedoc.h"
#include "office/Oa_sharedoc_edit1.h"
#include "office/Oa_studyitem.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The staff who write to each other: the administrator the bench logs in as and 199 colleagues.
constexpr int firstStaff = formBenchAdministrator;
constexpr int staffCount = 200;

// Notices 1..count between the staff, each a receiver's copy and a sender's, the newest today; all read but the
// last few to the administrator, which his fetches hand out.
void fillNotices(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM oa_notice"_s);
    set.exec(u"DELETE FROM aa_staff WHERE staffid > ? AND staffid < ?"_s, { firstStaff + 1, firstStaff + staffCount });
    Transaction transaction(set);
    set.exec(u"INSERT INTO aa_staff (staffid, tablecode, name) "
             "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT ? + i, 'YG' || i, '同事' || i FROM n"_s,
        { staffCount - 1, firstStaff });
    // Receivers' copies take the odd keys, senders' the even ones.
    set.exec(u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, content, title, state, prompted, flag, "
             "referid) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT 2 * i - 1, ? + i % ?, "_s
            + daysBackFromToday(set, 1000)
            + u" || ' 09:00:00', ? + (i * 7 + 1) % ?, '内容' || i, '标题' || i, 1, 1, 1, 2 * i FROM n"_s,
        { count, firstStaff, staffCount, count, firstStaff, staffCount });
    set.exec(u"UPDATE oa_notice SET ownerid = recerid"_s);
    set.exec(u"INSERT INTO oa_notice (noticeid, senderid, senddate, recerid, recdate, state, content, title, flag, "
             "referid, prompted, ownerid) SELECT noticeid + 1, senderid, senddate, recerid, recdate, state, content, "
             "title, 0, noticeid, 0, senderid FROM oa_notice"_s);
    set.exec(u"UPDATE oa_notice SET state = 0, prompted = 0 WHERE flag = 1 AND recerid = ? AND noticeid > ?"_s,
        { firstStaff, 2 * (count - staffCount * 5) });
    transaction.commit();
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"ANALYZE"_s);
    settleLog(set);
}

void runNotices(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 notices among %2 staff"_s.arg(rows).arg(staffCount), [&] { fillNotices(server, rows); });
    const QString me = QString::number(firstStaff);
    int handedOut = 0;
    timeRequests(u"30-second fetch"_s, u"fetches"_s, 50, [&] {
        const NoticeReply reply = Session().ServerProxy->OA_OPnotice({ 2, firstStaff, {}, {}, 1, 0, { me } });
        handedOut += reply.hasNotice() ? 1 : 0;
        return reply.message == u"暂无消息！"_s ? QString() : reply.message;
    });
    report(u"  of which %1 handed out a new notice"_s.arg(handedOut));
    TForm_OA_Notice box;
    box.resize(1200, 700);
    QElapsedTimer made;
    made.start();
    box.show();
    waitUntilExposed(box);
    report(u"内部消息 opened on today's received copies: %1 ms, %2 rows"_s.arg(made.elapsed())
               .arg(box.DBGridEh1->count()));
    const QStringList folders { u"收件箱"_s, u"收件箱 今天"_s, u"收件箱 昨天"_s, u"收件箱 本月"_s, u"发件箱"_s,
        u"发件箱 今天"_s, u"发件箱 昨天"_s, u"发件箱 本月"_s };
    // As a click on the folder does, every run.
    for (int folder = 0; folder < folders.size(); ++folder) {
        timeWindowStep(
            folders.at(folder), box, *box.DBGridEh1,
            [&] {
                box.WhereText = TForm_OA_Notice::folderWhere(folder);
                box.LoadNotices();
            },
            100);
    }
    box.TreeView1->selectKey(8);
    box.Edit1->setText(u"标题1"_s);
    timeWindowStep(
        u"发件箱 本月, quick search \"标题1\""_s, box, *box.DBGridEh1, [&] { box.Search(); }, 100);
}

void runDocuments(const ServerProcess &server)
{
    ClientFixture::exec(server, u"DELETE FROM oa_sharedoc"_s);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"plan.doc"_s);
    QByteArray bytes(10 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        report(u"the 10 MiB file was not written"_s);
        return;
    }
    file.close();
    TForm_OA_Sharedoc list;
    list.OpenFile = [](const QString &) {};
    list.show();
    QApplication::processEvents();
    {
        TForm_OA_Sharedoc_Edit1 editor(list.DBGridEh1, &list);
        editor.ChooseFile = [path](QWidget *) { return path; };
        editor.show();
        QApplication::processEvents();
        editor.SpeedButton1Click();
        editor.Edit1->setText(u"计划"_s);
        QElapsedTimer timer;
        timer.start();
        const bool saved = editor.SaveDocument();
        report(u"共享文档: upload of 10 MiB: %1 ms%2"_s.arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
                   .arg(saved ? QString() : u" (refused)"_s));
    }
    list.DBGridEh1->setCurrentRow(0);
    QElapsedTimer timer;
    timer.start();
    list.DownloadClick();
    const qint64 downloaded = QFileInfo(TForm_OA_Sharedoc::downloadPath(u"PLAN.DOC"_s)).size();
    report(
        u"共享文档: download of 10 MiB: %1 ms, %2 bytes"_s.arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1).arg(downloaded));
}

// `count` knowledge items in three top categories: 技术 (001, with 维修 and 安装 under it) and 销售 (002) each hold a
// tenth of them in their subtree, 其他 (003) the rest; a tenth of the items are private, among five authors.
void fillKnowledge(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    set.exec(u"DELETE FROM oa_study"_s);
    set.exec(u"DELETE FROM oa_studytype"_s);
    Transaction transaction(set);
    set.exec(u"INSERT INTO oa_studytype (studytypeid, name, levelcode, parentid, useflag) VALUES "
             "(1, '技术', '001', -1, 0), (2, '维修', '001001', 1, 0), (3, '安装', '001002', 1, 0), "
             "(4, '销售', '002', -1, 0), (5, '其他', '003', -1, 0)"_s);
    set.exec(u"INSERT INTO oa_study (studyid, studytypeid, title, content, opid, optime, typeflag) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, CASE i % 10 WHEN 0 THEN 1 + i / 10 % 3 WHEN 5 THEN 4 ELSE 5 END, '知识' || i, '内容' || i, "
             "? + i % 5, '2026-01-01 08:00:00', CASE WHEN i % 10 = 3 THEN 0 ELSE 1 END FROM n"_s,
        { count, firstStaff });
    transaction.commit();
    // Settled as autovacuum leaves a table of years of items: its pages marked all-visible, so that an index
    // alone answers a count.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE oa_study"_s);
    settleLog(set);
}

void runKnowledge(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 knowledge items, %2 in each of two category subtrees"_s.arg(rows).arg(rows / 10),
        [&] { fillKnowledge(server, rows); });
    // A refused read shows its message: it is closed and reported.
    ModalAnswers refusals;
    auto reportRefusals = [&refusals, shown = qsizetype(0)]() mutable {
        for (; shown < refusals.unexpected().size(); ++shown)
            report(u"  refused: "_s + refusals.unexpected().at(shown));
    };
    {
        QElapsedTimer made;
        made.start();
        TForm_OA_StudyItem form;
        report(u"知识库目录 on every item the operator may see:"_s);
        openAndWalkPages(form, QSize(1200, 700), made);
        reportRefusals();
    }
    TForm_OA_StudyItem form;
    form.resize(1200, 700);
    form.show();
    waitUntilExposed(form);
    for (const auto &[key, name] : { std::pair { 1, u"技术 (001 and its two subcategories)"_s },
             std::pair { 2, u"维修 (001001)"_s }, std::pair { 4, u"销售 (002)"_s } }) {
        timeWindowStep(
            u"知识库目录 "_s + name, form, *form.ListView1,
            [&] {
                form.TreeView1->selectKey(key);
                form.TreeView1Click();
            },
            100);
        reportRefusals();
    }
    form.TreeView1->selectKey(1);
    form.TreeView1Click();
    Database set;
    set.open(server.sampleAccountSet());
    const SqlFragmentTranslator translator(
        AccountSchema::catalog(), set.dialect(), Caller::operatorOf(firstStaff, true, { u"2101002"_s }));
    reportPlan(set, u"技术's count"_s, translator.count(u"v_oa_study"_s, form.WhereText));
    reportPlan(set, u"技术's first page"_s,
        translator.select(u"v_oa_study"_s, u"*"_s, form.WhereText, u"studyid asc"_s, 30, 0));
    measurePage(u"技术 下一页"_s, form, [&] { form.SpBtNext->click(); });
    measurePage(u"技术 尾页"_s, form, [&] { form.SpBtLast->click(); });
    measurePage(u"技术 上一页"_s, form, [&] { form.SpBtPrior->click(); });
    form.ComboBox1->setCurrentText(u"按标题查询"_s);
    form.Edit1->setText(u"知识1234"_s);
    measurePage(u"技术 按标题查询 \"知识1234\""_s, form, [&] { form.SpeedButton3->click(); });
    reportRefusals();
}

void run(ServerProcess &server, int rows)
{
    runNotices(server, rows);
    runDocuments(server);
    runKnowledge(server, rows);
}
} // namespace

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
