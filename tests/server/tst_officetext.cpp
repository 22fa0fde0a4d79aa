// Long-text records of the office (notes, knowledge items, bulletins) through a real veltrahub process: inserted
// with a new key and changed by key, whole or not at all, by the operators the tables admit.

#include "FixtureStaff.h"
#include "RowsText.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QDateTime>
#include <QTest>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
// May add notes and knowledge items (办公OA->记事本 and 知识库目录 新增), nothing about bulletins.
constexpr int author = 20;
// In no rights group.
constexpr int officePlain = 21;

// Replies are compared whole in this class, so the CR LF and the label before the reason have to
// match the server's text exactly.
QString officeBlocked(const QString &reason)
{
    return u"操作被阻止！\r\n原因："_s + reason;
}

// The place goes in first and the finished reason is then only appended. For bulletins,
// 内部公告中添加【修改】 yields a reason that ends 权限组->办公OA->内部公告中添加【修改】权限！.
QString officeNoRight(const QString &place)
{
    return officeBlocked(u"您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->%1权限！"_s.arg(place));
}

// Message and key of a write that failed rather than being refused by a named rule.
// refusedWritesChangeNothing also uses equality with this value to decide whether a log line is
// due, so no refusal in the table may share it.
const QStringList saveFailed = { u"保存失败！"_s, u"0"_s };
}

class OfficeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in declaration order against one server and one account set, with
    // no reset between cases. Rows pile up, so the cases compare with a state or a log length
    // taken just before the step under test.
    void initTestCase();
    void cleanupTestCase();

    void insertThenUpdate_data();
    void insertThenUpdate();
    void unknownKindFails_data();
    void unknownKindFails();
    void failedInsertTakesItsKeyBack();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void currentBulletinsReadByEveryone();

private:
    // The request holds five texts: "0" to insert or "1" to change, the kind (0 note, 1 knowledge
    // item, 2 bulletin), the field list, the values or set list, and the key. The reply is a
    // message, empty on success, followed by the key.
    QStringList bigField(int staffId, const QStringList &request);
    QString row(const QString &table, const QString &columns, const QString &keyColumn, int key);
    // Every row of the three tables and their key counters, as text: equal texts mean nothing changed.
    QString state();

    // Members are destroyed in reverse order, so even without cleanupTestCase() the sessions go
    // first and the process they talk to goes last.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void OfficeTextTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // A second, direct way into the account set the server works on: rows are read back here
    // without passing through the calls being tested.
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, author, u"作者"_s);
    StaffSessions::addStaff(db, officePlain, u"普通员工"_s);
    db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (30, '办公组', 0)"_s);
    // These two codes are all that author gets. officePlain joins no group, and the bulletin cases
    // rely on author having nothing for kind 2.
    db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES "
            "(300, 30, '2101303'), (301, 30, '2101003')"_s);
    db.exec(
        u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (300, ?, 30)"_s, { author });
    m_sessions = std::make_unique<StaffSessions>(*m_server);
}

