/*
 * Lets the operator look after the report templates listed in the local print configuration: open
 * one for editing, copy the shipped file back over it, or give it a custom title. The records are
 * read at the first show and again after a title change, and the button handlers work on the
 * list's current record. File names come from those records, so both file actions first require a
 * bare name and an existing file. The closing function enters this dialog and the grid column
 * editor in the form registry.
 */
#include "shell/Pr_printconfig.h"

#include "FormParts.h"
#include "MessageBoxes.h"
#include "MessageError.h"
#include "core/ClientSession.h"
#include "core/LocalFiles.h"
#include "core/SharedFunctions.h"
#include "core/Xt_gridconfig.h"
#include "kit/ListView.h"
#include "shell/FormRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString fileMissing = u"报表文件不存在或丢失！"_s;

// A template file name names a file of the folder itself, never one elsewhere.
bool plainFileName(const QString &name)
{
    // The path functions join the name to their folder as it stands, so a separator or ".." would
    // lead out of it: "a.x" passes, while "../a.x" and an empty name do not.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\');
}
}

TForm_PR_PrintConfig::TForm_PR_PrintConfig(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"Form_PR_PrintConfig"_s);
    setWindowTitle(u"报表配置"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    DBGridEh6 = new ListView(this);
    DBGridEh6->setObjectName(u"DBGridEh6"_s);
    DBGridEh6->setAccessibleName(u"报表列表"_s);
    // The second item of a column is a field name and has to match one in the data set that load()
    // builds. RecID is loaded there without a column, for the handlers to use.
    DBGridEh6->setColumns({ { u"默认标题"_s, u"DefaultName"_s, 100 }, { u"自定义标题"_s, u"MydefineName"_s, 120 },
        { u"打印文件"_s, u"PrintFile"_s, 100 } });
    DBGridEh6->setSelectionMode(QAbstractItemView::SingleSelection);
    // Odd-numbered records (the first, third, ...) are striped.
    DBGridEh6->setRowColour(
        [](int viewRow, int) { return viewRow % 2 == 0 ? QVariant(QColor(231, 242, 245)) : QVariant(); });
    BitBtn1 = plainButton(u"编辑报表"_s, this, u"BitBtn1"_s);
    BitBtn2 = plainButton(u"恢复默认"_s, this, u"BitBtn2"_s);
    BitBtn4 = plainButton(u"编辑自定义标题"_s, this, u"BitBtn4"_s);
    BitBtn3 = plainButton(u"退出(&C)"_s, this, u"BitBtn3"_s);
    auto *panel = new QVBoxLayout;
    for (QPushButton *button : { BitBtn1, BitBtn2, BitBtn4, BitBtn3 })
        panel->addWidget(button);
    panel->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(DBGridEh6);
    layout->addLayout(panel);
    setFixedSize(499, 468);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_PR_PrintConfig::EditClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_PR_PrintConfig::RestoreClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_PR_PrintConfig::TitleClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

QString TForm_PR_PrintConfig::TemplatePath(const QString &printFile)
{
    // The name is joined unchecked; EditClick and RestoreClick test it with plainFileName first.
    return QDir(Session().ExeDir).filePath(u"Print/"_s + printFile);
}

QString TForm_PR_PrintConfig::ShippedPath(const QString &printFile)
{
    return QDir(Session().ExeDir).filePath(u"Print_bak/"_s + printFile);
}

void TForm_PR_PrintConfig::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; the flag keeps that from reading
    // the records anew and moving the selection back to the first one.
    if (m_loaded)
        return;
    m_loaded = true;
    load();
}

void TForm_PR_PrintConfig::load()
{
    // After a read error this stays empty and the list is emptied with it, so the handlers then
    // find no current record.
    QList<LocalFiles::PrintConfigRow> rows;
    try {
        rows = LocalFiles::readPrintConfig();
    } catch (const MessageError &error) {
        InfoBox(error.message());
    }
    DataSet shown({ { u"RecID"_s, DataSet::FieldType::Int }, { u"DefaultName"_s, DataSet::FieldType::Text },
        { u"MydefineName"_s, DataSet::FieldType::Text }, { u"PrintFile"_s, DataSet::FieldType::Text } });
    for (const LocalFiles::PrintConfigRow &row : rows)
        shown.appendRow({ row.RecID, row.DefaultName, row.MydefineName, row.PrintFile });
    DBGridEh6->setRows(std::move(shown));
    if (!rows.isEmpty())
        DBGridEh6->setCurrentRow(0);
}

