// Stored pictures and shared documents through a real veltrahub process: upload, list, download, replace and
// delete; uploads and names that are refused; files that follow only what was committed; who may do what.

#include "FileData.h"
#include "FixtureStaff.h"
#include "ServerFixture.h"
#include "TestPaths.h"
#include "TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture: the plain operator holds no rights; the goods clerk's group grants 产品目录 修改 and
// everything of 共享文档; the archivist's group grants everything of 共享文档 as well.
constexpr int filePlain = 20;
constexpr int goodsClerk = 21;
constexpr int archivist = 22;

// The upload limit the fixture's server runs with.
constexpr int maxFileBytes = 4096;

const QString folderRefusal = u"文件名称不能包含文件夹或盘符！"_s;
const QString pictureFailure = u"更新图片失败！"_s;

QByteArray testPicture(const QString &name)
{
    QFile file(TestPaths::testData(QStringLiteral("pictures/")) + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("test picture %s missing", qPrintable(name));
    return file.readAll();
}

QJsonArray inData(const QStringList &elements)
{
    return QJsonArray::fromStringList(elements);
}

QStringList plus(QStringList files, const QString &file)
{
    files.append(file);
    files.sort();
    return files;
}

// The picture with its frame header (SOF0) declaring another size: what a decoder would have to fill.
QByteArray withDeclaredSize(QByteArray jpeg, quint16 width, quint16 height)
{
    const qsizetype frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
    if (frame < 0)
        qFatal("test picture without a baseline frame header");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xff);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xff);
    return jpeg;
}

QString noRightIn(const QString &place)
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->"_s + place;
}
}

class StoredFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void pictureLifecycle_data();
    void pictureLifecycle();
    void refusedUploadsChangeNothing_data();
    void refusedUploadsChangeNothing();
    void namesWithFoldersAreRefused_data();
    void namesWithFoldersAreRefused();
    void failedCommitLeavesTheFormerFiles();
    void deleteAllOfOneOwner();
    void deletedWorkOrderTakesItsPictures_data();
    void deletedWorkOrderTakesItsPictures();
    void pictureRights_data();
    void pictureRights();
    void operatorIsTheSessions();
    void download_data();
    void download();
    void pictureDownloadFollowsItsOwnersRights_data();
    void pictureDownloadFollowsItsOwnersRights();
    void sharedDocumentLifecycle();
    void sharedDocumentRefusals_data();
    void sharedDocumentRefusals();
    void sharedDocumentTargets_data();
    void sharedDocumentTargets();
    void longClientNames_data();
    void longClientNames();

private:
    RemoteConnection &as(int staffId);
    QStringList sndFile(int staffId, const QStringList &request, const QJsonArray &fileData);
    QStringList addPicture(int staffId, int kind, int owner, const QString &name, const QByteArray &bytes);
    QJsonValue recFile(int staffId, int kind, int id);
    QStringList shareDoc(int staffId, const QStringList &request, const QByteArray &bytes = {});
    QStringList uploadDocument(int staffId, const QString &fileName, const QString &targets, const QByteArray &bytes);
    // Every file under the home folder but the databases and the error log, hidden ones included.
    QStringList homeFiles() const;
    QByteArray fileBytes(const QString &relativePath) const;
    QString rowsText(const QString &sql);
    QString pictures();
    int logLines(int code) const;
    void setFolder(const QString &key, const QString &setting);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<Database> m_set;
    std::unique_ptr<StaffSessions> m_sessions;
};

void StoredFilesTest::initTestCase()
{
    VELTRA_START_SERVER_WITH(
        m_server, ServerProcess::defaultProgram(), (QVariantMap { { u"MaxFileBytes"_s, maxFileBytes } }));
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    Database &db = *m_set;
    StaffSessions::addStaff(db, filePlain, u"普通员工"_s);
    StaffSessions::addStaff(db, goodsClerk, u"产品文员"_s);
    StaffSessions::addStaff(db, archivist, u"档案员"_s);
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    const QStringList documents = { u"2101103"_s, u"2101104"_s, u"2101105"_s, u"2101109"_s };
    const std::map<int, QStringList> groups
        = { { goodsClerk, QStringList { u"0100804"_s } + documents }, { archivist, documents } };
    int detail = 300;
    for (const auto &[staffId, codes] : groups) {
        db.exec(u"INSERT INTO xt_authority (authorityid, name, sysflag) VALUES (?, ?, 0)"_s,
            { staffId, u"组%1"_s.arg(staffId) });
        for (const QString &code : codes) {
            db.exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
                { detail++, staffId, code });
        }
        db.exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
            { staffId, staffId, staffId });
    }
}

void StoredFilesTest::cleanupTestCase()
{
    m_sessions.reset();
    m_set.reset();
    m_server.reset();
}

RemoteConnection &StoredFilesTest::as(int staffId)
{
    return m_sessions->as(staffId);
}

QStringList StoredFilesTest::sndFile(int staffId, const QStringList &request, const QJsonArray &fileData)
{
    return as(staffId).callArray(u"AA_SndFile"_s, { inData(request), fileData });
}

QStringList StoredFilesTest::addPicture(int staffId, int kind, int owner, const QString &name, const QByteArray &bytes)
{
    return sndFile(staffId,
        { QString::number(kind), u"0"_s, QString::number(owner), u"0"_s, name, QString::number(staffId) },
        FileData::toJson(bytes));
}

