/*
 * Receives a print request across the library's C interface, repacks its raw arguments into Qt
 * strings and a PrintCall, and passes them to runPrintCall. Exceptions end here as a message box,
 * so the host program gets no error result back.
 */
#include "Inkvell.h"

#include "MessageError.h"
#include "PrintJob.h"

#include <QApplication>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace {
// Copies up to the terminating zero, so the caller's buffer is not needed afterwards.
QString fromUtf16(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// The folder of the client's local files (print.db, Print/), which the client names on its application object.
QString localFolder(QApplication *application)
{
    const QString folder = application ? application->property("localFolder").toString() : QString();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

void tell(const QString &message)
{
    // exec waits for the operator, so a failed Print1 returns after the box is closed.
    QMessageBox box(QMessageBox::NoIcon, u"提示"_s, message, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}
}

void Print1(QApplication *application, RemoteConnection *connection, TServerMethods1Client *proxy,
    const char16_t *companyName, const char16_t *companyPhone, const char16_t *companyFax,
    const char16_t *companyAddress, const char16_t *companyZip, unsigned char preview, int staffId, int design,
    int billId, const char16_t *text, int printCode)
{
    Q_UNUSED(proxy) // the proxy's calls travel on the same connection, which the data sets are read through
    try {
        // Both structs are filled by position; two swapped texts would still compile.
        const Inkvell::Company company { fromUtf16(companyName), fromUtf16(companyPhone), fromUtf16(companyFax),
            fromUtf16(companyAddress), fromUtf16(companyZip) };
        const Inkvell::PrintCall call { company, preview != 0, staffId, design != 0, billId, fromUtf16(text),
            printCode };
        Inkvell::runPrintCall(QApplication::activeWindow(), connection, localFolder(application), call);
    } catch (const MessageError &error) {
        tell(error.message());
    } catch (const std::exception &error) {
        tell(u"打印失败：%1"_s.arg(QString::fromUtf8(error.what())));
    } catch (...) {
        tell(u"打印失败！"_s);
    }
}
