/*
 * Lists shared documents, searches them, downloads and opens one, and lets the uploader change or
 * delete his own. WhereText holds the search condition and LoadDocuments fills the list from it.
 * The list is not narrowed to what the operator may open: DownloadClick checks the share targets
 * and the right before fetching the file, writes it under Tmp and passes the path to
 * openDownloaded. Editing and deleting first go through ownRow, which compares the uploader with
 * the operator.
 */
#include "office/Oa_sharedoc.h"

#include "office/Oa_callboard.h"
#include "office/Oa_callboard_edit1.h"
#include "office/Oa_sharedoc_edit1.h"

#include "FileData.h"
#include "FormParts.h"
#include "MessageBoxes.h"
#include "WireOfficeRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "templates/ListLook.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString documentsCaption = u"共享文档"_s;
constexpr int sharedDocumentFiles = 4; // the stored files' kind of shared documents

QList<ListColumn> documentColumns()
{
    ListColumn uploaded { u"上传时间"_s, u"opdate"_s, 125 };
    uploaded.shownAs = momentText;
    return { uploaded, { u"上传人"_s, u"by_op"_s, 80 }, { u"共享名称"_s, u"sharename"_s, 100 },
        { u"共享对象"_s, u"shareuser"_s, 260 }, { u"文件名称"_s, u"filename"_s, 120 },
        { u"文件类型"_s, u"filetype"_s, 60 }, { u"文件大小"_s, u"filesize"_s, 60 }, { u"备注"_s, u"remark"_s, 150 } };
}

// Whether the share targets (names joined by "、" when picked, or typed text) name the operator as a whole entry,
// as the server decides it: a name that only contains his is someone else's.
bool namesOperator(const QString &targets)
{
    // Runs of separators count as one and empty parts are dropped. With targets "AB、CD" the
    // entries are AB and CD, so operator AB matches while operator A does not, which a plain
    // substring search would get wrong. The comparison is case-sensitive.
    static const QRegularExpression separators(u"[、,，;；\\s]+"_s);
    return targets.split(separators, Qt::SkipEmptyParts).contains(Session().OperatorName);
}

// Types the desktop would run rather than show: they open only after the operator confirms.
bool runsAsProgram(const QString &fileName)
{
    static const QStringList programs { u"desktop"_s, u"sh"_s, u"bash"_s, u"run"_s, u"bin"_s, u"appimage"_s, u"exe"_s,
        u"com"_s, u"bat"_s, u"cmd"_s, u"msi"_s, u"scr"_s, u"pif"_s, u"vbs"_s, u"js"_s, u"jar"_s, u"ps1"_s, u"py"_s,
        u"pl"_s };
    // Only the last suffix counts, in lower case: "report.pdf.EXE" gives exe and is a program,
    // "run.sh.txt" gives txt and is not.
    return programs.contains(QFileInfo(fileName).suffix().toLower());
}
}