QJsonValue StoredFilesTest::recFile(int staffId, int kind, int id)
{
    return as(staffId).call(u"AA_RecFile"_s, { QJsonValue(inData({ QString::number(kind), QString::number(id) })) });
}

QStringList StoredFilesTest::shareDoc(int staffId, const QStringList &request, const QByteArray &bytes)
{
    return as(staffId).callArray(u"OA_ShareDoc"_s, { inData(request), FileData::toJson(bytes) });
}

QStringList StoredFilesTest::uploadDocument(
    int staffId, const QString &fileName, const QString &targets, const QByteArray &bytes)
{
    return shareDoc(staffId,
        { u"0"_s, u"opid,opdate,filename,filetype,filesize,sharename,shareuser,remark"_s,
            u"%1,'2024-05-01 10:00:00','%2','.DOC','0K','月报','%3','备注'"_s.arg(staffId).arg(fileName, targets),
            fileName, u"0"_s },
        bytes);
}

QStringList StoredFilesTest::homeFiles() const
{
    QStringList files;
    const QDir home(m_server->home());
    QDirIterator it(home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = home.relativeFilePath(it.next());
        if (!path.startsWith(u"Data/"_s) && !path.startsWith(u"ErrorLog/"_s) && !path.contains(u".db"_s))
            files.append(path);
    }
    files.sort();
    return files;
}

QByteArray StoredFilesTest::fileBytes(const QString &relativePath) const
{
    QFile file(QDir(m_server->home()).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The rows of a query, as text: equal texts mean no row changed.
QString StoredFilesTest::rowsText(const QString &sql)
{
    const DataSet rows = m_set->select(sql);
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList fields;
        for (const QVariant &value : rows.row(i))
            fields.append(value.toString());
        lines.append(fields.join(u','));
    }
    return lines.join(u'\n');
}

QString StoredFilesTest::pictures()
{
    return rowsText(u"SELECT picid, filename, repairid, installid, goodsid, staffid FROM pi_pic ORDER BY picid"_s);
}

int StoredFilesTest::logLines(int code) const
{
    const QString prefix = u"错误代码：%1\t"_s.arg(code);
    int count = 0;
    for (const QString &line : m_server->errorLogLines())
        count += line.startsWith(prefix) ? 1 : 0;
    return count;
}

void StoredFilesTest::setFolder(const QString &key, const QString &setting)
{
    m_set->exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = ?"_s, { setting, key });
}

void StoredFilesTest::pictureLifecycle_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("owner");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");

    QTest::newRow("goods picture in the default folder") << 2 << 17 << ""
                                                         << "MyFile";
    QTest::newRow("repair picture in a folder written with backslashes") << 0 << 5 << "pics\\repair\\"
                                                                         << "pics/repair";
    QTest::newRow("staff picture in a folder without a separator at its end") << 3 << 9 << "staffpics"
                                                                              << "staffpics";
    QTest::newRow("installation picture in an absolute folder") << 1 << 4 << "<home>/absolute/install"
                                                                << "absolute/install";
}

void StoredFilesTest::pictureLifecycle()
{
    QFETCH(int, kind);
    QFETCH(int, owner);
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    const QString keys[] = { u"repairpic"_s, u"installpic"_s, u"goodspic"_s, u"staffpic"_s };
    const QString ownerColumns[] = { u"repairid"_s, u"installid"_s, u"goodsid"_s, u"staffid"_s };
    setFolder(keys[kind], QString(setting).replace(u"<home>"_s, m_server->home()));
    const QByteArray red = testPicture(u"red.jpg"_s);
    const QByteArray stripes = testPicture(u"stripes.jpg"_s);
    const QStringList before = homeFiles();

    // Added under a name the server makes: kind, owner, id and the client's name without its blanks.
    const QStringList added = addPicture(administrator, kind, owner, u"正面 照片.jpg"_s, red);
    QCOMPARE(added.value(0), QString());
    const int id = added.value(1).toInt();
    QVERIFY(id > 0);
    const QString first = u"%1_%2_%3_正面_照片.jpg"_s.arg(kind).arg(owner).arg(id);
    QCOMPARE(homeFiles(), plus(before, folder + u'/' + first));
    QCOMPARE(fileBytes(folder + u'/' + first), red);

    const DataSet listed = as(administrator)
                               .callDataSet(u"AA_GetDataSet"_s,
                                   { QJsonValue(inData({ u"0"_s, u"pi_pic"_s, u"*"_s, u"picid asc"_s, u"1"_s,
                                       u"%1=%2"_s.arg(ownerColumns[kind]).arg(owner) })) });
    QCOMPARE(listed.rowCount(), 1);
    QCOMPARE(listed.value(0, u"picid"_s).toInt(), id);
    QCOMPARE(listed.value(0, u"filename"_s).toString(), first);
    QCOMPARE(recFile(administrator, kind, id).toArray(), FileData::toJson(red));

    // Replaced by a file of another name: the row follows the new name and the former file goes.
    const QStringList request = { QString::number(kind), u"1"_s, QString::number(owner), QString::number(id),
        u"side.jpg"_s, QString::number(administrator) };
    QCOMPARE(
        sndFile(administrator, request, FileData::toJson(stripes)), (QStringList { QString(), QString::number(id) }));
    const QString second = u"%1_%2_%3_side.jpg"_s.arg(kind).arg(owner).arg(id);
    QCOMPARE(homeFiles(), plus(before, folder + u'/' + second));
    QCOMPARE(m_set->scalar(u"SELECT filename FROM pi_pic WHERE picid = ?"_s, { id }).toString(), second);
    QCOMPARE(recFile(administrator, kind, id).toArray(), FileData::toJson(stripes));

    // Replaced by a file of the same name: the new content takes the former one's place.
    QCOMPARE(sndFile(administrator, request, FileData::toJson(red)), (QStringList { QString(), QString::number(id) }));
    QCOMPARE(homeFiles(), plus(before, folder + u'/' + second));
    QCOMPARE(recFile(administrator, kind, id).toArray(), FileData::toJson(red));

    QCOMPARE(sndFile(administrator,
                 { QString::number(kind), u"2"_s, QString::number(owner), QString::number(id), QString(),
                     QString::number(administrator) },
                 QJsonArray()),
        (QStringList { QString(), QString::number(id) }));
    QCOMPARE(homeFiles(), before);
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM pi_pic WHERE picid = ?"_s, { id }).toInt(), 0);
    QCOMPARE(recFile(administrator, kind, id).toArray(), QJsonArray());
    setFolder(keys[kind], QString());
}