void OfficeTextTest::cleanupTestCase()
{
    // Reverse of the set-up: the sessions were built on the server and the database is opened on
    // its account set, so the server is released last.
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

QStringList OfficeTextTest::bigField(int staffId, const QStringList &request)
{
    return m_sessions->as(staffId).callArray(u"AA_BigFld"_s, args(request));
}

// Gives the one matching row as text with its columns parted by "|". Any other number of rows
// gives "0 rows" or "2 rows" instead, so a failed comparison shows at once that the key was
// missing or not unique.
QString OfficeTextTest::row(const QString &table, const QString &columns, const QString &keyColumn, int key)
{
    // Table and column names cannot be bound as parameters, so they are pasted in from the test's
    // own data; the key is bound.
    const QStringList rows
        = rowLines(*m_set, u"SELECT %1 FROM %2 WHERE %3 = ?"_s.arg(columns, table, keyColumn), { key });
    return rows.size() == 1 ? rows.first() : u"%1 rows"_s.arg(rows.size());
}

// The counters in xt_tablekey are part of the text because a failed insert that kept its drawn key
// would leave the three tables equal and still shift the next key. Ordering by the first column
// keeps two snapshots comparable.
QString OfficeTextTest::state()
{
    return rowsText(*m_set,
        { u"SELECT noteid, opid, title, content, flag, font FROM oa_note ORDER BY 1"_s,
            u"SELECT studyid, opid, title, content, typeflag FROM oa_study ORDER BY 1"_s,
            u"SELECT callboardid, title, content, viewcnt FROM oa_callboard ORDER BY 1"_s,
            u"SELECT tbname, lastkey FROM xt_tablekey ORDER BY 1"_s });
}

void OfficeTextTest::insertThenUpdate_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("setList");
    QTest::addColumn<QString>("checked"); // columns compared after the insert and after the update
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("updated");

    // 9000 characters at the insert; the update sends them again with one more at the end, so the
    // expected length goes from 9000 to 9001.
    const QString longText = QString(9000, u'长');
    // The doubled quotes in the values must come back as single ones. bold and font are not among
    // the inserted fields, so 0 and Tahoma are what a new note gets by itself, and bold=-1 in the
    // set list reads back as 1.
    QTest::newRow("note of its author") << author << "0"
                                        << "oa_note"
                                        << "noteid"
                                        << "title,flag,content,opdate,opid"
                                        << "'周一例会',0,'带上''维修''报表','2024-03-04 08:30:00',20"
                                        << "title='周二例会',flag=1,bold=-1"
                                        << "opid,title,flag,content,bold,font"
                                        << "20|周一例会|0|带上'维修'报表|0|Tahoma"
                                        << "20|周二例会|1|带上'维修'报表|1|Tahoma";
    // Only length(content) is compared, which keeps a failure message readable. The type 5 is set
    // to NULL by the update, and coalesce turns that into -1 so that it shows up in the row text.
    QTest::newRow("knowledge item with a text beyond the generic limit")
        << author << "1"
        << "oa_study"
        << "studyid"
        << "studytypeid,title,content,optime,opid,typeflag"
        << u"5,'空调不制冷','%1','2024-03-04 09:00:00',20,1"_s.arg(longText)
        << u"content='%1。',typeflag=0,studytypeid=NULL"_s.arg(longText)
        << "opid,title,length(content),typeflag,coalesce(studytypeid,-1)"
        << "20|空调不制冷|9000|1|5"
        << "20|空调不制冷|9001|0|-1";
    // Sent by the administrator, since author may not add bulletins. The end moves from 5 May to 6
    // May, while viewcnt, which neither request names, has to stay 0 through both steps.
    QTest::newRow("bulletin")
        << administrator << "2"
        << "oa_callboard"
        << "callboardid"
        << "title,content,opdate,opid,startdate,enddate,updatetime,updateopid"
        << "'放假通知','五一放假三天','2024-04-25 10:00:00',1,'2024-04-25 00:00:00','2024-05-05 23:59:59',"
           "'2024-04-25 10:00:00',1"
        << "enddate='2024-05-06 23:59:59',updatetime='2024-04-26 09:00:00',updateopid=1"
        << "title,enddate,viewcnt,updatetime"
        << "放假通知|2024-05-05 23:59:59|0|2024-04-25 10:00:00"
        << "放假通知|2024-05-06 23:59:59|0|2024-04-26 09:00:00";
}

