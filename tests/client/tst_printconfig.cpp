// The print template settings on a client folder of its own: the listed layouts, the custom title, the designer
// call, and the restore of a shipped template, which replaces the template in use whole or not at all.

#include "ClientFixture.h"
#include "TestRegistry.h"
#include "core/LocalFiles.h"
#include "core/SharedFunctions.h"
#include "kit/ListView.h"
#include "shell/Pr_printconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The marker tells a file that cannot be opened from an empty one. A folder of that name gives the
// marker too, which the folder.fr3 case relies on.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Makes the parent folders first, since init has just removed Print and Print_bak. A failed check
// in here leaves this helper alone; the calling function runs on, with the test already marked as
// failed.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Runs one statement on the client's print database over a connection of its own and returns the
// first column of the first row. A statement without rows, or one that fails with a warning, gives
// an invalid QVariant. It serves for writing as well as reading.
QVariant printDb(const QString &sql, const QVariantList &bindings = {})
{
    QVariant result;
    {
        // The connection and the query live in an inner block because both must be gone before
        // removeDatabase; Qt warns about a connection still in use otherwise. The result is
        // therefore declared outside the block.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"printdb-test"_s);
        db.setDatabaseName(LocalFiles::printDbPath());
        db.open();
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant &value : bindings)
            query.addBindValue(value);
        if (!query.exec())
            qWarning() << query.lastError().text();
        if (query.next())
            result = query.value(0);
    }
    QSqlDatabase::removeDatabase(u"printdb-test"_s);
    return result;
}

// Finds the first row whose third column equals the file name, or -1. An empty name finds the
// layout without a file.
int rowOfFile(const TForm_PR_PrintConfig &form, const QString &file)
{
    for (int r = 0; r < form.DBGridEh6->count(); ++r) {
        if (form.DBGridEh6->text(r, 2) == file)
            return r;
    }
    return -1;
}
}

class PrintConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listedLayouts();
    void restoreTemplate_data();
    void restoreTemplate();
    void restoreReplacesTheFileWhole();
    void customTitle();
    void designRefusals();
    void emptyListDoesNothing();
    void shippedStockLayoutsAskForTheirBill_data();
    void shippedStockLayoutsAskForTheirBill();

private:
    // Path of a name below the client's home, where Print, Print_bak and outside.fr3 lie side by
    // side.
    QString folder(const QString &name) const { return QDir(m_client.home()).filePath(name); }
    ClientFixture m_client;
};

// Needs no server. Templates and rows are built anew before each test and each data row, because
// the tests restore, delete and rename them. The PrintConfig table itself has to exist after the
// reset, as it is just emptied here.
void PrintConfigTest::init()
{
    m_client.reset(nullptr);
    QDir(folder(u"Print"_s)).removeRecursively();
    QDir(folder(u"Print_bak"_s)).removeRecursively();
    printDb(u"DELETE FROM PrintConfig"_s);
    // Print code, shipped name, custom title, file and use flag. Code 3 stands before 1 so that a
    // list in order of insertion would fail, and code 2 has use flag 1 so that it must not be
    // listed.
    const QList<QVariantList> rows {
        { 3, u"销售单"_s, u"我的销售单"_s, u"sale.fr3"_s, 0 },
        { 1, u"采购单"_s, QString(), u"purchase.fr3"_s, 0 },
        { 2, u"停用单"_s, QString(), u"old.fr3"_s, 1 },
        { 4, u"维修单"_s, QString(), u"repair.fr3"_s, 0 },
        { 5, u"无文件"_s, QString(), QString(), 0 },
        { 6, u"外面的"_s, QString(), u"../outside.fr3"_s, 0 },
        { 7, u"目录"_s, QString(), u"folder.fr3"_s, 0 },
    };
    for (const QVariantList &row : rows) {
        printDb(u"INSERT INTO PrintConfig (RecID, DefaultName, MydefineName, PrintFile, flag1, flag2, qty, useflag) "
                "VALUES (?, ?, ?, ?, 1, 1, 1, ?)"_s,
            row);
    }
    // The texts in use and shipped differ, so the content alone tells whether a restore took
    // place.
    write(folder(u"Print/sale.fr3"_s), "sale in use");
    write(folder(u"Print_bak/sale.fr3"_s), "sale shipped");
    write(folder(u"Print/purchase.fr3"_s), "purchase in use");
    write(folder(u"Print_bak/purchase.fr3"_s), "purchase shipped");
    write(folder(u"Print/repair.fr3"_s), "repair in use"); // no shipped copy
    // Lies beside Print, exactly where ../outside.fr3 leads from inside that folder.
    write(folder(u"outside.fr3"_s), "outside");
    write(folder(u"Print_bak/folder.fr3"_s), "folder shipped");
    // A folder with something in it stands where the template should be, so no file can be renamed
    // over it and the restore has to fail although a shipped copy exists.
    QDir().mkpath(folder(u"Print/folder.fr3/kept"_s));
}

