/*
 * Carries out one print call from stored settings to paper. runPrintCall looks up the print code
 * in the settings database, checks and reads the layout file, and only then asks the server for
 * data. The call's flags then choose the designer, the preview or the printer; the last two work
 * on the same prepared report. Refusals travel as MessageError with a text for the user, while
 * printDirect reports failure by its result and runPrintCall turns that into an exception.
 */
#include "PrintJob.h"

#include "Designer.h"
#include "MessageError.h"
#include "PreviewWindow.h"
#include "RemoteConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace Inkvell {
namespace {
const QString fileMark = u"file:"_s;

// print.db opened read-only under a connection name of its own, for the life of the object.
struct ReadOnlyDb
{
    // The random name keeps this connection apart from others in the process, since adding a
    // connection under an existing name replaces the old one.
    explicit ReadOnlyDb(const QString &path)
        : name(u"inkvell-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          db(QSqlDatabase::addDatabase(u"QSQLITE"_s, name))
    {
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    }
    ~ReadOnlyDb()
    {
        // Qt wants no handle on a connection when it is removed, so the member is emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // A copy would remove the same connection name a second time.
    ReadOnlyDb(const ReadOnlyDb &) = delete;
    ReadOnlyDb &operator=(const ReadOnlyDb &) = delete;

    // Must stay declared before db, whose initializer uses it.
    QString name;
    // Mutable because opening needs a non-const handle while the owner is held as const.
    mutable QSqlDatabase db;
};

// The query is local, so it is gone before the caller's ReadOnlyDb removes the connection. The
// code is bound as a value, not joined into the SQL.
std::optional<PrintSettings> queryPrintSettings(QSqlDatabase &db, const QString &path, int printCode)
{
    if (!db.open())
        throw MessageError(u"无法打开%1：%2"_s.arg(path, db.lastError().text()));
    QSqlQuery query(db);
    query.prepare(u"SELECT PrintFile, MydefineName, flag1, flag2, qty FROM PrintConfig WHERE RecID = ?"_s);
    query.addBindValue(printCode);
    if (!query.exec())
        throw MessageError(u"无法读取打印设置：%1"_s.arg(query.lastError().text()));
    // No row is an ordinary result here; runPrintCall makes the message out of it.
    if (!query.next())
        return std::nullopt;
    return PrintSettings { query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
        query.value(3).toInt(), query.value(4).toInt() };
}

}

std::optional<PrintSettings> readPrintSettings(const QString &folder, int printCode)
{
    const QString path = QDir(folder).filePath(u"print.db"_s);
    if (!QFileInfo(path).isFile())
        throw MessageError(u"找不到打印设置文件%1！"_s.arg(path));
    const ReadOnlyDb settings(path);
    return queryPrintSettings(settings.db, path, printCode);
}

QString layoutPath(const QString &folder, const PrintSettings &settings)
{
    // The name comes from the database, so it must be a bare file name: "a/b" or ".." would lead
    // out of Print/.
    const QString &name = settings.printFile;
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/') || name.contains(u'\\'))
        throw MessageError(u"报表文件名无效：%1"_s.arg(name));
    return QDir(folder).filePath(u"Print/"_s + name);
}

int dataSetsToFill(int qty)
{
    // A qty of 0 or less gives 1, 3 stays 3, and 9 gives 5, so the index in fetchDataSets stays
    // inside the DataSets array.
    return std::clamp(qty, 1, dataSetCount);
}

QJsonArray printRequest(const PrintSettings &settings, int index, const PrintCall &call)
{
    // The position gives each value its meaning: flag1 3, flag2 1, index 0, bill 42 and staff 7
    // give "3", "1", "0", "42", the text, "7".
    return QJsonArray { QString::number(settings.flag1), QString::number(settings.flag2), QString::number(index),
        QString::number(call.billId), call.text, QString::number(call.staffId) };
}

DataSets fetchDataSets(RemoteConnection &connection, const PrintSettings &settings, const PrintCall &call)
{
    DataSets sets;
    for (int index = 0; index < dataSetsToFill(settings.qty); ++index) {
        // The fetch takes no index, so it has to follow its own request before the next one is
        // sent. Sets past the last one asked for stay default-constructed.
        connection.call(u"PR_Print"_s, QJsonArray { printRequest(settings, index, call) });
        sets[index] = connection.fetchProvider();
    }
    return sets;
}

FixedTexts fixedTexts(const PrintSettings &settings, const Company &company)
{
    FixedTexts texts;
    texts.title = company.name + settings.title;
    texts.myinfo = u"联系电话："_s + company.phone + u"传真："_s + company.fax + u"邮编："_s + company.zip + u"地址："_s
        + company.address;
    // Makes the report builder use both texts, even where one is empty.
    texts.set = true;
    return texts;
}

void configurePrinter(QPrinter &printer, const PreparedReport &report)
{
    const Layout &layout = *report.layout;
    // "file:/tmp/a.pdf" writes to /tmp/a.pdf. A printer name unknown to this machine falls through
    // both branches and leaves the printer QPrinter chose.
    if (layout.printer.startsWith(fileMark)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(layout.printer.mid(fileMark.size()));
    } else if (!layout.printer.isEmpty() && !QPrinterInfo::printerInfo(layout.printer).isNull()) {
        printer.setPrinterName(layout.printer);
    }
    printer.setCopyCount(layout.copies);
    // Coordinates then count from the paper's edge, which the layout's millimetres rely on.
    printer.setFullPage(true);
    report.setupDevice(printer);
}

bool printDirect(const PreparedReport &report)
{
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer, report);
    return report.print(printer);
}

void runPrintCall(QWidget *parent, RemoteConnection *connection, const QString &folder, const PrintCall &call)
{
    const std::optional<PrintSettings> settings = readPrintSettings(folder, call.printCode);
    if (!settings)
        throw MessageError(u"打印设置中没有此报表（编号%1）！"_s.arg(call.printCode));
    const QString path = layoutPath(folder, *settings);
    if (!QFileInfo(path).isFile())
        throw MessageError(u"报表文件不存在或丢失！"_s);
    // Shared because the prepared report keeps the layout alive for its items.
    auto layout = std::make_shared<const Layout>(readLayout(path));
    if (!connection)
        throw MessageError(u"没有连接服务器！"_s);
    const DataSets data = fetchDataSets(*connection, *settings, call);
    if (call.design) {
        LayoutDesigner designer(path, data, parent);
        designer.exec();
        return;
    }
    const PreparedReport report
        = prepareReport(layout, data, fixedTexts(*settings, call.company), QDir(folder).filePath(u"Print"_s));
    if (call.preview) {
        // The window holds a reference to the report; exec blocks until it closes, so the local
        // report outlives it.
        PreviewWindow preview(report, parent);
        preview.exec();
    } else if (!printDirect(report)) {
        throw MessageError(u"打印失败！"_s);
    }
}

}