void OfficeTextTest::insertThenUpdate()
{
    QFETCH(int, staffId);
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(QString, fields);
    QFETCH(QString, values);
    QFETCH(QString, setList);
    QFETCH(QString, checked);
    QFETCH(QString, inserted);
    QFETCH(QString, updated);
    // Earlier cases may have logged lines on the same server, so only the growth of the log from
    // here on counts.
    const qsizetype logBefore = m_server->errorLogLines().size();

    const QStringList reply = bigField(staffId, { u"0"_s, kind, fields, values, u"0"_s });
    QCOMPARE(reply.value(0), QString());
    // An empty or short reply would pass the message check, because value(0) then gives an empty
    // text as well. It is caught here: the missing key converts to 0.
    const int key = reply.value(1).toInt();
    QVERIFY(key > 0);
    QCOMPARE(row(table, checked, keyColumn, key), inserted);
    // The next insert takes the next key.
    const QStringList second = bigField(staffId, { u"0"_s, kind, fields, values, u"0"_s });
    QCOMPARE(second, (QStringList { QString(), QString::number(key + 1) }));

    // An update leaves the field list empty and carries its assignments in the fourth text. The
    // reply repeats the key that was sent.
    QCOMPARE(bigField(staffId, { u"1"_s, kind, QString(), setList, QString::number(key) }),
        (QStringList { QString(), QString::number(key) }));
    // The second row was inserted with the same values and must still show them, which proves that
    // the update reached its own key and not its neighbour.
    QCOMPARE(row(table, checked, keyColumn, key), updated);
    QCOMPARE(row(table, checked, keyColumn, key + 1), inserted);
    // A key that names no row is no failure: the key comes back as sent.
    QCOMPARE(
        bigField(staffId, { u"1"_s, kind, QString(), setList, u"99999"_s }), (QStringList { QString(), u"99999"_s }));
    // Covers all four requests above, so the update of the absent key 99999 must not have logged
    // anything either.
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

void OfficeTextTest::unknownKindFails_data()
{
    // Kinds 0 to 2 are in use, so 3 and -1 are the nearest values outside on either side.
    QTest::addColumn<QStringList>("request");
    QTest::newRow("insert") << QStringList { u"0"_s, u"3"_s, u"title"_s, u"'x'"_s, u"0"_s };
    QTest::newRow("update") << QStringList { u"1"_s, u"3"_s, QString(), u"title='x'"_s, u"1"_s };
    QTest::newRow("negative kind") << QStringList { u"0"_s, u"-1"_s, u"title"_s, u"'x'"_s, u"0"_s };
}

void OfficeTextTest::unknownKindFails()
{
    QFETCH(QStringList, request);
    const QString before = state();
    const qsizetype logBefore = m_server->errorLogLines().size();
    // The administrator asks, and the answer must be the general failure, not a message about
    // rights.
    QCOMPARE(bigField(administrator, request), saveFailed);
    QCOMPARE(state(), before);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    // Only the fixed start of the line, with its code 10020, is compared; the error text behind it
    // is left open.
    QVERIFY2(lines.last().startsWith(u"错误代码：10020\t错误信息："_s), qPrintable(lines.last()));
}

void OfficeTextTest::failedInsertTakesItsKeyBack()
{
    const QString fields = u"title,content,opdate,opid"_s;
    const QStringList first
        = bigField(author, { u"0"_s, u"0"_s, fields, u"'a','b','2024-03-04 08:00:00',20"_s, u"0"_s });
    QCOMPARE(first.value(0), QString());
    // Taken after the first insert, so the snapshot already holds that note and the counter at its
    // key. The failing insert below names four fields but gives three values and must lead back to
    // exactly this state.
    const QString before = state();
    const qsizetype logBefore = m_server->errorLogLines().size();

    // One value short: nothing inserted, the drawn key given back, one line logged.
    QCOMPARE(bigField(author, { u"0"_s, u"0"_s, fields, u"'a','b',20"_s, u"0"_s }), saveFailed);
    QCOMPARE(state(), before);
    const QStringList lines = m_server->errorLogLines();
    QCOMPARE(lines.size(), logBefore + 1);
    QVERIFY2(lines.last().startsWith(u"错误代码：10020\t错误信息："_s), qPrintable(lines.last()));

    // A starting key from the client does not move the counter.
    QCOMPARE(bigField(author, { u"0"_s, u"0"_s, fields, u"'c','d','2024-03-04 09:00:00',20"_s, u"2000000000"_s }),
        (QStringList { QString(), QString::number(first.value(1).toInt() + 1) }));
}

// NOTE and BULLETIN stand for keys that exist only once the test has inserted its two records;
// refusedWritesChangeNothing() puts the real keys in before sending.
void OfficeTextTest::refusedWritesChangeNothing_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QStringList>("reply");

    const QString noteFields = u"title,flag,content,opdate,opid"_s;
    // The opid is the operator's own 21, so the missing right is the only thing left to refuse.
    QTest::newRow("note without the right to add notes")
        << officePlain << QStringList { u"0"_s, u"0"_s, noteFields, u"'t',0,'c','2024-03-04 08:00:00',21"_s, u"0"_s }
        << QStringList { officeNoRight(u"记事本中添加【新增】"_s), u"0"_s };
    QTest::newRow("note in another's name")
        << author << QStringList { u"0"_s, u"0"_s, noteFields, u"'t',0,'c','2024-03-04 08:00:00',1"_s, u"0"_s }
        << QStringList { officeBlocked(u"只能新增本人的数据！"_s), u"0"_s };
    // The administrator is bound by the same rule: his number is 1, the note names 20, and the
    // message equals the one author gets.
    QTest::newRow("administrator's note in another's name")
        << administrator << QStringList { u"0"_s, u"0"_s, noteFields, u"'t',0,'c','2024-03-04 08:00:00',20"_s, u"0"_s }
        << QStringList { officeBlocked(u"只能新增本人的数据！"_s), u"0"_s };
    // Leaving opid out is answered like naming somebody else, so a note cannot be stored without
    // its author.
    QTest::newRow("note without an author")
        << author << QStringList { u"0"_s, u"0"_s, u"title,content"_s, u"'t','c'"_s, u"0"_s }
        << QStringList { officeBlocked(u"只能新增本人的数据！"_s), u"0"_s };
    QTest::newRow("knowledge item in another's name")
        << author << QStringList { u"0"_s, u"1"_s, u"title,content,opid"_s, u"'t','c',21"_s, u"0"_s }
        << QStringList { officeBlocked(u"只能新增本人的数据！"_s), u"0"_s };
    // The author owns this note, but the set list would change opid, so the whole update is
    // refused with a message that names the table.
    QTest::newRow("own note handed to another")
        << author << QStringList { u"1"_s, u"0"_s, QString(), u"opid=1"_s, u"NOTE"_s }
        << QStringList { officeBlocked(u"不允许修改 oa_note 的数据！"_s), u"0"_s };
    QTest::newRow("bulletin without the right to add bulletins")
        << author << QStringList { u"0"_s, u"2"_s, u"title,content"_s, u"'t','c'"_s, u"0"_s }
        << QStringList { officeNoRight(u"内部公告中添加【新增】"_s), u"0"_s };
    QTest::newRow("bulletin without the right to change bulletins")
        << author << QStringList { u"1"_s, u"2"_s, QString(), u"title='改'"_s, u"BULLETIN"_s }
        << QStringList { officeNoRight(u"内部公告中添加【修改】"_s), u"0"_s };
    // The text would close the set list early and bring its own condition. It has to count as a
    // failed save with one logged line, and the snapshot shows that no note took the title x.
    QTest::newRow("set list that ends the statement")
        << author << QStringList { u"1"_s, u"0"_s, QString(), u"title='x' where 1=1 --"_s, u"NOTE"_s } << saveFailed;
    // Another's note matches no row of the operator's own: it stays as it is.
    QTest::newRow("another's note") << officePlain << QStringList { u"1"_s, u"0"_s, QString(), u"title='改'"_s, u"NOTE"_s }
                                    << QStringList { QString(), u"NOTE"_s };
}