void PrintConfigTest::listedLayouts()
{
    TForm_PR_PrintConfig form;
    form.show();
    QCOMPARE(form.windowTitle(), u"报表配置"_s);
    QStringList shown;
    // Shipped name, custom title and file joined by bars; a layout without a custom title shows
    // two bars in a row.
    for (int r = 0; r < form.DBGridEh6->count(); ++r)
        shown.append(
            form.DBGridEh6->text(r, 0) + u"|"_s + form.DBGridEh6->text(r, 1) + u"|"_s + form.DBGridEh6->text(r, 2));
    // Use flag 0 only, by print code.
    QCOMPARE(shown,
        (QStringList { u"采购单||purchase.fr3"_s, u"销售单|我的销售单|sale.fr3"_s, u"维修单||repair.fr3"_s,
            u"无文件||"_s, u"外面的||../outside.fr3"_s, u"目录||folder.fr3"_s }));
}

// The file picks the row to restore, the message is the one expected, and the content is what the
// template path must hold afterwards.
void PrintConfigTest::restoreTemplate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("afterwards"); // the template in use

    QTest::newRow("shipped copy") << u"sale.fr3"_s << u"恢复成功！"_s << QByteArray("sale shipped");
    QTest::newRow("no shipped copy") << u"repair.fr3"_s << u"报表文件不存在或丢失！"_s << QByteArray("repair in use");
    QTest::newRow("no file name") << QString() << u"请选择您要恢复的报表！"_s << QByteArray();
    // A name that leads out of the folder gets the same message as a missing shipped copy, and the
    // file it points to keeps its content.
    QTest::newRow("file outside the folder")
        << u"../outside.fr3"_s << u"报表文件不存在或丢失！"_s << QByteArray("outside");
    // The expected content is the marker that contents() gives for a path it cannot open, here the
    // folder.
    QTest::newRow("template in use cannot be replaced")
        << u"folder.fr3"_s << u"恢复失败！"_s << QByteArray("(missing)");
}