void StoredFilesTest::refusedUploadsChangeNothing_data()
{
    QTest::addColumn<QJsonArray>("fileData");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("logged");

    const QString notJpeg = u"图片不是有效的 JPEG 文件！"_s;
    const QByteArray red = testPicture(u"red.jpg"_s);
    QTest::newRow("text") << FileData::toJson("this is no picture at all") << notJpeg << false;
    QTest::newRow("PNG picture") << FileData::toJson(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")) << notJpeg
                                 << false;
    QTest::newRow("start of a JPEG only") << FileData::toJson(red.left(20)) << notJpeg << false;
    QTest::newRow("picture declaring 65500 x 65500 pixels")
        << FileData::toJson(withDeclaredSize(red, 65500, 65500))
        << u"图片尺寸 65500×65500 过大，长和宽都不能超过 10000 像素！"_s << false;
    QTest::newRow("picture declaring one pixel too wide")
        << FileData::toJson(withDeclaredSize(red, 10001, 16))
        << u"图片尺寸 10001×16 过大，长和宽都不能超过 10000 像素！"_s << false;
    QTest::newRow("empty file") << QJsonArray() << notJpeg << false;
    QTest::newRow("one byte over the limit")
        << FileData::toJson(QByteArray(maxFileBytes + 1, 'x')) << u"文件太大，不能超过4 KiB！"_s << false;
    QTest::newRow("text that is not base64") << QJsonArray { u"%%% no base64 %%%"_s } << pictureFailure << true;
    QTest::newRow("bytes as numbers") << QJsonArray { 255, 216, 255 } << pictureFailure << true;
    QTest::newRow("two texts") << QJsonArray { u"/9j/"_s, u"/9j/"_s } << pictureFailure << true;
}

void StoredFilesTest::refusedUploadsChangeNothing()
{
    QFETCH(QJsonArray, fileData);
    QFETCH(QString, message);
    QFETCH(bool, logged);

    const QByteArray red = testPicture(u"red.jpg"_s);
    const QStringList kept = addPicture(administrator, 2, 40, u"kept.jpg"_s, red);
    QCOMPARE(kept.value(0), QString());
    const QString rows = pictures();
    const QStringList files = homeFiles();
    const int logs = logLines(10022);

    for (const QString &operation : { u"0"_s, u"1"_s }) {
        const QStringList reply = sndFile(administrator,
            { u"2"_s, operation, u"40"_s, operation == u"0"_s ? u"0"_s : kept.value(1), u"new.jpg"_s, u"1"_s },
            fileData);
        QCOMPARE(reply, (QStringList { message, u"0"_s }));
    }
    QCOMPARE(pictures(), rows);
    QCOMPARE(homeFiles(), files);
    QCOMPARE(recFile(administrator, 2, kept.value(1).toInt()).toArray(), FileData::toJson(red));
    QCOMPARE(logLines(10022), logs + (logged ? 2 : 0));
    sndFile(administrator, { u"2"_s, u"3"_s, u"40"_s, kept.value(1), QString(), u"1"_s }, QJsonArray());
}

void StoredFilesTest::namesWithFoldersAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("escape"); // where the name leads from MyFile, when out of the home folder

    QTest::newRow("parent folders") << "../../etc/x"
                                    << "../../etc/x";
    QTest::newRow("parent folders with backslashes") << "..\\..\\x.jpg"
                                                     << "../../x.jpg";
    QTest::newRow("absolute path") << "/etc/veltra-x"
                                   << "/etc/veltra-x";
    QTest::newRow("sub-folder") << "sub/x.jpg"
                                << "";
    QTest::newRow("drive") << "C:x.jpg"
                           << "";
    QTest::newRow("parent folder alone") << ".."
                                         << "";
}