int TForm_PR_PrintConfig::currentRow() const
{
    // With records but no current index, row() is -1 and max() makes it 0, so the first record
    // counts as chosen. An empty list gives -1.
    return DBGridEh6->count() == 0 ? -1 : std::max(0, DBGridEh6->currentIndex().row());
}

QVariant TForm_PR_PrintConfig::currentValue(const QString &field) const
{
    const int row = currentRow();
    // currentRow() counts rows as the list shows them; sourceRow() turns that into the row of the
    // data set before the value is read.
    return row < 0 ? QVariant() : DBGridEh6->rows()->value(DBGridEh6->sourceRow(row), field);
}

std::optional<QString> TForm_PR_PrintConfig::chosenFile(const QString &noFileText) const
{
    const int row = currentRow();
    const QString file = row < 0 ? QString() : currentValue(u"PrintFile"_s).toString();
    if (file.isEmpty()) {
        InfoBox(noFileText);
        return std::nullopt;
    }
    return file;
}

void TForm_PR_PrintConfig::EditClick()
{
    const std::optional<QString> chosen = chosenFile(u"请选择您要编辑的报表！"_s);
    if (!chosen)
        return;
    const QString file = *chosen;
    // The name test stands first, so a path is built only from a bare name.
    if (!plainFileName(file) || !QFileInfo(TemplatePath(file)).isFile()) {
        InfoBox(fileMissing);
        return;
    }
    // The report is passed on by its RecID; the file name served just for the check above.
    RunPrint(1, 0, QString(), currentValue(u"RecID"_s).toInt());
}

// The shipped copy is written beside the template in use and renamed over it only when it was written whole, so a
// failed restore leaves the template in use as it was.
void TForm_PR_PrintConfig::RestoreClick()
{
    const std::optional<QString> chosen = chosenFile(u"请选择您要恢复的报表！"_s);
    if (!chosen)
        return;
    const QString file = *chosen;
    // A refused name leaves the QFile without a name, and the test below then ends with the
    // missing-file message.
    QFile shipped(plainFileName(file) ? ShippedPath(file) : QString());
    if (!plainFileName(file) || !QFileInfo(shipped.fileName()).isFile()) {
        InfoBox(fileMissing);
        return;
    }
    bool restored = false;
    // mkpath also succeeds when the folder exists, so a missing Print folder is made and a present
    // one is kept.
    if (shipped.open(QIODevice::ReadOnly) && QDir().mkpath(QFileInfo(TemplatePath(file)).absolutePath())) {
        QSaveFile target(TemplatePath(file));
        // With the fallback off, open() fails where no temporary file can be made beside the
        // template, instead of writing straight over it.
        target.setDirectWriteFallback(false);
        restored = target.open(QIODevice::WriteOnly);
        while (restored && !shipped.atEnd()) {
            // Copies in blocks of 1 << 16 = 65536 bytes: a file of 150000 bytes takes reads of
            // 65536, 65536 and 18928. A read error or a short write clears the flag, which ends
            // the loop and skips the commit.
            const QByteArray block = shipped.read(1 << 16);
            restored = shipped.error() == QFileDevice::NoError && target.write(block) == block.size();
        }
        restored = restored && target.commit();
    }
    InfoBox(restored ? u"恢复成功！"_s : u"恢复失败！"_s);
}

void TForm_PR_PrintConfig::TitleClick()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (!MessageBoxes::question(this, u"是否确定修改自定义标题？"_s))
        return;
    QInputDialog box(this);
    box.setWindowTitle(u"修改自定义标题"_s);
    box.setLabelText(u"请输入自定义标题"_s);
    box.setTextValue(QString());
    // Cancelling and confirming an empty box both give an empty title, so both end in the message
    // below with nothing written.
    const QString title = box.exec() == QDialog::Accepted ? box.textValue() : QString();
    if (title.isEmpty()) {
        InfoBox(u"自定义标题不能为空！"_s);
        return;
    }
    try {
        LocalFiles::writePrintTitle(currentValue(u"RecID"_s).toInt(), title);
    } catch (const MessageError &error) {
        InfoBox(error.message());
        return;
    }
    // load() selects the first record, so the row noted at the start is chosen again afterwards.
    load();
    DBGridEh6->setCurrentRow(row);
}

void registerLayoutSettingsForms()
{
    if (!FormRegistry::hasForm(u"TForm_PR_PrintConfig"_s))
        FormRegistry::addForm(
            u"TForm_PR_PrintConfig"_s, [](QWidget *owner) { return new TForm_PR_PrintConfig(owner); });
    if (!FormRegistry::hasForm(u"TForm_XT_GridConfig"_s))
        FormRegistry::addForm(u"TForm_XT_GridConfig"_s, [](QWidget *owner) { return new TForm_XT_GridConfig(owner); });
}
