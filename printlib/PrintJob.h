#pragma once

// One call of the print library: the layout of a print code (print.db, table PrintConfig, and its file in Print/),
// its data sets from the server, then the designer, the preview or the printer.

#include "ReportEngine.h"

#include <QJsonArray>
#include <QString>

#include <optional>

class QPrinter;
class RemoteConnection;
class QWidget;

namespace Inkvell {

// The company of the session, as the report title and the contact line print it.
struct Company
{
    QString name;
    QString phone;
    QString fax;
    QString address;
    QString zip;
};

struct PrintCall
{
    Company company;
    bool preview = false;
    int staffId = 0;
    bool design = false;
    int billId = 0;
    QString text;
    int printCode = 0;
};

// One row of PrintConfig.
struct PrintSettings
{
    QString printFile;
    QString title; // MydefineName
    int flag1 = 0;
    int flag2 = 0;
    int qty = 0;
};

// The row of the print code in print.db in the folder; none when there is no such row. An unreadable file is
// refused with a message.
std::optional<PrintSettings> readPrintSettings(const QString &folder, int printCode);
// The layout file of the settings in the folder's Print/; a name with a folder in it is refused.
QString layoutPath(const QString &folder, const PrintSettings &settings);
// How many data sets a layout fills: one at least, five at most.
int dataSetsToFill(int qty);
// The request of data set `index`: module, kind, index, bill, text, operator, as texts.
QJsonArray printRequest(const PrintSettings &settings, int index, const PrintCall &call);
// Asks the server for each data set the layout fills and reads its rows through the provider, set 0 first.
DataSets fetchDataSets(RemoteConnection &connection, const PrintSettings &settings, const PrintCall &call);
// "Title": company name and layout title; "Myinfo": the contact line.
FixedTexts fixedTexts(const PrintSettings &settings, const Company &company);
// Runs the call: designer, preview or direct print. Refusals and failures are thrown as MessageError.
void runPrintCall(QWidget *parent, RemoteConnection *connection, const QString &folder, const PrintCall &call);
// The layout's printer ("file:<path>" writes a PDF file), copies and paper.
void configurePrinter(QPrinter &printer, const PreparedReport &report);
// Prints directly on the layout's printer with its copies; "file:<path>" as printer writes a PDF file.
bool printDirect(const PreparedReport &report);

}