void StoredFilesTest::namesWithFoldersAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, escape);

    const QByteArray red = testPicture(u"red.jpg"_s);
    const QStringList kept = addPicture(administrator, 2, 41, u"kept.jpg"_s, red);
    const QString rows = pictures();
    const QStringList files = homeFiles();
    const QDir myFile(QDir(m_server->home()).filePath(u"MyFile"_s));

    QCOMPARE(addPicture(administrator, 2, 41, name, red), (QStringList { folderRefusal, u"0"_s }));
    QCOMPARE(sndFile(administrator, { u"2"_s, u"1"_s, u"41"_s, kept.value(1), name, u"1"_s }, FileData::toJson(red)),
        (QStringList { folderRefusal, u"0"_s }));
    QCOMPARE(pictures(), rows);
    QCOMPARE(homeFiles(), files);
    if (!escape.isEmpty())
        QVERIFY(!QFileInfo::exists(QDir::cleanPath(myFile.filePath(escape))));
    sndFile(administrator, { u"2"_s, u"3"_s, u"41"_s, kept.value(1), QString(), u"1"_s }, QJsonArray());
}

void StoredFilesTest::failedCommitLeavesTheFormerFiles()
{
    // Rows whose stored name holds "commitfails" make the commit fail: a deferred foreign key that only the
    // commit checks.
    Database &db = *m_set;
    db.exec(u"CREATE TABLE tt_commitguard_parent (id INTEGER PRIMARY KEY)"_s);
    db.exec(u"CREATE TABLE tt_commitguard (parentid INTEGER REFERENCES tt_commitguard_parent (id) "
            "DEFERRABLE INITIALLY DEFERRED)"_s);
    if (db.dialect() == SqlDialect::PostgreSQL) {
        db.exec(u"CREATE FUNCTION tt_commitguard() RETURNS trigger AS $$ BEGIN IF NEW.filename LIKE '%commitfails%' "
                "THEN INSERT INTO tt_commitguard VALUES (1); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        db.exec(u"CREATE TRIGGER tt_commitguard AFTER INSERT OR UPDATE ON pi_pic FOR EACH ROW "
                "EXECUTE FUNCTION tt_commitguard()"_s);
    } else {
        for (const QString &event : { u"INSERT"_s, u"UPDATE"_s }) {
            db.exec(u"CREATE TRIGGER tt_commitguard_%1 AFTER %1 ON pi_pic WHEN NEW.filename LIKE '%commitfails%' "
                    "BEGIN INSERT INTO tt_commitguard VALUES (1); END"_s.arg(event));
        }
    }
    const auto dropGuard = qScopeGuard([&db] {
        if (db.dialect() == SqlDialect::PostgreSQL) {
            db.exec(u"DROP TRIGGER tt_commitguard ON pi_pic"_s);
            db.exec(u"DROP FUNCTION tt_commitguard()"_s);
        } else {
            db.exec(u"DROP TRIGGER tt_commitguard_INSERT"_s);
            db.exec(u"DROP TRIGGER tt_commitguard_UPDATE"_s);
        }
        db.exec(u"DROP TABLE tt_commitguard"_s);
        db.exec(u"DROP TABLE tt_commitguard_parent"_s);
    });

    const QByteArray red = testPicture(u"red.jpg"_s);
    const QByteArray stripes = testPicture(u"stripes.jpg"_s);
    const QStringList kept = addPicture(administrator, 3, 42, u"kept.jpg"_s, red);
    QCOMPARE(kept.value(0), QString());
    const QString rows = pictures();
    const QStringList files = homeFiles();
    const int logs = logLines(10022);

    // A new picture whose commit fails leaves neither a row nor a file.
    QCOMPARE(addPicture(administrator, 3, 42, u"commitfails.jpg"_s, stripes), (QStringList { pictureFailure, u"0"_s }));
    // A replacement whose commit fails leaves the former picture as it was.
    QCOMPARE(sndFile(administrator, { u"3"_s, u"1"_s, u"42"_s, kept.value(1), u"commitfails.jpg"_s, u"1"_s },
                 FileData::toJson(stripes)),
        (QStringList { pictureFailure, u"0"_s }));
    QCOMPARE(pictures(), rows);
    QCOMPARE(homeFiles(), files);
    QCOMPARE(recFile(administrator, 3, kept.value(1).toInt()).toArray(), FileData::toJson(red));
    QCOMPARE(logLines(10022), logs + 2);
    sndFile(administrator, { u"3"_s, u"3"_s, u"42"_s, kept.value(1), QString(), u"1"_s }, QJsonArray());
}

