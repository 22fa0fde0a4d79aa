// The picture manager against a real server: pictures added, listed, browsed, replaced, exported and deleted;
// files that are no JPEG picture refused before anything is sent.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/Aa_picconfig.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The owner all pictures of these tests are filed under. Both numbers show up again in the picture
// name checked below, as 2_17_ before the picture id.
constexpr int goodsKind = 2;
constexpr int goodsId = 17;

// Saves a picture of one colour as JPEG and returns its path, or an empty string when saving
// fails. The tests give pictures different sizes because the size of the shown image is how they
// tell which one is on screen.
QString writePicture(const QString &folder, const QString &name, QSize size, Qt::GlobalColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    const QString path = folder + u"/"_s + name;
    if (!image.save(path, "JPG"))
        return QString();
    return path;
}

// Writes the bytes as they are, so that a file named .jpg can hold something else. An empty array
// counts as written, since 0 bytes written equals its size; a failed open or short write gives an
// empty path.
QString pictureWriteBytes(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder + u"/"_s + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// A file that cannot be opened reads as an empty array, just like an empty file.
QByteArray pictureReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Texts of the enabled buttons in the order first, prior, next, last; expected lists must keep
// that order.
QStringList navigation(const TForm_AA_Picconfig &form)
{
    QStringList enabled;
    for (const QPushButton *button : { form.SpBtFirst, form.SpBtPrior, form.SpBtNext, form.SpBtLast }) {
        if (button->isEnabled())
            enabled << button->text();
    }
    return enabled;
}
}

class PicconfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pictureRoundTrip();
    void notJpegRefused_data();
    void notJpegRefused();

private:
    int storedPictures() const;

    // One server serves the whole class, so its rows outlive a single test and init has to clear
    // them.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    // Shared by all tests and data rows; a file written under the same name replaces the earlier
    // one.
    QTemporaryDir m_files;
};

void PicconfigTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
    ClientFixture::makeAdministrator(*m_server, 20);
}

// Runs before each test function and each data row: a fresh login, then an empty picture table.
void PicconfigTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    Database &set = m_server->sampleSet();
    set.exec(u"DELETE FROM pi_pic"_s);
}

// Counts in the server's database rather than in the form, so a picture that merely stands in the
// form's list is not counted.
int PicconfigTest::storedPictures() const
{
    Database &set = m_server->sampleSet();
    return set.select(u"SELECT picid FROM pi_pic WHERE goodsid = ?"_s, { goodsId }).rowCount();
}