void OfficeTextTest::refusedWritesChangeNothing()
{
    QFETCH(int, staffId);
    QFETCH(QStringList, request);
    QFETCH(QStringList, reply);
    // A note of the author and a bulletin, whose keys the requests name.
    const QStringList note
        = bigField(author, { u"0"_s, u"0"_s, u"title,content,opid"_s, u"'本人记事','内容',20"_s, u"0"_s });
    QCOMPARE(note.value(0), QString());
    const QStringList bulletin
        = bigField(administrator, { u"0"_s, u"2"_s, u"title,content,opid"_s, u"'公告','内容',1"_s, u"0"_s });
    QCOMPARE(bulletin.value(0), QString());
    // The replacement is case-sensitive, so the placeholder NOTE is exchanged while the table name
    // oa_note in one expected message stays as it is.
    request.replaceInStrings(u"NOTE"_s, note.value(1));
    request.replaceInStrings(u"BULLETIN"_s, bulletin.value(1));
    reply.replaceInStrings(u"NOTE"_s, note.value(1));
    // Both records above are already in this snapshot, so what is compared afterwards is the
    // effect of the one request under test.
    const QString before = state();
    const qsizetype logBefore = m_server->errorLogLines().size();

    QCOMPARE(bigField(staffId, request), reply);
    QCOMPARE(state(), before);
    // A refusal by rule is an ordinary answer and leaves the log alone, and so does the update
    // that matches no row. Only the general failure adds a line.
    QCOMPARE(m_server->errorLogLines().size(), logBefore + (reply == saveFailed ? 1 : 0));
}

