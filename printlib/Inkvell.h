#pragma once

// The one export of libinkvell.so: prints, previews or designs the layout of a print code. Texts are UTF-16 and never
// null. Nothing escapes the call: a failure is shown to the operator in a message box.

#include <QtGlobal>

#if defined(INKVELL_LIBRARY)
#define INKVELL_EXPORT Q_DECL_EXPORT
#else
#define INKVELL_EXPORT Q_DECL_IMPORT
#endif

class QApplication;
class RemoteConnection;
class TServerMethods1Client;

extern "C" INKVELL_EXPORT void Print1(QApplication *application, RemoteConnection *connection,
    TServerMethods1Client *proxy, const char16_t *companyName, const char16_t *companyPhone, const char16_t *companyFax,
    const char16_t *companyAddress, const char16_t *companyZip, unsigned char preview, int staffId, int design,
    int billId, const char16_t *text, int printCode);
