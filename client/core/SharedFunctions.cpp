#include "SharedFunctions.h"

#include "ClientRequests.h"
#include "ClientSession.h"
#include "MessageBoxes.h"
#include "Pinyin.h"
#include "ServerMethodsClient.h"
#include "Sharedm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QLibrary>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString refusedHead = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s;

QString &printLibraryName()
{
    static QString name = u"inkvell"_s;
    return name;
}

// The export of the print library: application, provider connection, proxy, company name, phone, fax,
// address and zip code, preview flag, operator, design flag, bill id, text, print code.
using Print1Function
    = void (*)(QApplication *, RemoteConnection *, TServerMethods1Client *, const char16_t *, const char16_t *,
        const char16_t *, const char16_t *, const char16_t *, unsigned char, int, int, int, const char16_t *, int);

const char16_t *utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16()); // never null, also for an empty text
}
}

bool HasRight(const QString &rightsCode)
{
    return Session().isAdministrator() || Session().RightsCodes.contains(rightsCode);
}

bool IsRestricted(const QString &restrictionCode)
{
    return HasRight(restrictionCode) && !Session().isAdministrator();
}

QString MissingRightText(const QString &path, const QString &operation)
{
    return refusedHead + u"请联系管理员在权限组->"_s + path + u"中添加【"_s + operation + u"】权限！"_s;
}

QString RestrictionText(const QString &item)
{
    return refusedHead + u"请联系管理员在权限组->其它->"_s + item + u"中取消【限制】权限！"_s;
}

QString AdministratorOnlyText()
{
    return refusedHead + u"增加系统管理员权限！"_s;
}

void InfoBox(const QString &text)
{
    MessageBoxes::information(QApplication::activeWindow(), text);
}

QString QuoteSql(const QString &text)
{
    QString quoted = text;
    return quoted.replace(u'\'', u"''"_s);
}

void SyncMainTab(int activate, const QString &formCaption)
{
    const QString tabCaption = formCaption == u"业务导航"_s ? formCaption : formCaption + QString(6, u' ');
    // The main window's tab strip, one tab per open child window.
    QTabBar *bar = nullptr;
    QTabWidget *pages = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if ((bar = window->findChild<QTabBar *>(u"PageControlEx"_s)))
            break;
        if ((pages = window->findChild<QTabWidget *>(u"PageControlEx"_s))) {
            bar = pages->tabBar();
            break;
        }
    }
    if (!bar)
        return;
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i) != tabCaption)
            continue;
        if (activate == 1)
            bar->setCurrentIndex(i);
        else if (activate == 0 && pages)
            pages->removeTab(i);
        else if (activate == 0)
            bar->removeTab(i);
        return;
    }
}

void PopupBelow(QWidget *control, QMenu *menu)
{
    if (control && menu)
        menu->popup(control->mapToGlobal(QPoint(0, control->height())));
}

QString CreateBillNo(int billNumberKind, int reserved)
{
    Q_UNUSED(reserved) // the server's second value is always sent as 0
    QString number;
    try {
        ClientSession &session = Session();
        if (session.ServerProxy) {
            session.RequestArray
                = QJsonArray { QString::number(billNumberKind), u"0"_s, QString::number(session.CurrentStaffId) };
            session.ReplyValue = session.ServerProxy->XT_CreateBill(session.RequestArray);
            const QJsonValue first = session.ReplyValue.toArray().at(0);
            if (first.isString())
                number = first.toString();
        }
    } catch (...) {
        number.clear();
    }
    ClearRequest();
    return number;
}

void SetPrintLibraryName(const QString &name)
{
    printLibraryName() = name;
}

