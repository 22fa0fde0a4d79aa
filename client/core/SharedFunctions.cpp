/*
 * Bundles helpers that read the session, build texts or act on widgets handed in. HasRight is the
 * base of both rights tests: requireRight turns a missing code into a message, IsRestricted turns
 * a held code into a ban. QuoteSql is likewise the base of QuoteLike, and FillSearch chooses
 * between the two for each placeholder. Printing goes through a library resolved by name at run
 * time, the name being the one value kept here between calls.
 */
#include "core/SharedFunctions.h"

#include "GlyphAux.h"

#include "MessageBoxes.h"
#include "Pinyin.h"
#include "RightsVocabulary.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/Sharedm1.h"
#include "kit/TreeView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString refusedHead = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议："_s;

// Handed out by reference, so that SetPrintLibraryName writes the same string loadPrintLibrary
// reads.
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

// The pointer belongs to the text, which must outlive the call it is passed to and stay unchanged
// during it.
const char16_t *utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16()); // never null, also for an empty text
}
}

bool HasRight(const QString &rightsCode)
{
    // Whole codes of the "-"-separated list: a code that is only part of another grants nothing.
    return Session().isAdministrator()
        || (!rightsCode.isEmpty() && Session().RightsCodes.split(u'-', Qt::SkipEmptyParts).contains(rightsCode));
}

bool requireRight(QWidget *owner, const QString &rightsCode)
{
    if (HasRight(rightsCode))
        return true;
    MessageBoxes::information(owner ? owner : QApplication::activeWindow(), RightsVocabulary::refusal(rightsCode));
    return false;
}