void PrintConfigTest::restoreTemplate()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QByteArray, afterwards);
    TForm_PR_PrintConfig form;
    form.show();
    const int row = rowOfFile(form, file);
    // rowOfFile gives -1 for a file that is not listed; without this check the restore would run
    // on some other row or none.
    QVERIFY(row >= 0);
    form.DBGridEh6->setCurrentRow(row);
    // Taken before the restore, folders included, so that a leftover temporary file shows up as a
    // difference.
    const QStringList before = QDir(folder(u"Print"_s)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);

    ModalAnswers answers;
    answers.answerMessage();
    form.BitBtn2->click();
    QCOMPARE(answers.messages(), QStringList { message });
    // Without a file name there is no template to look at; the message and the unchanged folder
    // decide.
    if (!file.isEmpty())
        QCOMPARE(contents(TForm_PR_PrintConfig::TemplatePath(file)), afterwards);
    // No temporary file is left beside the templates, and nothing is written outside the folder.
    QCOMPARE(QDir(folder(u"Print"_s)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
    QCOMPARE(contents(folder(u"outside.fr3"_s)), QByteArray("outside"));
    // The failed restore must not have cleared the folder to make room for the file.
    QVERIFY(QFileInfo(folder(u"Print/folder.fr3/kept"_s)).isDir());
    QCOMPARE(contents(folder(u"Print/purchase.fr3"_s)), QByteArray("purchase in use"));
}

void PrintConfigTest::restoreReplacesTheFileWhole()
{
    // A reader that opened the template before the restore keeps reading the old file to its end: the shipped
    // copy arrives as a new file renamed over the old one, not as a rewrite of it in place.
    QFile reader(folder(u"Print/purchase.fr3"_s));
    // Stays open across the restore and is read afterwards.
    QVERIFY(reader.open(QIODevice::ReadOnly));
    TForm_PR_PrintConfig form;
    form.show();
    form.DBGridEh6->setCurrentRow(rowOfFile(form, u"purchase.fr3"_s));
    ModalAnswers answers;
    answers.answerMessage();
    form.RestoreClick();
    QCOMPARE(answers.messages(), QStringList { u"恢复成功！"_s });
    QCOMPARE(reader.readAll(), QByteArray("purchase in use"));
    QCOMPARE(contents(folder(u"Print/purchase.fr3"_s)), QByteArray("purchase shipped"));

    // A missing Print folder is made.
    QVERIFY(QDir(folder(u"Print"_s)).removeRecursively());
    // The form is still open on the same row, so the restore can be called again without choosing
    // the layout anew.
    answers.answerMessage();
    form.RestoreClick();
    QCOMPARE(contents(folder(u"Print/purchase.fr3"_s)), QByteArray("purchase shipped"));
}

// Four attempts on one row: the question refused, an empty title accepted, a half-written title
// cancelled, and a title accepted. The first three must leave the stored title as it was.
void PrintConfigTest::customTitle()
{
    TForm_PR_PrintConfig form;
    form.show();
    const int row = rowOfFile(form, u"sale.fr3"_s);
    form.DBGridEh6->setCurrentRow(row);
    // Reads the stored title from the database, so that a change in the grid alone is not enough.
    const auto title = [] { return printDb(u"SELECT MydefineName FROM PrintConfig WHERE RecID = 3"_s).toString(); };
    // Makes the step that fills in the title box. Text and decision are captured by value, because
    // the step runs later, when the box opens and this call is long over.
    const auto answerTitle = [](const QString &text, bool accept) {
        return [text, accept](QWidget *window) {
            auto *box = qobject_cast<QInputDialog *>(window);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), u"修改自定义标题"_s);
            QCOMPARE(box->labelText(), u"请输入自定义标题"_s);
            // The box opens empty even though the layout already has a custom title.
            QCOMPARE(box->textValue(), QString());
            box->setTextValue(text);
            accept ? box->accept() : box->reject();
        };
    };

    ModalAnswers answers;
    // After No neither the title box nor a warning may follow; just the question is recorded for
    // this attempt.
    answers.answerMessage(QMessageBox::No);
    form.TitleClick();
    answers.answerMessage(QMessageBox::Yes);
    answers.add(answerTitle(QString(), true));
    // The order of the queue is the order of the windows: question, title box, then the warning
    // about the empty title.
    answers.answerMessage();
    form.TitleClick();
    answers.answerMessage(QMessageBox::Yes);
    // Cancelling gives the same warning as an empty title, and the half-written text is dropped.
    answers.add(answerTitle(u"写了一半"_s, false));
    answers.answerMessage();
    form.TitleClick();
    QCOMPARE(title(), u"我的销售单"_s);

    // A quote in the title is text like any other.
    answers.answerMessage(QMessageBox::Yes);
    answers.add(answerTitle(u"O'Neil's 销售单'); DROP TABLE PrintConfig; --"_s, true));
    form.TitleClick();
    QCOMPARE(title(), u"O'Neil's 销售单'); DROP TABLE PrintConfig; --"_s);
    QCOMPARE(form.DBGridEh6->text(row, 1), title());
    // Seven rows were inserted. Six count by their RecID, and row 3 would be a seventh if it still
    // had its old title, so 6 means that the title changed and no row was lost.
    QCOMPARE(printDb(u"SELECT count(*) FROM PrintConfig WHERE MydefineName = '我的销售单' OR RecID <> 3"_s).toInt(), 6);
    QCOMPARE(answers.messages(),
        (QStringList { u"是否确定修改自定义标题？"_s, u"是否确定修改自定义标题？"_s, u"自定义标题不能为空！"_s,
            u"是否确定修改自定义标题？"_s, u"自定义标题不能为空！"_s, u"是否确定修改自定义标题？"_s }));
    QVERIFY(answers.unexpected().isEmpty());
}