// OpenFile starts out as the desktop's handler for local files. openDownloaded calls this member
// and not the desktop directly, so assigning another function changes how documents are opened.
TForm_OA_Sharedoc::TForm_OA_Sharedoc(QWidget *owner)
    : QWidget(owner),
      Edit1(named(new QLineEdit(this), u"Edit1"_s)),
      SpeedButton1(toolButton(u"查询"_s, this, u"SpeedButton1"_s)),
      SpBtDownload(toolButton(u"下载"_s, this, u"SpBtDownload"_s)),
      SpBtAdd(toolButton(u"新增"_s, this, u"SpBtAdd"_s)),
      SpBtEdit(toolButton(u"修改"_s, this, u"SpBtEdit"_s)),
      SpBtDelete(toolButton(u"删除"_s, this, u"SpBtDelete"_s)),
      SpBtClose(toolButton(u"退出"_s, this, u"SpBtClose"_s)),
      DBGridEh1(named(new ListView(this), u"DBGridEh1"_s)),
      OpenFile([](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); })
{
    setObjectName(u"Form_OA_Sharedoc"_s);
    setWindowTitle(documentsCaption);
    setMinimumSize(835, 500);
    Edit1->setAccessibleName(u"查询内容"_s);
    DBGridEh1->setAccessibleName(documentsCaption);
    DBGridEh1->setColumns(documentColumns());
    DBGridEh1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    paintBulletinRows(DBGridEh1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(
        controlRow({ Edit1, SpeedButton1, SpBtDownload, SpBtAdd, SpBtEdit, SpBtDelete, SpBtClose }, SpBtDownload));
    layout->addWidget(DBGridEh1);
    resize(835, 500);
    closeOnEscape(this, SpBtClose);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm_OA_Sharedoc::SearchClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_OA_Sharedoc::SearchClick);
    connect(SpBtDownload, &QToolButton::clicked, this, &TForm_OA_Sharedoc::DownloadClick);
    // A double click takes the same path as the button, so the same checks apply to both.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TForm_OA_Sharedoc::DownloadClick);
    connect(SpBtAdd, &QToolButton::clicked, this, &TForm_OA_Sharedoc::SpBtAddClick);
    connect(SpBtEdit, &QToolButton::clicked, this, &TForm_OA_Sharedoc::SpBtEditClick);
    connect(SpBtDelete, &QToolButton::clicked, this, &TForm_OA_Sharedoc::SpBtDeleteClick);
}

void TForm_OA_Sharedoc::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window sends a spontaneous event, which keeps the current search.
    // Other shows start afresh with the full list.
    if (event->spontaneous())
        return;
    WhereText.clear();
    LoadDocuments();
    Edit1->setFocus();
}

void TForm_OA_Sharedoc::closeEvent(QCloseEvent *event)
{
    SyncMainTab(0, documentsCaption);
    QWidget::closeEvent(event);
}

// An empty WhereText sets no condition. If the query gives no result, the old rows stay; otherwise
// the first row becomes current, or none when the list is empty.
void TForm_OA_Sharedoc::LoadDocuments()
{
    const std::optional<DataSet> rows
        = queryRows({ 0, u"v_oa_sharedoc"_s, u"*"_s, u"sharedocid desc"_s, 1, WhereText });
    if (!rows)
        return;
    DBGridEh1->setRows(*rows);
    DBGridEh1->setCurrentRow(DBGridEh1->count() > 0 ? 0 : -1);
}

void TForm_OA_Sharedoc::SearchClick()
{
    const QString text = QuoteLike(Edit1->text());
    QStringList matches;
    for (const QString &column :
        { u"filename"_s, u"shareuser"_s, u"sharename"_s, u"remark"_s, u"by_op"_s, u"by_opcode"_s })
        matches.append(column + u" like '%"_s + text + u"%'"_s);
    // Replaces the previous condition, so searches do not add up. It stays in force for later
    // loads until the next search or until showEvent clears it.
    WhereText = u" ("_s + matches.join(u" or "_s) + u')';
    LoadDocuments();
    Edit1->setFocus();
    Edit1->end(false);
}

QString TForm_OA_Sharedoc::downloadPath(const QString &fileName)
{
    // Keeps only the last part of the stored name, so "a/b/plan.doc" becomes Tmp/plan.doc under
    // the program's folder. A name ending in a slash leaves that part empty, which DownloadClick
    // tests for.
    return QDir(Session().ExeDir).filePath(u"Tmp/"_s + QFileInfo(fileName).fileName());
}