void RunPrint(int designFlag, int billId, const QString &text, int printCode)
{
    // Loaded at every call and never unloaded: the library keeps the application for as long as it is loaded.
    QLibrary library(printLibraryName());
    if (!library.load()) {
        QMessageBox box(
            QMessageBox::NoIcon, u"提示"_s, u"调用打印文件失败！"_s, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
        return;
    }
    const auto print = reinterpret_cast<Print1Function>(library.resolve("Print1"));
    if (!print)
        return;
    const ClientSession &session = Session();
    print(qobject_cast<QApplication *>(QCoreApplication::instance()), &TShareDM1::instance().ShareConn(),
        session.ServerProxy, utf16(session.CompanyName), utf16(session.CompanyPhone), utf16(session.CompanyFax),
        utf16(session.CompanyAddress), utf16(session.CompanyZip), session.PrintPreview ? 1 : 0, session.CurrentStaffId,
        designFlag, billId, utf16(text), printCode);
}

QString SpellCode(const QString &text)
{
    return text.isEmpty() ? QString() : GetSpellCode(text);
}

namespace {
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    return u'"' + quoted.replace(u"\""_s, u"\"\""_s) + u'"';
}

// The rows below a parent, depth first, as the list shows them.
void appendCsvRows(const QAbstractItemModel *model, const QModelIndex &parent, QString &csv)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(parent); ++column)
            cells.append(csvField(model->index(row, column, parent).data().toString()));
        csv += cells.join(u',') + u"\r\n"_s;
        appendCsvRows(model, model->index(row, 0, parent), csv);
    }
}
}

bool WriteListCsv(const QAbstractItemView *list, const QString &path)
{
    const QAbstractItemModel *model = list ? list->model() : nullptr;
    if (!model || path.isEmpty())
        return false;
    QStringList titles;
    for (int column = 0; column < model->columnCount(); ++column)
        titles.append(csvField(model->headerData(column, Qt::Horizontal).toString()));
    QString csv = titles.join(u',') + u"\r\n"_s;
    appendCsvRows(model, QModelIndex(), csv);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\xEF\xBB\xBF"); // a byte-order mark, so that spreadsheet programs read the text as UTF-8
    file.write(csv.toUtf8());
    return file.commit();
}

void ExportListView(QAbstractItemView *list)
{
    if (!list || !list->model())
        return;
    const QString path = QFileDialog::getSaveFileName(list->window(), u"导出"_s, QString(), u"CSV (*.csv)"_s);
    if (!path.isEmpty() && !WriteListCsv(list, path))
        InfoBox(u"导出失败！"_s);
}

void LoadTreeView(int mode, QTreeWidget *tree, const QString &table, const QString &keyField)
{
    if (!tree || !QueryTable(0, table, u"*"_s, u"levelcode asc"_s, 1, QString()))
        return;
    const DataSet &rows = Session().LastDataSet;
    const int key = rows.fieldIndex(keyField);
    const int name = rows.fieldIndex(u"name"_s);
    const int level = rows.fieldIndex(u"levelcode"_s);
    const int code = rows.fieldIndex(u"tablecode"_s);
    if (key < 0 || name < 0 || level < 0)
        return;
    tree->clear();
    QTreeWidgetItem *root = nullptr;
    if (mode == 1) {
        root = new QTreeWidgetItem(tree, { u"全部"_s });
        root->setData(0, Qt::UserRole, 0);
    }
    // A node's parent is the nearest earlier node whose level code begins its own.
    QList<std::pair<QString, QTreeWidgetItem *>> path;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString levelCode = rows.value(row, level).toString();
        while (!path.isEmpty() && !(levelCode.startsWith(path.last().first) && levelCode != path.last().first))
            path.removeLast();
        QTreeWidgetItem *parent = path.isEmpty() ? root : path.last().second;
        const QStringList texts { rows.value(row, name).toString() };
        auto *item = parent ? new QTreeWidgetItem(parent, texts) : new QTreeWidgetItem(tree, texts);
        item->setData(0, Qt::UserRole, rows.value(row, key).toInt());
        item->setData(0, Qt::UserRole + 1, levelCode);
        if (code >= 0)
            item->setData(0, Qt::UserRole + 2, rows.value(row, code).toString());
        path.append({ levelCode, item });
    }
    tree->expandToDepth(0);
}