void PicconfigTest::pictureRoundTrip()
{
    const QString red = writePicture(m_files.path(), u"red.jpg"_s, QSize(40, 30), Qt::red);
    const QString blue = writePicture(m_files.path(), u"blue.jpg"_s, QSize(20, 20), Qt::blue);
    QVERIFY(!red.isEmpty() && !blue.isEmpty());
    // Outlives the first form, so the message list compared at the end also shows that deleting on
    // the empty form asked nothing.
    ModalAnswers answers;
    {
        TForm_AA_Picconfig form;
        // Kind and id are set before show(), because the list is already read when show() returns.
        form.OwnerKind = goodsKind;
        form.OwnerId = goodsId;
        form.show();
        QCOMPARE(form.Panels[0]->text(), u"总张数：0"_s);
        QCOMPARE(navigation(form), QStringList());
        // Without a picture the commands on the shown picture do nothing.
        form.DeleteClick();
        form.DeleteAllClick();

        form.AddFile(red);
        QCOMPARE(form.ClientDataSet1.size(), 1);
        const int firstId = form.ClientDataSet1.first().picid;
        QVERIFY(firstId > 0);
        QCOMPARE(form.Panels[2]->text(), u"图片名称：2_17_%1_red.jpg"_s.arg(firstId));
        QCOMPARE(navigation(form), QStringList());
        // An added picture becomes the current one. It is the last of two, so only the buttons
        // leading back are enabled.
        form.AddFile(blue);
        QCOMPARE(form.Panels[0]->text(), u"总张数：2"_s);
        QCOMPARE(form.Panels[1]->text(), u"当前张：2"_s);
        QCOMPARE(navigation(form), (QStringList { u"首张"_s, u"上一张"_s }));
        QCOMPARE(form.shownImage().size(), QSize(20, 20));
    }
    QCOMPARE(storedPictures(), 2);

    // Listed and fetched from the server again: the bytes came back whole.
    TForm_AA_Picconfig form;
    form.OwnerKind = goodsKind;
    form.OwnerId = goodsId;
    form.show();
    QCOMPARE(form.ClientDataSet1.size(), 2);
    QCOMPARE(form.Panels[1]->text(), u"当前张：1"_s);
    // After opening, the caption before the name is 名称：, while after AddFile it is 图片名称：.
    QCOMPARE(form.Panels[2]->text(), u"名称："_s + form.ClientDataSet1.at(0).filename);
    QCOMPARE(form.shownImage().size(), QSize(40, 30));
    QCOMPARE(navigation(form), (QStringList { u"下一张"_s, u"尾张"_s }));
    // A name ending in .JPG still gets .jpg added, giving a.JPG.jpg, whereas c.JPEG below keeps
    // its name.
    const QString exported = m_files.filePath(u"a.JPG"_s);
    form.ExportTo(exported);
    QCOMPARE(pictureReadBytes(exported + u".jpg"_s), pictureReadBytes(red));
    form.ExportTo(m_files.filePath(u"c.JPEG"_s));
    QCOMPARE(pictureReadBytes(m_files.filePath(u"c.JPEG"_s)), pictureReadBytes(red));
    form.SpBtLast->click();
    QCOMPARE(form.shownImage().size(), QSize(20, 20));

    // The second picture replaced by the first file.
    form.ReplaceFile(red);
    QCOMPARE(form.shownImage().size(), QSize(40, 30));
    // Reading the list again proves that the replacement reached the server and was not just
    // drawn. MoveTo counts from 0, so 1 is the second picture.
    form.LoadList();
    form.MoveTo(1);
    QCOMPARE(form.ClientDataSet1.at(1).filename.endsWith(u"red.jpg"_s), true);
    QCOMPARE(form.shownImage().size(), QSize(40, 30));

    // Deleting the last picture makes the one before it current; then everything goes.
    answers.answerMessage(QMessageBox::Yes);
    form.DeleteClick();
    QCOMPARE(form.ClientDataSet1.size(), 1);
    QCOMPARE(form.Panels[0]->text(), u"总张数：1"_s);
    // Current counts from 0, the 当前张 panel from 1.
    QCOMPARE(form.Current, 0);
    QCOMPARE(storedPictures(), 1);
    // A second picture again, so that deleting all has more than one to remove.
    form.AddFile(blue);
    answers.answerMessage(QMessageBox::Yes);
    form.DeleteAllClick();
    QCOMPARE(form.Panels[0]->text(), u"总张数：0"_s);
    QCOMPARE(form.Panels[2]->text(), u"图片名称："_s);
    QVERIFY(form.shownImage().isNull());
    QCOMPARE(navigation(form), QStringList());
    QCOMPARE(storedPictures(), 0);
    QCOMPARE(answers.messages(), (QStringList { u"是否确定删除图片？"_s, u"是否确定全部删除图片？"_s }));
    QVERIFY(answers.unexpected().isEmpty());
}

void PicconfigTest::notJpegRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString source = writePicture(m_files.path(), u"source.jpg"_s, QSize(64, 64), Qt::green);
    const QByteArray jpeg = pictureReadBytes(source);
    QTest::newRow("text") << QByteArray("not a picture");
    QTest::newRow("empty") << QByteArray();
    // Half a file keeps a proper JPEG beginning, so a check of the first bytes alone would let it
    // through.
    QTest::newRow("cut short") << jpeg.left(jpeg.size() / 2);
    // Just the two bytes every JPEG starts with.
    QTest::newRow("header only") << jpeg.left(2);
}

void PicconfigTest::notJpegRefused()
{
    QFETCH(QByteArray, bytes);
    // The name ends in .jpg, so the refusal has to rest on the content.
    const QString bad = pictureWriteBytes(m_files.path(), u"bad.jpg"_s, bytes);
    const QString good = writePicture(m_files.path(), u"good.jpg"_s, QSize(10, 10), Qt::red);
    TForm_AA_Picconfig form;
    form.OwnerKind = goodsKind;
    form.OwnerId = goodsId;
    form.show();
    ModalAnswers answers;
    // The answer is queued before the call because the message box opens inside AddFile.
    answers.answerMessage();
    form.AddFile(bad);
    QCOMPARE(form.ClientDataSet1.size(), 0);
    QCOMPARE(storedPictures(), 0);
    form.AddFile(good);
    answers.answerMessage();
    // The good picture is current now. Replacing has a message of its own, and the list read again
    // below must still hold the good picture.
    form.ReplaceFile(bad);
    QCOMPARE(
        answers.messages(), (QStringList { u"新增的图片有误，请重新导入！"_s, u"修改的图片有误，请重新导入！"_s }));
    form.LoadList();
    QCOMPARE(form.ClientDataSet1.size(), 1);
    QCOMPARE(form.ClientDataSet1.first().filename.endsWith(u"good.jpg"_s), true);
    QCOMPARE(form.shownImage().size(), QSize(10, 10));
}

VELTRA_TEST_CLASS(PicconfigTest)
#include "tst_picconfig.moc"