void TForm_OA_Sharedoc::DownloadClick()
{
    const int row = DBGridEh1->currentSourceRow();
    if (row < 0)
        return;
    const DataSetModel *rows = DBGridEh1->rows();
    const QString targets = rows->value(row, u"shareuser"_s).toString();
    // Empty targets mean the document is shared with everyone. An administrator skips the name
    // test but still needs the download right checked below.
    if (!Session().isAdministrator() && !targets.trimmed().isEmpty() && !namesOperator(targets)) {
        MessageBoxes::information(this, u"该文档您没有查看权限！"_s);
        return;
    }
    if (!requireRight(this, u"2101109"_s))
        return;
    std::optional<QByteArray> bytes;
    try {
        bytes = FileData::fromJson(
            Session().ServerProxy->AA_RecFile({ sharedDocumentFiles, rows->value(row, u"sharedocid"_s).toInt() }));
    } catch (const std::exception &) {
        return; // a failed download shows nothing
    }
    const QString path = downloadPath(rows->value(row, u"filename"_s).toString());
    // Checked before the disk is touched, so an earlier download of the same name survives when
    // nothing usable arrived.
    if (!bytes || bytes->isEmpty() || QFileInfo(path).fileName().isEmpty())
        return;
    // Creates Tmp if it is missing and succeeds if it already exists.
    QDir().mkpath(QFileInfo(path).path());
    // Opening an existing file for writing would empty it but keep its permissions; removing it
    // first gives the new file the default ones.
    QFile::remove(path);
    QFile file(path);
    // Written with the default permissions: a download is never made executable.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        return;
    // Writes are buffered, so the file is closed to bring all bytes to disk before another program
    // opens it.
    file.close();
    openDownloaded(path);
}

void TForm_OA_Sharedoc::openDownloaded(const QString &path)
{
    // The file is already stored at this point; declining only leaves it unopened.
    if (runsAsProgram(path) && !MessageBoxes::question(this, u"该文档是可执行的程序，打开它将运行程序，是否继续？"_s))
        return;
    OpenFile(path);
}

void TForm_OA_Sharedoc::openEditor(int mode)
{
    TForm_OA_Sharedoc_Edit1 editor(DBGridEh1, this);
    // Set before exec, as the editor runs until it is closed: 0 adds a document, 1 changes the
    // current one.
    editor.EditMode = mode;
    editor.exec();
}

// Returns the current row if the operator uploaded it, otherwise -1. The refusal is shown only for
// another person's document; with no current row the -1 comes back silently.
int TForm_OA_Sharedoc::ownRow(const QString &refusal)
{
    const int row = DBGridEh1->currentSourceRow();
    if (row >= 0 && DBGridEh1->rows()->value(row, u"opid"_s).toInt() != Session().CurrentStaffId) {
        MessageBoxes::information(this, refusal);
        return -1;
    }
    return row;
}

void TForm_OA_Sharedoc::SpBtAddClick()
{
    if (requireRight(this, u"2101103"_s))
        openEditor(0);
}

void TForm_OA_Sharedoc::SpBtEditClick()
{
    // With nothing selected the click does nothing, without a message about rights or ownership.
    if (DBGridEh1->currentSourceRow() < 0 || !requireRight(this, u"2101104"_s))
        return;
    if (ownRow(u"该文档不是由您上传，不能修改！"_s) >= 0)
        openEditor(1);
}

void TForm_OA_Sharedoc::SpBtDeleteClick()
{
    if (DBGridEh1->currentSourceRow() < 0 || !requireRight(this, u"2101105"_s))
        return;
    // Ownership is settled before the question, so nobody is asked to confirm a delete that would
    // then be refused.
    const int row = ownRow(u"该文档不是由您上传，不能删除！"_s);
    if (row < 0 || !MessageBoxes::question(this, u"是否确定删除数据？"_s))
        return;
    const DataSetModel *rows = DBGridEh1->rows();
    // Mode 2 deletes. Only the file name and the key are filled in, and the call's second argument
    // stays empty because no file content goes along.
    const SharedDocumentChange change { 2, {}, {}, rows->value(row, u"filename"_s).toString(),
        rows->value(row, u"sharedocid"_s).toInt() };
    const std::optional<KeyReply> reply = ServerCall::fetch<KeyReply>(
        this, u"删除失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.OA_ShareDoc(change, {}); });
    // No reply means the call itself gave no result; a reply that did not succeed carries the
    // server's reason, shown below. Either way the row stays in the list.
    if (!reply)
        return;
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        return;
    }
    DBGridEh1->rows()->removeDataRow(row);
}
