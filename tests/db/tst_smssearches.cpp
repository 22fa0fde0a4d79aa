// 短信查询's searches and folders over the short messages: what a search by number, text, receiver or all three finds
// within each folder is exactly what a reading of every row finds, for texts with quotes, wildcards, brackets and
// characters of either width, of one or two characters and longer; a message's text is found by its grams alone on
// PostgreSQL too, and the folders of a month of every year read an index of the months on both backends.

#include "AccountSchema.h"
#include "Database.h"
#include "KeyedPages.h"
#include "QueryPlans.h"
#include "SqlFragmentFunctions.h"
#include "SqlFragmentTranslator.h"
#include "TestBackend.h"
#include "TestRegistry.h"

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The operator whose messages the folders 发件箱 list.
constexpr int messagesOperator = 20;

// A typed text as 短信查询 writes it into its pattern: quotes doubled, the rest as typed ("%", "_" and "[" are the
// pattern's own).
QString smsQuoted(const QString &typed)
{
    return QString(typed).replace(u'\'', u"''"_s);
}

// The keyword in each of `fields` under the alias a, or-ed as 模糊查询 writes it; `everyRow`: each like as the
// double negation of its "not like", which holds on the same rows and which no index answers.
QString smsKeywordCondition(const QStringList &fields, const QString &keyword, bool everyRow)
{
    const QString pattern = u"'%"_s + smsQuoted(keyword) + u"%'"_s;
    QStringList likes;
    for (const QString &field : fields) {
        likes.append(everyRow ? u"not (a."_s + field + u" not like "_s + pattern + u')'
                              : u"a."_s + field + u" like "_s + pattern);
    }
    return u'(' + likes.join(u" or "_s) + u')';
}

// A time in a month other than this one.
QString otherMonthOfTheYear()
{
    return QDate::currentDate().addMonths(-5).toString(u"yyyy-MM-dd"_s) + u" 10:00:00"_s;
}

const QStringList smsFields { u"mobile"_s, u"content"_s, u"linkman"_s };

// 短信查询's folders as it writes them: 收件箱, its day and its month, 发件箱, its day and its month.
QString smsFolderCondition(int folder)
{
    const QString opid = QString::number(messagesOperator);
    const auto today = [](const char *column) {
        return u"a.%1>=convert(nvarchar,getdate(),23) and a.%1<convert(nvarchar,getdate()+1,23)"_s.arg(
            QLatin1StringView(column));
    };
    switch (folder) {
    case 0:
        return u"(a.billstate=3)"_s;
    case 1:
        return u"(a.billstate=3 and "_s + today("recdate") + u')';
    case 3:
        return u"(a.billstate=3 and Month(a.recdate)=Month(getdate()))"_s;
    case 4:
        return u"(a.opid="_s + opid + u')';
    case 5:
        return u"(a.opid="_s + opid + u" and "_s + today("createdate") + u')';
    case 7:
        return u"(a.opid="_s + opid + u" and Month(a.createdate)=Month(getdate()))"_s;
    default:
        return {};
    }
}
} // namespace

class ShortMessageSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void searchesFindWhatEveryRowFinds_data();
    void searchesFindWhatEveryRowFinds();
    void monthFoldersFindWhatEveryRowFinds_data();
    void monthFoldersFindWhatEveryRowFinds();
    void foldersAndTextsReadTheirIndexes_data();
    void foldersAndTextsReadTheirIndexes();
    void aDaysSearchProbesTheDaysRows_data();
    void aDaysSearchProbesTheDaysRows();
    void anEarlierTrigramIndexOfTheTextsIsDropped();
    void partsQueuedAgainPostTheirOwnGrams();