void StoredFilesTest::deleteAllOfOneOwner()
{
    const QByteArray red = testPicture(u"red.jpg"_s);
    const QStringList files = homeFiles();
    QList<int> ids;
    for (const QString &name : { u"a.jpg"_s, u"b.jpg"_s, u"c.jpg"_s }) {
        const QStringList reply = addPicture(administrator, 3, 50, name, red);
        QCOMPARE(reply.value(0), QString());
        ids.append(reply.value(1).toInt());
    }
    const QStringList other = addPicture(administrator, 3, 51, u"a.jpg"_s, red);
    const QString otherFile = u"MyFile/3_51_%1_a.jpg"_s.arg(other.value(1));
    // A file already gone is no obstacle.
    QVERIFY(QFile::remove(QDir(m_server->home()).filePath(u"MyFile/3_50_%1_b.jpg"_s.arg(ids.at(1)))));

    QCOMPARE(sndFile(administrator, { u"3"_s, u"3"_s, u"50"_s, QString::number(ids.at(0)), QString(), u"1"_s },
                 QJsonArray()),
        (QStringList { QString(), QString::number(ids.at(0)) }));
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM pi_pic WHERE staffid = 50"_s).toInt(), 0);
    QCOMPARE(homeFiles(), plus(files, otherFile));
    QCOMPARE(fileBytes(otherFile), red);

    // Shared documents belong to no owner: there is nothing to delete them all of.
    const int logs = logLines(10022);
    QCOMPARE(sndFile(administrator, { u"4"_s, u"3"_s, u"51"_s, u"0"_s, QString(), u"1"_s }, QJsonArray()),
        (QStringList { pictureFailure, u"0"_s }));
    QCOMPARE(logLines(10022), logs + 1);
    sndFile(administrator, { u"3"_s, u"3"_s, u"51"_s, other.value(1), QString(), u"1"_s }, QJsonArray());
}

void StoredFilesTest::deletedWorkOrderTakesItsPictures_data()
{
    QTest::addColumn<int>("kind"); // of the work order: 0 installation, 1 repair
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reply");
    QTest::newRow("repair in dispatch") << 1 << 0 << QString();
    QTest::newRow("installation in dispatch") << 0 << 0 << QString();
    QTest::newRow("repair in settlement, refused") << 1 << 1 << u"单据状态不符，不能执行此操作！"_s;
}

void StoredFilesTest::deletedWorkOrderTakesItsPictures()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    QFETCH(QString, reply);
    const QString table = kind == 0 ? u"is_install"_s : u"rp_repair"_s;
    const QString key = kind == 0 ? u"installid"_s : u"repairid"_s;
    const int billId = 70 + state;
    m_set->exec(u"INSERT INTO %1 (%2, billcode, billstate) VALUES (?, ?, ?)"_s.arg(table, key),
        { billId, u"GD-%1"_s.arg(billId), state });
    const int pictureKind = kind == 0 ? 1 : 0;
    const QStringList before = homeFiles();
    const QByteArray red = testPicture(u"red.jpg"_s);
    for (const QString &name : { u"front.jpg"_s, u"back.jpg"_s })
        QCOMPARE(addPicture(administrator, pictureKind, billId, name, red).value(0), QString());
    // A picture of another bill stays.
    QCOMPARE(addPicture(administrator, pictureKind, billId + 10, u"other.jpg"_s, red).value(0), QString());
    const QStringList others = homeFiles();
    QCOMPARE(others.size(), before.size() + 3);
    const QString withOther = pictures();

    const QStringList master { QString::number(kind), u"0"_s, u"13"_s, QString::number(billId), u"1"_s, u"0"_s,
        QString::number(administrator), QString(), QString() };
    const QJsonArray none;
    QCOMPARE(
        as(administrator).callArray(u"IR_EditBill"_s, { strings(master), none, none, none, none, none, none }).value(0),
        reply);
    const int rows = m_set->scalar(u"SELECT count(*) FROM pi_pic WHERE %1 = ?"_s.arg(key), { billId }).toInt();
    if (reply.isEmpty()) {
        QCOMPARE(rows, 0);
        QCOMPARE(homeFiles().size(), before.size() + 1);
    } else {
        QCOMPARE(pictures(), withOther);
        QCOMPARE(homeFiles(), others);
    }
    // The other bill's picture is untouched either way.
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM pi_pic WHERE %1 = ?"_s.arg(key), { billId + 10 }).toInt(), 1);
    sndFile(administrator,
        { QString::number(pictureKind), u"3"_s, QString::number(billId + 10), u"0"_s, QString(), u"1"_s },
        QJsonArray());
    sndFile(administrator, { QString::number(pictureKind), u"3"_s, QString::number(billId), u"0"_s, QString(), u"1"_s },
        QJsonArray());
    m_set->exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(table, key), { billId });
}

void StoredFilesTest::pictureRights_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("goods picture without a right")
        << filePlain << 2 << noRightIn(u"基础数据->产品目录中添加【修改】权限！"_s);
    QTest::newRow("goods picture with 产品目录 修改") << goodsClerk << 2 << QString();
    QTest::newRow("staff picture with goods rights only")
        << goodsClerk << 3 << noRightIn(u"基础数据->员工目录中添加【新增】权限！"_s);
    QTest::newRow("repair picture without a right") << filePlain << 0 << noRightIn(u"维修调度中添加【图片管理】权限！"_s);
    QTest::newRow("installation picture without a right")
        << filePlain << 1 << noRightIn(u"安装调度中添加【图片管理】权限！"_s);
    QTest::newRow("administrator") << administrator << 1 << QString();
}