void PrintConfigTest::designRefusals()
{
    // The name is kept outside the form, so it is set before the form is made and put back at the
    // end for the tests that follow.
    SetPrintLibraryName(u"no-such-print-library"_s);
    TForm_PR_PrintConfig form;
    form.show();
    ModalAnswers answers;
    // Each file gets one step further than the one before: no name at all, a name that leads to a
    // folder, and a real template that reaches the print library call.
    for (const QString &file : { QString(), u"folder.fr3"_s, u"sale.fr3"_s }) {
        form.DBGridEh6->setCurrentRow(rowOfFile(form, file));
        answers.answerMessage();
        form.BitBtn1->click();
    }
    // Without a file name; with a template that is no file; and a design call that finds no print library.
    QCOMPARE(answers.messages(),
        (QStringList { u"请选择您要编辑的报表！"_s, u"报表文件不存在或丢失！"_s, u"调用打印文件失败！"_s }));
    SetPrintLibraryName(u"inkvell"_s);
}

void PrintConfigTest::emptyListDoesNothing()
{
    // With every layout out of use the list is empty, though the rows and the template files are
    // still there.
    printDb(u"UPDATE PrintConfig SET useflag = 1"_s);
    TForm_PR_PrintConfig form;
    form.show();
    QCOMPARE(form.DBGridEh6->count(), 0);
    ModalAnswers answers;
    // Editing and restoring say that no template is chosen; nothing else happens.
    answers.answerMessage();
    // Two answers for three buttons: BitBtn4 must stay silent, and a message from it would appear
    // among the unexpected ones.
    answers.answerMessage();
    for (QPushButton *button : { form.BitBtn1, form.BitBtn2, form.BitBtn4 })
        button->click();
    QCOMPARE(answers.messages(), (QStringList { u"请选择您要编辑的报表！"_s, u"请选择您要恢复的报表！"_s }));
    QVERIFY(answers.unexpected().isEmpty());
    QCOMPARE(contents(folder(u"Print/sale.fr3"_s)), QByteArray("sale in use"));
}

void PrintConfigTest::shippedStockLayoutsAskForTheirBill_data()
{
    // The print module and bill kind a shipped layout asks the server's print data for.
    QTest::addColumn<int>("printCode");
    // Compared with flag2 of the layout's row; printCode is its RecID.
    QTest::addColumn<int>("kind");
    QTest::newRow("其它入库单") << 300 << 0;
    QTest::newRow("其它出库单") << 301 << 0;
    QTest::newRow("调拨单") << 302 << 1;
    QTest::newRow("盘点单") << 303 << 2;
    QTest::newRow("调价单") << 308 << 5;
    QTest::newRow("废品核销单") << 309 << 6;
    QTest::newRow("缺件申请单") << 310 << 7;
    QTest::newRow("领用单") << 311 << 8;
}

void PrintConfigTest::shippedStockLayoutsAskForTheirBill()
{
    QFETCH(int, printCode);
    QFETCH(int, kind);
    // Also where an earlier client left the row asking for another bill.
    printDb(u"DELETE FROM PrintConfig"_s);
    // The row carries a title and a file of the user's own, and flag2 is 0 whatever the layout
    // needs.
    printDb(u"INSERT INTO PrintConfig (RecID, DefaultName, MydefineName, PrintFile, flag1, flag2, qty, useflag) "
            "VALUES (?, '旧的', '我的', 'old.xml', 2, 0, 2, 0)"_s,
        { printCode });
    // Has to correct the bill kind of a row that already exists without touching its title or
    // file. For code 302 the flags go from 2/0 to 2/1; for 300 and 301 they are 2/0 already and
    // must stay so.
    LocalFiles::ensure();
    QCOMPARE(printDb(u"SELECT MydefineName || '|' || PrintFile FROM PrintConfig WHERE RecID = ?"_s, { printCode })
                 .toString(),
        u"我的|old.xml"_s);
    QCOMPARE(printDb(u"SELECT flag1 || '/' || flag2 FROM PrintConfig WHERE RecID = ?"_s, { printCode }).toString(),
        u"2/%1"_s.arg(kind));
}

VELTRA_TEST_CLASS(PrintConfigTest)
#include "tst_printconfig.moc"