private:
    // The rows of 短信查询's list for the condition, as text (keyedPagesAndCount).
    QString pagesAndCount(const QString &condition);
    SqlFragmentTranslator translator() const;

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void ShortMessageSearchTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = TestBackend::settings(
        u"vtsms%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    const QDate today = QDate::currentDate();
    const auto at = [](QDate day) { return day.toString(u"yyyy-MM-dd"_s) + u" 09:30:00"_s; };
    const QString thisMonth = at(today);
    const QString lastYear = at(today.addYears(-1));
    const QString otherMonth = otherMonthOfTheYear();
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, u"短信帐套"_s);
    // Queued, sent and failed messages of the operator and of another, and received ones, in this month of this and
    // of last year and in another month; some without a receiver or a date.
    const QString insert
        = u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, recdate, opid, "
          "remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '1/1')"_s;
    const QVariant none;
    const QVariant self = messagesOperator;
    const QList<QVariantList> rows {
        { 1, u"13912345678"_s, u"您好，张三，明天上午九点安装空调"_s, u"张三"_s, 1, thisMonth, none, self },
        { 2, u"13812345678"_s, u"验证码4321，请勿告诉他人"_s, u"李四"_s, 0, lastYear, none, self },
        { 3, u"15900001111"_s, u"100%满意_回访"_s, u"O'Neil"_s, 2, otherMonth, none, self },
        { 4, u"13912345678"_s, u"收到，谢谢"_s, u"张三"_s, 3, thisMonth, thisMonth, none },
        { 5, u"021-5555"_s, u"It's OK [1]"_s, u"王_五"_s, 3, lastYear, lastYear, none },
        { 6, u"13700000000"_s, u"上午九点可以"_s, none, 3, otherMonth, otherMonth, none },
        { 7, u"13912345678"_s, u"您好，张三"_s, u"张三"_s, 1, thisMonth, none, 21 },
        { 8, u"13600000432"_s, QString(), u"赵六"_s, 0, thisMonth, none, self },
        { 9, u"１３９００００４３２１"_s, u"ＡＢＣ码１２３４"_s, u"Ａｂｃ"_s, 1, lastYear, none, self },
        { 10, u"13500000000"_s, u"abc码1234，张"_s, u"张"_s, 3, none, thisMonth, none },
        { 11, u"13400000000"_s, u"no date"_s, u"钱七"_s, 0, none, none, self },
    };
    for (const QVariantList &row : rows)
        m_db.exec(insert, row);
    transaction.commit();
    if (m_db.dialect() == SqlDialect::PostgreSQL)
        m_db.exec(u"ANALYZE oa_sms"_s);
}

void ShortMessageSearchTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

SqlFragmentTranslator ShortMessageSearchTest::translator() const
{
    // As the form asks: an administrator reads his own messages and every received one.
    return { AccountSchema::catalog(), m_db.dialect(), Caller::operatorOf(messagesOperator, true) };
}

QString ShortMessageSearchTest::pagesAndCount(const QString &condition)
{
    return keyedPagesAndCount(m_db, translator(), u"v_oa_sms a"_s, u"smsid"_s, condition);
}

void ShortMessageSearchTest::searchesFindWhatEveryRowFinds_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("folder"); // of the tree; -1 none
    QTest::addColumn<int>("found"); // by all three fields in every folder; -1 not counted

    // Each keyword by 模糊查询 in every row, with the rows it finds, and in the folders of today (where the day's
    // rows are few and the keyword's postings may be many), and by each field in the folders 收件箱, 发件箱, their
    // days and their months.
    const QList<std::pair<const char *, int>> keywords {
        { "张", 3 },
        { "张三", 2 },
        { "您好，张三", 1 },
        { "明天上午九点安装空调", 1 },
        { "上午九点", 2 },
        { "空调安装", 0 },
        { "4321", 2 },
        { "432", 3 },
        { "1234", 5 },
        { "100%", 1 },
        { "%", 10 },
        { "_", 10 },
        { "[_]", 2 },
        { "'", 2 },
        { "It's", 1 },
        { "[1]", 1 },
        { "[[]1]", 1 },
        { "1", 10 },
        { "13", 8 },
        { "139", 3 },
        { "5555", 1 },
        { "abc", 2 },
        { "ＡＢＣ", 2 },
        { "Abc码", 2 },
        { "O'N", 1 },
        { "无此短信", 0 },
    };
    for (const auto &[keyword, found] : keywords) {
        const QString text = QString::fromUtf8(keyword);
        QTest::addRow("%s: all three, every row", keyword) << smsFields << text << -1 << found;
        for (const int folder : { 1, 5 }) {
            QTest::addRow("%s: all three in folder %d", keyword, folder) << smsFields << text << folder << -1;
        }
        for (const QString &field : smsFields) {
            for (const int folder : { 0, 1, 3, 4, 5, 7 }) {
                QTest::addRow("%s: %s in folder %d", keyword, qPrintable(field), folder)
                    << QStringList { field } << text << folder << -1;
            }
        }
    }
}

void ShortMessageSearchTest::searchesFindWhatEveryRowFinds()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, keyword);
    QFETCH(int, folder);
    QFETCH(int, found);

    const QString within = folder < 0 ? QString() : u" and "_s + smsFolderCondition(folder);
    const QString searched = smsKeywordCondition(fields, keyword, false) + within;
    const QString read = smsKeywordCondition(fields, keyword, true) + within;
    const QString result = pagesAndCount(searched);
    QCOMPARE(result, pagesAndCount(read));
    if (found >= 0)
        QCOMPARE(result.section(u'\n', -1).toInt(), found);
}