void StoredFilesTest::pictureRights()
{
    QFETCH(int, staffId);
    QFETCH(int, kind);
    QFETCH(QString, refusal);

    const QByteArray red = testPicture(u"red.jpg"_s);
    const QStringList kept = addPicture(administrator, kind, 60, u"kept.jpg"_s, red);
    const QString rows = pictures();
    const QStringList files = homeFiles();
    const QString owner = u"60"_s;
    const QString self = QString::number(staffId);
    const QString k = QString::number(kind);

    const QList<QPair<QStringList, QByteArray>> requests = {
        { { k, u"0"_s, owner, u"0"_s, u"new.jpg"_s, self }, red },
        { { k, u"1"_s, owner, kept.value(1), u"new.jpg"_s, self }, red },
        { { k, u"2"_s, owner, kept.value(1), QString(), self }, {} },
        { { k, u"3"_s, owner, kept.value(1), QString(), self }, {} },
    };
    for (const auto &[request, bytes] : requests) {
        if (!refusal.isEmpty())
            QCOMPARE(sndFile(staffId, request, FileData::toJson(bytes)), (QStringList { refusal, u"0"_s }));
    }
    if (!refusal.isEmpty()) {
        QCOMPARE(pictures(), rows);
        QCOMPARE(homeFiles(), files);
        sndFile(administrator, { k, u"3"_s, owner, kept.value(1), QString(), u"1"_s }, QJsonArray());
        return;
    }
    for (const auto &[request, bytes] : requests) {
        const QStringList reply = sndFile(staffId, request, FileData::toJson(bytes));
        QCOMPARE(reply.value(0), QString());
    }
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM pi_pic WHERE picid = ?"_s, { kept.value(1) }).toInt(), 0);
}

void StoredFilesTest::operatorIsTheSessions()
{
    const QString rows = pictures();
    const QStringList files = homeFiles();
    try {
        sndFile(goodsClerk, { u"2"_s, u"0"_s, u"70"_s, u"0"_s, u"a.jpg"_s, QString::number(administrator) },
            FileData::toJson(testPicture(u"red.jpg"_s)));
        QFAIL("a request naming another operator was served");
    } catch (const RemoteError &e) {
        QCOMPARE(e.message(), u"操作员与本会话登录的用户不符"_s);
    }
    QCOMPARE(pictures(), rows);
    QCOMPARE(homeFiles(), files);
}

void StoredFilesTest::download_data()
{
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("logged");

    QTest::newRow("row without a file") << "2_80_1_gone.jpg" << QByteArray() << 2 << false;
    QTest::newRow("file of no bytes") << "2_80_1_empty.jpg" << QByteArray("") << 2 << false;
    QTest::newRow("kind that does not exist") << "2_80_1_a.jpg" << QByteArray("x") << 5 << true;
    QTest::newRow("name leading out of the folder") << "../secret.jpg" << QByteArray() << 2 << true;
    QTest::newRow("absolute name") << "<home>/secret.jpg" << QByteArray() << 2 << true;
    QTest::newRow("link out of the folder") << "link.jpg" << QByteArray() << 2 << true;
}