// HasRight is true for an administrator whatever the code, so without the second test every
// restriction would apply to him.
bool IsRestricted(const QString &restrictionCode)
{
    return HasRight(restrictionCode) && !Session().isAdministrator();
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

// Wildcards are bracketed character by character first, then the quotes are doubled: "5%_a'b"
// becomes "5[%][_]a''b". A "]" needs no brackets, as it means nothing without an opening "[".
QString QuoteLike(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    return QuoteSql(pattern);
}

// Walks the condition once, tracking whether it is inside a literal and whether that literal is a
// like's pattern. With the text "5%", "name like '%%1%'" becomes "name like '%5[%]%'" (the first
// "%" is followed by "%", not "1", so it is copied), while "code = '%1'" becomes "code = '5%'".
QString FillSearch(const QString &condition, const QString &text)
{
    // Matches a text ending in the whole word "like" and optional spaces, so "not like" counts
    // too, but a name that merely ends in "like" does not.
    static const QRegularExpression likeBefore(u"\\blike\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    QString filled;
    bool inLiteral = false;
    bool inPattern = false;
    for (qsizetype i = 0; i < condition.size(); ++i) {
        const QChar c = condition.at(i);
        if (c == u'%' && i + 1 < condition.size() && condition.at(i + 1) == u'1') {
            // The inserted text goes straight to the result and is not scanned again, so a "%1" or
            // a quote in it neither starts another replacement nor changes the literal state.
            filled += inPattern ? QuoteLike(text) : QuoteSql(text);
            ++i;
            continue;
        }
        if (c == u'\'') {
            // A doubled quote inside a literal is a quote of its text.
            if (inLiteral && i + 1 < condition.size() && condition.at(i + 1) == u'\'') {
                filled += u"''"_s;
                ++i;
                continue;
            }
            inLiteral = !inLiteral;
            // Tested before the opening quote is appended, while the result still ends in what
            // precedes the literal. At a closing quote inLiteral is already false, which ends the
            // pattern as well.
            inPattern = inLiteral && likeBefore.match(filled).hasMatch();
        }
        filled += c;
    }
    return filled;
}

// Acts on the first tab whose text equals the caption exactly, padding included. Any flag other
// than 0 and 1 changes nothing.
void SyncMainTab(int activate, const QString &formCaption)
{
    const QString tabCaption = formCaption == u"业务导航"_s ? formCaption : formCaption + QString(6, u' ');
    // The main window's tab strip, one tab per open child window.
    QTabBar *bar = nullptr;
    QTabWidget *pages = nullptr;
    // The strip may be a bare tab bar or belong to a tab widget. Which one it was decides below
    // how a tab is removed: through the widget its page goes with the tab, otherwise the bar alone
    // loses it.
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

// Every failure, a missing proxy included, ends in the empty text and no exception leaves, so
// callers have to test for an empty number.
QString CreateBillNo(int billNumberKind, int reserved)
{
    Q_UNUSED(reserved) // the server's second value is always sent as 0
    QString number;
    try {
        const ClientSession &session = Session();
        if (session.ServerProxy) {
            number = session.ServerProxy->XT_CreateBill({ billNumberKind, 0, session.CurrentStaffId }).text;
        }
    } catch (...) {
        number.clear();
    }
    return number;
}

void SetPrintLibraryName(const QString &name)
{
    printLibraryName() = name;
}

namespace {
// The library beside the program first, then on the system's search path.
bool loadPrintLibrary(QLibrary &library)
{
    // An absolute name skips the program's folder and is loaded as given.
    const QString &name = printLibraryName();
    if (QFileInfo(name).isRelative()) {
        library.setFileName(QDir(QCoreApplication::applicationDirPath()).filePath(name));
        if (library.load())
            return true;
    }
    library.setFileName(name);
    return library.load();
}
}

void RunPrint(int designFlag, int billId, const QString &text, int printCode)
{
    // Loaded at every call and never unloaded: the library keeps the application for as long as it is loaded.
    QLibrary library;
    // A library that does not load and one without the export "Print1" both give a null pointer
    // and the same message. The cast is unchecked, so Print1Function must match the export's
    // parameters exactly.
    const auto print
        = loadPrintLibrary(library) ? reinterpret_cast<Print1Function>(library.resolve("Print1")) : nullptr;
    if (!print) {
        QMessageBox box(
            QMessageBox::NoIcon, u"提示"_s, u"调用打印文件失败！"_s, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
        return;
    }
    const ClientSession &session = Session();
    // The library reads print.db and the layouts in Print/ from the client's folder of local files.
    QCoreApplication::instance()->setProperty("localFolder", session.ExeDir);
    // The text pointers refer to the session's strings and to `text`, which last for the call.
    print(qobject_cast<QApplication *>(QCoreApplication::instance()), &TShareDM1::instance().ShareConn(),
        session.ServerProxy, utf16(session.CompanyName), utf16(session.CompanyPhone), utf16(session.CompanyFax),
        utf16(session.CompanyAddress), utf16(session.CompanyZip), session.PrintPreview ? 1 : 0, session.CurrentStaffId,
        designFlag, billId, utf16(text), printCode);
}

QString SpellCode(const QString &text)
{
    return text.isEmpty() ? QString() : GetSpellCode(text);
}

// An empty path ends the export without a message; only a failed write is reported.
void ExportListView(QAbstractItemView *list)
{
    if (!list || !list->model())
        return;
    const QString path = ListExportPath(list->window());
    if (!path.isEmpty() && !ListView2Data1(list, path))
        InfoBox(u"导出失败！"_s);
}

void LoadTreeView(int mode, TreeView *tree, const QString &table, const QString &keyField)
{
    if (!tree)
        return;
    // The rows are fetched before the tree is touched, so a failed query returns with its nodes
    // and settings unchanged.
    const std::optional<DataSet> rows = QueryTable(0, table, u"*"_s, u"levelcode asc"_s, 1, QString());
    if (!rows)
        return;
    tree->setFields({ keyField, u"name"_s, u"levelcode"_s });
    tree->setRootLabel(mode == 1 ? u"全部"_s : QString());
    tree->setRows(*rows);
}