void ShortMessageSearchTest::monthFoldersFindWhatEveryRowFinds_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("everyRow"); // the same folder by no index
    QTest::addColumn<QString>("found"); // its rows, newest first

    QTest::newRow("收件箱 / 本月") << 3 << u"(a.billstate=3 and Month(a.recdate)+0=Month(getdate()))"_s << u"10,5,4"_s;
    QTest::newRow("发件箱 / 本月") << 7
                                   << u"(a.opid=%1 and Month(a.createdate)+0=Month(getdate()))"_s.arg(messagesOperator)
                                   << u"9,8,2,1"_s;
}

void ShortMessageSearchTest::monthFoldersFindWhatEveryRowFinds()
{
    QFETCH(int, folder);
    QFETCH(QString, everyRow);
    QFETCH(QString, found);

    const QString condition = smsFolderCondition(folder);
    const QString result = pagesAndCount(condition);
    QCOMPARE(result, pagesAndCount(everyRow));
    QCOMPARE(result.section(u'\n', 0, 0), found);
}

void ShortMessageSearchTest::foldersAndTextsReadTheirIndexes_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("index");

    QTest::newRow("收件箱 / 本月") << smsFolderCondition(3)
                                   << u"oa_sms_billstate_recdate_month_smsid_covering_partial"_s;
    QTest::newRow("发件箱 / 本月") << smsFolderCondition(7) << u"oa_sms_opid_createdate_month_smsid"_s;
    QTest::newRow("收件箱") << smsFolderCondition(0) << u"oa_sms_billstate_recdate_month_smsid_covering_partial"_s;
    QTest::newRow("发件箱") << smsFolderCondition(4) << u"oa_sms_opid_smsid_covering"_s;
    // The texts keep their grams alone: a longer text is looked for by them too.
    QTest::newRow("text of one character") << u"a.content like '%张%'"_s << u"content_grams"_s;
    QTest::newRow("text of four characters") << u"a.content like '%上午九点%'"_s << u"content_grams"_s;
    QTest::newRow("text of four digits") << u"a.content like '%4321%'"_s << u"content_grams"_s;
}

void ShortMessageSearchTest::foldersAndTextsReadTheirIndexes()
{
    QFETCH(QString, condition);
    QFETCH(QString, index);

    // Among enough messages of other months and texts that an index serves (added once, for the tests from here
    // on); counted as the list counts its rows (a page of a few rows is read fastest along the key alone).
    if (m_db.scalar(u"SELECT count(*) FROM oa_sms"_s).toInt() < 100) {
        Transaction transaction(m_db);
        m_db.exec(u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, recdate, opid) "
                  "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5100) "
                  "SELECT i, '158' || (10000000 + i), '其他' || i, '客户' || i, CASE WHEN i % 2 = 0 THEN 3 ELSE 1 END, "
                  "?, CASE WHEN i % 2 = 0 THEN ? END, CASE WHEN i % 2 = 0 THEN NULL ELSE %1 END FROM n"_s.arg(
                      messagesOperator),
            { otherMonthOfTheYear(), otherMonthOfTheYear() });
        transaction.commit();
        // As the rows of a table written some time before: marked visible to every reader, which a count from an
        // index alone needs.
        if (m_db.dialect() == SqlDialect::PostgreSQL)
            m_db.exec(u"VACUUM ANALYZE oa_sms"_s);
    }
    const RenderedSql count = translator().count(u"v_oa_sms a"_s, condition);
    const QString plan = queryPlan(m_db, count.text, count.bindings);
    if (m_db.dialect() == SqlDialect::PostgreSQL && !index.endsWith(u"_grams"_s)) {
        // On PostgreSQL the choice among the indexes of a few thousand rows is one of costs, which its settings
        // move: a folder's rows are read through one of them, never by reading the table.
        QVERIFY2(plan.contains(u"Index"_s) && !plan.contains(u"Seq Scan on oa_sms"_s),
            qPrintable(count.text + u"\n"_s + plan));
    } else {
        QVERIFY2(plan.contains(index), qPrintable(count.text + u"\n"_s + plan));
    }
    QVERIFY2(!plan.contains(u"content_trgm"_s), qPrintable(plan));
}

void ShortMessageSearchTest::aDaysSearchProbesTheDaysRows_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<QString>("index");

    QTest::newRow("收件箱 / 今天") << 1 << u"oa_sms_billstate_recdate"_s;
    QTest::newRow("发件箱 / 今天") << 5 << u"oa_sms_opid_createdate"_s;
}