void OfficeTextTest::currentBulletinsReadByEveryone()
{
    const QDateTime now = QDateTime::currentDateTime();
    // All times come from one reading of the clock, in the form yyyy-MM-dd hh:mm:ss. Conversion
    // style 20 in the query gives the same form, whose text order is also its time order.
    const auto at = [&now](int days) { return now.addDays(days).toString(u"yyyy-MM-dd hh:mm:ss"_s); };
    const QString fields = u"title,content,opdate,opid,startdate,enddate"_s;
    // Two of the four periods contain the present: -1 to 1 days and 0 to 3 days. The latter starts
    // in the very second of now, which the query's <= still admits; -9 to -2 is over and 2 to 9
    // has not begun.
    for (const auto &[title, start, end] : { std::tuple { u"已过期"_s, -9, -2 }, std::tuple { u"当前一"_s, -1, 1 },
             std::tuple { u"未开始"_s, 2, 9 }, std::tuple { u"当前二"_s, 0, 3 } }) {
        const QString values = u"'%1','内容','%2',1,'%3','%4'"_s.arg(title, at(0), at(start), at(end));
        QCOMPARE(bigField(administrator, { u"0"_s, u"2"_s, fields, values, u"0"_s }).value(0), QString());
    }
    const qsizetype logBefore = m_server->errorLogLines().size();

    // The navigation page's query, by an operator in no rights group.
    const DataSet rows = m_sessions->as(officePlain).callDataSet(u"AA_GetDataSet"_s,
        args({ u"0"_s, u"v_oa_callboard"_s, u"title,by_op,opdate,callboardid"_s, u"callboardid desc"_s, u"1"_s,
            u"convert(nvarchar(20),startdate,20)<=convert(nvarchar(20),getdate(),20) and "
            "convert(nvarchar(20),enddate,20)>=convert(nvarchar(20),getdate(),20)"_s }));
    QStringList shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.append(rows.value(row, 0).toString() + u'|' + rows.value(row, 1).toString());
    // Descending keys put the bulletin inserted last in front. The exact list also requires that
    // bulletins left by earlier cases stay out. The second column is the name belonging to opid 1,
    // not the number.
    QCOMPARE(shown, (QStringList { u"当前二|系统管理员"_s, u"当前一|系统管理员"_s }));
    QCOMPARE(m_server->errorLogLines().size(), logBefore);
}

// The class is declared in a .cpp file with Q_OBJECT, so its generated moc code has to be included
// below, after the class is complete.
VELTRA_TEST_CLASS(OfficeTextTest)
#include "tst_officetext.moc"
