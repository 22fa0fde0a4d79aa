#include "ClientRequests.h"

#include "ClientSession.h"
#include "PanelStatusBar.h"
#include "ServerMethodsClient.h"

#include <QJsonArray>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {
// Runs a request and clears the request slots afterwards, whatever happened.
struct RequestScope
{
    RequestScope() = default;
    RequestScope(const RequestScope &) = delete;
    RequestScope &operator=(const RequestScope &) = delete;
    ~RequestScope() { ClearRequest(); }
};

void addElement(const QString &text)
{
    Session().RequestElement = text;
    Session().RequestArray.append(Session().RequestElement);
}

TServerMethods1Client &proxy()
{
    if (!Session().ServerProxy)
        throw std::runtime_error("no server connection");
    return *Session().ServerProxy;
}

// An element of a reply read as a decimal integer; throws when it is not one.
int replyInteger(int index)
{
    const QJsonValue element = Session().ReplyValue.toArray().at(index);
    bool ok = false;
    const int value = element.isDouble() ? element.toInt() : element.toString().trimmed().toInt(&ok);
    if (!element.isDouble() && !ok)
        throw std::runtime_error("reply is not numeric");
    return value;
}
}

void ClearRequest()
{
    ClientSession &session = Session();
    session.InsertSqlList.clear();
    session.UpdateSqlList.clear();
    session.DeleteSqlList.clear();
    session.ReplyValue = QJsonValue();
    session.RequestArray = QJsonArray();
    for (QJsonArray &array : session.RequestArrays)
        array = QJsonArray();
    session.RequestElement.clear();
}

void BuildQueryArray(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where)
{
    Session().RequestArray = QJsonArray();
    addElement(QString::number(pageMode));
    addElement(table);
    addElement(fields);
    addElement(orderBy);
    addElement(QString::number(page));
    addElement(where);
}

bool QueryTable(
    int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page, const QString &where)
{
    const RequestScope scope;
    try {
        BuildQueryArray(pageMode, table, fields, orderBy, page, where);
        DataSet rows = proxy().AA_GetDataSet(Session().RequestArray);
        Session().LastDataSet = std::move(rows);
        return true;
    } catch (...) {
        return false;
    }
}

int QueryPage(int pageMode, const QString &table, const QString &fields, const QString &orderBy, int page,
    const QString &where, PanelStatusBar *statusBar)
{
    const RequestScope scope;
    int pages = 0;
    const auto show = [statusBar](int panel, const QString &text) {
        if (statusBar)
            statusBar->setPanelText(panel, text);
    };
    try {
        BuildQueryArray(pageMode, table, fields, orderBy, page, where);
        Session().ReplyValue = proxy().AA_GetRowsPages(Session().RequestArray);
        pages = replyInteger(0);
        const int records = replyInteger(1);
        show(0, u"总记录："_s + QString::number(records));
        show(1, u"总页数："_s + QString::number(pages));
        show(2, u"当前页："_s + (records != 0 && pages != 0 ? QString::number(page) : u"0"_s));
    } catch (...) {
        show(1, u"总页数：0"_s);
        show(2, u"当前页：0"_s);
    }
    return pages;
}

int RememberQuery(int mode, const QString &formCaption, int index)
{
    const RequestScope scope;
    try {
        Session().RequestArray = QJsonArray();
        addElement(QString::number(mode));
        addElement(QString::number(Session().CurrentStaffId));
        addElement(formCaption);
        addElement(QString::number(index));
        Session().ReplyValue = proxy().XT_RemeberQuery(Session().RequestArray);
        return replyInteger(0);
    } catch (...) {
        return 0;
    }
}