void ShortMessageSearchTest::aDaysSearchProbesTheDaysRows()
{
    QFETCH(int, folder);
    QFETCH(QString, index);

    if (m_db.dialect() != SqlDialect::SQLite)
        QSKIP("the search postings are SQLite's tables");
    // A pair that nearly every number holds: its postings gathered first would be most of the messages, where the
    // day holds a few of them, read through the folder's index and each probed.
    const QString condition = smsKeywordCondition(smsFields, u"13"_s, false) + u" and "_s + smsFolderCondition(folder);
    const RenderedSql count = translator().count(u"v_oa_sms a"_s, condition);
    const RenderedSql page = translator().page(
        u"v_oa_sms a"_s, u"*"_s, condition, u"smsid desc"_s, 30, { u"smsid"_s, false, std::nullopt });
    for (const RenderedSql &statement : { count, page }) {
        const QString plan = queryPlan(m_db, statement.text, statement.bindings);
        QVERIFY2(plan.contains(u"SEARCH oa_sms USING INDEX "_s + index) && plan.contains(u"(gram=? AND id=?)"_s),
            qPrintable(statement.text + u"\n"_s + plan));
    }
}

void ShortMessageSearchTest::anEarlierTrigramIndexOfTheTextsIsDropped()
{
    if (m_db.dialect() != SqlDialect::PostgreSQL)
        QSKIP("trigram indexes are PostgreSQL's");
    const auto trigramIndexes = [this] {
        return m_db.scalar(u"SELECT count(*) FROM pg_class WHERE relname = 'oa_sms_content_trgm'"_s).toInt();
    };
    QCOMPARE(trigramIndexes(), 0);
    // As a set made before the texts were searched by their grams alone.
    m_db.exec(u"CREATE INDEX oa_sms_content_trgm ON oa_sms USING gin (lower(normalize(content, NFKC)) gin_trgm_ops)"_s);
    QCOMPARE(trigramIndexes(), 1);
    const QStringList changes = AccountSchema::evolve(m_db, AccountSchema::declaration());
    QVERIFY2(changes.contains(u"dropped index oa_sms_content_trgm"_s), qPrintable(changes.join(u"; "_s)));
    QCOMPARE(trigramIndexes(), 0);
    QCOMPARE(pagesAndCount(smsKeywordCondition(smsFields, u"上午九点"_s, false)),
        pagesAndCount(smsKeywordCondition(smsFields, u"上午九点"_s, true)));
}

void ShortMessageSearchTest::partsQueuedAgainPostTheirOwnGrams()
{
    if (m_db.dialect() != SqlDialect::SQLite)
        QSKIP("the search postings are SQLite's tables");
    // A text sent to many numbers is written part by part, number by number: more parts than the grams of the last
    // texts kept, some of them repeated, each row's grams its own.
    Transaction transaction(m_db); // rolled back: the messages stay as they were
    m_db.exec(u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, opid, remark) "
              "WITH RECURSIVE n(i) AS (SELECT 20000 UNION ALL SELECT i + 1 FROM n WHERE i < 20149) "
              "SELECT i, '1390000' || (i / 25), '第' || (i % 25) || '段：明天上午安装' || substr('空调冰箱彩电', 1 + i "
              "% 3, 2), "
              "CASE WHEN i % 4 = 0 THEN NULL ELSE '客户' || (i / 25) END, 0, ?, (i % 25 + 1) || '/25' FROM n"_s,
        { messagesOperator });
    const DataSet rows = m_db.select(u"SELECT smsid, mobile, content, linkman FROM oa_sms WHERE smsid >= 20000"_s);
    QCOMPARE(rows.rowCount(), 150);
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int field = 0; field < smsFields.size(); ++field) {
            const QVariant text = rows.value(row, field + 1);
            QStringList expected = text.isNull() ? QStringList() : SqlFragmentFunctions::searchGrams(text.toString());
            expected.sort();
            QStringList posted;
            const DataSet grams
                = m_db.select(u"SELECT gram FROM oa_sms_%1_grams WHERE id = ? ORDER BY gram"_s.arg(smsFields.at(field)),
                    { rows.value(row, 0) });
            for (int gram = 0; gram < grams.rowCount(); ++gram)
                posted.append(grams.value(gram, 0).toString());
            posted.sort();
            QCOMPARE(posted, expected);
        }
    }
}

VELTRA_TEST_CLASS(ShortMessageSearchTest)
#include "tst_smssearches.moc"