void StoredFilesTest::download()
{
    QFETCH(QString, storedName);
    QFETCH(QByteArray, content);
    QFETCH(int, kind);
    QFETCH(bool, logged);

    const QDir home(m_server->home());
    const QDir myFile(home.filePath(u"MyFile"_s));
    QVERIFY(myFile.mkpath(u"."_s));
    QFile secret(home.filePath(u"secret.jpg"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write(testPicture(u"red.jpg"_s));
    secret.close();
    const QString name = QString(storedName).replace(u"<home>"_s, home.path());
    if (name == u"link.jpg"_s)
        QVERIFY(QFile::link(secret.fileName(), myFile.filePath(name)));
    if (!content.isNull()) {
        QFile file(myFile.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    m_set->exec(u"INSERT INTO pi_pic (picid, filename, goodsid) VALUES (9000, ?, 80)"_s, { name });
    const auto cleanup = qScopeGuard([&] {
        m_set->exec(u"DELETE FROM pi_pic WHERE picid = 9000"_s);
        QFile::remove(myFile.filePath(name));
        secret.remove();
    });
    const int logs = logLines(10021);

    QCOMPARE(recFile(administrator, kind, 9000).toArray(), QJsonArray());
    QCOMPARE(logLines(10021), logs + (logged ? 1 : 0));
}

void StoredFilesTest::pictureDownloadFollowsItsOwnersRights_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("answered");

    // The picture is a staff member's (kind 3): his list's picture right (0100403) shows it; goods pictures show in
    // every goods picker; a request naming another owner kind finds no picture of that kind.
    QTest::newRow("staff picture to the administrator") << administrator << 3 << true;
    QTest::newRow("staff picture to a clerk in no group") << filePlain << 3 << false;
    QTest::newRow("staff picture to a clerk with other rights") << goodsClerk << 3 << false;
    QTest::newRow("staff picture asked as a repair picture") << administrator << 0 << false;
    QTest::newRow("staff picture asked as a goods picture") << filePlain << 2 << false;
}

void StoredFilesTest::pictureDownloadFollowsItsOwnersRights()
{
    QFETCH(int, staffId);
    QFETCH(int, kind);
    QFETCH(bool, answered);

    const QByteArray red = testPicture(u"red.jpg"_s);
    const QStringList added = addPicture(administrator, 3, filePlain, u"face.jpg"_s, red);
    QCOMPARE(added.value(0), QString());
    const QJsonArray reply = recFile(staffId, kind, added.value(1).toInt()).toArray();
    QCOMPARE(reply, answered ? FileData::toJson(red) : QJsonArray());
}

void StoredFilesTest::sharedDocumentLifecycle()
{
    const char raw[] = "PK\x03\x04 a document of any kind\x00\xff";
    const QByteArray document(raw, sizeof(raw) - 1);
    const QStringList files = homeFiles();

    const QStringList created = uploadDocument(goodsClerk, u"REPORT 1.DOC"_s, QString(), document);
    QCOMPARE(created.value(0), QString());
    const int id = created.value(1).toInt();
    QVERIFY(id > 0);
    const QString stored = u"MyFile/4_%1_%2_REPORT_1.DOC"_s.arg(goodsClerk).arg(id);
    QCOMPARE(homeFiles(), plus(files, stored));
    const DataSet listed = as(goodsClerk)
                               .callDataSet(u"AA_GetDataSet"_s,
                                   { QJsonValue(inData({ u"0"_s, u"v_oa_sharedoc"_s, u"*"_s, u"sharedocid desc"_s,
                                       u"1"_s, u"sharedocid=%1"_s.arg(id) })) });
    QCOMPARE(listed.rowCount(), 1);
    QCOMPARE(listed.value(0, u"filename"_s).toString(), u"REPORT 1.DOC"_s);
    QCOMPARE(listed.value(0, u"by_op"_s).toString(), u"产品文员"_s);
    for (int staffId : { goodsClerk, archivist, administrator })
        QCOMPARE(recFile(staffId, 4, id).toArray(), FileData::toJson(document));

    // A change of the texts touches no file, whatever bytes come with it.
    QCOMPARE(shareDoc(goodsClerk,
                 { u"1"_s, QString(), u"sharename='新名称',shareuser='档案员'"_s, u"X.DOC"_s, QString::number(id) },
                 "other bytes"),
        (QStringList { QString(), QString::number(id) }));
    QCOMPARE(
        m_set->scalar(u"SELECT sharename FROM oa_sharedoc WHERE sharedocid = ?"_s, { id }).toString(), u"新名称"_s);
    QCOMPARE(fileBytes(stored), document);

    // Shared with the archivist only: he and administrators download it, the others get nothing.
    QCOMPARE(recFile(archivist, 4, id).toArray(), FileData::toJson(document));
    QCOMPARE(recFile(administrator, 4, id).toArray(), FileData::toJson(document));
    QCOMPARE(recFile(goodsClerk, 4, id).toArray(), QJsonArray());
    QCOMPARE(recFile(filePlain, 4, id).toArray(), QJsonArray());

    QCOMPARE(shareDoc(goodsClerk, { u"2"_s, QString(), QString(), u"REPORT 1.DOC"_s, QString::number(id) }),
        (QStringList { QString(), QString::number(id) }));
    QCOMPARE(m_set->scalar(u"SELECT count(*) FROM oa_sharedoc WHERE sharedocid = ?"_s, { id }).toInt(), 0);
    QCOMPARE(homeFiles(), files);
}

void StoredFilesTest::sharedDocumentRefusals_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QStringList>("request");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QString fields = u"opid,opdate,filename,filetype,filesize,sharename,shareuser,remark"_s;
    const auto values = [](int opid, const QString &fileName) {
        return u"%1,'2024-05-01 10:00:00','%2','.DOC','0K','月报','','备注'"_s.arg(opid).arg(fileName);
    };
    const QString place = u"办公OA->共享文档中添加【%1】权限！"_s;
    QTest::newRow("upload without 新增") << filePlain
                                         << QStringList { u"0"_s, fields, values(filePlain, u"A.DOC"_s), u"A.DOC"_s,
                                                u"0"_s }
                                         << QByteArray("doc") << noRightIn(place.arg(u"新增"_s));
    QTest::newRow("upload in another operator's name")
        << archivist << QStringList { u"0"_s, fields, values(goodsClerk, u"A.DOC"_s), u"A.DOC"_s, u"0"_s }
        << QByteArray("doc") << u"操作员与本会话登录的用户不符"_s;
    QTest::newRow("file name leading out of the folder")
        << archivist << QStringList { u"0"_s, fields, values(archivist, u"../../etc/x"_s), u"../../etc/x"_s, u"0"_s }
        << QByteArray("doc") << folderRefusal;
    QTest::newRow("upload over the size limit")
        << archivist << QStringList { u"0"_s, fields, values(archivist, u"A.DOC"_s), u"A.DOC"_s, u"0"_s }
        << QByteArray(maxFileBytes + 1, 'x') << u"文件太大，不能超过4 KiB！"_s;
    QTest::newRow("stored name in the field list")
        << archivist
        << QStringList { u"0"_s, fields + u",storedname"_s, values(archivist, u"A.DOC"_s) + u",'../x'"_s, u"A.DOC"_s,
               u"0"_s }
        << QByteArray("doc") << u"操作被阻止！\r\n原因：oa_sharedoc.storedname 只能由系统写入！"_s;
    QTest::newRow("change of another's document")
        << archivist << QStringList { u"1"_s, QString(), u"remark='x'"_s, u"A.DOC"_s, u"<id>"_s } << QByteArray()
        << u"该文档不是由您上传，不能修改！"_s;
    QTest::newRow("delete of another's document")
        << archivist << QStringList { u"2"_s, QString(), QString(), u"A.DOC"_s, u"<id>"_s } << QByteArray()
        << u"该文档不是由您上传，不能删除！"_s;
    QTest::newRow("delete without 删除") << filePlain << QStringList { u"2"_s, QString(), QString(), u"A.DOC"_s, u"<id>"_s }
                                         << QByteArray() << noRightIn(place.arg(u"删除"_s));
    QTest::newRow("administrator deletes another's document")
        << administrator << QStringList { u"2"_s, QString(), QString(), u"A.DOC"_s, u"<id>"_s } << QByteArray()
        << u"该文档不是由您上传，不能删除！"_s;
    QTest::newRow("owner hands his document over")
        << goodsClerk << QStringList { u"1"_s, QString(), u"opid=22"_s, u"A.DOC"_s, u"<id>"_s } << QByteArray()
        << u"操作被阻止！\r\n原因：不允许修改 oa_sharedoc 的数据！"_s;
}

void StoredFilesTest::sharedDocumentRefusals()
{
    QFETCH(int, staffId);
    QFETCH(QStringList, request);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    const QByteArray document("the goods clerk's document");
    const QStringList existing = uploadDocument(goodsClerk, u"MINE.DOC"_s, QString(), document);
    QCOMPARE(existing.value(0), QString());
    const auto state = [this] {
        return rowsText(u"SELECT sharedocid, sharename, remark, opid, filename, storedname FROM oa_sharedoc "
                        "ORDER BY sharedocid"_s);
    };
    const QString rows = state();
    const QStringList files = homeFiles();

    request.replaceInStrings(u"<id>"_s, existing.value(1));
    const QString failure = request.value(0) == u"2"_s ? u"删除失败！"_s : u"保存失败！"_s;
    const QStringList reply = shareDoc(staffId, request, bytes);
    QVERIFY2(reply.value(0).startsWith(message), qPrintable(reply.value(0)));
    QCOMPARE(reply.value(1), u"0"_s);
    QVERIFY(failure != reply.value(0));
    QCOMPARE(state(), rows);
    QCOMPARE(homeFiles(), files);
    QCOMPARE(shareDoc(goodsClerk, { u"2"_s, QString(), QString(), u"MINE.DOC"_s, existing.value(1) }),
        (QStringList { QString(), existing.value(1) }));
}

void StoredFilesTest::sharedDocumentTargets_data()
{
    QTest::addColumn<QString>("targets");
    QTest::addColumn<bool>("allowed");

    // The goods clerk is "产品文员", staff code "T21".
    QTest::newRow("for everybody") << "" << true;
    QTest::newRow("his name among the picked ones") << "档案员、产品文员" << true;
    QTest::newRow("his name typed with commas and blanks") << "档案员, 产品文员 " << true;
    QTest::newRow("his staff code") << "T21" << true;
    QTest::newRow("a longer name that holds his") << "产品文员甲" << false;
    QTest::newRow("a part of his name") << "档案员、产品" << false;
    QTest::newRow("his name inside a sentence") << "给产品文员看" << false;
}

void StoredFilesTest::sharedDocumentTargets()
{
    QFETCH(QString, targets);
    QFETCH(bool, allowed);

    const QByteArray document("shared with some");
    const QStringList uploaded = uploadDocument(archivist, u"TARGETS.DOC"_s, targets, document);
    QCOMPARE(uploaded.value(0), QString());
    const int id = uploaded.value(1).toInt();
    const auto cleanup = qScopeGuard([&] {
        shareDoc(archivist, { u"2"_s, QString(), QString(), u"TARGETS.DOC"_s, QString::number(id) });
    });
    QCOMPARE(recFile(goodsClerk, 4, id).toArray(), allowed ? FileData::toJson(document) : QJsonArray());
    // The administrator always has it.
    QCOMPARE(recFile(administrator, 4, id).toArray(), FileData::toJson(document));
}

void StoredFilesTest::longClientNames_data()
{
    QTest::addColumn<QString>("clientName");
    QTest::addColumn<QString>("storedBase");

    const QString longBase = QString(60, u'图');
    QTest::newRow("60 characters and an extension") << longBase + u".jpg"_s << QString(46, u'图') + u".jpg"_s;
    QTest::newRow("exactly 50 characters") << QString(46, u'a') + u".jpg"_s << QString(46, u'a') + u".jpg"_s;
    QTest::newRow("long name without an extension") << QString(80, u'b') << QString(50, u'b');
}

void StoredFilesTest::longClientNames()
{
    QFETCH(QString, clientName);
    QFETCH(QString, storedBase);

    const QStringList reply = addPicture(goodsClerk, 2, 61, clientName, testPicture(u"red.jpg"_s));
    QCOMPARE(reply.value(0), QString());
    const int id = reply.value(1).toInt();
    QVERIFY(id > 0);
    QCOMPARE(m_set->scalar(u"SELECT filename FROM pi_pic WHERE picid = ?"_s, { id }).toString(),
        u"2_61_%1_%2"_s.arg(id).arg(storedBase));
    QCOMPARE(
        sndFile(goodsClerk, { u"2"_s, u"3"_s, u"61"_s, u"0"_s, QString(), QString::number(goodsClerk) }, {}).value(0),
        QString());
}

VELTRA_TEST_CLASS(StoredFilesTest)
#include "tst_storedfiles.moc"
